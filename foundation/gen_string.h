// The byte string of the gen library: a gen::array<char> whose count includes the
// terminating NUL (count 0 for a string never assigned). The text is always
// NUL-terminated. A null C string is taken as "".
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/gen_array.h"

namespace gen {

template <typename CharT>
class basic_string;

template <>
class basic_string<char> : public array<char> {
public:
    basic_string();
    basic_string(const char* text);  // NOLINT: implicit, as C strings are everywhere
    basic_string(const char* text, std::uint32_t len);
    basic_string(const basic_string& other);
    basic_string(basic_string&& other) noexcept;
    basic_string& operator=(const basic_string& other);
    basic_string& operator=(basic_string&& other) noexcept;
    basic_string& operator=(const char* text);
    ~basic_string() override = default;

    std::uint32_t length() const { return count_ == 0 ? 0 : count_ - 1; }
    std::uint32_t size() const { return length(); }
    bool empty() const { return length() == 0; }
    const char* c_str() const { return data_; }
    std::string_view view() const { return {data_, length()}; }

    // Characters in use are 0 .. length - 1.
    char& at(std::uint32_t i);
    char at(std::uint32_t i) const;

    char* begin() { return data_; }
    char* end() { return data_ + length(); }
    const char* begin() const { return data_; }
    const char* end() const { return data_ + length(); }

    // The block grows to exactly the new length + 1 when it is too small.
    void assign(const char* text);
    void assign(const basic_string& other);
    void assign(const char* text, std::uint32_t len);
    void append(const char* text);
    void append(const basic_string& other);
    void append(const char* text, std::uint32_t len);
    void append(char c);
    basic_string& operator+=(const basic_string& other);
    basic_string& operator+=(const char* text);
    basic_string& operator+=(char c);

    // Grows the block to n bytes; when it is large enough, cuts the count to n instead.
    void reserve(std::uint32_t n);
    void clear();

    // The first / last min(n, length) characters; npos means all.
    basic_string left(std::uint32_t n) const;
    basic_string right(std::uint32_t n) const;
    // From pos (clamped to the last character), at most n characters.
    basic_string substr(std::uint32_t pos, std::uint32_t n = npos) const;

    // Position of the first occurrence of text at or after from, or -1.
    int find(const char* text, std::uint32_t from = 0) const;
    // Position of the last ch at or after from (npos: from the start), or -1.
    // A from beyond the text raises genlib_out_of_range.
    int rfind(char ch, std::uint32_t from = npos) const;

    // Erases n characters at pos (npos: to the end). pos at or beyond the length, or a
    // range running past the end, raises genlib_out_of_range {last of range, length}.
    void erase(std::uint32_t pos, std::uint32_t n = npos);
    // Inserts text before pos; pos beyond the length raises genlib_out_of_range.
    void insert(std::uint32_t pos, const char* text);
    void replace(std::uint32_t pos, std::uint32_t n, const char* text);
    // Replaces every occurrence of from by to, left to right, not searching the
    // inserted text again. An empty from changes nothing.
    void replace_all(const char* from, const char* to);

    // A shorter string sorts first; equal lengths compare byte by byte. -1, 0 or 1.
    int compare(const basic_string& other) const;
    bool operator==(const basic_string& other) const { return view() == other.view(); }
    bool operator==(const char* text) const;

    // printf-style formatting into this string, cut to 4095 characters.
    [[gnu::format(printf, 2, 3)]] void format(const char* fmt, ...);

    // Not for strings: their count includes the terminating NUL.
    void resize(std::uint32_t) = delete;

private:
    void splice(std::uint32_t pos, std::uint32_t removed, const char* text, std::uint32_t len);
    std::uint32_t checked_range(std::uint32_t pos, std::uint32_t n) const;
};

using string = basic_string<char>;

string operator+(const string& a, const string& b);
string operator+(const string& a, const char* b);
string operator+(const char* a, const string& b);

}  // namespace gen
