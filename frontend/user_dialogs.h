// The questions the forms ask the user: file-open dialogs and message boxes. The forms
// ask through this interface, so that a test can give the answers.
#pragma once

#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

namespace frontend {

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // The chosen file's host path; empty when the dialog is cancelled. The dialog opens
    // on `start`, the file it gave last time (empty the first time).
    virtual QString choose_file(QWidget* parent, const QString& title, const QString& filter,
                                const QString& start) = 0;
    virtual void show_message(QWidget* parent, const QString& text) = 0;
};

// The message box the forms show a text in: titled "Snapduel", with an OK button.
std::unique_ptr<QMessageBox> message_box(QWidget* parent, const QString& text);

// The toolkit's own file-open dialog, and the message box above, waited for.
class WindowDialogs : public UserDialogs {
public:
    QString choose_file(QWidget* parent, const QString& title, const QString& filter,
                        const QString& start) override;
    void show_message(QWidget* parent, const QString& text) override;
};

}  // namespace frontend
