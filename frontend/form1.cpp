/*
 * Builds the main menu from a table of buttons, then looks each button up by its object name to
 * connect it, so the names in kMenuButtons must match those in the connect calls. Play Game starts
 * the launcher as a WatchedProgram kept in games_. A 250 ms timer polls each game, drops the ones
 * that have ended, reports any non-zero exit, and stops once none are left. The other buttons
 * switch forms through FrontEnd, show the instructions file, or quit.
 */
#include "frontend/form1.h"

#include <QApplication>
#include <QTimer>

#include "combination/combination.h"
#include "combination/small_files.h"
#include "frontend/form2.h"
#include "frontend/form4.h"
#include "frontend/form6.h"
#include "frontend/form_style.h"
#include "frontend/front_end.h"
#include "frontend/program_calls.h"
#include "frontend/user_dialogs.h"
#include "host/host.h"

namespace frontend {
namespace {

struct MenuButton {
    const char* name;
    const char* caption;
    double points;
    QRect place;
};

constexpr int kButtonLeft = 80;
constexpr int kButtonWidth = 280;
constexpr int kButtonHeight = 50;

// Point sizes differ per button: 24 for Play Game, 11.25 or 9.75 for the long captions. EXIT is
// smaller and sits apart at the lower right.
const MenuButton kMenuButtons[] = {
    {"Command3", "Play Game", 24, {kButtonLeft, 78, kButtonWidth, kButtonHeight}},
    {"Command4", "Use saved combination of pics and sound effects", 11.25,
     {kButtonLeft, 136, kButtonWidth, kButtonHeight}},
    {"Command2", "Choose own pics and sound effects/Create new combo", 11.25,
     {kButtonLeft, 194, kButtonWidth, kButtonHeight}},
    {"Command6", "Instructions, hints and fixes to common problems", 11.25,
     {kButtonLeft, 252, kButtonWidth, kButtonHeight}},
    {"Command9", "Put your combo of pics and sounds on the web to share with the world", 9.75,
     {kButtonLeft, 310, kButtonWidth, kButtonHeight}},
    {"Command1", "EXIT", 9.75, {356, 384, 68, 28}},
};

const QColor kLabelRed(128, 0, 0);

}  // namespace

Form1::Form1(FrontEnd& front_end) : front_end_(front_end) {
    setObjectName("Form1");
    setWindowTitle("Snapduel - Video Game Creation Software");
    setFixedSize(440, 425);
    set_background(this, kDarkTeal);

    QLabel* title = plain_label("World's most customizable arcade classic.", this, kLabelRed);
    title->setObjectName("Label1");
    title->setFont(harlow_font(15.75));
    title->setAlignment(Qt::AlignCenter);
    title->setFrameStyle(QFrame::Box | QFrame::Plain);
    title->setLineWidth(1);
    title->setAutoFillBackground(true);
    QPalette palette = title->palette();
    palette.setColor(QPalette::Window, QColor(224, 224, 224));
    title->setPalette(palette);
    title->setGeometry(20, 14, 400, 50);

    for (const MenuButton& button : kMenuButtons) {
        auto* command = new CaptionButton(button.caption, broadway_font(button.points), this);
        command->setObjectName(button.name);
        command->setGeometry(button.place);
    }
    // findChild returns null for a name it does not find, and connect with a null sender makes no
    // connection, so a mismatched name leaves that button doing nothing.
    auto command = [this](const char* name) { return findChild<QPushButton*>(name); };
    connect(command("Command3"), &QPushButton::clicked, this, &Form1::play_game);
    connect(command("Command4"), &QPushButton::clicked, this, &Form1::use_saved_combination);
    connect(command("Command2"), &QPushButton::clicked, this,
            [this] { front_end_.show_form(&front_end_.form2()); });
    connect(command("Command6"), &QPushButton::clicked, this, &Form1::open_instructions);
    connect(command("Command9"), &QPushButton::clicked, this,
            [this] { front_end_.show_form(&front_end_.form4()); });
    connect(command("Command1"), &QPushButton::clicked, this, &Form1::exit_program);
    game_watch_ = new QTimer(this);
    game_watch_->setInterval(250);
    connect(game_watch_, &QTimer::timeout, this, &Form1::look_after_games);
}

// The launcher is looked after, not waited for: the menu stays usable while the game runs.
void Form1::play_game() {
    // Any refusal text from the selection is shown, and nothing is started.
    if (const std::optional<std::string> refusal = front_end_.selection().play_refusal()) {
        front_end_.dialogs().show_message(this, QString::fromStdString(*refusal));
        return;
    }
    const ProgramCall launcher = launcher_call();
    auto game = std::make_unique<WatchedProgram>();
    // A launcher that does not start is reported at once. One that starts and then fails is
    // reported later by look_after_games from its exit code.
    if (!game->start(launcher)) {
        front_end_.dialogs().show_message(
            this, QString::fromStdString("The game could not be started: " + launcher.program + " did not run."));
        return;
    }
    // Several games can be watched at once. Starting the timer while it is already running only
    // restarts it.
    games_.push_back(std::move(game));
    game_watch_->start();
}

void Form1::look_after_games() {
    for (auto game = games_.begin(); game != games_.end();) {
        const std::optional<ProgramEnd> end = (*game)->end();
        if (!end) {
            ++game;
            continue;
        }
        // erase returns the next element, so the loop stays valid while ended games are removed.
        game = games_.erase(game);
        if (end->exit_code != 0) {
            front_end_.dialogs().show_message(
                this, QString::fromStdString(launcher_failure_message(end->exit_code, end->errors)));
        }
    }
    // Stopping the timer once nothing is left ends the polling; play_game starts it again.
    if (games_.empty()) game_watch_->stop();
}

void Form1::use_saved_combination() {
    front_end_.form6().refresh();
    front_end_.show_form(&front_end_.form6());
}

void Form1::open_instructions() {
    const std::string path = in_game_folder("instructions.txt");
    const std::optional<std::string> text = read_whole_file(path);
    // If the file cannot be read, the message carries host::read_problem's reason and the
    // instructions window is not opened.
    if (!text) {
        front_end_.dialogs().show_message(
            this, QString::fromStdString("The instructions cannot be shown: " + path + " cannot be read (" +
                                         host::read_problem(path) + ")."));
        return;
    }
    instructions_.show_text(*text);
    front_end_.show_form(&instructions_);
}

void Form1::exit_program() {
    // All windows are closed first, then the application's event loop is told to end.
    QApplication::closeAllWindows();
    QApplication::quit();
}

}  // namespace frontend
