#include "converter/file_workers.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "converter/held_messages.h"
#include "host/host.h"
#include "pixels/page_budget.h"

unsigned worker_count() {
    const std::string one_core = host::environment("PICMILL_ONE_CORE");
    if (!one_core.empty() && one_core != "0") return 1;
    const std::string asked = host::environment("PICMILL_WORKERS");
    if (!asked.empty()) {
        char* end = nullptr;
        const unsigned long count = std::strtoul(asked.c_str(), &end, 10);
        if (*end == '\0' && count >= 1 && count <= kMaxWorkers) return static_cast<unsigned>(count);
    }
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers);
}

std::uint64_t worker_allowance() {
    const std::string asked = host::environment("PICMILL_WORKER_MIB");
    std::uint64_t mib = kDefaultWorkerMib;
    if (!asked.empty()) {
        char* end = nullptr;
        const unsigned long long count = std::strtoull(asked.c_str(), &end, 10);
        if (*end == '\0' && count >= 1 && count <= kMaxWorkerMib) mib = count;
    }
    return mib << 20;
}

namespace {

// One file of the entry and what its worker made of it.
struct FileJob {
    enum class State { kWaiting, kTaken, kReady, kDone };
    State state = State::kWaiting;
    bool in_turn = false;       // converted whole on the calling thread in its turn
    std::string output_folder;  // where its result goes

    bool loaded = false;
    bool took_values = false;   // the query gave the depth and resolutions below
    std::uint32_t bits = 0;
    double dpi_x = 0.0;
    double dpi_y = 0.0;
    bool has_pages = false;
    int first = 0;
    int last = 0;
    HeldMessages loading;  // the file's name, the load, "..Ok" and the image report
    HeldMessages steps;    // "   Processing" .. "..Ok"
    HeldMessages saving;   // "   Saving" and the write into the temporary file
    std::string temporary;        // the result written ahead; empty: not written
    glib::Film* film = nullptr;   // the worker's film, kept for the turn when not written ahead
    bool convert_again = false;   // its result written ahead was given back: converted in its turn
};

// Files a worker may run ahead of the file whose turn it is, for each worker.
constexpr std::size_t kFilesAheadPerWorker = 4;

class FileWorkers {
  public:
    FileWorkers(BatchRun& run, unsigned count);
    ~FileWorkers();
    FileWorkers(const FileWorkers&) = delete;
    FileWorkers& operator=(const FileWorkers&) = delete;

    // Gives every file its turn, in order.
    void run_turns(glib::Film& film);

  private:
    void work();
    void prepare(FileJob& job, const gen::string& source, glib::Film& film, glib::CountedPixelBlocks& counted);
    void finish(FileJob& job, const gen::string& source);
    void mark_in_turn_files();
    bool give_back_later_results(bool now);

    BatchRun& run_;
    const glib::BMPSave save_;  // the save options as the entry began
    std::vector<FileJob> jobs_;
    std::size_t ahead_limit_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;  // the first file no worker has looked at
    std::size_t turn_ = 0;  // the file whose turn it is; those before it are done
    bool stopping_ = false;
    // Set once a write ahead failed (the destination may be full): from then on every
    // result is written in its turn, with no later file's result holding space.
    bool writes_in_turn_ = false;
    std::size_t writing_ahead_ = 0;  // workers writing a result ahead now
    std::size_t workers_left_ = 0;   // workers that have not ended

    // The workers' large pixel blocks; it outlives them and their films.
    glib::PageBudget budget_;
    std::vector<std::thread> threads_;
};

FileWorkers::FileWorkers(BatchRun& run, unsigned count)
    : run_(run), save_(run.save), jobs_(run.batch.files.size()), ahead_limit_(kFilesAheadPerWorker * count),
      budget_(worker_allowance() * count) {
    for (std::size_t i = 0; i < jobs_.size(); ++i)
        jobs_[i].output_folder = folder_of(output_path_for(run.batch.files[i]->view(), run.batch).view());
    mark_in_turn_files();
    run_.make_room = [this] { return give_back_later_results(true); };
    for (unsigned i = 0; i < count; ++i) {
        {
            const std::lock_guard lock(mutex_);
            ++workers_left_;
        }
        threads_.emplace_back([this] {
            work();
            const std::lock_guard lock(mutex_);
            --workers_left_;
            changed_.notify_all();
        });
    }
}

FileWorkers::~FileWorkers() {
    run_.make_room = nullptr;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    for (const FileJob& job : jobs_)
        if (!job.temporary.empty()) host::delete_file(job.temporary);
}

// A source in a folder that receives results or the log could be changed by the files
// before it: it is read only once they are done.
void FileWorkers::mark_in_turn_files() {
    std::vector<std::string> written_folders;
    for (const FileJob& job : jobs_) {
        if (std::find(written_folders.begin(), written_folders.end(), job.output_folder) == written_folders.end())
            written_folders.push_back(job.output_folder);
    }
    if (!run_.writer.log_path.empty()) written_folders.push_back(folder_of(run_.writer.log_path.view()));
    std::vector<std::pair<std::string, bool>> source_folders;  // each folder asked once
    for (std::size_t i = 0; i < jobs_.size(); ++i) {
        const std::string folder = folder_of(run_.batch.files[i]->view());
        auto known = std::find_if(source_folders.begin(), source_folders.end(),
                                  [&](const auto& entry) { return entry.first == folder; });
        if (known == source_folders.end()) {
            const bool written = std::any_of(written_folders.begin(), written_folders.end(),
                                             [&](const std::string& other) { return host::same_file(folder, other); });
            known = source_folders.insert(source_folders.end(), {folder, written});
        }
        jobs_[i].in_turn = known->second;
    }
}

void FileWorkers::work() {
    glib::Film film(nullptr, true);
    for (;;) {
        std::size_t index = 0;
        // Entered in the budget under the lock that takes the file, so that a later file
        // never passes for the earliest one while this one is on its way.
        std::optional<glib::CountedPixelBlocks> counted;
        {
            std::unique_lock lock(mutex_);
            for (;;) {
                while (next_ < jobs_.size() && (jobs_[next_].in_turn || jobs_[next_].state != FileJob::State::kWaiting))
                    ++next_;
                if (stopping_ || next_ >= jobs_.size()) return;
                if (next_ < turn_ + ahead_limit_) break;
                changed_.wait(lock);
            }
            index = next_++;
            jobs_[index].state = FileJob::State::kTaken;
            counted.emplace(budget_, index);
        }
        FileJob& job = jobs_[index];
        const gen::string& source = *run_.batch.files[index];
        if (!film.Body().LoadsOnSeveralThreads(source.c_str())) {
            // A library that keeps to one thread is called only on the calling thread.
            const std::lock_guard lock(mutex_);
            job.in_turn = true;
            job.state = FileJob::State::kWaiting;
            changed_.notify_all();
            continue;
        }
        prepare(job, source, film, *counted);
        std::unique_lock lock(mutex_);
        job.state = FileJob::State::kReady;
        changed_.notify_all();
        // The film waits with its picture until the file's turn has written it.
        if (job.film != nullptr) changed_.wait(lock, [&] { return job.state == FileJob::State::kDone; });
        lock.unlock();
        film.Clear();  // its blocks go back before the file leaves the budget
    }
}

void FileWorkers::prepare(FileJob& job, const gen::string& source, glib::Film& film,
                          glib::CountedPixelBlocks& counted) {
    MessageWriter writer;
    glib::BMPSave save = save_;
    BatchRun run{writer, run_.batch, save, run_.requested};
    prepare_film(run, film);
    film.Clear();
    writer.held = &job.loading;
    job.loaded = load_source(run, film, source, job.took_values);
    if (!job.loaded) return;
    job.bits = save.bitsPerPixel;
    job.dpi_x = save.dpiX;
    job.dpi_y = save.dpiY;
    job.has_pages = page_range(film.GetSlideCount(), save, job.first, job.last);
    if (!job.has_pages) return;
    writer.held = &job.steps;
    run_tasks(run, film);

    // Without values of its own the file writes with those of the files before it.
    bool write_ahead = !run_.batch.separate_pages && job.took_values && host::folder_exists(job.output_folder);
    if (write_ahead) {
        const std::lock_guard lock(mutex_);
        write_ahead = !writes_in_turn_;
        if (write_ahead) ++writing_ahead_;
    }
    if (write_ahead) {
        // The turns may wait for this write (give_back_later_results): it waits for no budget.
        counted.stop_waiting();
        writer.held = &job.saving;
        writer.report(kMessageSaving);
        save.firstSlide = job.first;
        std::string reason;
        const std::string temporary = write_temporary(film, save, job.output_folder, reason);
        {
            const std::lock_guard lock(mutex_);
            --writing_ahead_;
            job.temporary = temporary;
            if (temporary.empty()) writes_in_turn_ = true;
        }
        changed_.notify_all();
        if (!temporary.empty()) {
            film.Clear();
            return;
        }
        job.saving.clear();  // written again in its turn, where it says why it fails
    }
    job.film = &film;
}

// Once writes go in turn (or `now`, when a write in a turn failed), a file writes with the
// space the files before it left, as on one thread: the results written ahead for later
// files are deleted, and those files are converted again in their turns. True when any was.
bool FileWorkers::give_back_later_results(bool now) {
    std::unique_lock lock(mutex_);
    if (now) writes_in_turn_ = true;
    if (!writes_in_turn_) return false;
    changed_.wait(lock, [&] { return writing_ahead_ == 0; });
    bool gave_back = false;
    for (std::size_t later = turn_ + 1; later < next_; ++later) {
        FileJob& job = jobs_[later];
        if (job.temporary.empty()) continue;
        host::delete_file(job.temporary);
        job.temporary.clear();
        job.convert_again = true;
        gave_back = true;
    }
    return gave_back;
}

void FileWorkers::finish(FileJob& job, const gen::string& source) {
    job.loading.say(run_.writer);
    if (!job.loaded) return;
    if (job.took_values) {
        run_.save.bitsPerPixel = job.bits;
        run_.save.dpiX = job.dpi_x;
        run_.save.dpiY = job.dpi_y;
    }
    gen::string output;
    if (!place_output(run_, source.view(), output) || !job.has_pages) return;
    job.steps.say(run_.writer);
    const std::size_t first_result = run_.results.written.size();
    bool written = false;
    if (!job.temporary.empty()) {
        job.saving.say(run_.writer);
        std::string reason;
        written = name_result(run_, job.temporary, output, reason);
        job.temporary.clear();
        if (written) {
            run_.writer.report(kMessageReady);
        } else {
            run_.writer.report(kMessageConvertingFailed);
            run_.writer.explain(output.view(), reason);
        }
    } else {
        prepare_film(run_, *job.film);
        written = save_output(run_, *job.film, output, job.first, job.last);
    }
    if (written && run_.batch.remove_sources) run_.results.note_source(source.view(), first_result);
}

void FileWorkers::run_turns(glib::Film& film) {
    for (std::size_t index = 0; index < jobs_.size(); ++index) {
        FileJob& job = jobs_[index];
        const gen::string& source = *run_.batch.files[index];
        bool here = false;
        {
            std::unique_lock lock(mutex_);
            // A file is converted here only when no worker can take it: written here
            // while later files are written ahead, it could find less space than on one
            // thread.
            changed_.wait(lock, [&] {
                return job.in_turn || job.state != FileJob::State::kWaiting || workers_left_ == 0;
            });
            // A worker gives a file back when its library keeps to one thread.
            changed_.wait(lock, [&] { return job.state != FileJob::State::kTaken; });
            if (job.state == FileJob::State::kWaiting) {
                job.state = FileJob::State::kTaken;
                here = true;
            }
        }
        give_back_later_results(false);
        if (here || job.convert_again) {
            convert_file_in_turn(run_, film, source);
        } else {
            finish(job, source);
            if (!job.temporary.empty()) host::delete_file(job.temporary);  // passed over
            job.temporary.clear();
        }
        {
            const std::lock_guard lock(mutex_);
            job.state = FileJob::State::kDone;
            turn_ = index + 1;
        }
        changed_.notify_all();
    }
}

}  // namespace

void convert_files_on_workers(BatchRun& run, glib::Film& film, unsigned workers) {
    FileWorkers file_workers(run, workers);
    file_workers.run_turns(film);
}
