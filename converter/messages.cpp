/*
 * Turns progress codes and failure reasons into text for the console and the error stream. Every
 * writing method first checks `held`: when it is set, the text goes to that HeldMessages object,
 * tagged with its stream, and nothing is written. Console text is flushed and then appended to the
 * log. Error text and call text go to the error stream only. say_film_text lets a film's error
 * handler reach a writer through its user-data pointer.
 */
#include "converter/messages.h"

#include <cstdarg>

#include "converter/held_messages.h"
#include "converter/text_and_files.h"
#include "formats/error_text.h"
#include "host/host.h"

std::string format_text(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list measuring;
    va_copy(measuring, args);
    // vsnprintf with a null buffer and size 0 returns the length the text needs. It walks a copy
    // of the list because a va_list can be walked only once.
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string text;
    // A zero or negative result (a formatting error) leaves the text empty.
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        // The size passed counts the terminating null, which std::string has room for at
        // text[size]. For example, a length of 5 passes 6.
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);
    return text;
}

void MessageWriter::write_text(std::string_view text) {
    if (held != nullptr) {
        held->hold(text, HeldMessages::Stream::kConsole);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), console_);
    std::fflush(console_);
    // The log is written only after the console. With no log path the method stops here.
    if (log_path.empty()) return;
    // Opened in append mode for each text and closed when the handle leaves scope. A log that
    // cannot be opened is skipped without a word.
    const FileHandle log = open_host_file(log_path.view(), "a+");
    if (log) std::fwrite(text.data(), 1, text.size(), log.get());
}

void MessageWriter::report(MessageCode code, std::string_view text, int number) {
    // The view is copied so that c_str() gives format_text a null-terminated name.
    const std::string name(text);
    switch (code) {
    case kMessageProcessing: write_text("   Processing"); break;
    case kMessageSaving: write_text("   Saving"); break;
    case kMessageProgress: write_text("."); break;
    case kMessageFileStart: write_text(format_text("\n %s", name.c_str())); break;
    case kMessageLoaded: write_text("..Loaded\n"); break;
    case kMessageReady: write_text("..Ready\n"); break;
    case kMessageTaskFinished: write_text("Task finished\n"); break;
    case kMessageLoadingFailed: write_text("..Loading failed\n"); break;
    case kMessageConvertingFailed: write_text("..Converting failed\n"); break;
    case kMessageCannotCreateFolder:
        write_text(format_text("\nCannot create folder %s\n or it is not available for writing\n"
                               "Converting failed\n",
                               name.c_str()));
        break;
    case kMessageOk: write_text("..Ok\n"); break;
    // For example, 3 gives " 3 graphic files found" followed by a blank line.
    case kMessageFilesFound: write_text(format_text(" %d graphic files found\n\n", number)); break;
    }
}

// The path is shown as the host names it, so the user finds the file.
void MessageWriter::explain(std::string_view path, std::string_view reason) {
    const std::string host_path = host::map_path(path);
    std::string line = "picmill: ";
    // When the host mapping comes back empty, the path is shown as written.
    if (!path.empty()) line += (host_path.empty() ? std::string(path) : host_path) + ": ";
    line += std::string(reason) + "\n";
    write_errors(line);
}

void MessageWriter::write_errors(std::string_view text) {
    if (held != nullptr) {
        held->hold(text, HeldMessages::Stream::kErrors);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), errors_);
    std::fflush(errors_);
}

void MessageWriter::say_call_text(std::string_view text) {
    if (held != nullptr) {
        held->hold(text, HeldMessages::Stream::kCallText);
        return;
    }
    // The text is not written as given: it passes through ErrorTextToSay, and only what that
    // returns is written.
    const std::string said = glib::ErrorTextToSay(text);
    std::fwrite(said.data(), 1, said.size(), errors_);
    std::fflush(errors_);
}

void MessageWriter::say_film_text(const char* text, void* writer) {
    // The user data must be the MessageWriter the handler was registered with.
    static_cast<MessageWriter*>(writer)->say_call_text(text);
}
