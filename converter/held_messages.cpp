#include "converter/held_messages.h"

#include <cstdio>

#include "host/host.h"

void HeldMessages::start(int errors) {
    errors_ = errors;
    errors_start_ = errors_end_ = errors >= 0 ? host::error_capture_length(errors) : 0;
    pieces_.clear();
}

void HeldMessages::hold(std::string_view text) {
    const std::size_t errors_end = errors_ >= 0 ? host::error_capture_length(errors_) : 0;
    // Texts with nothing on the error stream between them are said as one.
    if (!pieces_.empty() && pieces_.back().errors_end == errors_end) {
        pieces_.back().text += text;
    } else {
        pieces_.push_back({errors_end, std::string(text)});
    }
    errors_end_ = errors_end;
}

void HeldMessages::close() {
    if (errors_ >= 0) errors_end_ = host::error_capture_length(errors_);
}

void HeldMessages::clear() {
    pieces_.clear();
    errors_start_ = errors_end_;
}

void HeldMessages::say_errors(std::size_t from, std::size_t to) const {
    if (errors_ < 0 || to <= from) return;
    const std::string text = host::read_error_capture(errors_, from, to);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void HeldMessages::say(MessageWriter& writer) const {
    std::size_t said = errors_start_;
    for (const Piece& piece : pieces_) {
        say_errors(said, piece.errors_end);
        said = piece.errors_end;
        writer.write_text(piece.text);
    }
    say_errors(said, errors_end_);
}
