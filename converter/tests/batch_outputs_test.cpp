// The front-end's job on a small set of real pictures (JPEG, PNG with alpha and with a
// palette, BMP of 1, 4 and 24 bits; shrunk, enlarged and shrunk one way only): every
// written file and every file's console messages must stay byte for byte as recorded.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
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

}  // namespace
