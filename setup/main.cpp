// setup: installs the package from the folder it was started from into the game folder.
#include <QApplication>

#include "host/host.h"
#include "setup/setup_dialog.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    setup::MessageBoxQuestions questions;
    setup::SetupDialog dialog(host::windows_form(host::program_folder()), setup::host_file_list(), questions);
    dialog.exec();
    return 0;
}
