/*
 * Keeps a file's held texts as pieces tagged with their stream and replays them through a
 * MessageWriter in the order they were held.
 */
#include "converter/held_messages.h"

#include "converter/messages.h"

void HeldMessages::hold(std::string_view text, Stream stream) {
    // Texts of one stream said one after the other are kept as one.
    if (!pieces_.empty() && pieces_.back().stream == stream && stream != Stream::kCallText) {
        pieces_.back().text += text;
    } else {
        pieces_.push_back({stream, std::string(text)});
    }
}

void HeldMessages::say(MessageWriter& writer) const {
    for (const Piece& piece : pieces_) {
        switch (piece.stream) {
        case Stream::kConsole: writer.write_text(piece.text); break;
        case Stream::kErrors: writer.write_errors(piece.text); break;
        case Stream::kCallText: writer.say_call_text(piece.text); break;
        }
    }
}
