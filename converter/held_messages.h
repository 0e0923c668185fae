// What a file's work says on a worker thread, held back until the file's turn: its
// console texts in order, each with how far the thread's error stream (led into a
// capture of its own) had come when the text was said. Said at the turn, the console,
// the error stream and the log read as in a run on one thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "converter/messages.h"

class HeldMessages {
  public:
    HeldMessages() = default;

    // Starts holding anew at the current end of the error capture of the thread that
    // works (-1: the thread's error stream is not caught).
    void start(int errors);

    // A console text, after whatever the error stream took since the last one.
    void hold(std::string_view text);

    // Notes the end of what the work wrote to its error stream.
    void close();

    // Says what was held: the console texts through the writer (console and log), the
    // error text on this thread's error stream, in their order.
    void say(MessageWriter& writer) const;

    // Forgets what was held.
    void clear();

  private:
    struct Piece {
        std::size_t errors_end;  // the error capture's length when the text was said
        std::string text;
    };
    void say_errors(std::size_t from, std::size_t to) const;

    int errors_ = -1;
    std::size_t errors_start_ = 0;
    std::size_t errors_end_ = 0;
    std::vector<Piece> pieces_;
};
