// What a file's work says on a worker thread, held back until the file's turn: its
// console texts, its error lines and what its film calls said, in the order they were
// said. Said at the turn, the console, the error stream and the log read as in a run on
// one thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class MessageWriter;

class HeldMessages {
  public:
    // Where a held text goes at the turn.
    enum class Stream {
        kConsole,   // the console and the log (MessageWriter::write_text)
        kErrors,    // the error stream (MessageWriter::write_errors)
        kCallText,  // a film call's error text (MessageWriter::say_call_text)
    };

    // A text, after those held before it.
    void hold(std::string_view text, Stream stream);

    // Says what was held through the writer, in its order.
    void say(MessageWriter& writer) const;

    // Forgets what was held.
    void clear() { pieces_.clear(); }

  private:
    struct Piece {
        Stream stream;
        std::string text;
    };
    std::vector<Piece> pieces_;
};
