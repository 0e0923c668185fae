// The format identifiers of the format table: the format number in the low bits and the
// property bits (vector, keeps layers, keeps transparency, several pages) on top.
#pragma once

#include <cstdint>

namespace glib::format_id {

// Turns an unsigned identifier whose top bit is set into the signed identifier type. Such a value
// lies above the largest int32_t, so the result is negative: 0x80001001 becomes -2147479551.
constexpr std::int32_t WithBits(std::uint32_t value) { return static_cast<std::int32_t>(value); }

// The top four bits hold the kFormat* property bits and the rest hold the format number.
// 0x00000002 has no property bits. 0x20000010 is number 0x10 with kFormatKeepsAlpha.
inline constexpr std::int32_t kBmp = 0x00000002;
inline constexpr std::int32_t kClipboard = 0x1000001F;
// Top nibble 7 sets keeps layers, keeps transparency and several pages, with format number 1.
inline constexpr std::int32_t kFilm = 0x70000001;
inline constexpr std::int32_t kGif = 0x30000003;
inline constexpr std::int32_t kJpeg = 0x00000004;
inline constexpr std::int32_t kAnimatedCursor = 0x30000005;
inline constexpr std::int32_t kCursor = 0x20000007;
inline constexpr std::int32_t kIcon = 0x20000006;
inline constexpr std::int32_t kPcx = 0x00000008;
// Multipage PCX has its own number, 9 next to PCX's 8, plus kFormatMultiPage.
inline constexpr std::int32_t kMultipagePcx = 0x10000009;
inline constexpr std::int32_t kPbm = 0x0000000A;
inline constexpr std::int32_t kPgm = 0x0000000B;
inline constexpr std::int32_t kPpm = 0x0000000C;
inline constexpr std::int32_t kRawPixels = 0x20000023;
inline constexpr std::int32_t kTiff = 0x3000000E;
inline constexpr std::int32_t kPng = 0x20000010;
inline constexpr std::int32_t kMng = 0x3000001D;
inline constexpr std::int32_t kJng = 0x3000001E;
inline constexpr std::int32_t kFlashPix = 0x00000011;
inline constexpr std::int32_t kJpeg2000 = 0x20000022;
inline constexpr std::int32_t kPhotoCd = 0x0000000F;
inline constexpr std::int32_t kPhotoshop = 0x00000019;
inline constexpr std::int32_t kPaintShopPro = 0x2000001A;
// The vector formats set kFormatVector and are numbered from 0x1001 up, so each of these
// identifiers is negative as an int32_t.
inline constexpr std::int32_t kWindowsMetafile = WithBits(0x80001001);
inline constexpr std::int32_t kAldusMetafile = WithBits(0x80001002);
inline constexpr std::int32_t kEnhancedMetafile = WithBits(0x80001003);
inline constexpr std::int32_t kEncapsulatedPostScript = WithBits(0x80001008);
inline constexpr std::int32_t kWordPerfectGraphics = WithBits(0x80001005);
inline constexpr std::int32_t kFlash = 0x3000001B;
inline constexpr std::int32_t kJbig = 0x00000024;
inline constexpr std::int32_t kTarga = 0x2000000D;
inline constexpr std::int32_t kGemImg = 0x00000013;
inline constexpr std::int32_t kIff = 0x00000014;
inline constexpr std::int32_t kSunRaster = 0x00000015;
inline constexpr std::int32_t kSgi = 0x00000016;
inline constexpr std::int32_t kXbm = 0x00000017;
inline constexpr std::int32_t kXpm = 0x00000018;
inline constexpr std::int32_t kUtahRle = 0x0000001C;
inline constexpr std::int32_t kCut = 0x00000020;
inline constexpr std::int32_t kWirelessBitmap = 0x00000012;
inline constexpr std::int32_t kNokiaLogo = 0x00000021;
inline constexpr std::int32_t kMacPicture = WithBits(0x80001004);
inline constexpr std::int32_t kDxf = WithBits(0x80001006);
inline constexpr std::int32_t kHpgl = WithBits(0x80001007);
// Top nibble 9 sets both kFormatVector and kFormatMultiPage.
inline constexpr std::int32_t kPdf = WithBits(0x90001009);

}  // namespace glib::format_id
