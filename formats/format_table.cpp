#include "formats/format_table.h"

#include <array>

namespace glib {
namespace {

using namespace std::string_view_literals;

// Patterns with zero bytes carry their length; the others are texts (length -1).
constexpr std::array<BuiltInFormat, 45> kBuiltInFormats{{
    {0x00000002, "qbmp", "bmp\ndib\nrle", "|BMP - Windows Bitmap|*.bmp;*.dib",
     2, "BM"sv, -1, false},
    {0x1000001F, "qbmp", "clp", "|CLP - Windows Clipboard File|*.clp",
     2, "P\xC3"sv, -1, false},
    {0x70000001, "qflm", "qflm", "|FLM - Qorvex Film|*.qflm",
     4, "Qx60"sv, -1, false},
    {0x30000003, "qgif", "gif", "|GIF - Compuserve GIF|*.gif",
     6, "GIF8{7,9}a"sv, -1, false},
    {0x00000004, "qjpg", "jpg\njpeg\njpe\njfif\nthm", "|JPG - JPEG File Format|*.jpg;*.jpeg",
     3, "\xFF\xD8\xFF"sv, -1, false},
    {0x30000005, "qani", "ani", "|ANI - Windows Cursor|*.ani",
     12, "RIFF????ACON"sv, -1, false},
    {0x20000007, "qani", "cur", "|CUR - Windows Cursor|*.cur",
     9, "\0\0\x02\0~\0?~\0~\0{\0,\x02,\x10}"sv, 18, false},
    {0x20000006, "qani", "ico", "|ICO - Windows Icon|*.ico",
     9, "\0\0\x01\0~\0?~\0~\0{\0,\x02,\x04,\x10,\xFF}"sv, 22, false},
    {0x00000008, "qpcx", "pcx\npcc", "|PCX - ZSoft Paintbrush|*.pcx",
     4, "\x0A{\x02,\x03,\x05}\x01{\x01,\x02,\x04,\x08}"sv, -1, false},
    {0x10000009, "qpcx", "dcx", "|DCX - Multipage PCX|*.dcx",
     4, "\xB1h\xDE:"sv, -1, false},
    {0x0000000A, "qppm", "pbm", "|PBM - Portable Bitmap|*.pbm",
     2, "P{1,4}"sv, -1, false},
    {0x0000000B, "qppm", "pgm", "|PGM - Portable Graymap|*.pgm",
     2, "P{2,5}"sv, -1, false},
    {0x0000000C, "qppm", "ppm", "|PPM - Portable Pixelmap|*.ppm",
     2, "P{3,6}"sv, -1, false},
    {0x20000023, "qppm", "raw", "|RAW - Raw pixel format|*.raw",
     0, ""sv, 0, true},
    {0x3000000E, "qtif", "tif\ntiff", "|TIF - Tagged Image File Format|*.tif;*.tiff",
     4, "{II\\*\0,MM\0\\*}"sv, 13, false},
    {0x20000010, "qpng", "png", "|PNG - Portable Network Graphic|*.png",
     8, "\x89PNG\x0D\x0A\x1A\x0A"sv, -1, false},
    {0x3000001D, "qmng", "mng", "|MNG - Multiple Network Graphic|*.mng",
     8, "\x8AMNG\x0D\x0A\x1A\x0A"sv, -1, false},
    {0x3000001E, "qmng", "jng", "|JNG - JPEG Network Graphic|*.jng",
     8, "\x8BJNG\x0D\x0A\x1A\x0A"sv, -1, false},
    {0x00000011, "qfpx", "fpx", "|FPX - FlashPix|*.fpx",
     8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, -1, true},
    {0x20000022, "qjp2", "jp2\njpc\nj2k\njpx\nj2c", "|JP2 - JPEG 2000|*.jp2;*.jpc;*.j2k;*.jpx;*.j2c",
     12, "{\xFFO*10?,\0\0\0\x0CjP  \x0D\x0A\x87\x0A}"sv, 21, false},
    {0x0000000F, "qpcd", "pcd", "|PCD - Kodak Photo CD|*.pcd",
     2055, "*32\xFF*2016?PCD_IPI"sv, -1, false},
    {0x00000019, "qpsd", "psd\npdd", "|PSD - Adobe Photoshop|*.psd;*.pdd",
     4, "8BPS"sv, -1, false},
    {0x2000001A, "qpsp", "psp", "|PSP - Paint Shop Pro|*.psp",
     32, "Paint Shop Pro Image File\x0A\x1A\0\0\0\0\0"sv, 32, false},
    {0x80001001, "qwmf", "wmf", "|WMF - Windows Metafile|*.wmf",
     22, "{\0,\x01}\0\x09\0*16?*2\0"sv, 15, false},
    {0x80001002, "qwmf", "apm", "|APM - Aldus Metafile|*.apm",
     6, "\xD7\xCD\xC6\x9A*2\0"sv, 7, false},
    {0x80001003, "qwmf", "emf", "|EMF - Enhanced Metafile|*.emf",
     60, "\x01*3\0*36? EMF*14?\0\0"sv, 18, false},
    {0x80001008, "qeps", "eps\nepi\nps\nai", "|EPS - Adobe Encapsulated Post Script|*.eps;*.epi;*.ps;*.ai",
     4, "{%!PS,\xC5\xD0\xD3\xC6}"sv, 11, false},
    {0x80001005, "qwpg", "wpg", "|WPG - WordPerfect Graphics|*.wpg",
     4, "\xFFWPC"sv, -1, false},
    {0x3000001B, "qswf", "swf", "|SWF - Macromedia flash|*.swf",
     3, "FWS"sv, -1, false},
    {0x00000024, "qjbg", "jbg\njbig", "|JBG - Joint Bi-level Image experts Group|*.jbg",
     0, ""sv, 0, true},
    {0x2000000D, "qtga", "tga\nvst\nvda\nicb\ntpic", "|TGA - Truevision Targa|*.tga",
     17, "?{\0,\x01}{\0,\x01,\x02,\x03,\x09,\x0A,\x0B}*4?{\0,\x08,\x0F,\x10,\x18,\x20}"
         "*8?{\x08,\x0F,\x10,\x18,\x20}"sv, 51, false},
    {0x00000013, "qimg", "img\ngem", "|IMG - GEM Bit image|*.img;*.gem",
     2, "\0\x01"sv, 2, true},
    {0x00000014, "qimg", "iff\nlbm", "|IFF - Amiga Interchange File Format|*.iff;*.lbm",
     4, "FORM"sv, -1, false},
    {0x00000015, "qimg", "ras\nsun", "|SUN - SUN Raster File|*.ras;*.sun",
     4, "Y\xA6j\x95"sv, -1, false},
    {0x00000016, "qimg", "sgi\nrgb", "|SGI - Silicon Graphics Image|*.sgi;*.rgb",
     2, "\x01\xDA"sv, -1, false},
    {0x00000017, "qimg", "xbm", "|X11 bitmap|*.xbm",
     7, "\\#define"sv, -1, false},
    {0x00000018, "qimg", "xpm", "|X11 pixmap|*.xpm",
     9, "/\\* XPM \\*/"sv, -1, false},
    {0x0000001C, "qimg", "rle", "|RLE - Utah Raster|*.rle",
     2, "R\xCC"sv, -1, false},
    // Matches any data: every file no earlier entry claims ends here and, the entry
    // being weak, is then placed by its extension.
    {0x00000020, "qimg", "cut", "|CUT - Dr. Halo|*.cut",
     2, "*9"sv, 2, true},
    {0x00000012, "qwbm", "wbmp\nwbm", "|WBMP - Wireless Mono Bitmap|*.wbmp;*.wbm",
     0, ""sv, 0, true},
    {0x00000021, "qwbm", "otb\ngsm", "|OTB - Nokia Logo Bitmap|*.otb;*.gsm",
     0, ""sv, 0, true},
    {0x80001004, "qpct", "pict\npic\npct", "|PCT - Macintosh picture|*.pict;*.pic;*.pct",
     520, "*518?{~\0?,?~\0}"sv, 14, true},
    {0x80001006, "qdxf", "dxf", "|DXF - Drawing Interchange Format|*.dxf",
     25, "  0\x0D\x0ASECTION\x0D\x0A  2\x0D\x0AHEADER"sv, -1, false},
    {0x80001007, "qhpg", "hpg\nhpgl", "|HGPL - HP Graphic Language|*.hpg;*.hpgl",
     0, ""sv, 0, true},
    {0x90001009, "qpdf", "pdf", "|PDF - Portable Document Format|*.pdf",
     4, "%PDF"sv, -1, false},
}};

constexpr std::array<std::string_view, 27> kFormatLibraries{
    "qbmp", "qflm", "qgif", "qjpg", "qani", "qpcx", "qppm", "qtif", "qpng",
    "qmng", "qfpx", "qjp2", "qpcd", "qpsd", "qpsp", "qwmf", "qeps", "qwpg",
    "qswf", "qjbg", "qtga", "qimg", "qwbm", "qpct", "qdxf", "qhpg", "qpdf",
};

}  // namespace

std::span<const BuiltInFormat> BuiltInFormatTable() { return kBuiltInFormats; }

std::span<const std::string_view> FormatLibraryList() { return kFormatLibraries; }

}  // namespace glib
