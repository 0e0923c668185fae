/*
 * Runs a file's load and query on a worker thread and replays what it said later. Progress
 * callbacks only record how long the captured error stream was at each dot. finish then writes the
 * captured text in slices between those marks, reporting a dot after each slice. Each start first
 * joins any earlier thread, and so do finish and the destructor.
 */
#include "converter/load_ahead.h"

#include <cstdio>
#include <utility>

#include "host/host.h"

LoadAhead::~LoadAhead() {
    wait();
    host::close_error_capture(errors_);
}

bool LoadAhead::hold_progress(glib::ProgressInfo* info) {
    auto* ahead = static_cast<LoadAhead*>(info->userData);
    // Recording the length instead of printing lets finish place each dot after exactly the error
    // text written before it. Returning true lets the load continue.
    ahead->dots_.push_back(host::error_capture_length(ahead->errors_));
    return true;
}

bool LoadAhead::start(glib::Film& film, std::string_view path, const glib::BMPSave& save) {
    wait();
    if (errors_ < 0) errors_ = host::create_error_capture();
    if (errors_ < 0) return false;
    path_.assign(path);
    save_ = save;
    dots_.clear();
    loaded_ = false;
    result_ = Result{};
    film.SetProgress(hold_progress, this);
    thread_ = std::thread([this, &film] {
        // When the errors cannot be redirected, loaded_ stays false, so finish returns nothing and
        // the caller loads the file itself.
        if (!host::lead_thread_errors_into(errors_)) return;
        loaded_ = true;
        film.Clear();
        result_.loaded = film.LoadFile(path_.c_str(), &save_);
        if (result_.loaded == glib::RCOK) {
            glib::ImageInfo* info = nullptr;
            result_.queried = film.QueryFile(path_.c_str(), &info);
            result_.info.reset(info);
        }
    });
    return true;
}

void LoadAhead::wait() {
    if (thread_.joinable()) thread_.join();
}

void LoadAhead::say_errors(std::size_t from, std::size_t to) const {
    const std::string text = host::read_error_capture(errors_, from, to);
    if (text.empty()) return;
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

std::optional<LoadAhead::Result> LoadAhead::finish(MessageWriter& writer) {
    wait();
    path_.clear();
    if (!loaded_) return std::nullopt;
    // The slices are [0, first mark), then mark to mark, and finally up to the capture's current
    // end.
    for (const std::size_t mark : dots_) {
        say_errors(errors_said_, mark);
        errors_said_ = mark;
        writer.report(kMessageProgress);
    }
    const std::size_t end = host::error_capture_length(errors_);
    say_errors(errors_said_, end);
    errors_said_ = end;
    dots_.clear();
    return std::exchange(result_, Result{});
}

bool loading_ahead_allowed() {
    const std::string one_core = host::environment("PICMILL_ONE_CORE");
    // Any non-empty value other than "0" turns it off, such as "1" or "no".
    if (!one_core.empty() && one_core != "0") return false;
    return std::thread::hardware_concurrency() >= 2;
}
