/*
 * Tests the signature pattern language through MatchSignaturePattern and SignaturePattern. A
 * value-parameterised suite runs each PatternCase through one call with its pattern, data and
 * window, in separate instantiations for real format patterns, single elements, group and
 * repetition structure, and invalid patterns. Further tests build long Photo CD and PICT style
 * buffers, show how SetPattern's length argument decides whether zero bytes stay in a pattern, and
 * compare a repeated single element with the same element in a one-alternative group over
 * pseudo-random data.
 */
#include "formats/signature_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// One table row: the window is the number of data bytes the matcher may look at, and matches is
// the expected result.
struct PatternCase {
    const char* label;
    std::string_view pattern;
    int window;
    std::string_view data;
    bool matches;
};

// Lets gtest print a failing parameter by its label instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const PatternCase& c) { return out << c.label; }

class PatternCases : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternCases, MatchesAsTheLanguageSays) {
    const PatternCase& c = GetParam();
    const std::string data(c.data);  // exactly the window's bytes, nothing behind them
    EXPECT_EQ(glib::MatchSignaturePattern(
                  c.pattern, reinterpret_cast<const unsigned char*>(data.data()), c.window),
              c.matches);
}

// The sv suffix keeps embedded zero bytes in a view; a plain literal converted to string_view
// would stop at the first zero. In these cases A stands for any capital letter and a for any small
// letter, while other letters match either case.
const PatternCase kFormatPatterns[] = {
    {"gif87a", "GIF8{7,9}a", 6, "GIF87a", true},
    {"gif89a", "GIF8{7,9}a", 6, "GIF89a", true},
    {"gif_letters_fold_and_a_is_small_letter_class", "GIF8{7,9}a", 6, "gif89b", true},
    {"gif_capital_where_small_letter_wanted", "GIF8{7,9}a", 6, "GIF89A", false},
    {"gif_no_alternative", "GIF8{7,9}a", 6, "GIF88a", false},
    {"riff_acon", "RIFF????ACON", 12, "RIFF\x10\0\0\0ACON"sv, true},
    {"riff_capital_class", "RIFF????ACON", 12, "RIFFxxxxXCON", true},
    {"riff_small_letter_fails_capital_class", "RIFF????ACON", 12, "RIFFxxxxxCON", false},
    {"pbm_p4", "P{1,4}", 2, "P4", true},
    {"pbm_p1_small", "P{1,4}", 2, "p1", true},
    {"pbm_p7", "P{1,4}", 2, "P7", false},
    {"tiff_intel", "{II\\*\0,MM\0\\*}"sv, 4, "II*\0"sv, true},
    {"tiff_motorola", "{II\\*\0,MM\0\\*}"sv, 4, "MM\0*"sv, true},
    {"tiff_mixed_orders", "{II\\*\0,MM\0\\*}"sv, 4, "MM*\0"sv, false},
    {"tiff_star_is_literal", "{II\\*\0,MM\0\\*}"sv, 4, "IIx\0"sv, false},
    {"open_star_any_data", "*9", 2, "\0\0"sv, true},
    {"open_star_text", "*9", 2, "zq", true},
    {"bm_window_two", "BM", 2, "BM", true},
    {"bm_pattern_ends_before_window", "BM", 3, "BMx", false},
    {"bm_window_ends_inside_pattern", "BM", 1, "B", true},
};

// Patterns that say what a single element is.
const PatternCase kElements[] = {
    {"digit", "#", 1, "7", true},
    {"digit_rejects_letter", "#", 1, "x", false},
    {"letter_small", "@", 1, "q", true},
    {"letter_capital", "@", 1, "Q", true},
    {"high_bytes_are_not_letters", "@", 1, "\xC4", false},
    {"high_bytes_do_not_fold", "\xC4", 1, "\xE4", false},
    {"high_bytes_match_themselves", "\xC4", 1, "\xC4", true},
    {"not_byte", "~A", 1, "B", true},
    {"not_byte_exact_no_folding", "~A", 1, "a", true},
    {"not_byte_same", "~A", 1, "A", false},
    {"escaped_capital_is_a_letter", "\\A", 1, "a", true},
    {"escaped_capital_is_not_the_class", "\\A", 1, "B", false},
    {"escaped_star", "a\\*", 2, "a*", true},
    {"escaped_brace", "\\{x", 2, "{x", true},
    {"literal_letters_fold", "FORM", 4, "form", true},
    {"zero_byte_literal", "\0\x01"sv, 2, "\0\x01"sv, true},
    {"zero_byte_literal_mismatch", "\0\x01"sv, 2, "\0\0"sv, false},
    {"not_at_pattern_end_sees_terminating_zero", "a~", 2, "ab", true},
    {"not_at_pattern_end_rejects_zero", "a~", 2, "a\0"sv, false},
};

// Groups, repetitions and where the window ends.
const PatternCase kStructure[] = {
    {"optional_present", "a[b]c", 3, "abc", true},
    {"optional_absent", "a[b]c", 2, "ac", true},
    {"optional_group_window_ends_inside", "ab[cd]", 3, "abc", true},
    {"optional_at_end_window_used_up", "ab[cd]", 2, "ab", true},
    {"top_level_alternatives", "BM,P4", 2, "P4", true},
    {"first_alternative_wins", "{a,ab}c", 3, "abc", false},
    {"longer_partial_beats_shorter_match", "{abc,a}x", 2, "ab", true},
    {"counted_group", "*2{ab,c}d", 4, "cabd", true},
    {"counted_group_five", "*2{ab,c}d", 5, "ababd", true},
    {"count_window_ends_inside", "*4?x", 2, "zz", true},
    {"greedy_star", "*#x", 3, "12x", true},
    {"greedy_star_takes_all_digits", "*#", 3, "123", true},
    {"greedy_star_then_pattern_ends_early", "*#x", 4, "12xy", false},
    {"star_of_optional_stops", "a*[x]b", 2, "ab", true},
    {"star_of_optional_consumes_then_stops", "*[x]y", 2, "xy", true},
    {"star_of_optional_mismatch_behind", "*[x]y", 2, "zy", false},
    {"huge_count_of_optional_stops", "*1000000000[x]y", 1, "y", true},
    {"count_beyond_int", "*99999999999999999999?", 3, "abc", true},
    {"empty_window_matches_valid_pattern", "BM", 0, "", true},
    {"counted_star_closing_its_group", "{*3}", 2, "ab", true},
    {"counted_star_closing_a_group_behind_bytes", "x{a*3}", 3, "xab", true},
    {"counted_star_closing_a_group_mismatch_before", "x{a*3}", 3, "yab", false},
    {"star_closing_its_group", "P{4*}", 3, "P4z", true},
    // An open loop entered again at a position it passed through ends where it did.
    {"open_loop_entered_again_where_it_passed", "*{*{ab}x,ab}#", 5, "abab1", true},
    {"open_loop_entered_again_mismatch_behind", "*{*{ab}x,ab}#", 6, "ababa1", false},
    {"open_loop_inside_open_loop", "*{*{ab}x,a}#", 6, "ababx1", true},
};

// An invalid pattern matches nothing, even data it would otherwise fit.
const PatternCase kInvalid[] = {
    {"ends_in_backslash", "ab\\", 3, "ab\\", false},
    {"ends_in_escaped_backslash", "ab\\\\", 3, "ab\\", false},
    {"ends_in_star", "ab*", 3, "abc", false},
    {"unclosed_brace", "{ab", 2, "ab", false},
    {"unclosed_square", "a[b", 2, "ab", false},
    {"stray_close", "ab]", 2, "ab", false},
    {"escaped_bracket_does_not_close", "{ab\\}", 2, "ab", false},
    {"bracket_after_tilde_does_not_close", "{a~}", 2, "ab", false},
    {"empty", "", 0, "", false},
};

// The lambda names each test by its label, so labels must be unique within an array and use only
// letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(FormatsKnownPatterns, PatternCases, ::testing::ValuesIn(kFormatPatterns),
                         [](const auto& info) { return std::string(info.param.label); });
// The element cases fix that case folding stops at high bytes: 0xC4 neither counts as a letter nor
// matches 0xE4, and ~ compares exactly.
INSTANTIATE_TEST_SUITE_P(FormatsPatternElements, PatternCases, ::testing::ValuesIn(kElements),
                         [](const auto& info) { return std::string(info.param.label); });
// The structure cases fix that alternatives are tried in order without backtracking, so {a,ab}c
// rejects abc, and that a window ending inside the pattern still matches, as {abc,a}x does on ab
// with window 2.
INSTANTIATE_TEST_SUITE_P(FormatsPatternStructure, PatternCases, ::testing::ValuesIn(kStructure),
                         [](const auto& info) { return std::string(info.param.label); });
// The invalid cases show that a dangling backslash or star, an unbalanced bracket or an empty
// pattern rejects even data it would fit.
INSTANTIATE_TEST_SUITE_P(FormatsInvalidPatterns, PatternCases, ::testing::ValuesIn(kInvalid),
                         [](const auto& info) { return std::string(info.param.label); });

// Passes the window separately from the data, so a test can cut or extend the window without
// rebuilding the string.
bool Matches(std::string_view pattern, const std::string& data, int window) {
    return glib::MatchSignaturePattern(pattern, reinterpret_cast<const unsigned char*>(data.data()),
                                       window);
}

TEST(FormatsSignaturePattern, PhotoCdNeedsFilledLeadAndIdentifier) {
    // 32 bytes of 0xFF, then any 2016 bytes, then PCD_IPI: 32 + 2016 + 7 = 2055, which the ASSERT
    // checks.
    constexpr std::string_view kPcd = "*32\xFF*2016?PCD_IPI";
    const std::string good = std::string(32, '\xFF') + std::string(2016, 'x') + "PCD_IPI";
    ASSERT_EQ(good.size(), 2055u);
    EXPECT_TRUE(Matches(kPcd, good, 2055));

    std::string short_lead = good;
    // Index 31 is the last of the 32 lead bytes.
    short_lead[31] = 0;
    EXPECT_FALSE(Matches(kPcd, short_lead, 2055));

    std::string wrong_name = good;
    wrong_name[2054] = 'J';
    EXPECT_FALSE(Matches(kPcd, wrong_name, 2055));
}

TEST(FormatsSignaturePattern, PictNeedsOneOfTwoBytesNonZero) {
    // Skips 518 bytes, then one alternative needs byte 518 non-zero and the other byte 519, so the
    // check passes if either is non-zero.
    constexpr std::string_view kPct = "*518?{~\0?,?~\0}"sv;
    std::string data(520, '\0');
    // All zeros fail both alternatives.
    EXPECT_FALSE(Matches(kPct, data, 520));
    data[518] = 1;
    EXPECT_TRUE(Matches(kPct, data, 520));
    data[518] = 0;
    data[519] = 1;
    EXPECT_TRUE(Matches(kPct, data, 520));
}

TEST(FormatsSignaturePattern, KeepsZeroBytesOrCountsText) {
    glib::SignaturePattern tiff;
    // Length 13 counts every byte of the literal, including its two zeros, so the whole TIFF
    // pattern is kept.
    tiff.SetPattern("{II\\*\0,MM\0\\*}", 13);
    EXPECT_EQ(tiff.Length(), 13);
    EXPECT_TRUE(tiff.Match("MM\0*", 4));

    glib::SignaturePattern counted;
    counted.SetPattern("{II\\*\0,MM\0\\*}", -1);  // the text ends at the first zero byte
    EXPECT_EQ(counted.Length(), 5);
    // Cut to its first five bytes, the pattern has an unclosed brace, so it is invalid and matches
    // nothing, not even the Intel header.
    EXPECT_FALSE(counted.Match("II*\0", 4));
}

TEST(FormatsSignaturePattern, TextWindowIsTheWholeText) {
    glib::SignaturePattern gif;
    gif.SetPattern("GIF8{7,9}a", -1);
    // A window of -1 takes the data's own length up to its zero, so Window() reports 6 for GIF89a.
    EXPECT_TRUE(gif.Match("GIF89a", -1));
    EXPECT_EQ(gif.Window(), 6);
    EXPECT_TRUE(gif.Match("GIF8", -1));      // the text ends inside the pattern
    EXPECT_FALSE(gif.Match("GIF89a!", -1));  // the pattern ends before the text
    // Null data matches nothing even with a positive window.
    EXPECT_FALSE(gif.Match(nullptr, 6));
}

}  // namespace

namespace {

// A repeated single-byte element and the same element in a one-alternative group are
// matched by different paths of the scanner; they must agree on every data and window.
TEST(FormatsSignaturePattern, RepeatedByteAgreesWithRepeatedGroup) {
    // Covers any-byte, digit and letter classes, capital and small letter classes, an escaped
    // letter and a plain literal.
    const std::string elements[] = {"?", "#", "@", "A", "a", "\\x", "x"};
    // The explicit length keeps the trailing zero byte in the alphabet.
    const std::string alphabet("aA1x?\0", 6);
    // A fixed seed makes every run produce the same data.
    std::uint32_t seed = 7;
    for (const std::string& element : elements) {
        for (const std::string count : {"", "1", "3", "5"}) {
            const std::string plain = "*" + count + element + "b";
            const std::string grouped = "*" + count + "{" + element + "}b";
            for (int trial = 0; trial < 200; ++trial) {
                std::string data;
                for (int i = 0; i < 8; ++i) {
                    seed = seed * 1103515245u + 12345u;
                    // A linear congruential step; about one byte in four is b, the byte that ends
                    // both patterns, so both matches and mismatches occur.
                    data += (seed >> 16) % 4 == 0 ? 'b' : alphabet[(seed >> 18) % alphabet.size()];
                }
                // Windows 0 to 8 cover the empty window, every cut inside the data and the full
                // eight bytes.
                for (int window = 0; window <= 8; ++window) {
                    EXPECT_EQ(Matches(plain, data, window), Matches(grouped, data, window))
                        << plain << " window " << window << " data " << testing::PrintToString(data);
                }
            }
        }
    }
}

}  // namespace
