// Driving the forms from a test: the application, file dialogs and messages answered from
// a script, and waiting for what other programs do.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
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
    // With SNAPDUEL_SCREENSHOT_DIR set, each message is also shown in the real message box
    // and saved there as message-<test>-<n>.png.
    void show_message(QWidget* parent, const QString& text) override {
        messages.push_back(text.toStdString());
        const QString folder = qEnvironmentVariable("SNAPDUEL_SCREENSHOT_DIR");
        if (folder.isEmpty()) return;
        std::unique_ptr<QMessageBox> box = message_box(parent, text);
        box->show();
        QTest::qWait(50);
        EXPECT_EQ(box->text(), text);
        const QString name = QString("%1/message-%2-%3.png")
                                 .arg(folder, ::testing::UnitTest::GetInstance()->current_test_info()->name())
                                 .arg(++screenshots_);
        EXPECT_TRUE(box->grab().save(name)) << name.toStdString();
        box->close();
        if (parent != nullptr) parent->window()->activateWindow();  // as closing the box gives it back
    }

    std::deque<QString> answers;
    std::vector<std::string> titles;
    std::vector<std::string> starts;
    std::vector<std::string> messages;

private:
    int screenshots_ = 0;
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
