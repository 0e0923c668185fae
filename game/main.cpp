/*
 * Runs the game and returns run_game's result as the exit status.
 */
#include "game/shell.h"

int main()
{
    return run_game();
}
