// The converter's console messages, copied into the log while one is active.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "foundation/gen_string.h"

class HeldMessages;

// The numbered progress messages.
enum MessageCode {
    kMessageProcessing = 0,
    kMessageSaving = 1,
    kMessageProgress = 2,
    kMessageFileStart = 4,        // text: the file name
    kMessageLoaded = 5,
    kMessageReady = 6,
    kMessageTaskFinished = 7,
    kMessageLoadingFailed = 9,
    kMessageConvertingFailed = 10,
    kMessageCannotCreateFolder = 11,  // text: the folder
    kMessageOk = 13,
    kMessageFilesFound = 14,          // number: the files found
};

// printf-style formatting into a std::string of any length.
[[gnu::format(printf, 1, 2)]] std::string format_text(const char* format, ...);

class MessageWriter {
  public:
    explicit MessageWriter(std::FILE* console = stdout, std::FILE* errors = stderr)
        : console_(console), errors_(errors) {}

    // The log every text is appended to; empty: no log.
    gen::string log_path;

    // While set, texts are held there instead of being written (a file's work on a
    // worker thread, said at the file's turn).
    HeldMessages* held = nullptr;

    // Writes the text to the console, flushed, then appends it to the log, which is
    // opened and closed for every text so that it survives a crash; or holds it.
    void write_text(std::string_view text);

    // A numbered message; the text or number fills its blank where it has one.
    void report(MessageCode code, std::string_view text = {}, int number = 0);

    // Why a file or folder failed, as one line "picmill: <path>: <reason>" on the error
    // stream ("picmill: <reason>" without a path); the numbered messages stay as they are.
    void explain(std::string_view path, std::string_view reason);

    // Writes the text on the error stream as it is, flushed; or holds it.
    void write_errors(std::string_view text);

    // What a film call said (the format manager's and the library's lines) on the error
    // stream, a line said once a run only the first time; or holds it.
    void say_call_text(std::string_view text);

    // A film's error text handler that says the call's text through the writer given as
    // its user data.
    static void say_film_text(const char* text, void* writer);

  private:
    std::FILE* console_;
    std::FILE* errors_;
};
