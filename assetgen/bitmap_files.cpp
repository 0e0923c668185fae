/*
 * Builds BMP, icon and PNG files as byte vectors in memory and writes nothing to disk. The BMP and
 * icon encoders share padded_row_bytes, file_header and info_header, which emit their fields
 * through ByteWriter in little-endian order, and they store pixel rows bottom row first. png_file
 * instead passes top-first rows to libpng, whose write callback appends to a vector. Every colour
 * channel becomes a byte through to_byte, which clamps to 0..1 and rounds to nearest.
 */
#include "assetgen/bitmap_files.h"

#include <png.h>

#include <stdexcept>

#include "assetgen/byte_writer.h"

namespace assetgen {

namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch
constexpr std::uint32_t kBitFields = 3;

// BMP rows are padded to a multiple of four bytes by rounding the row's bits up to whole 32-bit
// words. For example, width 3 at 24 bits gives (72 + 31) / 32 = 3 words, so 12 bytes, of which 9
// hold pixels.
int padded_row_bytes(int width, int bits_per_pixel) {
  return (width * bits_per_pixel + 31) / 32 * 4;
}

// The 14-byte file header holds "BM", the total file size, a zero reserved word and the byte
// offset at which the pixels begin.
void file_header(ByteWriter& out, std::uint32_t file_size, std::uint32_t pixel_offset) {
  out.tag("BM");
  out.u32(file_size);
  out.u32(0);
  out.u32(pixel_offset);
}

// The 40-byte info header. A positive height marks the rows as stored bottom row first.
// Compression 0 means plain pixels, and kBitFields means colour masks follow the header.
void info_header(ByteWriter& out, int width, int height, int bits_per_pixel,
                 std::uint32_t compression, std::uint32_t image_size, std::uint32_t colours) {
  out.u32(kInfoHeaderBytes);
  out.u32(static_cast<std::uint32_t>(width));
  out.u32(static_cast<std::uint32_t>(height));
  out.u16(1);
  out.u16(static_cast<std::uint16_t>(bits_per_pixel));
  out.u32(compression);
  out.u32(image_size);
  out.u32(kPixelsPerMetre);
  out.u32(kPixelsPerMetre);
  out.u32(colours);
  out.u32(0);
}

// Rounds to nearest: 0.5 gives 0.5 * 255 + 0.5 = 128.
std::uint8_t to_byte(float channel) {
  return static_cast<std::uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

std::vector<std::uint8_t> display_bmp(const std::vector<std::uint16_t>& top_first_pixels,
                                      int width, int height) {
  const int row_bytes = padded_row_bytes(width, 16);
  const std::uint32_t image_size = row_bytes * height;
  // The extra 12 bytes are the three 4-byte colour masks written after the info header.
  const std::uint32_t offset = kFileHeaderBytes + kInfoHeaderBytes + 12;
  ByteWriter out;
  file_header(out, offset + image_size, offset);
  info_header(out, width, height, 16, kBitFields, image_size, 0);
  // The red, green and blue masks of the 5-6-5 layout, in that order.
  out.u32(0xF800);
  out.u32(0x07E0);
  out.u32(0x001F);
  // With width 128, each row is exactly 256 bytes, so no padding is written and the pixels fill
  // the end of the file.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) out.u16(top_first_pixels[y * width + x]);
    for (int pad = width * 2; pad < row_bytes; ++pad) out.u8(0);
  }
  return out.take();
}

// Writes a 256-entry grey palette, then file_tail's 32768 bytes. The loader's cut of the file's
// last 32768 bytes therefore lands on exactly those bytes, which is why the file size counts
// kLoaderBytes.
std::vector<std::uint8_t> sheet_bmp(const FrameSheet& sheet) {
  constexpr std::uint32_t kPaletteBytes = 256 * 4;
  const std::uint32_t offset = kFileHeaderBytes + kInfoHeaderBytes + kPaletteBytes;
  ByteWriter out;
  file_header(out, offset + kLoaderBytes, offset);
  info_header(out, sheet.width(), sheet.height(), 8, 0,
              static_cast<std::uint32_t>(sheet.width() * sheet.height()), 256);
  // Each palette entry is blue, green and red, then a zero byte.
  for (int grey = 0; grey < 256; ++grey) {
    out.u8(static_cast<std::uint8_t>(grey));
    out.u8(static_cast<std::uint8_t>(grey));
    out.u8(static_cast<std::uint8_t>(grey));
    out.u8(0);
  }
  out.append(sheet.file_tail());
  return out.take();
}

// Stores no alpha. Each channel is multiplied by alpha, which composites the canvas over black,
// and is written in blue, green, red order.
std::vector<std::uint8_t> true_colour_bmp(const Canvas& canvas) {
  const int row_bytes = padded_row_bytes(canvas.width(), 24);
  const std::uint32_t image_size = row_bytes * canvas.height();
  const std::uint32_t offset = kFileHeaderBytes + kInfoHeaderBytes;
  ByteWriter out;
  file_header(out, offset + image_size, offset);
  info_header(out, canvas.width(), canvas.height(), 24, 0, image_size, 0);
  for (int y = canvas.height() - 1; y >= 0; --y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const Colour& c = canvas.at(x, y);
      out.u8(to_byte(c.b * c.a));
      out.u8(to_byte(c.g * c.a));
      out.u8(to_byte(c.r * c.a));
    }
    for (int pad = canvas.width() * 3; pad < row_bytes; ++pad) out.u8(0);
  }
  return out.take();
}

// Each entry is an info header without a file header, then bottom-first 32-bit BGRA rows, which
// need no padding, then a 1-bit mask. A mask bit is set where alpha is below 0.5, with the
// leftmost pixel in the high bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
std::vector<std::uint8_t> icon_file(const std::vector<Canvas>& images) {
  std::vector<std::vector<std::uint8_t>> entries;
  for (const Canvas& image : images) {
    const int w = image.width(), h = image.height();
    const int mask_row_bytes = padded_row_bytes(w, 1);
    ByteWriter entry;
    // The icon's bitmap header counts the colour image and the mask: twice the height.
    info_header(entry, w, h * 2, 32, 0, static_cast<std::uint32_t>((w * 4 + mask_row_bytes) * h),
                0);
    for (int y = h - 1; y >= 0; --y) {
      for (int x = 0; x < w; ++x) {
        const Colour& c = image.at(x, y);
        entry.u8(to_byte(c.b));
        entry.u8(to_byte(c.g));
        entry.u8(to_byte(c.r));
        entry.u8(to_byte(c.a));
      }
    }
    for (int y = h - 1; y >= 0; --y) {
      std::vector<std::uint8_t> row(mask_row_bytes);
      for (int x = 0; x < w; ++x) {
        if (image.at(x, y).a < 0.5f) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
      entry.append(row);
    }
    entries.push_back(entry.take());
  }

  // The directory is a reserved 0, type 1 and the image count, then one 16-byte record per image.
  // Width and height are stored modulo 256, so 256 is written as 0. Data offsets start after 6 +
  // 16 * count bytes and grow by each entry's size; with two images, the first starts at byte 38.
  ByteWriter out;
  out.u16(0);
  out.u16(1);
  out.u16(static_cast<std::uint16_t>(images.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    out.u8(static_cast<std::uint8_t>(images[i].width() % 256));
    out.u8(static_cast<std::uint8_t>(images[i].height() % 256));
    out.u8(0);
    out.u8(0);
    out.u16(1);
    out.u16(32);
    out.u32(static_cast<std::uint32_t>(entries[i].size()));
    out.u32(offset);
    offset += static_cast<std::uint32_t>(entries[i].size());
  }
  for (const auto& entry : entries) out.append(entry);
  return out.take();
}


// Each row is repacked into one reused buffer as straight (not premultiplied) RGBA bytes, top row
// first, and the callback appends libpng's output to bytes.
std::vector<std::uint8_t> png_file(const Canvas& canvas) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // Covers failure of either create call, since info stays null when png is null.
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("libpng cannot start a picture");
  }
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(canvas.width()) * 4);
  // libpng reports a later error by jumping back here with a nonzero result. The structs are then
  // freed and the failure becomes an exception.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng cannot write a picture");
  }
  png_set_write_fn(
      png, &bytes,
      [](png_structp writer, png_bytep data, png_size_t length) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(writer));
        out->insert(out->end(), data, data + length);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()), static_cast<png_uint_32>(canvas.height()), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const Colour& c = canvas.at(x, y);
      row[x * 4 + 0] = to_byte(c.r);
      row[x * 4 + 1] = to_byte(c.g);
      row[x * 4 + 2] = to_byte(c.b);
      row[x * 4 + 3] = to_byte(c.a);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

}  // namespace assetgen
