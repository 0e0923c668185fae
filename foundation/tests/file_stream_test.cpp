/*
 * Exercises VStdioFileStream on real files in a per-test temporary folder, which the stream
 * reaches through paths on drive C. Each test writes or reads host files through the fixture's
 * helpers and opens them with a drive-letter path. The checks cover values in both byte orders,
 * end-of-file behaviour, line reading, timestamps and what an unopened stream returns. read_header
 * is one fixed sequence of calls, run over a file and over a VMemStream holding the same bytes to
 * show that the two agree.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/vmem_stream.h"
#include "foundation/vstdio_file_stream.h"
#include "test_support/files.h"
#include "test_support/temp_drive.h"

namespace {

namespace fs = std::filesystem;

// Drive C is a fresh temporary folder holding the folder "Tallowmere".
class FoundationFileStream : public ::testing::Test {
protected:
    void SetUp() override {
        // A new TempDrive per test gives each test a drive holding only the Tallowmere folder, so
        // files from one test never reach another.
        temp_drive_ = std::make_unique<test_support::TempDrive>("foundation-test");
        drive_ = temp_drive_->folder();
        fs::create_directory(drive_ / "Tallowmere");
    }

    // Releases the temporary drive as each test ends.
    void TearDown() override { temp_drive_.reset(); }

    // Host-side path of the file that the stream sees as C:\Tallowmere\name.
    fs::path host_path(const std::string& name) const { return drive_ / "Tallowmere" / name; }

    void write_bytes(const std::string& name, const std::string& bytes) const {
        test_support::write_file(host_path(name), bytes);
    }

    std::string read_bytes(const std::string& name) const { return test_support::read_file(host_path(name)); }

    fs::path drive_;
    std::unique_ptr<test_support::TempDrive> temp_drive_;
};

TEST_F(FoundationFileStream, WritesValuesInTheStreamsByteOrder) {
    VStdioFileStream out;
    ASSERT_TRUE(out.Open("C:\\Tallowmere\\values.bin", "wb"));
    // PutByte returns the byte written, while the wider Put calls return the number of bytes
    // written.
    EXPECT_EQ(out.PutByte(0x41), 0x41);
    EXPECT_EQ(out.PutWord(0x0102), 2);
    EXPECT_EQ(out.PutDword(0x03040506), 4);
    EXPECT_EQ(out.PutQword(0x0708090A0B0C0D0Eull), 8);
    // From here the same three values are written high byte first, which is why the second part of
    // the expected bytes runs 0x01 to 0x0E in order.
    out.big_endian = 1;
    out.PutWord(0x0102);
    out.PutDword(0x03040506);
    out.PutQword(0x0708090A0B0C0D0Eull);
    EXPECT_EQ(out.Write("xyz", 1, 3), 3);
    EXPECT_GE(out.PutString("line\n"), 0);
    // Printf returns the number of characters produced, five for "42|ok".
    EXPECT_EQ(out.Printf("%d|%s", 42, "ok"), 5);
    EXPECT_FALSE(out.HasError());
    EXPECT_TRUE(out.Close());

    const std::string expected =
        std::string("A\x02\x01\x06\x05\x04\x03\x0E\x0D\x0C\x0B\x0A\x09\x08\x07", 15) +
        std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E", 14) + "xyzline\n42|ok";
    EXPECT_EQ(read_bytes("values.bin"), expected);
}

TEST_F(FoundationFileStream, ReadsValuesBackInBothByteOrders) {
    write_bytes("values.bin", std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
    for (unsigned char big_endian : {0, 1}) {
        VStdioFileStream in;
        // Path matching ignores case in both folder and file names.
        ASSERT_TRUE(in.Open("c:\\TALLOWMERE\\Values.BIN", "rb"));  // any case finds the file
        in.big_endian = big_endian;
        EXPECT_EQ(in.Length(), 8);
        EXPECT_EQ(in.GetDword(), big_endian ? 0x01020304u : 0x04030201u);
        EXPECT_EQ(in.Tell(), 4);
        ASSERT_TRUE(in.Seek(0, 0));
        EXPECT_EQ(in.GetQword(), big_endian ? 0x0102030405060708ull : 0x0807060504030201ull);
        // Origin 2 counts from the end, so -2 lands on the last two bytes. After reading them,
        // GetByte returns -1 and sets end of file.
        ASSERT_TRUE(in.Seek(-2, 2));
        EXPECT_EQ(in.GetWord(), big_endian ? 0x0708 : 0x0807);
        EXPECT_EQ(in.GetByte(), -1);
        EXPECT_TRUE(in.IsEof());
    }
}

TEST_F(FoundationFileStream, ShortValueAtTheEndReadsMissingBytesAsZero) {
    write_bytes("short.bin", "\xAA\xBB\xCC");
    VStdioFileStream in;
    ASSERT_TRUE(in.Open("C:\\Tallowmere\\short.bin", "rb"));
    // With three bytes left, the missing high byte reads as zero and the stream reaches end of
    // file. The memory stream instead returns 0 and does not move.
    EXPECT_EQ(in.GetDword(), 0x00CCBBAAu);
    EXPECT_TRUE(in.IsEof());
    // Origin 7 is not one of 0, 1 or 2, so the seek fails.
    EXPECT_FALSE(in.Seek(0, 7));
    ASSERT_TRUE(in.Seek(1, 0));
    // A successful Seek clears the end-of-file state.
    EXPECT_FALSE(in.IsEof());
    unsigned char buffer[8] = {};
    EXPECT_EQ(in.Read(buffer, 4, 2), 0);  // only 2 bytes: no whole item
    // Read counts only whole items, yet the two remaining bytes still land in the buffer.
    EXPECT_EQ(buffer[1], 0xCC);
}

TEST_F(FoundationFileStream, GetLineReadsLinesUpToTheLimit) {
    write_bytes("lines.txt", "first\r\nsecond\nlast");
    VStdioFileStream in;
    ASSERT_TRUE(in.Open("C:\\Tallowmere\\lines.txt", "rb"));
    char buffer[16];
    std::vector<std::string> lines;
    while (in.GetLine(buffer, 5)) lines.emplace_back(buffer);
    // Unlike the memory stream, the file stream keeps "\r\n" together within one line, as "t\r\n"
    // shows.
    EXPECT_EQ(lines, (std::vector<std::string>{"firs", "t\r\n", "seco", "nd\n", "last"}));
    EXPECT_TRUE(in.IsEof());
}

TEST_F(FoundationFileStream, ModTimeAndLengthComeFromTheOpenFile) {
    write_bytes("dated.bin", std::string(1234, 'd'));
    const auto stamp = std::chrono::sys_seconds{std::chrono::seconds{1700000000}};
    fs::last_write_time(host_path("dated.bin"), std::chrono::file_clock::from_sys(stamp));
    VStdioFileStream in;
    ASSERT_TRUE(in.Open("C:\\Tallowmere\\dated.bin", "rb"));
    // ModTime reports whole seconds since the system clock's epoch, matching the stamp set through
    // file_clock.
    EXPECT_EQ(in.ModTime(), 1700000000);
    EXPECT_EQ(in.Length(), 1234);
    EXPECT_EQ(in.Tell(), 0);  // asking for the length does not move the position
}

TEST_F(FoundationFileStream, StreamThatIsNotOpenFailsQuietly) {
    // A missing file, a folder, a path on drive Q and an empty path all fail to open. Every later
    // call then returns its failure value instead of throwing.
    for (const char* path : {"C:\\Tallowmere\\missing.bin", "C:\\Tallowmere", "Q:\\nowhere\\x.bin", ""}) {
        VStdioFileStream in;
        EXPECT_FALSE(in.Open(path, "rb")) << path;
        EXPECT_TRUE(in.IsNotOpen());
        EXPECT_EQ(in.GetByte(), -1);
        EXPECT_EQ(in.GetDword(), 0u);
        char buffer[4];
        EXPECT_EQ(in.Read(buffer, 1, 4), 0);
        EXPECT_EQ(in.GetLine(buffer, 4), nullptr);
        EXPECT_FALSE(in.Seek(0, 0));
        EXPECT_EQ(in.PutByte('x'), -1);
        EXPECT_EQ(in.Write("x", 1, 1), 0);
        EXPECT_EQ(in.Printf("x"), -1);
        EXPECT_EQ(in.Length(), -1);
        EXPECT_EQ(in.ModTime(), 0);
        EXPECT_FALSE(in.Close());
    }
}

TEST_F(FoundationFileStream, ReopeningClosesTheFirstFile) {
    write_bytes("a.txt", "A");
    write_bytes("b.txt", "B");
    VStdioFileStream in;
    ASSERT_TRUE(in.Open("C:\\Tallowmere\\a.txt", "rb"));
    ASSERT_TRUE(in.Open("C:\\Tallowmere\\b.txt", "rb"));
    EXPECT_EQ(in.GetByte(), 'B');
    // A failed Open after a successful one still closes the earlier file, leaving the stream not
    // open.
    EXPECT_FALSE(in.Open("C:\\Tallowmere\\none.txt", "rb"));
    EXPECT_TRUE(in.IsNotOpen());
}

// What a format reader does with its source: the same calls over a file and over memory
// give the same results.
std::vector<std::uint64_t> read_header(VStream& source) {
    std::vector<std::uint64_t> values;
    // The word and dword are read high byte first and the qword low byte first; each Get call
    // reads the byte order flag as it stands.
    source.big_endian = 1;
    values.push_back(source.GetWord());
    values.push_back(source.GetDword());
    source.big_endian = 0;
    values.push_back(source.GetQword());
    values.push_back(static_cast<std::uint64_t>(source.GetByte()));
    // Origin 1 is relative to the current position, so this skips one byte before the line.
    source.Seek(1, 1);
    char line[32];
    // Records the line's length, or 0 when GetLine returns nothing.
    values.push_back(source.GetLine(line, sizeof line) != nullptr ? std::string(line).size() : 0);
    values.push_back(static_cast<std::uint64_t>(source.Tell()));
    values.push_back(static_cast<std::uint64_t>(source.Length()));
    return values;
}

TEST_F(FoundationFileStream, FileAndMemorySourcesReadAlike) {
    const std::string bytes("\x59\xA6\x6A\x95\x00\x10\xFE\xED\xFA\xCE\x12\x34\x56\x78\x9A\x00#XPM\nrest", 25);
    write_bytes("header.ras", bytes);
    VStdioFileStream file;
    ASSERT_TRUE(file.Open("C:\\Tallowmere\\header.ras", "rb"));
    VMemStream memory(bytes.data(), static_cast<int>(bytes.size()));
    const std::vector<std::uint64_t> from_file = read_header(file);
    EXPECT_EQ(from_file, read_header(memory));
    // These spot checks pin the byte order: the first word was read big-endian and the qword
    // little-endian.
    EXPECT_EQ(from_file[0], 0x59A6u);
    EXPECT_EQ(from_file[2], 0x78563412CEFAEDFEull);
}

}  // namespace
