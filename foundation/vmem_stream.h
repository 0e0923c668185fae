// A stream over memory: a read-only view of a block it does not own (external), or its
// own buffer. Reading past the end yields zeros and sets at_end; nothing is ever read
// outside the data. The stream is not written to: the Put operations return 0.
#pragma once

#include "foundation/gen_array.h"
#include "foundation/vstream.h"

class VMemStream : public VStream {
public:
    // An empty stream with its own buffer.
    VMemStream();
    // A read-only view of size bytes at data; null data is a stream that is not open.
    VMemStream(const void* data, int size);

    bool Seek(int offset, int origin) override;
    bool IsEof() const override;
    bool IsNotOpen() const override;
    int Tell() const override;
    int Length() const override;

    int GetByte() override;
    std::uint16_t GetWord() override;
    std::uint32_t GetDword() override;
    std::uint64_t GetQword() override;
    int Read(void* buffer, int size, int count) override;
    // A carriage return or line feed ends the line and stays in it; a second line break
    // right after it is taken with it.
    char* GetLine(char* buffer, int n) override;

    int PutByte(int c) override;
    int PutWord(std::uint16_t value) override;
    int PutDword(std::uint32_t value) override;
    int PutQword(std::uint64_t value) override;
    int Write(const void* data, int size, int count) override;
    int PutString(const char* text) override;
    [[gnu::format(printf, 2, 3)]] int Printf(const char* fmt, ...) override;

private:
    const unsigned char* bytes() const;
    int size() const;
    int remaining() const { return size() - position_; }
    // Reads size bytes as one value; 0 and at_end when fewer remain.
    std::uint64_t read_value(int size);

    unsigned char external_;
    unsigned char at_end_ = 0;
    gen::array<unsigned char> own_buffer_;
    const unsigned char* external_data_ = nullptr;
    int external_size_ = 0;
    int position_ = 0;
};
