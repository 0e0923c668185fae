/*
 * Loads BMP pictures into a reused LoadedBitmap record. It reads the 14-byte file header and
 * checks the type, then reads the 40-byte info header. Pixels always come from the end of the
 * file, never from the header's pixel offset: 8- and 16-bit pictures take the last 32768 bytes as
 * they are, and 24-bit pictures are repacked to 16-bit 5-6-5. The rows are then reversed in place
 * so that the top row comes first. Each failure logs a line, sets `failure` and frees the pixel
 * buffer.
 */
#include "game/bitmap.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "game/debug_log.h"
#include "host/host.h"

namespace {

constexpr int FILE_HEADER_BYTES = 14;
constexpr int INFO_HEADER_BYTES = 40;
// Written as image_size of every converted 24-bit picture, whatever its real dimensions.
constexpr std::uint32_t WHOLE_24_BIT_FILE = 49206;

// Little-endian: the bytes 0x42 0x4D give 0x4D42, BITMAP_TYPE.
std::uint16_t get16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t get32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The fields sit at offsets 0, 2, 6, 8 and 10. Fewer than 14 bytes in the file gives false.
bool read_file_header(std::FILE* file, BitmapFileHeader& header)
{
    std::uint8_t bytes[FILE_HEADER_BYTES];
    if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes)
        return false;
    header = {get16(bytes), get32(bytes + 2), get16(bytes + 6), get16(bytes + 8),
              get32(bytes + 10)};
    return true;
}

// A short header leaves zeros in the fields it does not reach.
void read_info_header(std::FILE* file, BitmapInfoHeader& header)
{
    std::uint8_t bytes[INFO_HEADER_BYTES] = {};
    // Any short read zeroes every field, not only the missing ones. bits_per_pixel then reads 0,
    // and load_bitmap fails with its "not 8, 16 or 24" reason.
    if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes)
        std::fill(std::begin(bytes), std::end(bytes), 0);
    header = {get32(bytes),
              static_cast<std::int32_t>(get32(bytes + 4)),
              static_cast<std::int32_t>(get32(bytes + 8)),
              get16(bytes + 12),
              get16(bytes + 14),
              get32(bytes + 16),
              get32(bytes + 20),
              static_cast<std::int32_t>(get32(bytes + 24)),
              static_cast<std::int32_t>(get32(bytes + 28)),
              get32(bytes + 32),
              get32(bytes + 36)};
}

void log_line(const char* line)
{
    // Flushed per line, so the log keeps everything written so far even if the game stops
    // afterwards.
    debug_log("%s", line);
    debug_log_flush();
}

// Reads the last `bytes` bytes of the file into `out`.
bool read_file_tail(std::FILE* file, std::uint8_t* out, std::int64_t bytes)
{
    // Seeks to length minus `bytes`: a 40000-byte file read for 32768 bytes starts at 7232. Fails
    // on a non-positive count or a file shorter than the count.
    const std::int64_t length = host::file_length(file);
    return bytes > 0 && length >= bytes &&
           std::fseek(file, static_cast<long>(length - bytes), SEEK_SET) == 0 &&
           std::fread(out, 1, bytes, file) == static_cast<std::size_t>(bytes);
}

// 8- and 16-bit pictures: the last 32768 bytes, whatever the header says.
bool read_raw_pixels(std::FILE* file, LoadedBitmap& bitmap)
{
    // nothrow turns a failed allocation into a null pointer, which is reported as a failure
    // instead of an exception.
    bitmap.pixels.reset(new (std::nothrow) std::uint8_t[BITMAP_PIXEL_BYTES]);
    if (!bitmap.pixels) {
        log_line("area not malloced\n");
        bitmap.failure = "out of memory";
        return false;
    }
    if (!read_file_tail(file, bitmap.pixels.get(), BITMAP_PIXEL_BYTES)) {
        log_line("pixel data could not be read in Load Bitmap\n");
        bitmap.failure = "too short for the 32768 bytes of pixels the game reads";
        return false;
    }
    bitmap.pixel_bytes = BITMAP_PIXEL_BYTES;
    return true;
}

// 24-bit pictures: the padded rows at the end of the file, packed to 5-6-5 in the
// file's row order, so that the row reversal puts the top row first.
bool read_24_bit_pixels(std::FILE* file, LoadedBitmap& bitmap)
{
    log_line("\n4converting 24 bit image...");
    BitmapInfoHeader& info = bitmap.info_header;
    // Overwriting the depth with 16 makes turn_rows_over step in 2-byte pixels over the converted
    // buffer.
    info.image_size = WHOLE_24_BIT_FILE;
    info.bits_per_pixel = 16;
    const std::int64_t width = info.width;
    const std::int64_t height = info.height;
    // BMP rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded to 16. A
    // height of 0 or less is rejected below, so top-down pictures fail here.
    const std::int64_t stride = (width * 3 + 3) / 4 * 4;
    // Divided, not multiplied: width and height of a damaged header overflow a product.
    if (width <= 0 || height <= 0 || stride > host::file_length(file) / height) {
        bitmap.failure = "its 24-bit rows do not fit in the file";
        return false;
    }
    std::unique_ptr<std::uint8_t[]> source(new (std::nothrow) std::uint8_t[stride * height]);
    // Unlike the 8- and 16-bit path, this buffer is sized to the picture, not to 32768 bytes.
    bitmap.pixels.reset(new (std::nothrow) std::uint8_t[width * height * 2]);
    if (!source || !bitmap.pixels) {
        bitmap.failure = "out of memory";
        return false;
    }
    if (!read_file_tail(file, source.get(), stride * height)) {
        bitmap.failure = "its 24-bit rows could not be read";
        return false;
    }
    std::uint8_t* out = bitmap.pixels.get();
    for (std::int64_t row = 0; row < height; ++row) {
        // Starting each row at row * stride skips the padding bytes at the end of the previous
        // row.
        const std::uint8_t* pixel = source.get() + row * stride;
        for (std::int64_t x = 0; x < width; ++x, pixel += 3, out += 2) {
            const unsigned blue = pixel[0], green = pixel[1], red = pixel[2];
            // Keeps the top 5 bits of red, 6 of green and 5 of blue. White (255, 255, 255) gives
            // 31<<11 | 63<<5 | 31 = 0xFFFF, which is stored low byte first.
            const unsigned value = (red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3);
            out[0] = static_cast<std::uint8_t>(value);
            out[1] = static_cast<std::uint8_t>(value >> 8);
        }
    }
    bitmap.pixel_bytes = static_cast<std::size_t>(width * height * 2);
    return true;
}

// Reverses the row order in place; false when the rows do not fit the buffer.
bool turn_rows_over(LoadedBitmap& bitmap)
{
    const BitmapInfoHeader& info = bitmap.info_header;
    // For a 16-bit picture 128 wide, each row is 256 bytes. A zero row size or row count means
    // there is nothing to reverse, which counts as success.
    const std::int64_t row_bytes = static_cast<std::int64_t>(info.bits_per_pixel / 8) * info.width;
    const std::int64_t rows = info.height;
    if (row_bytes <= 0 || rows <= 0)
        return true;
    // Checked by division, as in the 24-bit reader. An 8-bit picture 256 wide and 200 high fails,
    // because 256 > 32768 / 200 = 163.
    if (row_bytes > static_cast<std::int64_t>(bitmap.pixel_bytes) / rows)
        return false;
    std::uint8_t* top = bitmap.pixels.get();
    std::uint8_t* bottom = top + (rows - 1) * row_bytes;
    // Swaps rows from both ends toward the middle. On an odd row count the middle row stays in
    // place.
    for (; top < bottom; top += row_bytes, bottom -= row_bytes)
        std::swap_ranges(top, top + row_bytes, bottom);
    return true;
}

}  // namespace

int load_bitmap(LoadedBitmap* bitmap, const char* path)
{
    // Null arguments return 0 and leave `failure` as it was.
    if (!bitmap || !path)
        return 0;
    bitmap->failure = nullptr;
    std::FILE* file = host::open_file(path, "rb");
    if (!file) {
        log_line("File could not be opened in Load Bitmap\n");
        bitmap->failure = "the file could not be opened";
        return 0;
    }
    if (!read_file_header(file, bitmap->file_header) ||
        bitmap->file_header.type != BITMAP_TYPE) {
        std::fclose(file);
        log_line("not a bitmap\n");
        bitmap->failure = "not a BMP file";
        return 0;
    }
    log_line("\nloading bitmaps.......\n");
    read_info_header(file, bitmap->info_header);
    BitmapInfoHeader& info = bitmap->info_header;
    // Every picture reports 32768 bytes until the 24-bit reader replaces the value. The buffer of
    // the record's previous picture is freed next, before any new pixels are read.
    info.image_size = BITMAP_PIXEL_BYTES;

    // Only 8-, 16- and 24-bit pictures have pixels read; any other depth loads none.
    unload_bitmap(bitmap);
    const int depth = info.bits_per_pixel;
    const bool has_pixels = depth == 8 || depth == 16 || depth == 24;
    // The readers run only for a supported depth. Any other depth reads no pixels and leaves no
    // buffer.
    const bool read = has_pixels && (depth == 24 ? read_24_bit_pixels(file, *bitmap)
                                                 : read_raw_pixels(file, *bitmap));
    std::fclose(file);
    if (has_pixels && !read) {
        // Frees whatever a failed read had allocated, so a failure never leaves pixels behind.
        unload_bitmap(bitmap);
        return 0;
    }

    // Logged before the depth check, so the log shows the header even of a picture that is
    // rejected.
    debug_log("\nfilename:%s \nsize=%d \nwidth=%d \nheight=%d \nbitsperpixel=%d \ncolors=%d "
              "\nimpcolors=%d",
              path, static_cast<int>(info.image_size), info.width, info.height,
              info.bits_per_pixel, static_cast<int>(info.colours_used),
              static_cast<int>(info.important_colours));
    debug_log_flush();

    if (!has_pixels) {
        bitmap->failure = "not 8, 16 or 24 bits per pixel";
        return 0;
    }
    if (!turn_rows_over(*bitmap)) {
        log_line("\npicture too large for Load Bitmap\n");
        bitmap->failure = "too large for the 32768 bytes of pixels the game reads";
        unload_bitmap(bitmap);
        return 0;
    }
    return 1;
}

// Can be called on a record with no buffer. It returns 0 only for a null record.
int unload_bitmap(LoadedBitmap* bitmap)
{
    if (!bitmap)
        return 0;
    bitmap->pixels.reset();
    bitmap->pixel_bytes = 0;
    return 1;
}
