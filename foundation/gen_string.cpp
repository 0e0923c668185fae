/*
 * Implements the gen string over its char array. Assignment, appending, insertion, erasure and
 * replacement all end in splice, which rewrites the block in place or into a bigger one, writes a
 * zero after the text and sets count_ to the new length plus that zero. Searches and comparison
 * read the text through view(), and erase and replace first pass their range through
 * checked_range.
 */
#include "foundation/gen_string.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace gen {

namespace {

constexpr std::uint32_t kInitialBytes = 64;
constexpr std::uint32_t kGrowthStep = 32;
// format keeps at most this many characters; the buffer holds one more for vsnprintf's terminating
// zero.
constexpr std::size_t kFormatLimit = 4095;

std::uint32_t text_length(const char* text) {
    return text == nullptr ? 0 : static_cast<std::uint32_t>(std::strlen(text));
}

}  // namespace

string::basic_string() : array<char>(kInitialBytes, kGrowthStep) {}

string::basic_string(const char* text) : basic_string() { assign(text); }

string::basic_string(const char* text, std::uint32_t len) : basic_string() { assign(text, len); }

string::basic_string(const basic_string& other) : basic_string() { assign(other); }

string::basic_string(basic_string&& other) noexcept : array<char>(std::move(other)) {}

string& string::operator=(const basic_string& other) {
    if (this != &other) assign(other);
    return *this;
}

string& string::operator=(basic_string&& other) noexcept {
    array<char>::operator=(std::move(other));
    return *this;
}

string& string::operator=(const char* text) {
    assign(text);
    return *this;
}

char& string::at(std::uint32_t i) {
    if (i >= length()) throw genlib_out_of_range(i, length());
    return data_[i];
}

char string::at(std::uint32_t i) const {
    if (i >= length()) throw genlib_out_of_range(i, length());
    return data_[i];
}

// Replaces `removed` characters at pos by len bytes of text. The block grows to exactly
// the new length + 1 when it is too small; text may lie inside this string.
void string::splice(std::uint32_t pos, std::uint32_t removed, const char* text, std::uint32_t len) {
    if (text == nullptr) len = 0;
    const std::uint32_t old_length = length();
    // tail is the number of characters after the removed span that must slide behind the inserted
    // text; e.g. length 10, pos 2, removed 3 gives tail 5.
    const std::uint32_t tail = old_length - pos - removed;
    const std::uint32_t new_length = old_length - removed + len;
    if (capacity_ < new_length + 1) {
        char* grown = new char[new_length + 1];
        std::memcpy(grown, data_, pos);
        if (len != 0) std::memcpy(grown + pos, text, len);
        std::memcpy(grown + pos + len, data_ + pos + removed, tail);
        delete[] data_;
        data_ = grown;
        capacity_ = new_length + 1;
    } else if (len != 0 && text >= data_ && text < data_ + capacity_) {
        // text lies inside this block, so moving the tail could overwrite it before it is copied;
        // a std::string copy taken first keeps the inserted bytes intact.
        const std::string copy(text, len);
        std::memmove(data_ + pos + len, data_ + pos + removed, tail);
        std::memcpy(data_ + pos, copy.data(), len);
    } else {
        std::memmove(data_ + pos + len, data_ + pos + removed, tail);
        if (len != 0) std::memcpy(data_ + pos, text, len);
    }
    data_[new_length] = 0;
    count_ = new_length + 1;
}

void string::assign(const char* text) { assign(text, text_length(text)); }

void string::assign(const basic_string& other) { assign(other.data_, other.length()); }

void string::assign(const char* text, std::uint32_t len) { splice(0, length(), text, len); }

void string::append(const char* text) { append(text, text_length(text)); }

void string::append(const basic_string& other) { append(other.data_, other.length()); }

void string::append(const char* text, std::uint32_t len) { splice(length(), 0, text, len); }

void string::append(char c) { append(&c, 1); }

string& string::operator+=(const basic_string& other) {
    append(other);
    return *this;
}

string& string::operator+=(const char* text) {
    append(text);
    return *this;
}

string& string::operator+=(char c) {
    append(c);
    return *this;
}

void string::reserve(std::uint32_t n) {
    if (capacity_ < n) {
        char* grown = new char[n]();
        std::memcpy(grown, data_, count_);
        delete[] data_;
        data_ = grown;
        capacity_ = n;
        return;
    }
    count_ = std::min(count_, n);
    data_[count_ == 0 ? 0 : count_ - 1] = 0;
}

void string::clear() {
    count_ = 0;
    data_[0] = 0;
}

string string::left(std::uint32_t n) const { return basic_string(data_, std::min(n, length())); }

string string::right(std::uint32_t n) const {
    n = std::min(n, length());
    return basic_string(data_ + length() - n, n);
}

string string::substr(std::uint32_t pos, std::uint32_t n) const {
    if (length() == 0) return basic_string();
    // A pos past the end is clamped to the last character, and n to what follows pos; e.g. length
    // 4, pos 9, n 3 gives the one character at index 3.
    pos = std::min(pos, length() - 1);
    return basic_string(data_ + pos, std::min(n, length() - pos));
}

int string::find(const char* text, std::uint32_t from) const {
    // A start at or past the end returns -1, even for an empty pattern; a null pattern is searched
    // as empty.
    if (from >= length()) return -1;
    const std::size_t found = view().find(text == nullptr ? "" : text, from);
    return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

int string::rfind(char ch, std::uint32_t from) const {
    // npos counts as 0. The last occurrence in the whole text is found, then rejected when it lies
    // before from; e.g. in "a/b/c" with from 4, the '/' at 3 gives -1.
    if (from == npos) {
        from = 0;
    } else if (from > length()) {
        throw genlib_out_of_range(from, length());
    }
    const std::size_t found = view().rfind(ch);
    return found == std::string_view::npos || found < from ? -1 : static_cast<int>(found);
}

// Throws the out-of-range error of erase and replace unless pos .. pos + n - 1 lies in
// the text; returns n with npos resolved.
std::uint32_t string::checked_range(std::uint32_t pos, std::uint32_t n) const {
    const std::uint32_t len = length();
    // npos means to the end and needs only pos to lie inside the text.
    if (n == npos) {
        if (pos >= len) throw genlib_out_of_range(pos, len);
        return len - pos;
    }
    // The end is computed in 64 bits so a huge n cannot wrap below len; e.g. len 5, pos 3, n 4
    // gives end 7, and the error reports index 6, the last position asked for (pos itself when n
    // is 0).
    const std::uint64_t end = std::uint64_t{pos} + n;
    if (pos >= len || end > len) {
        const std::uint64_t last = n == 0 ? pos : end - 1;
        throw genlib_out_of_range(static_cast<std::uint32_t>(std::min<std::uint64_t>(last, npos)), len);
    }
    return n;
}

void string::erase(std::uint32_t pos, std::uint32_t n) { splice(pos, checked_range(pos, n), nullptr, 0); }

void string::insert(std::uint32_t pos, const char* text) {
    if (pos > length()) throw genlib_out_of_range(pos, length());
    splice(pos, 0, text, text_length(text));
}

void string::replace(std::uint32_t pos, std::uint32_t n, const char* text) {
    splice(pos, checked_range(pos, n), text, text_length(text));
}

void string::replace_all(const char* from, const char* to) {
    const std::string_view pattern(from == nullptr ? "" : from);
    // An empty pattern would match everywhere without advancing, so the text stays unchanged.
    if (pattern.empty()) return;
    const std::string_view replacement(to == nullptr ? "" : to);
    const std::string_view text = view();
    std::size_t found = text.find(pattern);
    if (found == std::string_view::npos) return;
    // The result is built apart because text views this string's own block, which assign rewrites;
    // matches never overlap, e.g. "aaa" with pattern "aa" replaces only the first two characters.
    std::string result;
    std::size_t done = 0;
    while (found != std::string_view::npos) {
        result.append(text, done, found - done);
        result.append(replacement);
        done = found + pattern.size();
        found = text.find(pattern, done);
    }
    result.append(text, done);
    assign(result.data(), static_cast<std::uint32_t>(result.size()));
}

int string::compare(const basic_string& other) const {
    // Strings of different length order by length alone, so "b" sorts before "aa"; equal lengths
    // compare their bytes with memcmp.
    if (length() != other.length()) return length() < other.length() ? -1 : 1;
    const int order = std::memcmp(data_, other.data_, length());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool string::operator==(const char* text) const {
    return view() == std::string_view(text == nullptr ? "" : text);
}

void string::format(const char* fmt, ...) {
    char buffer[kFormatLimit + 1];
    std::va_list args;
    va_start(args, fmt);
    // vsnprintf returns the full length the output would have had, so the count is clamped to
    // kFormatLimit when the text was cut short; a negative return leaves the string empty.
    const int written = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    if (written < 0) {
        assign("");
        return;
    }
    assign(buffer, static_cast<std::uint32_t>(std::min<std::size_t>(written, kFormatLimit)));
}

// Each operator copies its left operand into a new string and appends the right one; both inputs
// stay unchanged.
string operator+(const string& a, const string& b) {
    string joined(a);
    joined.append(b);
    return joined;
}

string operator+(const string& a, const char* b) {
    string joined(a);
    joined.append(b);
    return joined;
}

string operator+(const char* a, const string& b) {
    string joined(a);
    joined.append(b);
    return joined;
}

}  // namespace gen
