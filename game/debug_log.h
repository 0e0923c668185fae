// The game's diagnostics: debugfile.txt in the game folder, emptied at every start.
#pragma once

// Opens (and empties) the log. Without it the game runs on and writes nothing.
void debug_log_open();
void debug_log_close();

// Writes C-style formatted text; nothing when the log is not open.
void debug_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void debug_log_flush();
