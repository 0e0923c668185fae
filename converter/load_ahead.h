// The next file of a batch loaded on a second thread, into a film of its own, while the
// current file is converted. What the load says on the way (its progress dots, and
// whatever it writes to the error stream, "Bad format" texts and the libraries' own
// lines) is held back and said once the file's turn comes, in the order it was said, so
// that the console, the error stream and the log read as in a run on one thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "converter/messages.h"
#include "formats/plugin_contract.h"
#include "imaging/film.h"

class LoadAhead {
  public:
    // What the load and the query of the file gave.
    struct Result {
        glib::ResultCode loaded = glib::NSUP;
        glib::ResultCode queried = glib::NSUP;  // not asked when the load failed
        std::unique_ptr<glib::ImageInfo> info;
    };

    LoadAhead() = default;
    LoadAhead(const LoadAhead&) = delete;
    LoadAhead& operator=(const LoadAhead&) = delete;
    ~LoadAhead();

    // Clears the film, then loads and queries the file on a thread of its own, with a copy
    // of the save options. The film's progress is held back until finish; the caller
    // leaves the film alone until then. False, with nothing started, when no place for
    // the thread's error stream can be made.
    bool start(glib::Film& film, std::string_view path, const glib::BMPSave& save);

    // The file being loaded ahead; empty when none is.
    const std::string& path() const { return path_; }

    // Waits for the thread, says what the load said, in its order (the dots through the
    // writer), and hands over the results; none when the thread could not lead its
    // error stream aside and loaded nothing, so that the caller loads the file itself.
    // The caller gives the film its own progress again.
    std::optional<Result> finish(MessageWriter& writer);

  private:
    static bool hold_progress(glib::ProgressInfo* info);
    void wait();
    void say_errors(std::size_t from, std::size_t to) const;

    std::thread thread_;
    std::string path_;
    glib::BMPSave save_;
    int errors_ = -1;                // the thread's error stream
    std::size_t errors_said_ = 0;    // how much of it was said already
    std::vector<std::size_t> dots_;  // the error stream's length at each progress dot
    bool loaded_ = false;            // the thread ran the load
    Result result_;
};

// Whether a batch may load ahead: not when PICMILL_ONE_CORE is set to anything but 0, and
// not on a machine of one core.
bool loading_ahead_allowed();
