// Form1, the main menu.
#pragma once

#include <QWidget>

#include <memory>
#include <vector>

#include "frontend/instructions_window.h"
#include "frontend/watched_program.h"

class QTimer;

namespace frontend {

class FrontEnd;

class Form1 : public QWidget {
public:
    explicit Form1(FrontEnd& front_end);

    // The window "Instructions, hints and fixes to common problems" opens.
    InstructionsWindow& instructions() { return instructions_; }

private:
    void play_game();
    // Shows the reason of each launcher that has ended with a failure.
    void look_after_games();
    void use_saved_combination();
    void open_instructions();
    void exit_program();

    FrontEnd& front_end_;
    InstructionsWindow instructions_;
    std::vector<std::unique_ptr<WatchedProgram>> games_;
    QTimer* game_watch_;
};

}  // namespace frontend
