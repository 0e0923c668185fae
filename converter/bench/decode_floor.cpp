// The floor of the batch benchmark: decodes every JPEG and PNG named on the command line
// in one process, as fast as the decoders go, and throws the pixels away.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

bool decode_jpeg(std::FILE* file, std::vector<unsigned char>& row) {
    // libjpeg errors go to the handler from jpeg_std_error, whose fatal path ends the process, so
    // this function always returns true.
    jpeg_decompress_struct decoder;
    jpeg_error_mgr errors;
    decoder.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decoder);
    jpeg_stdio_src(&decoder, file);
    jpeg_read_header(&decoder, TRUE);
    jpeg_start_decompress(&decoder);
    // One row buffer of width times components is reused for every scanline and every file.
    row.resize(static_cast<std::size_t>(decoder.output_width) * decoder.output_components);
    JSAMPROW rows[1] = {row.data()};
    while (decoder.output_scanline < decoder.output_height) jpeg_read_scanlines(&decoder, rows, 1);
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return true;
}

bool decode_png(std::FILE* file, std::vector<unsigned char>& row) {
    png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(reader);
    // libpng jumps back here on an error; the structs are freed and the file counts as failed.
    if (setjmp(png_jmpbuf(reader))) {
        png_destroy_read_struct(&reader, &info, nullptr);
        return false;
    }
    png_init_io(reader, file);
    png_read_info(reader, info);
    // Expanding to 8-bit channels and stripping 16-bit samples keeps each row at 8 bits per
    // channel.
    png_set_expand(reader);
    png_set_strip_16(reader);
    // An interlaced image reads every row once per pass; a plain image has one pass.
    const int passes = png_set_interlace_handling(reader);
    png_read_update_info(reader, info);
    row.resize(png_get_rowbytes(reader, info));
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < png_get_image_height(reader, info); ++y) png_read_row(reader, row.data(), nullptr);
    }
    png_read_end(reader, nullptr);
    png_destroy_read_struct(&reader, &info, nullptr);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<unsigned char> row;
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        std::FILE* file = std::fopen(argv[i], "rb");
        if (file == nullptr) {
            ++failed;
            continue;
        }
        unsigned char signature[8] = {};
        // The file is rewound after the signature peek so the decoder reads from the start. A file
        // shorter than 8 bytes is tried as JPEG.
        const std::size_t read = std::fread(signature, 1, sizeof signature, file);
        std::rewind(file);
        const bool png = read == 8 && png_sig_cmp(signature, 0, 8) == 0;
        if (!(png ? decode_png(file, row) : decode_jpeg(file, row))) ++failed;
        std::fclose(file);
    }
    // Exits with 1 when any file could not be opened or decoded.
    return failed == 0 ? 0 : 1;
}
