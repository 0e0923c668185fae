// The installer's dialog driven as a user drives it, under the offscreen platform, with a
// package folder, drive C and Windows folder made by the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

#include <deque>

#include "host/host.h"
#include "setup/setup_dialog.h"
#include "setup/tests/setup_fixture.h"
#include "test_support/programs.h"
#include "test_support/qt_application.h"

namespace {

namespace fs = std::filesystem;
using namespace setup;

// Answers the Retry/Cancel question from a list (Cancel when it runs out) and keeps what
// was asked.
class ScriptedQuestions : public SetupQuestions {
public:
    bool retry(QWidget*, const QString& text, const QString& title) override {
        asked.push_back(text.toStdString());
        titles.push_back(title.toStdString());
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        if (on_retry) on_retry();
        return answer;
    }
    std::deque<bool> answers;
    std::vector<std::string> asked;
    std::vector<std::string> titles;
    std::function<void()> on_retry;
};

class SetupDialogTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        test_support::start_qt_application();
        fill_package();
    }

    template <typename T>
    T* child(QWidget& dialog, const char* name) {
        T* found = dialog.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Presses "Next >" (or "&Finish") and returns the dialog's result once it closed, or 1
    // while it is still open.
    int press_next(SetupDialog& dialog) {
        child<QPushButton>(dialog, "next")->click();
        return dialog.isVisible() ? 1 : dialog.result();
    }

    fs::path game() const { return drive_ / "tallowmere/games"; }

    ScriptedQuestions questions;
};

TEST_F(SetupDialogTest, FullInstallation) {
    fs::copy_file(test_support::built_path("grpconv_menu"), package_ / "grpconv_menu");
    SetupDialog dialog(package_folder(), host_file_list(), questions);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Install Game or Screen Saver or Comic Book");
    EXPECT_EQ(child<QLineEdit>(dialog, "folder")->text(), "C:\\tallowmere\\games");
    EXPECT_FALSE(child<QLineEdit>(dialog, "folder")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(dialog, "help")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(dialog, "back")->isEnabled());
    EXPECT_TRUE(child<QLabel>(dialog, "completed")->isHidden());

    EXPECT_EQ(press_next(dialog), 1);
    EXPECT_TRUE(questions.asked.empty());
    for (const std::string& name : host_file_list()) {
        EXPECT_EQ(read_file(game() / name), "package " + name) << name;
    }
    EXPECT_TRUE(fs::is_directory(game() / "tobeconverted"));
    EXPECT_EQ(read_file(windows_folder() / "SETUP.INI"),
              "[progman.groups]\r\ngroupX=Tallowmere\r\n[groupX]\r\n"
              "\"Snapduel II\",\"C:\\tallowmere\\games\\Snapduel\",,,,\"C:\\tallowmere\\games\"\r\n");
    EXPECT_FALSE(child<QLabel>(dialog, "completed")->isHidden());
    EXPECT_TRUE(child<QLabel>(dialog, "status")->isHidden());
    EXPECT_TRUE(child<QLineEdit>(dialog, "folder")->isHidden());
    EXPECT_EQ(child<QPushButton>(dialog, "next")->text(), "&Finish");
    EXPECT_FALSE(child<QPushButton>(dialog, "cancel")->isEnabled());
    EXPECT_TRUE(dialog.finished());
    EXPECT_EQ(press_next(dialog), 0);

    // The group converter runs on its own; its menu entry appears shortly.
    const fs::path entry = drive_ / "data/applications/Tallowmere/snapduel-ii.desktop";
    for (int tries = 0; tries < 1000 && !fs::exists(entry); ++tries) QTest::qWait(10);
    EXPECT_NE(read_file(entry).find("Name=Snapduel II\n"), std::string::npos);
}

// A missing file is asked about by name; Cancel gives it up and the rest is copied.
TEST_F(SetupDialogTest, MissingFileIsAskedAboutAndGivenUp) {
    fs::remove(package_ / "qbmp.so");
    SetupDialog dialog(package_folder(), host_file_list(), questions);
    dialog.show();
    EXPECT_EQ(press_next(dialog), 1);
    EXPECT_EQ(questions.asked, std::vector<std::string>{"Setup Failure: qbmp.so could not be copied."});
    EXPECT_EQ(questions.titles, std::vector<std::string>{"Install Game or Screen Saver or Comic Book"});
    EXPECT_FALSE(fs::exists(game() / "qbmp.so"));
    EXPECT_TRUE(fs::exists(game() / "tamsel.ico"));
    EXPECT_TRUE(dialog.finished());
}

// Retry copies again: the file arrived meanwhile.
TEST_F(SetupDialogTest, RetryCopiesAgain) {
    fs::rename(package_ / "qgif.so", drive_ / "qgif.so");
    questions.answers = {true};
    questions.on_retry = [this] { fs::rename(drive_ / "qgif.so", package_ / "qgif.so"); };
    SetupDialog dialog(package_folder(), host_file_list(), questions);
    dialog.show();
    press_next(dialog);
    EXPECT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(read_file(game() / "qgif.so"), "package qgif.so");
}

TEST_F(SetupDialogTest, GivingUpTheLastFileCloses) {
    fs::remove(package_ / "tamsel.ico");
    SetupDialog dialog(package_folder(), host_file_list(), questions);
    dialog.show();
    EXPECT_EQ(press_next(dialog), -1);
    EXPECT_FALSE(dialog.finished());
    EXPECT_TRUE(child<QLabel>(dialog, "completed")->isHidden());
}

TEST_F(SetupDialogTest, CancelWhileIdleCloses) {
    SetupDialog dialog(package_folder(), host_file_list(), questions);
    dialog.show();
    child<QPushButton>(dialog, "cancel")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), -1);
    EXPECT_FALSE(fs::exists(game()));
}

// A read-only source arrives writable; the group file is replaced each time; the work
// folder is on drive C whatever the install folder; the player's files stay.
TEST_F(SetupDialogTest, InstallingAgain) {
    chmod((package_ / "KORBO").c_str(), 0555);
    fs::create_directories(windows_folder());
    std::ofstream(windows_folder() / "SETUP.INI") << std::string(500, 'x');
    fs::create_directories(drive_ / "other");
    setenv("TALLOWMERE_DRIVE_D", (drive_ / "other").c_str(), 1);
    {
        SetupDialog dialog(package_folder(), host_file_list(), questions);
        dialog.show();
        child<QLineEdit>(dialog, "folder")->setText("D:\\games");
        press_next(dialog);
        EXPECT_TRUE(dialog.finished());
    }
    unsetenv("TALLOWMERE_DRIVE_D");
    EXPECT_TRUE(fs::exists(drive_ / "other/games/KORBO"));
    EXPECT_TRUE(fs::is_directory(game() / "tobeconverted"));
    EXPECT_NE(fs::status(drive_ / "other/games/KORBO").permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_TRUE(read_file(windows_folder() / "SETUP.INI").starts_with("[progman.groups]\r\n"));
    EXPECT_EQ(read_file(windows_folder() / "SETUP.INI").find('x'), std::string::npos);

    // Into the game folder, twice, with the player's scores and name in between.
    {
        SetupDialog dialog(package_folder(), host_file_list(), questions);
        dialog.show();
        press_next(dialog);
    }
    std::ofstream(game() / "hs.txt", std::ios::trunc) << "my scores";
    std::ofstream(game() / "namefile", std::ios::trunc) << "Me";
    std::ofstream(game() / "firing.bmp", std::ios::trunc) << "damaged";
    {
        SetupDialog dialog(package_folder(), host_file_list(), questions);
        dialog.show();
        press_next(dialog);
        EXPECT_TRUE(dialog.finished());
    }
    EXPECT_EQ(read_file(game() / "hs.txt"), "my scores");
    EXPECT_EQ(read_file(game() / "namefile"), "Me");
    EXPECT_EQ(read_file(game() / "firing.bmp"), "package firing.bmp");
}

// Installing from the game folder itself (the build's install step put the package
// there) leaves every file whole.
TEST_F(SetupDialogTest, InstallingFromTheGameFolderItself) {
    fs::create_directories(game().parent_path());
    fs::rename(package_, game());
    SetupDialog dialog("C:\\tallowmere\\games", host_file_list(), questions);
    dialog.show();
    press_next(dialog);
    EXPECT_TRUE(dialog.finished());
    EXPECT_EQ(read_file(game() / "KORBO"), "package KORBO");
}

// Names in the package folder are found without regard to case; the copy takes the
// list's name.
TEST_F(SetupDialogTest, NamesOfOddCaseAreFound) {
    fs::rename(package_ / "tamsel.ico", package_ / "TAMSEL.ICO");
    fs::rename(package_ / "qimg.so", package_ / "QImg.So");
    SetupDialog dialog(package_folder(), host_file_list(), questions);
    dialog.show();
    press_next(dialog);
    EXPECT_TRUE(dialog.finished());
    EXPECT_TRUE(questions.asked.empty());
    EXPECT_EQ(read_file(game() / "tamsel.ico"), "package tamsel.ico");
    EXPECT_EQ(read_file(game() / "qimg.so"), "package qimg.so");
}

// The dialog before and after, written where SETUP_SCREENSHOTS points, for a look.
TEST_F(SetupDialogTest, Screenshots) {
    // The generated sign-on picture, as the package has it.
    fs::copy_file(test_support::built_path("../assets/signon.bmp"), package_ / "signon.bmp");
    SetupDialog dialog(package_folder(), host_file_list(), questions);
    dialog.show();
    const QImage before = dialog.grab().toImage();
    press_next(dialog);
    const QImage after = dialog.grab().toImage();
    EXPECT_FALSE(before.isNull());
    EXPECT_FALSE(child<QLabel>(dialog, "picture")->pixmap().isNull());
    EXPECT_NE(before, after);
    const std::string folder = host::environment("SETUP_SCREENSHOTS");
    if (!folder.empty()) {
        before.save(QString::fromStdString(folder + "/setup-before.png"));
        after.save(QString::fromStdString(folder + "/setup-after.png"));
    }
}

}  // namespace
