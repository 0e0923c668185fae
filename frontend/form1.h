// Form1, the main menu.
#pragma once

#include <QWidget>

namespace frontend {

class FrontEnd;

class Form1 : public QWidget {
public:
    explicit Form1(FrontEnd& front_end);

private:
    void play_game();
    void use_saved_combination();
    void open_instructions();
    void exit_program();

    FrontEnd& front_end_;
};

}  // namespace frontend
