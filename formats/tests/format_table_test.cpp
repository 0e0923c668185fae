/*
 * Checks the built-in format table against its own rules and against real headers: how each
 * signature is stored must fit its length field, entries of one library must stand together in
 * FormatLibraryList order, only one entry may accept all-zero data, and every entry with a
 * signature must match at least one real header. Headers come from an ImageMagick run on the
 * temporary drive or are assembled from the byte-order helpers. HeadOf gives each header the same
 * zero-padded 4096-byte buffer, and the FormatsRealHeaders fixture records in covered_ which ids
 * have matched.
 */
#include "formats/format_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "formats/signature_pattern.h"
#include "test_support/programs.h"
#include "test_support/temp_drive_test.h"

namespace {

using Head = std::array<unsigned char, 4096>;

// The detection buffer: up to 4096 leading bytes, zero behind them.
Head HeadOf(const std::string& bytes) {
    // Value-initialised, so bytes beyond a short header are zero; a header longer than 4096 bytes
    // is cut to its first 4096.
    Head head{};
    std::memcpy(head.data(), bytes.data(), std::min(bytes.size(), head.size()));
    return head;
}

bool SignatureMatches(const glib::BuiltInFormat& format, const Head& head) {
    // Uses the entry's own window, so bytes past signatureWindow take no part in the match.
    return glib::MatchSignaturePattern(format.signature, head.data(), format.signatureWindow);
}

// Linear search of the table; returns null when no entry has the id, which callers assert against.
const glib::BuiltInFormat* FindFormat(std::uint32_t formatId) {
    for (const glib::BuiltInFormat& format : glib::BuiltInFormatTable()) {
        if (static_cast<std::uint32_t>(format.formatId) == formatId) return &format;
    }
    return nullptr;
}

// Little-endian: Le16(0x100) gives the bytes 00 01, and Le32 puts the low half first.
std::string Le16(unsigned value) { return {char(value & 0xFF), char(value >> 8 & 0xFF)}; }
std::string Le32(unsigned value) { return Le16(value & 0xFFFF) + Le16(value >> 16); }
// Big-endian: Be16(85) gives 00 55, and Be32 puts the high half first.
std::string Be16(unsigned value) { return {char(value >> 8 & 0xFF), char(value & 0xFF)}; }
std::string Be32(unsigned value) { return Be16(value >> 16) + Be16(value & 0xFFFF); }
std::string Zeros(std::size_t count) { return std::string(count, '\0'); }

TEST(FormatsBuiltInTable, PatternLengthsAreTheByteCounts) {
    const auto table = glib::BuiltInFormatTable();
    // Pins the table at 45 entries, so adding or removing a format must update this count.
    ASSERT_EQ(table.size(), 45u);
    for (const glib::BuiltInFormat& format : table) {
        SCOPED_TRACE(std::string(format.description));
        // A positive length is a byte count that may include zero bytes, -1 marks a text measured
        // to its first zero, and 0 means no signature at all.
        if (format.signatureLength > 0) {
            EXPECT_EQ(static_cast<std::size_t>(format.signatureLength), format.signature.size());
        } else if (format.signatureLength == -1) {
            // Stored as a text: no zero byte may cut it short.
            EXPECT_FALSE(format.signature.empty());
            EXPECT_EQ(format.signature.find('\0'), std::string_view::npos);
        } else {
            // Entries without a signature must also have no window and be marked weak.
            EXPECT_EQ(format.signatureLength, 0);
            EXPECT_TRUE(format.signature.empty());
            EXPECT_EQ(format.signatureWindow, 0);
            EXPECT_TRUE(format.weakSignature);
        }
        if (!format.signature.empty()) {
            EXPECT_TRUE(glib::IsValidSignaturePattern(format.signature));
        }
    }
}

// Binding a library walks its entries while the next one names the same library, and
// the library list gives the table's order.
TEST(FormatsBuiltInTable, EntriesOfOneLibraryStandTogetherInListOrder) {
    // A name is recorded at the first entry of its run; finding it already recorded means another
    // library's entries came between its entries.
    std::vector<std::string_view> libraries;
    for (const glib::BuiltInFormat& format : glib::BuiltInFormatTable()) {
        if (libraries.empty() || libraries.back() != format.library) {
            EXPECT_EQ(std::find(libraries.begin(), libraries.end(), format.library),
                      libraries.end())
                << format.library << " appears apart from its other entries";
            libraries.push_back(format.library);
        }
    }
    const auto list = glib::FormatLibraryList();
    EXPECT_EQ(libraries, std::vector<std::string_view>(list.begin(), list.end()));
}

// Only entry 39 (CUT), whose pattern matches anything, accepts a file of zero bytes.
TEST(FormatsBuiltInTable, ZeroBytesMatchOnlyTheCatchAll) {
    const Head zeros{};
    std::vector<std::uint32_t> matching;
    for (const glib::BuiltInFormat& format : glib::BuiltInFormatTable()) {
        // Entries of length 0 have no pattern and are skipped; the all-zero buffer stands for an
        // empty file.
        if (format.signatureLength != 0 && SignatureMatches(format, zeros)) {
            matching.push_back(static_cast<std::uint32_t>(format.formatId));
        }
    }
    // Exactly one id is expected, the same one the hand-built cut header uses; any new pattern
    // that accepts all-zero data breaks this.
    EXPECT_EQ(matching, std::vector<std::uint32_t>{0x00000020});
}

struct RealHeader {
    const char* label;
    std::uint32_t formatId;
    std::string bytes;  // the file, or a leading part of it
};

// Pictures made by ImageMagick: options apply to the writes from theirs on.
struct ConvertedPicture {
    const char* label;
    std::uint32_t formatId;
    const char* output;  // a "FORMAT:" prefix chooses the format over the extension
    std::vector<std::string> options;
};

class FormatsRealHeaders : public TempDriveTest {
protected:
    // Ids that matched at least one header; the end of the test requires every id with a signature
    // to be here.
    std::set<std::uint32_t> covered_;

    // Asserts that the id exists and the header has at least two bytes; a failed match is only an
    // EXPECT, so the id is still recorded as covered.
    void ExpectSignatureMatches(const RealHeader& header) {
        SCOPED_TRACE(header.label);
        const glib::BuiltInFormat* format = FindFormat(header.formatId);
        ASSERT_NE(format, nullptr);
        ASSERT_GE(header.bytes.size(), 2u);
        EXPECT_TRUE(SignatureMatches(*format, HeadOf(header.bytes)));
        covered_.insert(header.formatId);
    }
};

TEST_F(FormatsRealHeaders, EverySignatureMatchesItsFormat) {
    // Several labels share an id (two GIF versions, raw and plain netpbm, both TIFF byte orders,
    // PAM as PPM) so each alternative of one pattern is exercised.
    const std::vector<ConvertedPicture> converted = {
        {"bmp", 0x00000002, "x.bmp", {}},
        {"gif87a", 0x30000003, "GIF87:a.gif", {}},
        {"gif89a", 0x30000003, "b.gif", {}},
        {"jpeg", 0x00000004, "x.jpg", {}},
        {"ico", 0x20000006, "x.ico", {}},
        {"pcx", 0x00000008, "x.pcx", {}},
        {"dcx", 0x10000009, "x.dcx", {}},
        {"pbm_raw", 0x0000000A, "a.pbm", {}},
        {"pgm_raw", 0x0000000B, "a.pgm", {}},
        {"ppm_raw", 0x0000000C, "a.ppm", {}},
        {"png", 0x20000010, "x.png", {}},
        {"mng", 0x3000001D, "x.mng", {}},
        {"jng", 0x3000001E, "x.jng", {}},
        {"jp2_box", 0x20000022, "x.jp2", {}},
        {"jp2_codestream", 0x20000022, "x.j2k", {}},
        {"photo_cd", 0x0000000F, "x.pcd", {}},
        {"psd", 0x00000019, "x.psd", {}},
        {"tga", 0x2000000D, "x.tga", {}},
        {"sun", 0x00000015, "x.ras", {}},
        {"sgi", 0x00000016, "x.sgi", {}},
        {"xpm", 0x00000018, "x.xpm", {}},
        {"pict", 0x80001004, "x.pict", {}},
        {"tiff_intel", 0x3000000E, "a.tif", {"-define", "tiff:endian=lsb"}},
        {"tiff_motorola", 0x3000000E, "b.tif", {"-define", "tiff:endian=msb"}},
        {"xbm", 0x00000017, "x.xbm", {}},
        {"pbm_plain", 0x0000000A, "b.pbm", {"-compress", "none"}},
        {"pgm_plain", 0x0000000B, "b.pgm", {}},
        {"ppm_plain", 0x0000000C, "b.ppm", {}},
        {"pam", 0x0000000C, "x.pam", {}},
    };
    // Options accumulate in one command: the msb define overrides lsb for b.tif and later writes,
    // and -compress none stays in force for the plain netpbm files after b.pbm.
    std::vector<std::string> arguments{"-size", "16x16", "gradient:red-blue"};
    for (const ConvertedPicture& picture : converted) {
        arguments.insert(arguments.end(), picture.options.begin(), picture.options.end());
        arguments.insert(arguments.end(), {"-write", picture.output});
    }
    arguments.push_back("null:");
    ASSERT_TRUE(test_support::run_imagemagick(arguments, drive_.string())) << "convert failed";
    for (const ConvertedPicture& picture : converted) {
        const std::string output = picture.output;
        // Strips a FORMAT: prefix: for GIF87:a.gif, find returns 5 and a.gif is read; with no
        // colon find gives npos, npos + 1 wraps to 0 and the whole name is kept.
        const std::string file = read_file(on_drive(output.substr(output.find(':') + 1)));
        ExpectSignatureMatches({picture.label, picture.formatId, file});
    }

    // Formats no tool here writes get headers built by hand from the helpers, holding the leading
    // fields with the byte order each signature expects.
    const RealHeader built[] = {
        {"clipboard", 0x1000001F, "\x50\xC3" + Le16(1) + Le16(2) + Le32(0x100)},
        {"film", 0x70000001, "Qx60" + Le32(1)},
        {"ani", 0x30000005, "RIFF" + Le32(1000) + "ACONanih" + Le32(36)},
        {"cur", 0x20000007,
         Le16(0) + Le16(2) + Le16(1) + "\x20\x20" + Zeros(2) + Le16(4) + Le16(4) + Le32(744)},
        {"flashpix", 0x00000011,
         "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + Zeros(16) + Le16(0x3E) + Le16(3) + Le16(0xFFFE)},
        {"psp", 0x2000001A,
         std::string("Paint Shop Pro Image File\n\x1A", 27) + Zeros(5) + Le16(5) + Le16(0)},
        {"wmf", 0x80001001,
         Le16(1) + Le16(9) + Le16(0x300) + Le32(100) + Le16(0) + Le32(5) + Le16(0) + Le32(5) +
             Le16(0x20B)},
        {"apm", 0x80001002,
         "\xD7\xCD\xC6\x9A" + Zeros(2) + Le16(0) + Le16(0) + Le16(160) + Le16(160) + Le16(1440)},
        {"emf", 0x80001003,
         Le32(1) + Le32(108) + Zeros(32) + " EMF" + Le32(0x10000) + Le32(200) + Le32(3) +
             Le16(1) + Le16(0) + Le32(0)},
        {"postscript", 0x80001008, "%!PS-Adobe-3.0 EPSF-3.0\n"},
        {"eps_binary", 0x80001008, "\xC5\xD0\xD3\xC6" + Le32(30) + Le32(1000)},
        {"wpg", 0x80001005, "\xFFWPC" + Le32(16) + "\x01\x16\x01" + Zeros(1)},
        {"swf", 0x3000001B, "FWS\x06" + Le32(1000)},
        {"gem_img", 0x00000013,
         Be16(1) + Be16(8) + Be16(1) + Be16(2) + Be16(85) + Be16(85) + Be16(16) + Be16(16)},
        {"iff", 0x00000014, "FORM" + Be32(100) + "ILBMBMHD" + Be32(20)},
        {"utah_rle", 0x0000001C,
         "\x52\xCC" + Le16(0) + Le16(0) + Le16(16) + Le16(16) + "\x0A\x03" + Zeros(1) + "\x08"},
        {"cut", 0x00000020, Le16(16) + Le16(16) + Le16(0)},
        {"dxf", 0x80001006, "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n"},
        {"pdf", 0x90001009, "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"},
    };
    for (const RealHeader& header : built) ExpectSignatureMatches(header);

    // Only entries with a signature need a header; those of length 0 have no pattern to match.
    for (const glib::BuiltInFormat& format : glib::BuiltInFormatTable()) {
        if (format.signatureLength != 0) {
            EXPECT_TRUE(covered_.count(format.formatId)) << format.description << " has no header";
        }
    }
}

}  // namespace
