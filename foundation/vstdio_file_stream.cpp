/*
 * Wraps a C FILE that the object owns: Open closes any earlier file before opening through the
 * host layer, and Close or the destructor releases it. Every method checks file_ first, so a
 * stream that is not open answers with a fixed failure value. Integer reads and writes pass
 * through an 8-byte scratch array and the base decode/encode, so big_endian sets the byte order
 * both ways. The remaining operations go straight to the matching stdio call.
 */
#include "foundation/vstdio_file_stream.h"

#include <climits>
#include <cstdarg>

#include "host/host.h"

VStdioFileStream::~VStdioFileStream() {
    if (file_ != nullptr) std::fclose(file_);
}

bool VStdioFileStream::Open(const char* path, const char* mode) {
    // Closing first means a failed Open leaves the stream not open, rather than still on the
    // previous file.
    Close();
    if (path == nullptr || mode == nullptr) return false;
    file_ = host::open_file(path, mode);
    return file_ != nullptr;
}

bool VStdioFileStream::Close() {
    if (file_ == nullptr) return false;
    const bool closed = std::fclose(file_) == 0;
    // Cleared even when fclose fails, because stdio detaches the stream from the FILE either way.
    file_ = nullptr;
    return closed;
}

bool VStdioFileStream::Seek(int offset, int origin) {
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (file_ == nullptr || origin < 0 || origin > 2) return false;
    return std::fseek(file_, offset, kWhence[origin]) == 0;
}

bool VStdioFileStream::IsEof() const { return file_ == nullptr || std::feof(file_) != 0; }

bool VStdioFileStream::IsNotOpen() const { return file_ == nullptr; }

bool VStdioFileStream::HasError() const { return file_ != nullptr && std::ferror(file_) != 0; }

int VStdioFileStream::Tell() const {
    if (file_ == nullptr) return -1;
    const long position = std::ftell(file_);
    // A position beyond INT_MAX comes out as -1, the same value ftell returns on failure.
    return position > INT_MAX ? -1 : static_cast<int>(position);
}

int VStdioFileStream::Length() const {
    if (file_ == nullptr) return -1;
    const std::int64_t length = host::file_length(file_);
    // Clamped, not failed: a file larger than INT_MAX bytes reports INT_MAX.
    return length > INT_MAX ? INT_MAX : static_cast<int>(length);
}

int VStdioFileStream::ModTime() const {
    return file_ == nullptr ? 0 : static_cast<int>(host::file_mod_time(file_));
}

int VStdioFileStream::GetByte() { return file_ == nullptr ? EOF : std::fgetc(file_); }

// Bytes missing at the end of the file read as zeros.
std::uint64_t VStdioFileStream::read_value(int size) {
    // Zero-filled so that bytes a short fread does not supply read as 0. With only 01 02 left, a
    // little-endian GetDword gives 0x0201, and a big-endian one gives 0x01020000.
    unsigned char bytes[8] = {};
    if (file_ != nullptr) std::fread(bytes, 1, static_cast<std::size_t>(size), file_);
    return decode(bytes, size);
}

std::uint16_t VStdioFileStream::GetWord() { return static_cast<std::uint16_t>(read_value(2)); }

std::uint32_t VStdioFileStream::GetDword() { return static_cast<std::uint32_t>(read_value(4)); }

std::uint64_t VStdioFileStream::GetQword() { return read_value(8); }

int VStdioFileStream::Read(void* buffer, int size, int count) {
    if (file_ == nullptr || buffer == nullptr || size <= 0 || count <= 0) return 0;
    // fread counts only whole items, so a partial last item is consumed but not counted.
    return static_cast<int>(std::fread(buffer, static_cast<std::size_t>(size),
                                       static_cast<std::size_t>(count), file_));
}

char* VStdioFileStream::GetLine(char* buffer, int n) {
    if (file_ == nullptr || buffer == nullptr || n <= 0) return nullptr;
    return std::fgets(buffer, n, file_);
}

int VStdioFileStream::PutByte(int c) { return file_ == nullptr ? EOF : std::fputc(c, file_); }

int VStdioFileStream::write_value(std::uint64_t value, int size) {
    if (file_ == nullptr) return 0;
    unsigned char bytes[8];
    encode(value, bytes, size);
    // The count is in bytes, so a complete PutDword returns 4 and a short write returns less.
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(size), file_));
}

int VStdioFileStream::PutWord(std::uint16_t value) { return write_value(value, 2); }

int VStdioFileStream::PutDword(std::uint32_t value) { return write_value(value, 4); }

int VStdioFileStream::PutQword(std::uint64_t value) { return write_value(value, 8); }

int VStdioFileStream::Write(const void* data, int size, int count) {
    if (file_ == nullptr || data == nullptr || size <= 0 || count <= 0) return 0;
    return static_cast<int>(std::fwrite(data, static_cast<std::size_t>(size),
                                        static_cast<std::size_t>(count), file_));
}

int VStdioFileStream::PutString(const char* text) {
    if (file_ == nullptr || text == nullptr) return EOF;
    return std::fputs(text, file_);
}

int VStdioFileStream::Printf(const char* fmt, ...) {
    if (file_ == nullptr || fmt == nullptr) return -1;
    std::va_list args;
    va_start(args, fmt);
    const int written = std::vfprintf(file_, fmt, args);
    va_end(args);
    return written;
}
