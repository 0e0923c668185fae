// Reading a source's bytes through a cursor: lines as the C library's fgets reads them from
// the same bytes in a file, and moves that stop at the end of the data.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "plugins/support/source_cursor.h"

namespace plugin_support {
namespace {

// The source of a memory block holding the text.
void Over(const std::string& text, SourceBytes& source) {
    source.bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    source.size = text.size();
    source.length = text.size();
}

// One line read and whether the data had ended after it.
struct LineRead {
    std::string text;
    bool ended;
    bool operator==(const LineRead&) const = default;
};

// Every line through fgets from a temporary file holding the text; a null line is the last.
std::vector<LineRead> LinesOfFile(const std::string& text, int bufferSize) {
    std::vector<LineRead> lines;
    std::FILE* file = std::tmpfile();
    if (file == nullptr) return lines;
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize));
    for (;;) {
        // The bytes up to the terminating zero that fgets wrote after what it read.
        const char* line = std::fgets(buffer.data(), bufferSize, file);
        const bool ended = std::feof(file) != 0;
        if (line == nullptr) {
            lines.push_back({"(none)", ended});
            break;
        }
        lines.push_back({std::string(line, std::char_traits<char>::length(line)), ended});
    }
    std::fclose(file);
    return lines;
}

std::vector<LineRead> LinesOfCursor(const std::string& text, int bufferSize) {
    std::vector<LineRead> lines;
    SourceBytes source;
    Over(text, source);
    SourceCursor cursor(source);
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize));
    for (;;) {
        const char* line = cursor.Line(buffer.data(), buffer.size());
        if (line == nullptr) {
            lines.push_back({"(none)", cursor.Ended()});
            break;
        }
        lines.push_back({std::string(line, std::char_traits<char>::length(line)), cursor.Ended()});
    }
    return lines;
}

TEST(SourceCursorLines, ReadAsFgetsReadsAFileOfTheSameBytes) {
    const std::string texts[] = {
        "",
        "one line without a break",
        "#define a_width 16\n#define a_height 2\n",
        "#define a_width 16\n#define a_height 2",
        "crlf\r\nlines\r\n",
        "carriage\rreturns\ronly\r",
        "blank\n\n\nlines\n",
        "\n",
        "a line longer than the buffer, read in pieces\nshort\n",
        "exactly7\n",
        "exactly7",
        std::string("zero\0inside\nnext", 17),
    };
    for (const std::string& text : texts) {
        for (const int bufferSize : {2, 8, 9, 4096}) {
            SCOPED_TRACE(testing::Message() << '"' << text << "\" in " << bufferSize);
            const std::vector<LineRead> expected = LinesOfFile(text, bufferSize);
            ASSERT_GE(expected.size(), 1u);
            EXPECT_EQ(LinesOfCursor(text, bufferSize), expected);
        }
    }
}

TEST(SourceCursorMoves, StopAtTheEndOfTheData) {
    const std::string text = "0123456789";
    SourceBytes source;
    Over(text, source);
    SourceCursor cursor(source);
    std::uint8_t out[16] = {};

    EXPECT_EQ(cursor.Byte(), '0');
    EXPECT_TRUE(cursor.Skip(3));
    EXPECT_EQ(cursor.Position(), 4u);
    EXPECT_TRUE(cursor.ReadAll(out, 3));
    EXPECT_EQ(std::string(out, out + 3), "456");
    EXPECT_EQ(cursor.Remaining(), 3u);
    EXPECT_FALSE(cursor.Ended());

    // A read past the end gives what is there and marks the end.
    EXPECT_EQ(cursor.Read(out, 5), 3u);
    EXPECT_EQ(std::string(out, out + 3), "789");
    EXPECT_TRUE(cursor.Ended());
    EXPECT_EQ(cursor.Byte(), -1);

    // Going back clears the mark; a seek beyond the data stands at the end.
    EXPECT_TRUE(cursor.SeekTo(2));
    EXPECT_FALSE(cursor.Ended());
    EXPECT_EQ(cursor.Byte(), '2');
    EXPECT_FALSE(cursor.SeekTo(11));
    EXPECT_TRUE(cursor.Ended());
    EXPECT_EQ(cursor.Position(), 10u);
    EXPECT_TRUE(cursor.SeekTo(10));
    EXPECT_FALSE(cursor.Ended());

    // A skip longer than the rest goes to the end and fails; one that fits clears the mark.
    EXPECT_TRUE(cursor.SeekTo(5));
    EXPECT_FALSE(cursor.Skip(6));
    EXPECT_EQ(cursor.Position(), 10u);
    EXPECT_TRUE(cursor.Ended());
    EXPECT_TRUE(cursor.SeekTo(5));
    EXPECT_TRUE(cursor.Skip(5));
    EXPECT_FALSE(cursor.Ended());
    EXPECT_EQ(cursor.Remaining(), 0u);
}

}  // namespace
}  // namespace plugin_support
