// Reading a source whole or its head, and the file block kept between reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "plugins/support/source_bytes.h"
#include "test_support/temp_drive_test.h"

namespace plugin_support {
namespace {

// The bytes cycle through 13 values from first, e.g. Pattern(3,'a') is "abc". Patterns with
// different first characters differ at every position, so stale bytes of an earlier file in view
// fail the comparison.
std::string Pattern(std::size_t length, char first) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(first + i % 13);
    return bytes;
}

// Compares exactly size bytes, the part in view, while length is checked separately as the
// source's full length.
std::string Read(const SourceBytes& source) {
    return std::string(reinterpret_cast<const char*>(source.bytes), source.size);
}

class SourceBytesTest : public TempDriveTest {
protected:
    // With the default limit of 0 the tests below expect the whole file; only the head test passes
    // a limit.
    glib::ResultCode ReadFile(const std::string& name, SourceBytes& source, std::size_t limit = 0) {
        const glib::ImageDataExchange exchange;
        return ReadSourceBytes(test_support::TempDrive::windows_path(name).c_str(), exchange, source,
                               limit);
    }
};

// Each source lives only inside its braces, so its block is released before the next read, which
// is what lets later reads get the same block back.
TEST_F(SourceBytesTest, EachFileArrivesWholeThroughTheKeptBlock) {
    const std::string large = Pattern(200000, 'a');
    const std::string larger = Pattern(210000, 'z');
    const std::string alike = Pattern(150000, 'A');
    const std::string small = Pattern(10, '0');
    write_file("large.bin", large);
    write_file("larger.bin", larger);
    write_file("alike.bin", alike);
    write_file("small.bin", small);
    write_file("empty.bin", "");

    const std::uint8_t* first = nullptr;
    {
        SourceBytes source;
        ASSERT_EQ(ReadFile("large.bin", source), glib::RCOK);
        EXPECT_EQ(source.length, large.size());
        EXPECT_EQ(Read(source), large);
        // Kept only as an address to compare with later reads; it is never read after the source
        // is gone.
        first = source.bytes;
    }
    {
        // A file a little larger than the last one still fits its block.
        SourceBytes source;
        ASSERT_EQ(ReadFile("larger.bin", source), glib::RCOK);
        // 210000 bytes after a 200000-byte file: the block handed out for the first read must
        // already have room for this one.
        EXPECT_EQ(source.bytes, first);
        EXPECT_EQ(Read(source), larger);
    }
    {
        // A file of like size gets the same block, with nothing of the last file in view.
        SourceBytes source;
        ASSERT_EQ(ReadFile("alike.bin", source), glib::RCOK);
        // 150000 bytes, smaller than the last; the comparison covers only these, and the differing
        // pattern catches any leftover byte inside that range.
        EXPECT_EQ(source.bytes, first);
        EXPECT_EQ(source.length, alike.size());
        EXPECT_EQ(Read(source), alike);
    }
    {
        // The block address is not checked here, only the bytes.
        SourceBytes source;
        ASSERT_EQ(ReadFile("small.bin", source), glib::RCOK);
        EXPECT_EQ(Read(source), small);
    }
    {
        SourceBytes source;
        ASSERT_EQ(ReadFile("empty.bin", source), glib::RCOK);
        EXPECT_EQ(source.size, 0u);
        EXPECT_EQ(source.length, 0u);
        // Even an empty file must come with a non-null bytes pointer.
        EXPECT_NE(source.bytes, nullptr);
    }
}

TEST_F(SourceBytesTest, TwoSourcesAliveAtOnceHaveTheirOwnBlocks) {
    const std::string one = Pattern(100000, 'a');
    const std::string two = Pattern(100000, 'n');
    write_file("one.bin", one);
    write_file("two.bin", two);
    SourceBytes first;
    ASSERT_EQ(ReadFile("one.bin", first), glib::RCOK);
    SourceBytes second;
    ASSERT_EQ(ReadFile("two.bin", second), glib::RCOK);
    // While the first source still holds the kept block, the second read must get a different one.
    EXPECT_NE(first.bytes, second.bytes);
    EXPECT_EQ(Read(first), one);
    EXPECT_EQ(Read(second), two);
}

TEST_F(SourceBytesTest, HeadsMemoryBlocksAndMissingFiles) {
    const std::string bytes = Pattern(5000, 'a');
    write_file("head.bin", bytes);
    SourceBytes head;
    // With a limit of 16, size is 16 while length stays the file's 5000 bytes.
    ASSERT_EQ(ReadFile("head.bin", head, 16), glib::RCOK);
    EXPECT_EQ(head.length, bytes.size());
    EXPECT_EQ(Read(head), bytes.substr(0, 16));

    SourceBytes missing;
    // A file that does not exist gives MISS, not RCOK.
    EXPECT_EQ(ReadFile("absent.bin", missing), glib::MISS);

    glib::ImageDataExchange exchange;
    exchange.memData = const_cast<char*>(bytes.data());
    exchange.memSize = static_cast<std::uint32_t>(bytes.size());
    SourceBytes memory;
    // A null path with memData set reads from memory: bytes point straight into the caller's
    // buffer, size is cut to the limit of 100, and length is memSize.
    ASSERT_EQ(ReadSourceBytes(nullptr, exchange, memory, 100), glib::RCOK);
    EXPECT_EQ(memory.bytes, reinterpret_cast<const std::uint8_t*>(bytes.data()));
    EXPECT_EQ(memory.size, 100u);
    EXPECT_EQ(memory.length, bytes.size());
}

TEST_F(SourceBytesTest, ASourceReadInOrderIsTheOpenFileWithItsLength) {
    const std::string bytes = Pattern(300000, 'a');
    write_file("order.bin", bytes);
    const glib::ImageDataExchange exchange;
    SourceBytes source;
    ASSERT_EQ(OpenSourceInOrder(test_support::TempDrive::windows_path("order.bin").c_str(),
                                exchange, source),
              glib::RCOK);
    // Opened in order, the source has no bytes in memory; only the open file, its length and a
    // nonzero modification time are set.
    EXPECT_EQ(source.bytes, nullptr);
    EXPECT_EQ(source.length, bytes.size());
    EXPECT_NE(source.modified, 0);
    ASSERT_NE(source.file.Get(), nullptr);
    // One byte more than the file, so getting exactly the file's size back shows the stream starts
    // at offset 0 and ends at the file's end.
    std::string read(bytes.size() + 1, '\0');
    EXPECT_EQ(std::fread(read.data(), 1, read.size(), source.file.Get()), bytes.size());
    read.resize(bytes.size());
    EXPECT_EQ(read, bytes);

    SourceBytes missing;
    EXPECT_EQ(OpenSourceInOrder(test_support::TempDrive::windows_path("absent.bin").c_str(),
                                exchange, missing),
              glib::MISS);

    // A memory source stays in memory, whole.
    glib::ImageDataExchange memory;
    memory.memData = const_cast<char*>(bytes.data());
    memory.memSize = static_cast<std::uint32_t>(bytes.size());
    SourceBytes inMemory;
    // Without a path the memory block is used whole, with no file opened.
    ASSERT_EQ(OpenSourceInOrder(nullptr, memory, inMemory), glib::RCOK);
    EXPECT_EQ(inMemory.file.Get(), nullptr);
    EXPECT_EQ(inMemory.size, bytes.size());
}

}  // namespace
}  // namespace plugin_support
