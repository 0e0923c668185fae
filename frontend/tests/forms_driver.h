// Driving the forms from a test: the application, file dialogs and messages answered from
// a script, and waiting for what other programs do.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "frontend/user_dialogs.h"
#include "test_support/qt_application.h"

namespace frontend {

// Answers the file dialogs from a queue and keeps the messages shown.
class ScriptedDialogs : public UserDialogs {
public:
    QString choose_file(QWidget*, const QString& title, const QString&, const QString& start) override {
        titles.push_back(title.toStdString());
        starts.push_back(start.toStdString());
        if (answers.empty()) {
            ADD_FAILURE() << "no answer for the dialog " << title.toStdString();
            return {};
        }
        const QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void show_message(QWidget*, const QString& text) override { messages.push_back(text.toStdString()); }

    std::deque<QString> answers;
    std::vector<std::string> titles;
    std::vector<std::string> starts;
    std::vector<std::string> messages;
};

// Runs the event loop until `done` holds; false after `timeout_ms`.
template <typename Predicate>
bool eventually(Predicate done, int timeout_ms = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeout_ms) return false;
        QTest::qWait(20);
    }
    return true;
}

}  // namespace frontend
