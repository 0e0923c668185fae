// The real picmill program on real files in a temporary drive C, loading and saving
// through the real qbmp.so; the pictures are made by the tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "test_support/files.h"
#include "test_support/programs.h"
#include "test_support/temp_drive_test.h"

namespace converter_test {

namespace fs = std::filesystem;

using RunResult = test_support::ProgramRun;

// A picture for the test files: every pixel one colour, or a grey ramp.
struct Picture {
    int width = 4;
    int height = 3;
    std::uint8_t red = 200, green = 30, blue = 10;
    bool grey_ramp = false;
};

inline void put_le(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint32_t get_le(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

// The headers of an uncompressed BMP with room for its palette and its zeroed rows; the
// palette follows at byte 54, the rows at the returned file's offset (bytes 10-13).
inline std::vector<std::uint8_t> bmp_headers(int width, int height, int bits, std::uint32_t colours) {
    const std::uint32_t row = ((width * bits + 31) / 32) * 4;
    const std::uint32_t offset = 54 + 4 * colours;
    std::vector<std::uint8_t> bytes(offset + row * height, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put_le(bytes, 2, static_cast<std::uint32_t>(bytes.size()), 4);
    put_le(bytes, 10, offset, 4);
    put_le(bytes, 14, 40, 4);
    put_le(bytes, 18, width, 4);
    put_le(bytes, 22, height, 4);
    put_le(bytes, 26, 1, 2);
    put_le(bytes, 28, bits, 2);
    put_le(bytes, 38, 2835, 4);
    put_le(bytes, 42, 2835, 4);
    put_le(bytes, 46, colours, 4);
    return bytes;
}

// An uncompressed BMP of 24 bits, or of 8 bits with a palette of 256 colours.
inline std::vector<std::uint8_t> bmp_file(const Picture& picture, int bits) {
    const std::uint32_t row = ((picture.width * bits + 31) / 32) * 4;
    const std::uint32_t offset = bits == 8 ? 54 + 1024 : 54;
    std::vector<std::uint8_t> bytes = bmp_headers(picture.width, picture.height, bits, bits == 8 ? 256 : 0);
    if (bits == 8) {
        for (int i = 0; i < 256; ++i) {
            bytes[54 + i * 4] = static_cast<std::uint8_t>(i);  // blue ramp: not grey
            bytes[54 + i * 4 + 2] = static_cast<std::uint8_t>(255 - i);
        }
    }
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t at = offset + static_cast<std::size_t>(y) * row + x * (bits / 8);
            if (bits == 8) {
                bytes[at] = static_cast<std::uint8_t>(x * 7);
            } else if (picture.grey_ramp) {
                bytes[at] = bytes[at + 1] = bytes[at + 2] = static_cast<std::uint8_t>(x * 40 + y);
            } else {
                bytes[at] = picture.blue;
                bytes[at + 1] = picture.green;
                bytes[at + 2] = picture.red;
            }
        }
    }
    return bytes;
}

// A palette picture of 1, 4 or 8 bits: its colours (R, G, B) and one index a pixel, top
// row first.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    int bits = 8;
    std::vector<std::vector<int>> palette;
    std::vector<int> indices;

    std::vector<int> colour_at(int x, int y) const {
        return palette[static_cast<std::size_t>(indices[static_cast<std::size_t>(y) * width + x])];
    }
};

// An uncompressed BMP of a palette picture, bottom row first.
inline std::vector<std::uint8_t> indexed_bmp_file(const IndexedPicture& picture) {
    const auto colours = static_cast<std::uint32_t>(picture.palette.size());
    const std::uint32_t row = ((picture.width * picture.bits + 31) / 32) * 4;
    const std::uint32_t offset = 54 + 4 * colours;
    std::vector<std::uint8_t> bytes = bmp_headers(picture.width, picture.height, picture.bits, colours);
    for (std::uint32_t i = 0; i < colours; ++i) {
        for (int c = 0; c < 3; ++c) bytes[54 + 4 * i + c] = static_cast<std::uint8_t>(picture.palette[i][2 - c]);
    }
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* line = bytes.data() + offset + static_cast<std::size_t>(picture.height - 1 - y) * row;
        for (int x = 0; x < picture.width; ++x) {
            const auto index = static_cast<std::uint32_t>(picture.indices[static_cast<std::size_t>(y) * picture.width + x]);
            const int bit = x * picture.bits;  // most significant bits first
            line[bit / 8] |= static_cast<std::uint8_t>(index << (8 - picture.bits - bit % 8));
        }
    }
    return bytes;
}

class ConverterProgram : public TempDriveTest {
protected:
    static std::string built(const std::string& name) { return test_support::built_path(name); }

    void write_bytes(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
        test_support::write_bytes(drive_ / relative, bytes);
    }

    void write_bmp(const std::string& relative, const Picture& picture = {}, int bits = 24) const {
        write_bytes(relative, bmp_file(picture, bits));
    }

    std::vector<std::uint8_t> bytes_of(const std::string& relative) const {
        return test_support::read_bytes(drive_ / relative);
    }

    int bits_of(const std::string& relative) const {
        const std::vector<std::uint8_t> bytes = bytes_of(relative);
        return bytes.size() < 54 ? -1 : static_cast<int>(get_le(bytes, 28, 2));
    }

    bool exists(const std::string& relative) const { return fs::exists(drive_ / relative); }

    // Width and height of a BMP file; -1, -1 when it is too short.
    std::pair<int, int> size_of(const std::string& relative) const {
        const std::vector<std::uint8_t> bytes = bytes_of(relative);
        if (bytes.size() < 54) return {-1, -1};
        return {static_cast<int>(get_le(bytes, 18, 4)), static_cast<int>(get_le(bytes, 22, 4))};
    }

    // R, G, B of the pixel at (x, y), counted from the top, of a bottom-up BMP of 24 bits
    // or of 1, 4 or 8 bits with a palette; empty outside the file.
    std::vector<int> pixel_at(const std::string& relative, int x, int y) const {
        const std::vector<std::uint8_t> bytes = bytes_of(relative);
        if (bytes.size() < 54) return {};
        const auto bits = static_cast<int>(get_le(bytes, 28, 2));
        if (bits != 24 && bits != 8 && bits != 4 && bits != 1) return {};
        const auto width = static_cast<int>(get_le(bytes, 18, 4));
        const auto height = static_cast<int>(get_le(bytes, 22, 4));
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        const std::size_t row = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
        const std::size_t line = get_le(bytes, 10, 4) + row * static_cast<std::size_t>(height - 1 - y);
        std::size_t at = line + 3 * static_cast<std::size_t>(x);
        if (bits != 24) {
            const std::size_t bit = static_cast<std::size_t>(x) * bits;
            if (line + bit / 8 >= bytes.size()) return {};
            const int index = (bytes[line + bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
            at = 14 + get_le(bytes, 14, 4) + 4 * static_cast<std::size_t>(index);  // palette entry B, G, R
        }
        if (at + 3 > bytes.size()) return {};
        return {bytes[at + 2], bytes[at + 1], bytes[at]};
    }

    // Every file below a folder of the drive, as relative paths, sorted.
    std::vector<std::string> files_in(const std::string& relative) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(drive_ / relative)) {
            if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), drive_ / relative).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs a program with the arguments in the drive folder, standard output and standard
    // error captured. A program still running after a minute is hung: it is killed.
    RunResult run_program(const std::string& program, const std::vector<std::string>& arguments) const {
        return test_support::run_capturing(program, arguments, drive_.string());
    }

    RunResult picmill(const std::vector<std::string>& arguments) const { return run_program(built("picmill"), arguments); }
};

// Several pages through a stand-in library that serves the PNG entry, placed with a
// copy of the program so that the program finds it in its own folder.
class PagedConverterProgram : public ConverterProgram {
protected:
    void SetUp() override {
        ConverterProgram::SetUp();
        program_folder_ = drive_.parent_path() / (drive_.filename().string() + "-program");
        fs::create_directories(program_folder_);
        for (const char* name : {"picmill", "qbmp.so"}) fs::copy_file(built(name), program_folder_ / name);
        fs::copy_file(built("imaging_paged/qpng.so"), program_folder_ / "qpng.so");
    }
    void TearDown() override {
        fs::remove_all(program_folder_);
        ConverterProgram::TearDown();
    }

    // A file of 3 x 2 colour pages; page i (from 0) is red 0, green 20, blue i * 50.
    void write_pages(const std::string& relative, int pages) const {
        std::string text = "\x89PNG\r\n\x1A\n";
        for (int i = 0; i < pages; ++i) text += "-1 0 0 1 3 2 " + std::to_string(i * 50) + " 20 0 255 -\n";  // colour pages
        write_bytes(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    // With `merged` the error text comes in the console text, as a terminal shows them.
    RunResult paged_picmill(const std::vector<std::string>& arguments, bool merged = false) const {
        const std::string program = (program_folder_ / "picmill").string();
        return merged ? test_support::run_merged(program, arguments, drive_.string()) : run_program(program, arguments);
    }

    fs::path program_folder_;
};

}  // namespace converter_test
