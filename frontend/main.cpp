/*
 * Starts the front-end: the application, a window icon from the game folder, and settings from the
 * environment, with the main menu shown first. dialogs is declared before front_end, which keeps a
 * reference to it, so it lives longer.
 */
#include <QApplication>
#include <QIcon>

#include "combination/combination.h"
#include "frontend/form1.h"
#include "frontend/front_end.h"
#include "frontend/user_dialogs.h"
#include "host/host.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setWindowIcon(QIcon(QString::fromStdString(host::map_path(frontend::in_game_folder("tamsel.ico")))));
    frontend::WindowDialogs dialogs;
    frontend::FrontEnd front_end(frontend::settings_from_environment(), dialogs);
    front_end.show_form(&front_end.form1());
    return application.exec();
}
