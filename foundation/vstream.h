// The byte stream the format readers and writers work on, over a file or a block of
// memory. With big_endian set, every 16-, 32- and 64-bit value is stored most
// significant byte first in the stream (a 64-bit value reversed as a whole); otherwise
// least significant byte first. No stream operation throws.
#pragma once

#include <cstdint>

class VStream {
public:
    virtual ~VStream() = default;

    virtual bool Open(const char* path, const char* mode);
    // origin 0: from the start, 1: from the position, 2: from the end.
    virtual bool Seek(int offset, int origin) = 0;
    virtual bool IsEof() const = 0;
    virtual bool IsNotOpen() const = 0;
    virtual bool HasError() const;
    virtual int Tell() const = 0;
    virtual int Length() const = 0;
    virtual int ModTime() const;

    virtual int GetByte() = 0;
    virtual std::uint16_t GetWord() = 0;
    virtual std::uint32_t GetDword() = 0;
    virtual std::uint64_t GetQword() = 0;
    // Reads count items of size bytes; returns the number of whole items read.
    virtual int Read(void* buffer, int size, int count) = 0;
    // Reads one line of at most n - 1 characters, keeping its line break; null at the end.
    virtual char* GetLine(char* buffer, int n) = 0;

    virtual int PutByte(int c) = 0;
    virtual int PutWord(std::uint16_t value) = 0;
    virtual int PutDword(std::uint32_t value) = 0;
    virtual int PutQword(std::uint64_t value) = 0;
    virtual int Write(const void* data, int size, int count) = 0;
    virtual int PutString(const char* text) = 0;
    [[gnu::format(printf, 2, 3)]] virtual int Printf(const char* fmt, ...) = 0;

    unsigned char big_endian = 0;

protected:
    // The value of `size` stream bytes, and the stream bytes of a value, in the stream's
    // byte order.
    std::uint64_t decode(const unsigned char* bytes, int size) const;
    void encode(std::uint64_t value, unsigned char* bytes, int size) const;
};
