#include "frontend/user_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace frontend {

QString WindowDialogs::choose_file(QWidget* parent, const QString& title, const QString& filter,
                                   const QString& start) {
    return QFileDialog::getOpenFileName(parent, title, start, filter);
}

void WindowDialogs::show_message(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QStringLiteral("Snapduel"), text);
}

}  // namespace frontend
