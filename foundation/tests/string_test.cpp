/*
 * Tests gen::string against the rules in its header. The count includes the terminating NUL once
 * the string is assigned, blocks grow to exactly the size needed, and out-of-range positions throw
 * genlib_out_of_range with the index and limit each test spells out. Several tests feed a string
 * its own text, either through c_str or the string itself, to check that assign, append and
 * replace read the source before changing the block. The table-driven tests list inputs with
 * expected results, and each case reports its own arguments on failure.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/gen_string.h"

namespace {

using gen::string;

// Accepts any callable. The call must throw genlib_out_of_range, and the index and limit it
// carries are compared with the expected pair.
void expect_out_of_range(std::uint32_t index, std::uint32_t limit, auto&& operation) {
    try {
        operation();
        FAIL() << "no genlib_out_of_range";
    } catch (const gen::genlib_out_of_range& error) {
        EXPECT_EQ(error.index, index);
        EXPECT_EQ(error.limit, limit);
    }
}

TEST(FoundationString, CountIncludesTheTerminatorOnceAssigned) {
    string fresh;
    EXPECT_EQ(fresh.count(), 0u);
    EXPECT_EQ(fresh.length(), 0u);
    EXPECT_STREQ(fresh.c_str(), "");
    // A never-assigned string already has a 64-byte block. Its c_str gives "" with count 0, and
    // still does after set_capacity grows the block.
    EXPECT_EQ(fresh.capacity(), 64u);
    fresh.set_capacity(5000);
    EXPECT_STREQ(fresh.c_str(), "");

    string assigned;
    // Assigning "" sets the count to 1, for the terminator alone.
    assigned.assign("");
    EXPECT_EQ(assigned.count(), 1u);
    EXPECT_EQ(assigned.length(), 0u);

    string text("abc");
    EXPECT_EQ(text.count(), 4u);
    EXPECT_EQ(text.length(), 3u);
    EXPECT_EQ(text.c_str()[3], '\0');
}

TEST(FoundationString, AssignAndAppendGrowToExactlyTheNewLength) {
    const std::string long_text(100, 'x');
    string s;
    s.assign("short");
    // "short" needs 6 bytes and fits the 64-byte block. 100 characters need 101 bytes, so the
    // block grows to exactly that, and it stays at 101 when "ab" is assigned.
    EXPECT_EQ(s.capacity(), 64u);  // fits: the block stays
    s.assign(long_text.c_str());
    EXPECT_EQ(s.capacity(), 101u);
    s.assign("ab");
    EXPECT_EQ(s.capacity(), 101u);
    EXPECT_EQ(s, "ab");
    s.append(long_text.c_str(), 99);
    // "ab" plus 99 characters needs 102 bytes, and the appended '!' one more, 103. The empty
    // append leaves capacity alone.
    EXPECT_EQ(s.capacity(), 102u);
    EXPECT_EQ(s.length(), 101u);
    s.append("", 0);
    s.append('!');
    EXPECT_EQ(s.capacity(), 103u);
    EXPECT_EQ(s.view(), "ab" + std::string(99, 'x') + "!");
}

TEST(FoundationString, AssignAndAppendFromTheStringItself) {
    string s("0123456789");
    s.append(s);  // grows: the source is the old block
    EXPECT_EQ(s, "01234567890123456789");
    s.assign(s.c_str() + 15);  // no growth: overlapping copy
    EXPECT_EQ(s, "56789");
    s.append(s.c_str() + 1, 2);
    EXPECT_EQ(s, "5678967");
    // Self-assignment must leave the text intact.
    s = s;
    EXPECT_EQ(s, "5678967");
}

TEST(FoundationString, NullTextIsEmpty) {
    // A null C string behaves as "", both when constructing and when appending.
    string s(static_cast<const char*>(nullptr));
    EXPECT_EQ(s.length(), 0u);
    s.append(static_cast<const char*>(nullptr));
    EXPECT_EQ(s, "");
}

TEST(FoundationString, ReserveGrowsOrCutsKeepingTheTerminator) {
    string s("hello");
    s.reserve(200);
    EXPECT_EQ(s.capacity(), 200u);
    EXPECT_EQ(s, "hello");
    s.reserve(3);  // large enough: count becomes 3, the text "he"
    EXPECT_EQ(s.count(), 3u);
    EXPECT_STREQ(s.c_str(), "he");
    // reserve(0) cuts the count to 0, which reads as the empty text, as in a fresh string.
    s.reserve(0);
    EXPECT_EQ(s.length(), 0u);
    EXPECT_STREQ(s.c_str(), "");
}

TEST(FoundationString, AtCoversTheCharactersInUse) {
    string s("ab");
    EXPECT_EQ(s.at(1), 'b');
    // Index 2 equals the length, so the reported limit is the length 2, not the count 3.
    expect_out_of_range(2, 2, [&] { (void)s.at(2); });
}

TEST(FoundationString, LeftRightSubstr) {
    const string s("picture.jpg");
    struct Case {
        string result;
        const char* expected;
    };
    // left and right clamp n to the length and treat npos as all. substr clamps pos to the last
    // character, so substr(50, 2) on this 11-character string starts at index 10 and yields "g".
    // An empty string yields "" for any arguments.
    const Case cases[] = {
        {s.left(7), "picture"},       {s.left(50), "picture.jpg"},  {s.left(gen::npos), "picture.jpg"},
        {s.left(0), ""},              {s.right(3), "jpg"},          {s.right(gen::npos), "picture.jpg"},
        {s.right(99), "picture.jpg"}, {s.substr(8, 3), "jpg"},      {s.substr(8), "jpg"},
        {s.substr(8, 99), "jpg"},     {s.substr(50, 2), "g"},       {string().substr(3, 2), ""},
        {string().right(2), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
}

TEST(FoundationString, FindAndRfind) {
    const string s("a\\b\\c.d");
    EXPECT_EQ(s.find("\\"), 1);
    EXPECT_EQ(s.find("\\", 2), 3);
    EXPECT_EQ(s.find("\\", 4), -1);
    // A start at or past the length finds nothing, and an empty string does not even find "".
    EXPECT_EQ(s.find("a", 7), -1);  // from at the length
    EXPECT_EQ(s.find("c.d", 0), 4);
    EXPECT_EQ(string().find("", 0), -1);

    EXPECT_EQ(s.rfind('\\'), 3);
    EXPECT_EQ(s.rfind('\\', 3), 3);
    // rfind looks only at or after from, so the '\\' at 3 is found from 3 but not from 4. From 7,
    // the length, it returns -1, while from 8 it raises with limit 7.
    EXPECT_EQ(s.rfind('\\', 4), -1);  // the last one lies before from
    EXPECT_EQ(s.rfind('x'), -1);
    EXPECT_EQ(s.rfind('d', 7), -1);
    expect_out_of_range(8, 7, [&] { (void)s.rfind('a', 8); });
}

TEST(FoundationString, EraseWithinTheText) {
    struct Case {
        std::uint32_t pos, n;
        const char* expected;
    };
    // An n of npos runs to the end, and an n of 0 erases nothing.
    const Case cases[] = {
        {0, 2, "cdef"}, {2, gen::npos, "ab"}, {5, 1, "abcde"}, {0, 6, ""}, {3, 0, "abcdef"},
    };
    for (const Case& c : cases) {
        string s("abcdef");
        s.erase(c.pos, c.n);
        EXPECT_EQ(s, c.expected) << "erase(" << c.pos << ", " << c.n << ")";
        EXPECT_EQ(s.length(), std::string(c.expected).size());
    }
}

TEST(FoundationString, EraseOutsideTheTextRaisesLastPositionAndLength) {
    struct Case {
        std::uint32_t pos, n, index;
    };
    // The reported index is the last position the range would touch: 4 + 3 - 1 = 6 and 0 + 100 - 1
    // = 99. When pos is at or beyond the length, pos itself is reported. In every case the limit
    // is 6 and the text is left unchanged.
    const Case cases[] = {
        {6, 1, 6}, {4, 3, 6}, {10, gen::npos, 10}, {0, 100, 99},
    };
    for (const Case& c : cases) {
        string s("abcdef");
        expect_out_of_range(c.index, 6, [&] { s.erase(c.pos, c.n); });
        EXPECT_EQ(s, "abcdef");
    }
}

TEST(FoundationString, InsertAndReplace) {
    string s("C:\\games\\x.bmp");
    s.replace(9, 1, "enemy");
    EXPECT_EQ(s, "C:\\games\\enemy.bmp");
    s.insert(0, ">");
    // A pos equal to the length is accepted and appends.
    s.insert(s.length(), "<");
    EXPECT_EQ(s, ">C:\\games\\enemy.bmp<");
    expect_out_of_range(s.length() + 1, s.length(), [&] { s.insert(s.length() + 1, "x"); });
    // The replacement text lies inside the string. "C:" at index 1 is replaced by everything from
    // index 1, read before the splice, and the rest of the old text follows it.
    s.replace(1, 2, s.c_str() + 1);  // the new text comes from the string itself
    EXPECT_EQ(s, ">C:\\games\\enemy.bmp<\\games\\enemy.bmp<");
    expect_out_of_range(40, s.length(), [&] { s.replace(40, 1, "x"); });
}

TEST(FoundationString, ReplaceAllDoesNotSearchInsertedText) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    // Matches are taken left to right without overlap, and the search resumes after the inserted
    // text. So "aaa" with a→aa ends at six a's instead of looping, and "aaaa" with aa→a gives
    // "aa".
    const Case cases[] = {
        {"a\\b", "\\", "\\\\", "a\\\\b"},
        {"\\\\", "\\", "\\\\", "\\\\\\\\"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"aaaa", "aa", "a", "aa"},
        {"x.jpg.jpg", ".jpg", "", "x"},
        {"none", "z", "y", "none"},
        {"abc", "", "X", "abc"},  // nothing to look for
    };
    for (const Case& c : cases) {
        string s(c.text);
        s.replace_all(c.from, c.to);
        EXPECT_EQ(s, c.expected) << c.text << ": " << c.from << " -> " << c.to;
    }
}

TEST(FoundationString, CompareSortsShorterFirst) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // Length decides first, so "b" sorts before "aa". At equal lengths bytes compare as unsigned,
    // which puts 0xFF after 'a'.
    const Case cases[] = {
        {"b", "aa", -1}, {"aa", "b", 1}, {"ab", "ab", 0}, {"ab", "ac", -1}, {"\xff", "a", 1}, {"", "a", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(string(c.a).compare(string(c.b)), c.order) << c.a << " vs " << c.b;
    // A never-assigned string and an assigned empty one compare equal.
    EXPECT_EQ(string().compare(string("")), 0);
}

TEST(FoundationString, FormatCutsAt4095Characters) {
    string s;
    s.format("Slide %d of %s", 3, "film");
    EXPECT_EQ(s, "Slide 3 of film");
    const std::string long_text(5000, 'q');
    s.format("<%s>", long_text.c_str());
    // The cut drops the closing '>': '<' plus 4094 q's make 4095 characters.
    EXPECT_EQ(s.length(), 4095u);
    EXPECT_EQ(s.view(), "<" + std::string(4094, 'q'));
    s.format("%s", "");
    EXPECT_EQ(s.length(), 0u);
}

TEST(FoundationString, ConcatenationMakesNewStrings) {
    const string folder("C:\\tallowmere\\games\\");
    const string name("cat");
    // operator+ builds new strings left to right and leaves its operands unchanged.
    const string path = folder + name + ".bmp";
    EXPECT_EQ(path, "C:\\tallowmere\\games\\cat.bmp");
    EXPECT_EQ("x" + name, "xcat");
    EXPECT_EQ(folder, "C:\\tallowmere\\games\\");
    std::string collected;
    // begin and end cover only the characters, so the terminator is not visited.
    for (char c : name) collected += c;
    EXPECT_EQ(collected, "cat");
}

TEST(FoundationString, CopyAndMove) {
    string original(std::string(80, 'm').c_str());
    string copy(original);
    copy.at(0) = 'c';
    EXPECT_EQ(original.at(0), 'm');
    string moved(std::move(copy));
    EXPECT_EQ(moved.length(), 80u);
    // The moved-from string has length 0 and a c_str of "", and it can be assigned again.
    EXPECT_EQ(copy.length(), 0u);
    EXPECT_STREQ(copy.c_str(), "");
    copy = "again";
    EXPECT_EQ(copy, "again");
}

}  // namespace
