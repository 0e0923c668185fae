/*
 * Covers VMemStream over a byte buffer passed to its constructor. The tests check byte order,
 * short reads, seek bounds, how Read counts items, how GetLine handles line breaks and size
 * limits, null or negative data, and refused writes. Unlike the file stream, a multi-byte read
 * with too few bytes left returns 0, leaves the position in place and sets end of file until the
 * next successful Seek. all_lines drives GetLine to the end of a text and checks that it never
 * writes past the size it was given.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/vmem_stream.h"

namespace {

TEST(FoundationMemStream, MultiByteValuesFollowTheByteOrderFlag) {
    const unsigned char bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    struct Case {
        unsigned char big_endian;
        std::uint16_t word;
        std::uint32_t dword;
        std::uint64_t qword;
    };
    const Case cases[] = {
        {0, 0x0201, 0x04030201, 0x0807060504030201ull},
        {1, 0x0102, 0x01020304, 0x0102030405060708ull},
    };
    for (const Case& c : cases) {
        VMemStream stream(bytes, sizeof bytes);
        // big_endian is a plain field that each Get call reads, so setting it right after
        // construction picks the case's byte order.
        stream.big_endian = c.big_endian;
        EXPECT_EQ(stream.GetWord(), c.word);
        stream.Seek(0, 0);
        EXPECT_EQ(stream.GetDword(), c.dword);
        stream.Seek(0, 0);
        EXPECT_EQ(stream.GetQword(), c.qword);
        // Reading exactly up to the last byte moves the position to 8 without setting end of file;
        // only a read that runs short does that.
        EXPECT_EQ(stream.Tell(), 8);
        EXPECT_FALSE(stream.IsEof());
    }
}

TEST(FoundationMemStream, ShortReadsGiveZeroAndSetAtEndUntilSeek) {
    const unsigned char bytes[] = {0xAA, 0xBB, 0xCC};
    VMemStream stream(bytes, 3);
    // Four bytes are asked for with only three present, so the result is 0 and the position stays
    // at 0.
    EXPECT_EQ(stream.GetDword(), 0u);
    EXPECT_TRUE(stream.IsEof());
    EXPECT_EQ(stream.Tell(), 0);
    ASSERT_TRUE(stream.Seek(0, 0));
    EXPECT_FALSE(stream.IsEof());

    EXPECT_EQ(stream.GetWord(), 0xBBAA);
    // One byte is left for a word, so the result is 0 and end of file is set again.
    EXPECT_EQ(stream.GetWord(), 0u);
    EXPECT_TRUE(stream.IsEof());
    stream.Seek(2, 0);
    EXPECT_EQ(stream.GetByte(), 0xCC);
    EXPECT_FALSE(stream.IsEof());
    // At the end GetByte returns 0, where the file stream returns -1.
    EXPECT_EQ(stream.GetByte(), 0);
    EXPECT_TRUE(stream.IsEof());
    EXPECT_EQ(stream.GetQword(), 0u);
    // Short reads never move the position, so it stays at 3 after the failed GetQword.
    EXPECT_EQ(stream.Tell(), 3);
}

TEST(FoundationMemStream, SeekStaysWithinTheData) {
    const unsigned char bytes[] = {1, 2, 3};
    struct Case {
        int start, offset, origin;
        bool ok;
        int position;
    };
    // Origins 0, 1 and 2 mean start, current and end. A target outside 0 to 3, or any other
    // origin, fails and leaves the position unchanged. For example, from 1 an offset of -2 would
    // reach -1, and from 1 the largest int offset is refused.
    const Case cases[] = {
        {0, 3, 0, true, 3},  {0, 4, 0, false, 0}, {0, -1, 0, false, 0}, {1, 1, 1, true, 2},
        {1, -2, 1, false, 1}, {0, 0, 2, true, 3},  {0, -3, 2, true, 0},  {0, 1, 2, false, 0},
        {2, 0, 3, false, 2},  {2, 0, -1, false, 2}, {1, 2147483647, 1, false, 1},
    };
    for (const Case& c : cases) {
        VMemStream stream(bytes, 3);
        ASSERT_TRUE(stream.Seek(c.start, 0));
        EXPECT_EQ(stream.Seek(c.offset, c.origin), c.ok) << c.start << " " << c.offset << " " << c.origin;
        EXPECT_EQ(stream.Tell(), c.position);
    }
}

TEST(FoundationMemStream, ReadCopiesWhatRemainsAndCountsWholeItems) {
    std::vector<unsigned char> bytes(14);
    for (int i = 0; i < 14; ++i) bytes[i] = static_cast<unsigned char>(i + 1);
    VMemStream stream(bytes.data(), 14);
    stream.Seek(4, 0);
    unsigned char buffer[16];
    std::memset(buffer, 0xEE, sizeof buffer);
    // Twelve bytes are asked for with ten left. All ten are copied, the position reaches 14 and
    // end of file is set, but only two whole four-byte items are counted.
    EXPECT_EQ(stream.Read(buffer, 4, 3), 2);  // 10 bytes left
    EXPECT_TRUE(stream.IsEof());
    EXPECT_EQ(stream.Tell(), 14);
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(buffer[9], 14);
    EXPECT_EQ(buffer[10], 0xEE);  // nothing written past what was there

    stream.Seek(0, 0);
    EXPECT_EQ(stream.Read(buffer, 2, 3), 3);
    EXPECT_FALSE(stream.IsEof());
    EXPECT_EQ(stream.Read(buffer, 0, 3), 0);
    // A size of 0, a negative count, and a size-times-count product beyond int each return 0
    // items. The check that follows expects the position at the end of the data.
    EXPECT_EQ(stream.Read(buffer, 4, -1), 0);
    EXPECT_EQ(stream.Read(buffer, 65536, 65536), 0);  // size times count beyond int
    EXPECT_EQ(stream.Tell(), 14);
}

std::vector<std::string> all_lines(const std::string& text, int n) {
    VMemStream stream(text.data(), static_cast<int>(text.size()));
    std::vector<std::string> lines;
    // The buffer has one spare byte past n holding '#', checked afterwards to catch writes beyond
    // n.
    std::vector<char> buffer(static_cast<std::size_t>(n) + 1, '#');
    while (const char* line = stream.GetLine(buffer.data(), n)) {
        lines.emplace_back(line);
        // Stops a GetLine that keeps returning lines without advancing, so the test fails instead
        // of hanging.
        if (lines.size() > text.size() + 1) break;  // a stream that stops moving
    }
    EXPECT_EQ(buffer[static_cast<std::size_t>(n)], '#') << "wrote past n bytes";
    return lines;
}

TEST(FoundationMemStream, GetLineKeepsOneLineBreakAndTakesAPairWithIt) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string text;
        int n;
        Lines lines;
    };
    // A line keeps only its first break character and swallows one more break right after it. So
    // "ab\r\ncd" gives "ab\r", "ab\n\ncd" gives two lines, and a third break starts a line of its
    // own. At most n - 1 characters are taken, so with n = 3 "ab" fills the buffer and the break
    // is left for the next call.
    const Case cases[] = {
        {"ab\r\ncd", 80, {"ab\r", "cd"}},
        {"ab\ncd\n", 80, {"ab\n", "cd\n"}},
        {"ab\n\ncd", 80, {"ab\n", "cd"}},  // a pair of breaks ends one line
        {"ab\n\n\ncd", 80, {"ab\n", "\n", "cd"}},
        {"\n", 80, {"\n"}},
        {"abcdef", 4, {"abc", "def"}},
        {"ab\ncd", 3, {"ab", "\n", "cd"}},
        {"abc\nx", 4, {"abc", "\n", "x"}},
        {"", 80, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(all_lines(c.text, c.n), c.lines) << c.text;
}

TEST(FoundationMemStream, GetLineEdges) {
    const std::string text = "ab\r\ncd";
    VMemStream stream(text.data(), 6);
    char buffer[8];
    // Sizes 1 and 0 leave no room for a character, so GetLine returns null without moving.
    EXPECT_EQ(stream.GetLine(buffer, 1), nullptr);
    EXPECT_EQ(stream.GetLine(buffer, 0), nullptr);
    EXPECT_EQ(stream.Tell(), 0);
    EXPECT_STREQ(stream.GetLine(buffer, 8), "ab\r");
    EXPECT_STREQ(stream.GetLine(buffer, 8), "cd");
    EXPECT_EQ(stream.GetLine(buffer, 8), nullptr);
    EXPECT_TRUE(stream.IsEof());
}

TEST(FoundationMemStream, ViewOfNullIsNotOpenAndOwnBufferIsEmpty) {
    // A null buffer gives a not-open stream of length 0 whatever length is passed. Reads return 0
    // and set end of file.
    VMemStream missing(nullptr, 100);
    EXPECT_TRUE(missing.IsNotOpen());
    EXPECT_EQ(missing.Length(), 0);
    EXPECT_EQ(missing.GetByte(), 0);
    EXPECT_TRUE(missing.IsEof());

    // The default constructor gives an open, empty stream rather than a not-open one.
    VMemStream own;
    EXPECT_FALSE(own.IsNotOpen());
    EXPECT_EQ(own.Length(), 0);
    EXPECT_EQ(own.GetDword(), 0u);
    EXPECT_TRUE(own.IsEof());
    EXPECT_EQ(own.ModTime(), 0);
    EXPECT_FALSE(own.HasError());

    // A negative length is taken as 0.
    VMemStream negative("abc", -5);
    EXPECT_EQ(negative.Length(), 0);
    EXPECT_EQ(negative.GetByte(), 0);
}

TEST(FoundationMemStream, WritesAreRefused) {
    const unsigned char bytes[] = {1, 2, 3, 4};
    VMemStream stream(bytes, 4);
    // Every write call returns 0 and leaves both data and position untouched, as the dword then
    // read from position 0 shows.
    EXPECT_EQ(stream.PutByte(9), 0);
    EXPECT_EQ(stream.PutDword(9), 0);
    EXPECT_EQ(stream.Write(bytes, 1, 4), 0);
    EXPECT_EQ(stream.PutString("x"), 0);
    EXPECT_EQ(stream.Printf("%d", 5), 0);
    EXPECT_EQ(stream.Tell(), 0);
    EXPECT_EQ(stream.GetDword(), 0x04030201u);
}

}  // namespace
