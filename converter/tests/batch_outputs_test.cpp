// The front-end's job on a small set of real pictures (JPEG, PNG with alpha and with a
// palette, BMP of 1, 4 and 24 bits; shrunk, enlarged and shrunk one way only): every
// written file and every file's console messages must stay byte for byte as recorded,
// and a run that converts several files at a time on workers must write, say and log
// exactly what a run on one core does.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "converter/tests/converter_program.h"

namespace {

using namespace converter_test;

// FNV-1a over the bytes, as 16 hex digits.
std::string fingerprint(const std::string& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 0x100000001b3ULL;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The messages of one file in the console text of a run: from its "\n <name>" up to the
// next file's start or the run's end. Files come in the folder's own order, which
// differs between file systems.
std::string messages_of(const std::string& output, const std::string& name) {
    const std::size_t start = output.find("\n " + name + ".");
    if (start == std::string::npos) return "";
    std::size_t end = output.find("\n\n ", start + 1);
    end = end == std::string::npos ? output.find("Task finished\n", start) : end + 1;
    return output.substr(start, end - start);
}

class BatchOutputs : public ConverterProgram {
protected:
    void SetUp() override {
        ConverterProgram::SetUp();
        fs::create_directories(drive_ / "in");
        for (const auto& entry : fs::directory_iterator(SNAPDUEL_BATCH_PICTURES)) {
            fs::copy_file(entry.path(), drive_ / "in" / entry.path().filename());
            names_.push_back(entry.path().filename().string());
        }
    }

    // "<output fingerprint> <messages fingerprint>" of each picture, by its name.
    std::map<std::string, std::string> convert(const std::vector<std::string>& extra) {
        std::vector<std::string> arguments{"s=c:\\in\\*.*", "d=c:\\out", "-ov", "-cd16565", "-w128", "-h128",
                                           "-nodlg", "-bc0"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const RunResult run = picmill(arguments);
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.errors, "");
        std::map<std::string, std::string> prints;
        for (const std::string& name : names_) {
            const std::string output = "out/" + name.substr(0, name.rfind('.')) + ".bmp";
            prints[name] = fingerprint(read_file(drive_ / output)) + " " + fingerprint(messages_of(run.output, name));
        }
        return prints;
    }

    std::vector<std::string> names_;
};

// The fingerprints were taken from the converter before its speed work.
TEST_F(BatchOutputs, FrontEndJobWritesTheRecordedFiles) {
    const std::map<std::string, std::string> nearest{
        {"even.bmp", "4b0c3ee335a86f60 04a2d3fff1299cf8"},    {"grey.jpg", "047597ca59947fab 0e6132a4e1935015"},
        {"mono.bmp", "c744a68d63fda6d2 cb5d9ce1db0b1685"},    {"narrow.png", "906c9db3977390ff e8f981ae489856b5"},
        {"odd.bmp", "9f38aaa30463858c 684910cc9ef6681d"},     {"photo.jpg", "bf35664f4591d416 5ee7a37b2c2e876a"},
        {"sixteen.bmp", "f948f543253b110f a3434dba8d088242"}, {"small.png", "0ebf75e3e26d2a7a 818cb95f787634fb"},
        {"wide.jpg", "d32b4b3ffad7c754 91231e45693a2315"},
    };
    EXPECT_EQ(convert({}), nearest);
    const std::map<std::string, std::string> smooth{
        {"even.bmp", "91a134b140ecef95 04a2d3fff1299cf8"},    {"grey.jpg", "ca7c42480c299a0a 0e6132a4e1935015"},
        {"mono.bmp", "8f8685e7c2497830 cb5d9ce1db0b1685"},    {"narrow.png", "ba74e69ffd178e8f e8f981ae489856b5"},
        {"odd.bmp", "44c2438aa4da2201 684910cc9ef6681d"},     {"photo.jpg", "a83330d345ba0c26 5ee7a37b2c2e876a"},
        {"sixteen.bmp", "e58a5089ae668533 a3434dba8d088242"}, {"small.png", "1109e343e73b164f 818cb95f787634fb"},
        {"wide.jpg", "a3b3276794248706 91231e45693a2315"},
    };
    EXPECT_EQ(convert({"-sm1"}), smooth);
}

// Everything a run leaves: each file below the drive (by fingerprint), the console
// text, the error text and the exit code.
struct RunTrace {
    std::map<std::string, std::string> files;
    std::string output;
    std::string errors;
    int exit_code = -1;

    bool operator==(const RunTrace&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RunTrace& trace) {
    out << "exit " << trace.exit_code << "\n--- output\n" << trace.output << "--- errors\n" << trace.errors << "--- files\n";
    for (const auto& [name, print] : trace.files) out << name << " " << print << "\n";
    return out;
}

class OneAndSeveralWorkers : public BatchOutputs {
protected:
    using Setup = std::function<void()>;

    // More workers than this machine has cores: files finish out of their order.
    static constexpr int kSeveralWorkers = 3;

    // The program's console and error text in one stream, as a terminal shows them.
    RunResult run_merged(const std::string& program, const std::vector<std::string>& arguments) const {
        return test_support::run_merged(program, arguments, drive_.string(), 600000);
    }

    // The fingerprint of every file below the drive, by its path.
    std::map<std::string, std::string> files_on_drive() const {
        std::map<std::string, std::string> files;
        for (const std::string& name : files_in("")) files[name] = fingerprint(read_file(drive_ / name));
        return files;
    }

    // Runs the program on a drive made afresh by `setup`, on one core or on several workers; with
    // `merged` its error text comes in its console text. Each file of `must_write` must
    // be written by the run: there afterwards, and new or changed.
    RunTrace run(bool one_core, const Setup& setup, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& must_write, const std::string& program, bool merged) {
        for (const auto& entry : fs::directory_iterator(drive_)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
            fs::remove_all(entry.path());
        }
        setup();
        const std::map<std::string, std::string> before = files_on_drive();
        if (one_core)
            setenv("PICMILL_ONE_CORE", "1", 1);
        else
            setenv("PICMILL_WORKERS", std::to_string(kSeveralWorkers).c_str(), 1);
        const std::string path = program.empty() ? built("picmill") : program;
        const RunResult result = merged ? run_merged(path, arguments) : run_program(path, arguments);
        unsetenv("PICMILL_ONE_CORE");
        unsetenv("PICMILL_WORKERS");
        unsetenv("PICMILL_WORKER_MIB");  // a setup may set the workers' allowance
        RunTrace trace{files_on_drive(), result.output, result.errors, result.exit_code};
        for (const std::string& name : must_write) {
            const auto after = trace.files.find(name);
            const auto earlier = before.find(name);
            const bool written = after != trace.files.end() && (earlier == before.end() || earlier->second != after->second);
            EXPECT_TRUE(written) << name << " was not written" << (one_core ? " on one core" : " on several workers");
        }
        return trace;
    }

    void copy_pictures(const std::string& folder, const std::vector<std::string>& names) {
        fs::create_directories(drive_ / folder);
        for (const std::string& name : names)
            fs::copy_file(fs::path(SNAPDUEL_BATCH_PICTURES) / name, drive_ / folder / name);
    }

    void copy_picture(const std::string& name, const std::string& relative) {
        fs::create_directories((drive_ / relative).parent_path());
        fs::copy_file(fs::path(SNAPDUEL_BATCH_PICTURES) / name, drive_ / relative);
    }

    void expect_same_in_both_modes(const Setup& setup, const std::vector<std::string>& arguments,
                                   const std::vector<std::string>& must_write, const std::string& program = "",
                                   bool merged = false) {
        const RunTrace one = run(true, setup, arguments, must_write, program, merged);
        const RunTrace two = run(false, setup, arguments, must_write, program, merged);
        EXPECT_EQ(one, two);
    }
};

TEST_F(OneAndSeveralWorkers, SameFilesMessagesAndLog) {
    const Setup pictures_and_bad_files = [this] {
        copy_pictures("in", names_);
        write_bytes("in/broken.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'});
        write_file("in/notes.txt", "not a picture");
    };
    const struct {
        const char* label;
        Setup setup;
        std::vector<std::string> arguments;
        std::vector<std::string> must_write;
    } cases[] = {
        {"front_end_job_with_log", pictures_and_bad_files,
         {"s=c:\\in\\*.*", "d=c:\\out", "-ov", "-cd16565", "-w128", "-h128", "-nodlg", "-bc0", "-log"},
         {"out/photo.bmp", "out/small.bmp", "out/batch.log"}},
        {"smooth_with_log", pictures_and_bad_files,
         {"s=c:\\in\\*.*", "d=c:\\out", "-ov", "-cd16565", "-w128", "-h128", "-nodlg", "-bc0", "-sm1", "-log"},
         {"out/photo.bmp", "out/small.bmp", "out/batch.log"}},
        {"numbered_names_and_own_depths", pictures_and_bad_files,
         {"s=c:\\in\\*.*", "d=c:\\out", "-w100", "-h50", "-sm1"}, {"out/photo.bmp", "out/mono.bmp"}},
        {"results_next_to_their_sources", pictures_and_bad_files,
         {"s=c:\\in\\*.*", "-ov", "-w128", "-h128", "-log"}, {"in/photo.bmp", "in/even.bmp", "in/batch.log"}},
        // Every format library on several workers at once, each file in its own format.
        {"every_format",
         [this] {
             copy_pictures("in", {"photo.jpg", "small.png", "odd.bmp"});
             for (const char* format : {"gif", "tif", "pcx", "tga", "ppm"}) {
                 for (const char* source : {"photo.jpg", "small.png"}) {
                     const std::string name = std::string(source, 5) + "-" + format + "." + format;
                     ASSERT_TRUE(test_support::run_imagemagick({(drive_ / "in" / source).string(), "-resize", "50%",
                                                                (drive_ / "in" / name).string()}));
                 }
             }
         },
         {"s=c:\\in\\*.*", "d=c:\\out", "-ov", "-w64", "-h48", "-log"},
         {"out/photo-gif.bmp", "out/photo-tif.bmp", "out/photo-pcx.bmp", "out/small-tga.bmp", "out/small-ppm.bmp",
          "out/batch.log"}},
        // in\photo.jpg is written as in\sub\photo.bmp, over the next source.
        {"result_over_the_next_source",
         [this] {
             copy_pictures("in", {"photo.jpg"});
             copy_pictures("in/sub", {"even.bmp"});
             fs::rename(drive_ / "in/sub/even.bmp", drive_ / "in/sub/photo.bmp");
         },
         {"s=c:\\in\\*.*", "d=c:\\in\\sub", "-sf", "-ov", "-w128", "-h128"}, {"in/sub/photo.bmp"}},
        // Pictures of 2000 x 1600 (over 9 MB at 24 bits) among small ones, on workers of
        // 1 MiB each: every large one waits for the files before it, and their results go
        // into a folder the run makes, so the films wait for their turns.
        {"pictures_larger_than_the_workers_budget",
         [this] {
             setenv("PICMILL_WORKER_MIB", "1", 1);
             copy_pictures("in", {"photo.jpg", "small.png", "odd.bmp"});
             for (const char* name : {"big1.jpg", "big2.png", "big3.bmp", "big4.jpg"}) {
                 ASSERT_TRUE(test_support::run_imagemagick({(drive_ / "in/photo.jpg").string(), "-resize", "2000x1600!",
                                                            "-strip", "-define", "png:exclude-chunk=date,time",
                                                            (drive_ / "in" / name).string()}));
             }
         },
         {"s=c:\\in\\*.*", "d=c:\\new", "-ov", "-cd16565", "-w128", "-h128", "-nodlg", "-bc0", "-log"},
         {"new/big1.bmp", "new/big2.bmp", "new/big3.bmp", "new/big4.bmp", "new/photo.bmp", "new/batch.log"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        expect_same_in_both_modes(c.setup, c.arguments, c.must_write);
    }
}

// Output names claimed in the files' order: the same name twice (a.jpg and a.png), with
// numbered names and with -ov; -remsrc keeping the source whose result a later file
// wrote over; failures among good files; a folder that cannot be written and a
// read-only result in the way; results into folders made by the run; many files.
TEST_F(OneAndSeveralWorkers, NamesFailuresAndRemovedSources) {
    const Setup same_names = [this] {
        copy_picture("photo.jpg", "in/a.jpg");
        copy_picture("small.png", "in/a.png");
        copy_picture("even.bmp", "in/a.bmp");
        copy_picture("wide.jpg", "in/b.jpg");
        copy_picture("narrow.png", "in/b.png");
        write_bytes("in/c.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'});
        write_file("in/d.png", "not a picture");
        copy_picture("grey.jpg", "in/e.jpg");
    };
    const Setup many_files = [this] {
        for (int copy = 0; copy < 4; ++copy) {
            for (const std::string& name : names_) copy_picture(name, "in/" + std::to_string(copy) + name);
        }
        write_bytes("in/2broken.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'});
    };
    const struct {
        const char* label;
        Setup setup;
        std::vector<std::string> arguments;
        std::vector<std::string> must_write;
    } cases[] = {
        {"numbered_names", same_names, {"s=c:\\in\\*.*", "d=c:\\out", "-w64", "-h48", "-sortlstaz", "-log"},
         {"out/a.bmp", "out/a(1).bmp", "out/a(2).bmp", "out/b(1).bmp", "out/e.bmp", "out/batch.log"}},
        {"numbered_names_over_earlier_results",
         [&] {
             same_names();
             copy_picture("odd.bmp", "out/a.bmp");
             copy_picture("odd.bmp", "out/A(1).bmp");
         },
         {"s=c:\\in\\*.*", "d=c:\\out", "-w64", "-h48", "-sortlstza"}, {"out/a(2).bmp", "out/a(3).bmp", "out/a(4).bmp"}},
        {"same_name_overwritten", same_names, {"s=c:\\in\\*.*", "d=c:\\out", "-ov", "-w64", "-h48", "-log"},
         {"out/a.bmp", "out/b.bmp", "out/e.bmp", "out/batch.log"}},
        {"sources_removed", same_names,
         {"s=c:\\in\\*.*", "d=c:\\out", "-ov", "-remsrc", "-w64", "-h48", "-sortlstaz"}, {"out/a.bmp", "out/b.bmp"}},
        {"folder_that_cannot_be_written",
         [&] {
             same_names();
             fs::create_directories(drive_ / "locked");
             fs::permissions(drive_ / "locked", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                             fs::perm_options::remove);
         },
         {"s=c:\\in\\*.*", "d=c:\\locked", "-ov", "-w64", "-h48"}, {}},
        {"read_only_result_in_the_way",
         [&] {
             same_names();
             copy_picture("odd.bmp", "out/b.bmp");
             fs::permissions(drive_ / "out/b.bmp", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                             fs::perm_options::remove);
         },
         {"s=c:\\in\\*.*", "d=c:\\out", "-ov", "-w64", "-h48", "-sortlstaz"}, {"out/a.bmp", "out/e.bmp"}},
        {"folders_made_by_the_run", many_files, {"s=c:\\in\\*.*", "d=c:\\new\\deeper", "-ov", "-w64", "-h48", "-log"},
         {"new/deeper/0photo.bmp", "new/deeper/3wide.bmp", "new/deeper/batch.log"}},
        {"many_files_own_depths", many_files, {"s=c:\\in\\*.*", "d=c:\\out", "-ov", "-sm1", "-w%50", "-h%50"},
         {"out/0photo.bmp", "out/1small.bmp", "out/3mono.bmp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        expect_same_in_both_modes(c.setup, c.arguments, c.must_write, "", true);
    }
}

// A destination that fills up: the results that fit and the failures are those of a run on
// one core, though later files may have been written ahead while a large one was still
// being resized, or while the large one waited for its folder to be made; no partly
// written file is left under any name. The folder is a small file system of its own
// (needs the right to mount; skipped without it), or the run may write no file beyond a
// size limit (larger files fail).
TEST_F(OneAndSeveralWorkers, DestinationThatFillsUp) {
    const fs::path full = drive_ / "full";
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    const struct {
        const char* label;
        std::function<bool()> limit;  // false: this limit cannot be set here
        std::function<void()> lift;
        std::vector<std::string> extra;
        // With -sf: in\a\ to full\a, made by the run, and two pictures to full\b, which both
        // fit when written ahead: no write ahead fails, the large one's write in its turn
        // does.
        bool large_into_a_new_folder = false;
    } cases[] = {
        {"small_file_system",
         [&] { return mount("tmpfs", full.c_str(), "tmpfs", 0, "size=96k") == 0; },
         [&] { umount(full.c_str()); },
         {"-w128", "-h128", "-cd16565"}},
        {"small_file_system_large_into_a_new_folder",
         [&] {
             const bool mounted = mount("tmpfs", full.c_str(), "tmpfs", 0, "size=96k") == 0;
             fs::create_directories(full / "b");
             return mounted;
         },
         [&] { umount(full.c_str()); },
         {"-w128", "-h128", "-cd16565", "-sf"},
         true},
        {"file_size_limit",
         [&] {
             const rlimit small{20000, unlimited.rlim_max};
             std::signal(SIGXFSZ, SIG_IGN);
             return setrlimit(RLIMIT_FSIZE, &small) == 0;
         },
         [&] {
             setrlimit(RLIMIT_FSIZE, &unlimited);
             std::signal(SIGXFSZ, SIG_DFL);
         },
         {"-w%50", "-h%50", "-sm1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        bool limited = false;
        bool apply_limit = true;
        const Setup pictures = [&] {
            // The large picture first: the files after it are written ahead meanwhile.
            const std::string large = c.large_into_a_new_folder ? "in/a/a-large.bmp" : "in/a-large.bmp";
            write_bmp(large, Picture{2400, 1800, 0, 0, 0, true});
            if (c.large_into_a_new_folder) {
                for (const char* name : {"even.bmp", "photo.jpg"}) copy_picture(name, "in/b/b" + std::string(name));
            } else {
                for (const std::string& name : names_) copy_picture(name, "in/b" + name);
            }
            fs::create_directories(full);
            if (apply_limit) limited = c.limit();
        };
        std::vector<std::string> arguments{"s=c:\\in\\*.*", "d=c:\\full", "-ov", "-sortlstaz"};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        RunTrace traces[2];
        for (const bool one_core : {true, false}) {
            traces[one_core ? 0 : 1] = run(one_core, pictures, arguments, {}, "", true);
            if (limited) c.lift();
        }
        if (!limited) {
            std::printf("[  SKIPPED ] %s: the limit cannot be set here\n", c.label);
            continue;
        }
        EXPECT_EQ(traces[0], traces[1]);
        // Without the limit every result is written; each result of the limited run is
        // one of those, byte for byte.
        apply_limit = false;
        const RunTrace free_run = run(true, pictures, arguments, {}, "", true);
        std::size_t results = 0;
        for (const auto& [name, print] : traces[1].files) {
            if (!name.starts_with("full/")) continue;
            ++results;
            const auto whole = free_run.files.find(name);
            EXPECT_TRUE(whole != free_run.files.end() && whole->second == print) << name << " is not a whole result";
        }
        EXPECT_GT(results, 0U);
        EXPECT_LT(results, names_.size() + 1) << "the limit left room for every result";
        EXPECT_NE(traces[1].output.find("Converting failed"), std::string::npos);
    }
}

// A library's own line about a file cut short stays after that file's name, although
// the file is read while the large picture before it is still being resized.
TEST_F(OneAndSeveralWorkers, LibraryLinesInTheirPlace) {
    expect_same_in_both_modes(
        [this] {
            write_bmp("in/a-large.bmp", Picture{2400, 1800, 0, 0, 0, true});
            const std::string photo = read_file(fs::path(SNAPDUEL_BATCH_PICTURES) / "photo.jpg");
            write_bytes("in/b-cut.jpg", std::vector<std::uint8_t>(photo.begin(), photo.begin() + photo.size() / 2));
            copy_pictures("in", {"wide.jpg"});
        },
        {"s=c:\\in\\*.*", "d=c:\\out", "-ov", "-cd16565", "-w128", "-h128", "-sm1", "-sortlstaz"},
        {"out/a-large.bmp", "out/b-cut.bmp", "out/wide.bmp"}, "", true);
}

// Libraries that cannot be bound, beside programs' own: a BMP library without its exports
// ("Bad format" once for every BMP source loaded and once for every save) and a GIF library
// the loader refuses (named once a run, in the first GIF's turn, while JPEGs go on
// workers); console and error text in the order of a run on one core.
TEST_F(OneAndSeveralWorkers, LibraryFailureTextsInTheirPlace) {
    const fs::path program = drive_.parent_path() / (drive_.filename().string() + "-program");
    const struct {
        const char* label;
        std::vector<std::pair<std::string, std::string>> libraries;  // built file, name beside picmill
        std::string said_once;
    } cases[] = {
        {"incomplete_bmp_library", {{"formats_faulty/qbmp.so", "qbmp.so"}, {"qjpg.so", "qjpg.so"}}, ""},
        {"refused_gif_library", {{"qbmp.so", "qbmp.so"}, {"qjpg.so", "qjpg.so"}, {"", "qgif.so"}}, "cannot be loaded"},
    };
    const Setup pictures = [this] {
        copy_pictures("in", {"photo.jpg", "even.bmp", "wide.jpg", "odd.bmp", "grey.jpg"});
        for (const char* name : {"a.gif", "m.gif"})
            ASSERT_TRUE(test_support::run_imagemagick({(drive_ / "in/wide.jpg").string(), (drive_ / "in" / name).string()}));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(program);
        fs::create_directories(program);
        fs::copy_file(built("picmill"), program / "picmill");
        for (const auto& [file, name] : c.libraries) {
            if (file.empty())
                test_support::write_file(program / name, "not a library");
            else
                fs::copy_file(built(file), program / name);
        }
        const RunTrace one = run(true, pictures, {"s=c:\\in\\*.*", "d=c:\\out", "-ov", "-w128", "-h128", "-log"},
                                 {"out/batch.log"}, (program / "picmill").string(), true);
        const RunTrace two = run(false, pictures, {"s=c:\\in\\*.*", "d=c:\\out", "-ov", "-w128", "-h128", "-log"},
                                 {"out/batch.log"}, (program / "picmill").string(), true);
        EXPECT_EQ(one, two);
        if (!c.said_once.empty()) {
            const std::size_t first = one.output.find(c.said_once);
            EXPECT_NE(first, std::string::npos) << one.output;
            EXPECT_EQ(one.output.find(c.said_once, first + 1), std::string::npos) << one.output;
        }
    }
    fs::remove_all(program);
}

}  // namespace
