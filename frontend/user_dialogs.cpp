/*
 * Backs UserDialogs with real windows: a file choice goes straight to the toolkit's open dialog,
 * and each message is shown in a fresh modal box that is destroyed once the user closes it.
 */
#include "frontend/user_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace frontend {

QString WindowDialogs::choose_file(QWidget* parent, const QString& title, const QString& filter,
                                   const QString& start) {
    return QFileDialog::getOpenFileName(parent, title, start, filter);
}

std::unique_ptr<QMessageBox> message_box(QWidget* parent, const QString& text) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("Snapduel"), text,
                                             QMessageBox::Ok, parent);
    // Plain text, so a message holding < or & is shown as written and not read as rich text.
    box->setTextFormat(Qt::PlainText);
    return box;
}

void WindowDialogs::show_message(QWidget* parent, const QString& text) { message_box(parent, text)->exec(); }

}  // namespace frontend
