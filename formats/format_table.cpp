/*
 * Holds the converter's built-in format table, 45 rows in detection order, and the 27 format
 * library names, and hands both out as spans over static storage that stay valid for the whole
 * run. MakeFormatEntry turns one row into a table entry through whatever entry maker the caller
 * passes. RegisterLibraryFormats builds on it to append every row a named library serves, so a
 * library's GetFilterInfo and the manager's built-in table path produce identical entries in
 * identical order.
 */
#include "formats/format_table.h"

#include <array>

#include "formats/format_ids.h"

namespace glib {
namespace {

using namespace std::string_view_literals;

// Patterns with zero bytes carry their length; the others are texts (length -1).
constexpr std::array<BuiltInFormat, 45> kBuiltInFormats{{
    {format_id::kBmp, "qbmp", "bmp\ndib\nrle", "|BMP - Windows Bitmap|*.bmp;*.dib",
     2, "BM"sv, -1, false},
    {format_id::kClipboard, "qbmp", "clp", "|CLP - Windows Clipboard File|*.clp",
     2, "P\xC3"sv, -1, false},
    {format_id::kFilm, "qflm", "qflm", "|FLM - Qorvex Film|*.qflm",
     4, "Qx60"sv, -1, false},
    {format_id::kGif, "qgif", "gif", "|GIF - Compuserve GIF|*.gif",
     6, "GIF8{7,9}a"sv, -1, false},
    {format_id::kJpeg, "qjpg", "jpg\njpeg\njpe\njfif\nthm", "|JPG - JPEG File Format|*.jpg;*.jpeg",
     3, "\xFF\xD8\xFF"sv, -1, false},
    {format_id::kAnimatedCursor, "qani", "ani", "|ANI - Windows Cursor|*.ani",
     12, "RIFF????ACON"sv, -1, false},
    {format_id::kCursor, "qani", "cur", "|CUR - Windows Cursor|*.cur",
     9, "\0\0\x02\0~\0?~\0~\0{\0,\x02,\x10}"sv, 18, false},
    {format_id::kIcon, "qani", "ico", "|ICO - Windows Icon|*.ico",
     9, "\0\0\x01\0~\0?~\0~\0{\0,\x02,\x04,\x10,\xFF}"sv, 22, false},
    {format_id::kPcx, "qpcx", "pcx\npcc", "|PCX - ZSoft Paintbrush|*.pcx",
     4, "\x0A{\x02,\x03,\x05}\x01{\x01,\x02,\x04,\x08}"sv, -1, false},
    {format_id::kMultipagePcx, "qpcx", "dcx", "|DCX - Multipage PCX|*.dcx",
     4, "\xB1h\xDE:"sv, -1, false},
    {format_id::kPbm, "qppm", "pbm", "|PBM - Portable Bitmap|*.pbm",
     2, "P{1,4}"sv, -1, false},
    {format_id::kPgm, "qppm", "pgm", "|PGM - Portable Graymap|*.pgm",
     2, "P{2,5}"sv, -1, false},
    // PAM (P7), netpbm's arbitrary map, is read by the pixmap entry's library.
    {format_id::kPpm, "qppm", "ppm\npam", "|PPM - Portable Pixelmap|*.ppm;*.pam",
     2, "P{3,6,7}"sv, -1, false},
    {format_id::kRawPixels, "qppm", "raw", "|RAW - Raw pixel format|*.raw",
     0, ""sv, 0, true},
    {format_id::kTiff, "qtif", "tif\ntiff", "|TIF - Tagged Image File Format|*.tif;*.tiff",
     4, "{II\\*\0,MM\0\\*}"sv, 13, false},
    {format_id::kPng, "qpng", "png", "|PNG - Portable Network Graphic|*.png",
     8, "\x89PNG\x0D\x0A\x1A\x0A"sv, -1, false},
    {format_id::kMng, "qmng", "mng", "|MNG - Multiple Network Graphic|*.mng",
     8, "\x8AMNG\x0D\x0A\x1A\x0A"sv, -1, false},
    {format_id::kJng, "qmng", "jng", "|JNG - JPEG Network Graphic|*.jng",
     8, "\x8BJNG\x0D\x0A\x1A\x0A"sv, -1, false},
    {format_id::kFlashPix, "qfpx", "fpx", "|FPX - FlashPix|*.fpx",
     8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, -1, true},
    {format_id::kJpeg2000, "qjp2", "jp2\njpc\nj2k\njpx\nj2c", "|JP2 - JPEG 2000|*.jp2;*.jpc;*.j2k;*.jpx;*.j2c",
     12, "{\xFFO*10?,\0\0\0\x0CjP  \x0D\x0A\x87\x0A}"sv, 21, false},
    {format_id::kPhotoCd, "qpcd", "pcd", "|PCD - Kodak Photo CD|*.pcd",
     2055, "*32\xFF*2016?PCD_IPI"sv, -1, false},
    {format_id::kPhotoshop, "qpsd", "psd\npdd", "|PSD - Adobe Photoshop|*.psd;*.pdd",
     4, "8BPS"sv, -1, false},
    {format_id::kPaintShopPro, "qpsp", "psp", "|PSP - Paint Shop Pro|*.psp",
     32, "Paint Shop Pro Image File\x0A\x1A\0\0\0\0\0"sv, 32, false},
    {format_id::kWindowsMetafile, "qwmf", "wmf", "|WMF - Windows Metafile|*.wmf",
     22, "{\0,\x01}\0\x09\0*16?*2\0"sv, 15, false},
    {format_id::kAldusMetafile, "qwmf", "apm", "|APM - Aldus Metafile|*.apm",
     6, "\xD7\xCD\xC6\x9A*2\0"sv, 7, false},
    {format_id::kEnhancedMetafile, "qwmf", "emf", "|EMF - Enhanced Metafile|*.emf",
     60, "\x01*3\0*36? EMF*14?\0\0"sv, 18, false},
    {format_id::kEncapsulatedPostScript, "qeps", "eps\nepi\nps\nai", "|EPS - Adobe Encapsulated Post Script|*.eps;*.epi;*.ps;*.ai",
     4, "{%!PS,\xC5\xD0\xD3\xC6}"sv, 11, false},
    {format_id::kWordPerfectGraphics, "qwpg", "wpg", "|WPG - WordPerfect Graphics|*.wpg",
     4, "\xFFWPC"sv, -1, false},
    {format_id::kFlash, "qswf", "swf", "|SWF - Macromedia flash|*.swf",
     3, "FWS"sv, -1, false},
    {format_id::kJbig, "qjbg", "jbg\njbig", "|JBG - Joint Bi-level Image experts Group|*.jbg",
     0, ""sv, 0, true},
    {format_id::kTarga, "qtga", "tga\nvst\nvda\nicb\ntpic", "|TGA - Truevision Targa|*.tga",
     17, "?{\0,\x01}{\0,\x01,\x02,\x03,\x09,\x0A,\x0B}*4?{\0,\x08,\x0F,\x10,\x18,\x20}"
         "*8?{\x08,\x0F,\x10,\x18,\x20}"sv, 51, false},
    {format_id::kGemImg, "qimg", "img\ngem", "|IMG - GEM Bit image|*.img;*.gem",
     2, "\0\x01"sv, 2, true},
    {format_id::kIff, "qimg", "iff\nlbm", "|IFF - Amiga Interchange File Format|*.iff;*.lbm",
     4, "FORM"sv, -1, false},
    {format_id::kSunRaster, "qimg", "ras\nsun", "|SUN - SUN Raster File|*.ras;*.sun",
     4, "Y\xA6j\x95"sv, -1, false},
    {format_id::kSgi, "qimg", "sgi\nrgb", "|SGI - Silicon Graphics Image|*.sgi;*.rgb",
     2, "\x01\xDA"sv, -1, false},
    {format_id::kXbm, "qimg", "xbm", "|X11 bitmap|*.xbm",
     7, "\\#define"sv, -1, false},
    {format_id::kXpm, "qimg", "xpm", "|X11 pixmap|*.xpm",
     9, "/\\* XPM \\*/"sv, -1, false},
    {format_id::kUtahRle, "qimg", "rle", "|RLE - Utah Raster|*.rle",
     2, "R\xCC"sv, -1, false},
    // Matches any data: every file no earlier entry claims ends here and, the entry
    // being weak, is then placed by its extension.
    {format_id::kCut, "qimg", "cut", "|CUT - Dr. Halo|*.cut",
     2, "*9"sv, 2, true},
    {format_id::kWirelessBitmap, "qwbm", "wbmp\nwbm", "|WBMP - Wireless Mono Bitmap|*.wbmp;*.wbm",
     0, ""sv, 0, true},
    {format_id::kNokiaLogo, "qwbm", "otb\ngsm", "|OTB - Nokia Logo Bitmap|*.otb;*.gsm",
     0, ""sv, 0, true},
    {format_id::kMacPicture, "qpct", "pict\npic\npct", "|PCT - Macintosh picture|*.pict;*.pic;*.pct",
     520, "*518?{~\0?,?~\0}"sv, 14, true},
    {format_id::kDxf, "qdxf", "dxf", "|DXF - Drawing Interchange Format|*.dxf",
     25, "  0\x0D\x0ASECTION\x0D\x0A  2\x0D\x0AHEADER"sv, -1, false},
    {format_id::kHpgl, "qhpg", "hpg\nhpgl", "|HGPL - HP Graphic Language|*.hpg;*.hpgl",
     0, ""sv, 0, true},
    {format_id::kPdf, "qpdf", "pdf", "|PDF - Portable Document Format|*.pdf",
     4, "%PDF"sv, -1, false},
}};

// Each library named by a row appears here exactly once, in the order of its first row: 27 names
// for 45 rows, since qimg serves eight rows, qppm four, and qani and qwmf three each.
constexpr std::array<std::string_view, 27> kFormatLibraries{
    "qbmp", "qflm", "qgif", "qjpg", "qani", "qpcx", "qppm", "qtif", "qpng",
    "qmng", "qfpx", "qjp2", "qpcd", "qpsd", "qpsp", "qwmf", "qeps", "qwpg",
    "qswf", "qjbg", "qtga", "qimg", "qwbm", "qpct", "qdxf", "qhpg", "qpdf",
};

}  // namespace

// The span's order is the detection order, so a caller scanning it takes the first matching
// signature.
std::span<const BuiltInFormat> BuiltInFormatTable() { return kBuiltInFormats; }

// The texts go to the maker as C strings through data(). When a row's length is -1, the maker
// counts the signature with strlen, so "BM" gives 2. Rows whose pattern holds zero bytes, such as
// the cursor row with length 18, pass their length so the count does not stop at the first zero.
// Rows with an empty signature and length 0 give an entry with no signature.
FilterFormatDesc* MakeFormatEntry(const BuiltInFormat& format, MakeFilterFormatDescFn makeEntry) {
    // The table's texts are literals, so they end in a zero byte.
    FilterFormatDesc* entry =
        makeEntry(format.formatId, format.signatureWindow, format.signatureLength, format.signature.data(),
                  format.extensions.data(), format.description.data(), format.library.data());
    // The maker has no weak parameter, so the flag is set afterwards. A null from the maker gets
    // no flag and is returned as null.
    if (entry != nullptr) entry->weakSignature = format.weakSignature ? 1 : 0;
    return entry;
}

// Every row is checked, so the entries come out in table order however the rows of one library are
// spread. Asking for "qimg" appends eight entries, and an unknown name appends none.
void RegisterLibraryFormats(std::string_view library, MakeFilterFormatDescFn makeEntry,
                            gen::array_ptr<FilterFormatDesc>* table) {
    // With no maker or no table, nothing is appended and the caller is not told.
    if (makeEntry == nullptr || table == nullptr) return;
    for (const BuiltInFormat& format : kBuiltInFormats) {
        // Exact, case-sensitive comparison with the row's library name.
        if (format.library != library) continue;
        // A null entry is skipped, so the table holds only entries the maker produced. A second
        // call for the same library appends its entries again.
        if (FilterFormatDesc* entry = MakeFormatEntry(format, makeEntry)) table->append(entry);
    }
}

// The manager works through this list when it is built without the table, asking each library for
// its formats.
std::span<const std::string_view> FormatLibraryList() { return kFormatLibraries; }

}  // namespace glib
