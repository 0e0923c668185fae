// A stream over a C FILE. Open takes a Windows-form path, mapped by the host layer.
// Every operation on a stream that is not open fails quietly (-1, 0 or null).
#pragma once

#include <cstdio>

#include "foundation/vstream.h"

class VStdioFileStream : public VStream {
public:
    VStdioFileStream() = default;
    // Takes over an opened file; the destructor closes it.
    explicit VStdioFileStream(std::FILE* opened) : file_(opened) {}
    VStdioFileStream(const VStdioFileStream&) = delete;
    VStdioFileStream& operator=(const VStdioFileStream&) = delete;
    ~VStdioFileStream() override;

    bool Open(const char* path, const char* mode) override;
    // Closes the file; false when it was not open or the close failed (unwritten data).
    bool Close();

    bool Seek(int offset, int origin) override;
    bool IsEof() const override;
    bool IsNotOpen() const override;
    bool HasError() const override;
    int Tell() const override;
    int Length() const override;
    int ModTime() const override;

    int GetByte() override;
    std::uint16_t GetWord() override;
    std::uint32_t GetDword() override;
    std::uint64_t GetQword() override;
    int Read(void* buffer, int size, int count) override;
    char* GetLine(char* buffer, int n) override;

    // The Put operations return the number of bytes written (PutByte: the byte, or -1).
    int PutByte(int c) override;
    int PutWord(std::uint16_t value) override;
    int PutDword(std::uint32_t value) override;
    int PutQword(std::uint64_t value) override;
    int Write(const void* data, int size, int count) override;
    int PutString(const char* text) override;
    [[gnu::format(printf, 2, 3)]] int Printf(const char* fmt, ...) override;

private:
    std::uint64_t read_value(int size);
    int write_value(std::uint64_t value, int size);

    std::FILE* file_ = nullptr;
};
