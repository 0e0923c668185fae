/*
 * Parses the text header of a PAM file, which starts with "P7" and then has one keyword line after
 * another. ReadPamHeader walks the header one line at a time and skips blank lines and comment
 * lines. It writes WIDTH, HEIGHT, DEPTH and MAXVAL into PamHeader through the member pointers of
 * kNumericFields, collects TUPLTYPE, and stops at ENDHDR. It then checks the result against the
 * kTupleTypes row chosen by name or by depth. HasAlpha and IsColour look up the same table by the
 * stored type.
 */
#include "plugins/qppm/pam_header.h"

#include <climits>
#include <optional>
#include <string>
#include <string_view>

namespace qppm {
namespace {

// One row per netpbm tuple type: the DEPTH it requires and what the decoder needs to know about
// its samples.
struct TupleTypeRow {
    std::string_view name;
    TupleType type;
    int depth;
    bool alpha;
    bool colour;
    bool bilevel;  // samples are 0 or 1: MAXVAL is 1
};

constexpr TupleTypeRow kTupleTypes[] = {
    {"BLACKANDWHITE", TupleType::kBlackAndWhite, 1, false, false, true},
    {"GRAYSCALE", TupleType::kGrayscale, 1, false, false, false},
    {"RGB", TupleType::kRgb, 3, false, true, false},
    {"BLACKANDWHITE_ALPHA", TupleType::kBlackAndWhiteAlpha, 2, true, false, true},
    {"GRAYSCALE_ALPHA", TupleType::kGrayscaleAlpha, 2, true, false, false},
    {"RGB_ALPHA", TupleType::kRgbAlpha, 4, true, true, false},
};

// Returns the GRAYSCALE row for a type that is not in the table.
const TupleTypeRow& RowOf(TupleType type) {
    for (const TupleTypeRow& row : kTupleTypes)
        if (row.type == type) return row;
    return kTupleTypes[1];
}

// Matching is exact and case-sensitive, so "rgb" or two TUPLTYPE lines joined as "RGB ALPHA" give
// nullptr.
const TupleTypeRow* RowNamed(std::string_view name) {
    for (const TupleTypeRow& row : kTupleTypes)
        if (row.name == name) return &row;
    return nullptr;
}

// The tuple type a header without TUPLTYPE has by its depth.
const TupleTypeRow* RowOfDepth(int depth) {
    // The black-and-white types are left out on purpose, so depth 1 means GRAYSCALE, 2 means
    // GRAYSCALE_ALPHA, 3 means RGB and 4 means RGB_ALPHA. Any other depth gives nullptr.
    for (TupleType type : {TupleType::kGrayscale, TupleType::kGrayscaleAlpha, TupleType::kRgb, TupleType::kRgbAlpha})
        if (RowOf(type).depth == depth) return &RowOf(type);
    return nullptr;
}

// Newline is not counted as blank because lines are split at '\n'; a '\r' is trimmed, so lines
// that end in CRLF still parse.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A decimal number of 1..limit, nothing else.
std::optional<int> Number(std::string_view text, int limit) {
    // The value is compared with the limit after each digit, so a long run of digits cannot
    // overflow. With limit 65535, "65536" fails at its last digit. Signs fail, and so does zero,
    // but "007" gives 7.
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit) return std::nullopt;
    }
    if (value == 0) return std::nullopt;
    return static_cast<int>(value);
}

// The four numeric fields, each given once.
struct NumericField {
    std::string_view keyword;
    int limit;
    // A member pointer, so one loop fills whichever PamHeader field the keyword names.
    int PamHeader::*field;
};

constexpr NumericField kNumericFields[] = {
    {"WIDTH", INT_MAX, &PamHeader::width},
    {"HEIGHT", INT_MAX, &PamHeader::height},
    {"DEPTH", INT_MAX, &PamHeader::depth},
    {"MAXVAL", 65535, &PamHeader::maximum},
};

}  // namespace

bool PamHeader::HasAlpha() const { return RowOf(tupleType).alpha; }
bool PamHeader::IsColour() const { return RowOf(tupleType).colour; }

glib::ResultCode ReadPamHeader(const plugin_support::SourceBytes& source, PamHeader& header) {
    // The magic must be exactly "P7" followed by a newline or a blank.
    if (source.size < 3 || source.bytes[0] != 'P' || source.bytes[1] != '7' ||
        (source.bytes[2] != '\n' && !IsBlank(static_cast<char>(source.bytes[2]))))
        return glib::BADI;
    const std::string_view text(reinterpret_cast<const char*>(source.bytes), source.size);
    // Starting at index 2 finds the end of the magic line, so anything after "P7" on that line is
    // skipped.
    std::size_t at = text.find('\n', 2);
    std::optional<std::string> tupleType;  // TUPLTYPE lines join with a space
    while (at != std::string_view::npos) {
        const std::size_t start = at + 1;
        at = text.find('\n', start);
        // A last line with no newline after it is refused, even if it is ENDHDR.
        if (at == std::string_view::npos) return glib::BADI;  // the header never ends
        const std::string_view line = Trimmed(text.substr(start, at - start));
        if (line.empty() || line.front() == '#') continue;
        std::size_t keywordEnd = 0;
        while (keywordEnd < line.size() && !IsBlank(line[keywordEnd])) ++keywordEnd;
        const std::string_view keyword = line.substr(0, keywordEnd);
        const std::string_view value = Trimmed(line.substr(keywordEnd));
        if (keyword == "ENDHDR") {
            header.dataOffset = at + 1;
            break;
        }
        if (keyword == "TUPLTYPE") {
            // TUPLTYPE may be given more than once; the values are joined with a space and then
            // looked up as one name.
            tupleType = tupleType ? *tupleType + " " + std::string(value) : std::string(value);
            continue;
        }
        const NumericField* field = nullptr;
        for (const NumericField& candidate : kNumericFields)
            if (candidate.keyword == keyword) field = &candidate;
        // Refuses an unknown keyword, and a numeric field given twice: a stored value is never 0,
        // because Number refuses 0.
        if (field == nullptr || header.*(field->field) != 0) return glib::BADI;
        const std::optional<int> number = Number(value, field->limit);
        if (!number) return glib::BADI;
        header.*(field->field) = *number;
    }
    // dataOffset is still 0 only when no ENDHDR line was reached.
    if (header.dataOffset == 0 || header.width == 0 || header.height == 0 || header.depth == 0 ||
        header.maximum == 0)
        return glib::BADI;
    const TupleTypeRow* row = tupleType ? RowNamed(*tupleType) : RowOfDepth(header.depth);
    // With "TUPLTYPE RGB" and "DEPTH 4" the header is refused, and so is BLACKANDWHITE with a
    // MAXVAL of 255.
    if (row == nullptr || row->depth != header.depth || (row->bilevel && header.maximum != 1))
        return glib::BADI;
    header.tupleType = row->type;
    return glib::RCOK;
}

}  // namespace qppm
