// The records of the plug-in boundary: result code values, fresh pages, the entry maker.
#include <gtest/gtest.h>

#include <cstring>

#include "formats/plugin_contract.h"

namespace glib {
namespace {

TEST(FormatsContract, ResultCodesAreFourLettersFirstInTheTopByte) {
    struct Case { ResultCode code; std::uint32_t value; };
    const Case cases[] = {{RCOK, 0x52434F4B}, {NSUP, 0x4E535550}, {MISS, 0x4D495353},
                          {BADI, 0x42414449}, {OMEM, 0x4F4D454D}, {USRA, 0x55535241},
                          {BADA, 0x42414441}, {IERR, 0x49455252}};
    for (const Case& c : cases) EXPECT_EQ(static_cast<std::uint32_t>(c.code), c.value);
}

TEST(FormatsContract, AFreshPageOwnsNothingAndCarriesTheDefaults) {
    ImageDataExchange::Page page;
    EXPECT_EQ(page.bits, -1);
    EXPECT_EQ(page.owns, 0);
    EXPECT_EQ(page.pixels, nullptr);
    EXPECT_EQ(page.rowsAligned, 1);
    EXPECT_EQ(page.colours, 256);
    EXPECT_EQ(page.slideGroup, -1);
    EXPECT_EQ(page.delay, 10u);
    EXPECT_EQ(page.dpiX, 72.0);
    EXPECT_EQ(page.extraData.capacity(), 64u);
    EXPECT_EQ(page.extraData.step(), 32u);

    // Setting an image never makes the page its owner; other depths change nothing.
    void* block = AllocPixels(2, 2, 8);
    EXPECT_FALSE(page.SetImage(block, nullptr, 16, 2, 2, false));
    EXPECT_EQ(page.bits, -1);
    ASSERT_TRUE(page.SetImage(block, nullptr, 8, 2, 2, false));
    EXPECT_EQ(page.owns, 0);
    page.owns = 1;  // handed over, as the converter does after a failed load
}

TEST(FormatsContract, TheEntryMakerCountsTextSignaturesAndKeepsBinaryOnes) {
    std::unique_ptr<FilterFormatDesc> text(
        MakeFilterFormatDesc(2, 2, -1, "BM", "bmp\ndib", "|BMP|*.bmp", "qbmp"));
    EXPECT_EQ(text->signatureLength, 2);
    EXPECT_STREQ(text->signature.c_str(), "BM");
    EXPECT_EQ(text->weakSignature, 0);
    EXPECT_EQ(text->module, nullptr);

    const char binary[] = {'\0', '\1', 'x'};
    std::unique_ptr<FilterFormatDesc> withZeros(
        MakeFilterFormatDesc(0x13, 2, 3, binary, nullptr, nullptr, "qimg"));
    EXPECT_EQ(withZeros->signatureLength, 3);
    EXPECT_EQ(std::memcmp(withZeros->signature.c_str(), binary, 3), 0);
    EXPECT_EQ(withZeros->signature.c_str()[3], '\0');  // stored with a terminating zero
    EXPECT_STREQ(withZeros->extensions.c_str(), "");
}

}  // namespace
}  // namespace glib
