#include "formats/filter_manager.h"
#include "formats/error_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "test_support/programs.h"
#include "test_support/temp_drive_test.h"
#include "host/host.h"

namespace {

std::string Le16(unsigned value) { return {char(value & 0xFF), char(value >> 8 & 0xFF)}; }

const std::string kPngHead("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
const std::string kBmpHead = "BM" + std::string(12, '\x01');
const std::string kUtahHead = "\x52\xCC" + std::string(8, '\x10');
const std::string kGemHead("\0\x01\0\x08\0\x01\0\x02\0\x55\0\x55\0\x10\0\x10", 16);
// A Targa header whose depth byte (7) no Targa file has: it fails the TGA signature.
const std::string kBadTargaHead = std::string("\0\0\x02\0\0\0\0\0", 8) + std::string(8, '\0') + "\x07";
const std::string kPsdHead = "8BPS" + Le16(0x100);

struct Call {
    glib::ResultCode code;
    std::string record;  // what the stand-in library wrote
};

class FormatsManagerTest : public TempDriveTest {
protected:
    // Windows form of a folder of stand-in libraries below the program folder.
    static std::string StandInFolder(const char* name) { return test_support::built_windows_path(name); }

    // Writes a file into the folder standing for drive C; returns its Windows path.
    std::string DriveFile(const std::string& name, const std::string& bytes) const {
        write_file(name, bytes);
        return "C:\\" + name;
    }

    static Call Load(glib::FilterManager& manager, const std::string& path) {
        gen::basic_string<char> record;
        glib::ImageDataExchange exchange;
        exchange.errorText = &record;
        glib::BMPSave options;
        const glib::ResultCode code = manager.LoadImage(path.c_str(), &exchange, &options);
        return {code, record.c_str()};
    }

    static Call LoadMemory(glib::FilterManager& manager, const std::string& bytes,
                           std::int32_t formatId) {
        gen::basic_string<char> record;
        glib::ImageDataExchange exchange;
        exchange.errorText = &record;
        exchange.memData = const_cast<char*>(bytes.data());
        exchange.memSize = static_cast<std::uint32_t>(bytes.size());
        exchange.formatId = formatId;
        glib::BMPSave options;
        const glib::ResultCode code = manager.LoadImage(nullptr, &exchange, &options);
        return {code, record.c_str()};
    }

    static Call Save(glib::FilterManager& manager, std::int32_t formatId) {
        gen::basic_string<char> record;
        glib::ImageDataExchange exchange;
        exchange.errorText = &record;
        glib::BMPSave options(formatId);
        const glib::ResultCode code = manager.SaveImage("C:\\out.bmp", &exchange, &options);
        return {code, record.c_str()};
    }
};

struct DetectionCase {
    const char* label;
    const char* name;
    std::string bytes;
    glib::ResultCode code;
    const char* record;
};

TEST_F(FormatsManagerTest, DetectsBySignatureAndWeakSignatureWithExtension) {
    const DetectionCase cases[] = {
        {"png_named_jpg_is_png", "picture.jpg", kPngHead, glib::RCOK,
         "qpng LoadImageData 20000010 pixels"},
        {"tga_failing_its_pattern_goes_by_extension", "x.tga", kBadTargaHead, glib::RCOK,
         "qtga LoadImageData 2000000D pixels"},
        {"same_file_with_unknown_extension", "x.dat", kBadTargaHead, glib::NSUP, ""},
        {"zero_length_goes_by_extension", "empty.png", "", glib::RCOK,
         "qpng LoadImageData 20000010 pixels"},
        {"zero_length_unknown_extension", "empty.dat", "", glib::NSUP, ""},
        {"upper_case_extension_lowered", "PHOTO.JPEG", "not a picture", glib::RCOK,
         "qjpg LoadImageData 00000004 pixels"},
        {"rle_starting_bm_is_bmp", "a.rle", kBmpHead, glib::RCOK,
         "qbmp LoadImageData 00000002 pixels"},
        {"rle_starting_52cc_is_utah", "b.rle", kUtahHead, glib::RCOK,
         "qimg LoadImageData 0000001C pixels"},
        {"rle_matching_neither_is_the_first_rle_entry", "c.rle", "neither", glib::RCOK,
         "qbmp LoadImageData 00000002 pixels"},
        {"gem_named_img", "x.img", kGemHead, glib::RCOK, "qimg LoadImageData 00000013 pixels"},
        {"gem_named_ico_is_icon", "x.ico", kGemHead, glib::RCOK,
         "qani LoadImageData 20000006 pixels"},
        {"library_not_there", "x.psd", kPsdHead, glib::NSUP, ""},
    };
    glib::FilterManager manager(StandInFolder("formats_complete").c_str(), true);
    testing::internal::CaptureStderr();
    for (const DetectionCase& c : cases) {
        SCOPED_TRACE(c.label);
        const Call call = Load(manager, DriveFile(c.name, c.bytes));
        EXPECT_EQ(call.code, c.code);
        EXPECT_EQ(call.record, c.record);
    }
    EXPECT_EQ(Load(manager, "C:\\missing.png").code, glib::NSUP);
    EXPECT_EQ(Load(manager, "").code, glib::NSUP);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(FormatsManagerTest, BindsAllEntriesOfALibraryOnFirstUse) {
    glib::FilterManager manager(StandInFolder("formats_complete").c_str(), true);
    const auto& table = manager.Table();
    ASSERT_EQ(table.size(), 45u);
    for (const glib::FilterFormatDesc* entry : table) {
        EXPECT_TRUE(entry->notLoaded);
        EXPECT_EQ(entry->module, nullptr);
    }

    EXPECT_EQ(Load(manager, DriveFile("b.rle", kUtahHead)).code, glib::RCOK);
    // qimg serves entries 32 to 39; the first of them holds the module.
    for (std::uint32_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const bool qimg = i >= 31 && i <= 38;
        EXPECT_EQ(table[i]->notLoaded, qimg ? 0 : 1);
        EXPECT_EQ(table[i]->module != nullptr, i == 31);
        EXPECT_EQ(table[i]->loadImageData != nullptr, qimg);
        EXPECT_EQ(table[i]->getFileInfo != nullptr, qimg);
        EXPECT_EQ(table[i]->saveImageData != nullptr, qimg);
        EXPECT_EQ(table[i]->cannotSave, 0);
    }
}

TEST_F(FormatsManagerTest, QueryHandsOverTheLibrarysRecordWithoutPixelCallbacks) {
    glib::FilterManager manager(StandInFolder("formats_complete").c_str(), true);
    const std::string path = DriveFile("picture.jpg", kPngHead);
    gen::basic_string<char> record;
    glib::ImageDataExchange exchange;
    exchange.errorText = &record;
    glib::ImageInfo* info = nullptr;
    EXPECT_EQ(manager.QueryImage(path.c_str(), &exchange, &info), glib::RCOK);
    EXPECT_EQ(exchange.formatId, 0x20000010);
    EXPECT_EQ(record, "qpng GetFileInfo 20000010");
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->formatName, "qpng");
    delete info;  // through the library's destructor, while the library is loaded

    glib::ImageInfo* none = nullptr;
    EXPECT_EQ(manager.QueryImage(DriveFile("x.dat", "").c_str(), &exchange, &none), glib::NSUP);
    EXPECT_EQ(none, nullptr);
}

// A query directly after the load of the same file takes the format the load chose
// from the file's head, without reading it again; anything else reads it anew.
TEST_F(FormatsManagerTest, QueryAfterLoadOfTheSameFileReadsItsHeadOnce) {
    glib::FilterManager manager(StandInFolder("formats_complete").c_str(), true);
    const auto query = [&manager](const std::string& path) {
        gen::basic_string<char> record;
        glib::ImageDataExchange exchange;
        exchange.errorText = &record;
        glib::ImageInfo* info = nullptr;
        manager.QueryImage(path.c_str(), &exchange, &info);
        delete info;
        return std::string(record.c_str());
    };
    const std::string path = DriveFile("a.pic", kPngHead);
    const std::string other = DriveFile("b.pic", kBmpHead);
    const struct {
        const char* label;
        std::function<void()> between;  // after the load, before the file turns BMP
        const char* record;             // what the query of the changed file reaches
    } cases[] = {
        {"query_right_after_load", [] {}, "qpng GetFileInfo 20000010"},
        {"another_file_loaded", [&] { Load(manager, other); }, "qbmp GetFileInfo 00000002"},
        {"a_save", [&] { Save(manager, 2); }, "qbmp GetFileInfo 00000002"},
        {"a_query", [&] { query(path); }, "qbmp GetFileInfo 00000002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        write_file("a.pic", kPngHead);
        EXPECT_EQ(Load(manager, path).record, "qpng LoadImageData 20000010 pixels");
        c.between();
        write_file("a.pic", kBmpHead);
        EXPECT_EQ(query(path), c.record);
        EXPECT_EQ(query(path), "qbmp GetFileInfo 00000002");  // read anew
    }
}

// A load right after the question whether its library takes several threads uses the
// entry found then; the next load reads the head anew, and so does a load of another file.
TEST_F(FormatsManagerTest, LoadAfterTheThreadQuestionReadsTheHeadOnce) {
    glib::FilterManager manager(StandInFolder("formats_complete").c_str(), true);
    const std::string path = DriveFile("a.pic", kPngHead);
    EXPECT_FALSE(manager.LoadsOnSeveralThreads(path.c_str()));  // the stand-ins keep to one thread
    write_file("a.pic", kBmpHead);
    EXPECT_EQ(Load(manager, path).record, "qpng LoadImageData 20000010 pixels");
    EXPECT_EQ(Load(manager, path).record, "qbmp LoadImageData 00000002 pixels");

    const std::string other = DriveFile("b.pic", kPngHead);
    manager.LoadsOnSeveralThreads(other.c_str());
    EXPECT_EQ(Load(manager, path).record, "qbmp LoadImageData 00000002 pixels");
}

TEST_F(FormatsManagerTest, SavesByExactIdentifier) {
    glib::FilterManager manager(StandInFolder("formats_complete").c_str(), true);
    const Call bmp = Save(manager, 2);
    EXPECT_EQ(bmp.code, glib::RCOK);
    EXPECT_EQ(bmp.record, "qbmp SaveImageData 00000002 pixels");
    EXPECT_EQ(Save(manager, 0x1000001F).record, "qbmp SaveImageData 1000001F pixels");
    // GIF is 0x30000003: the bare format number is no identifier.
    EXPECT_EQ(Save(manager, 3).code, glib::NSUP);
    EXPECT_EQ(Save(manager, 0x00000019).code, glib::NSUP);  // qpsd is not there
}

TEST_F(FormatsManagerTest, MemorySourceHasNoExtension) {
    glib::FilterManager manager(StandInFolder("formats_complete").c_str(), true);
    EXPECT_EQ(LoadMemory(manager, kPngHead, -1).record, "qpng LoadImageData 20000010 pixels");
    // Nothing before the catch-all matches, and its weak match stands.
    EXPECT_EQ(LoadMemory(manager, "neither", -1).record, "qimg LoadImageData 00000020 pixels");
    // A given identifier chooses the entry whatever the bytes say.
    EXPECT_EQ(LoadMemory(manager, kPngHead, 2).record, "qbmp LoadImageData 00000002 pixels");
    EXPECT_EQ(LoadMemory(manager, kPngHead, 3).code, glib::NSUP);
    EXPECT_EQ(manager.DetectMemory(nullptr, 10, -1), nullptr);
}

TEST_F(FormatsManagerTest, LibraryWithoutFilterInfoIsRejectedEveryTime) {
    const std::string folder = StandInFolder("formats_faulty");
    glib::FilterManager manager((folder + "\\").c_str(), true);
    EXPECT_EQ(manager.LibraryFolder(), folder.c_str());
    const std::string path = DriveFile("x.bmp", kBmpHead);

    // Said in the call's error text, for its host to say in the call's place.
    testing::internal::CaptureStderr();
    const std::string message = "Bad format for '" + folder + "\\qbmp'\n";
    for (int time = 0; time < 2; ++time) {  // tried again, refused again
        const Call call = Load(manager, path);
        EXPECT_EQ(call.code, glib::NSUP);
        EXPECT_EQ(call.record, message);
        EXPECT_EQ(glib::ErrorTextToSay(call.record), message);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(manager.Table()[0]->notLoaded);
    EXPECT_EQ(manager.Table()[0]->module, nullptr);

    // qpng loads but cannot save.
    EXPECT_EQ(Load(manager, DriveFile("x.png", kPngHead)).code, glib::RCOK);
    EXPECT_EQ(Save(manager, 0x20000010).code, glib::NSUP);
}

TEST_F(FormatsManagerTest, LibraryListBuildsTheTableFromTheLibraries) {
    glib::FilterManager manager(StandInFolder("formats_complete").c_str(), false);
    const auto& table = manager.Table();
    // qbmp, qjpg, qani, qpng, qtga and qimg are there, in the list's order.
    const std::vector<std::int32_t> expected = {
        0x00000002, 0x1000001F, 0x00000004, 0x30000005, 0x20000007, 0x20000006, 0x20000010,
        0x2000000D, 0x00000013, 0x00000014, 0x00000015, 0x00000016, 0x00000017, 0x00000018,
        0x0000001C, 0x00000020};
    std::vector<std::int32_t> identifiers;
    for (std::uint32_t i = 0; i < table.size(); ++i) {
        identifiers.push_back(table[i]->formatId);
        const bool firstOfLibrary = i == 0 || !(table[i - 1]->library == table[i]->library);
        EXPECT_EQ(table[i]->module != nullptr, firstOfLibrary) << i;
        EXPECT_EQ(table[i]->notLoaded, 0);
        EXPECT_NE(table[i]->loadImageData, nullptr);
    }
    EXPECT_EQ(identifiers, expected);

    EXPECT_EQ(Load(manager, DriveFile("picture.jpg", kPngHead)).record,
              "qpng LoadImageData 20000010 pixels");
    EXPECT_EQ(Load(manager, DriveFile("x.tga", kBadTargaHead)).record,
              "qtga LoadImageData 2000000D pixels");
    EXPECT_EQ(Save(manager, 2).record, "qbmp SaveImageData 00000002 pixels");
}

TEST_F(FormatsManagerTest, LibraryListSkipsRejectedLibraries) {
    testing::internal::CaptureStderr();
    glib::FilterManager manager(StandInFolder("formats_faulty").c_str(), false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Bad format for 'qbmp'\n");
    ASSERT_EQ(manager.Table().size(), 1u);
    EXPECT_EQ(manager.Table()[0]->formatId, 0x20000010);
    EXPECT_EQ(manager.Table()[0]->cannotSave, 1);
    EXPECT_EQ(Save(manager, 0x20000010).code, glib::NSUP);
    EXPECT_FALSE(manager.RegisterLibrary("qnothere"));
}

TEST_F(FormatsManagerTest, ExtensionOfTheLastPathComponent) {
    const glib::FilterManager manager(nullptr, true);
    const struct {
        const char* path;
        std::int32_t formatId;  // 0: none
    } cases[] = {
        {"C:\\pictures\\PHOTO.JPEG", 0x00000004},
        {"photo.Tiff", 0x3000000E},
        {"x.rle", 0x00000002},  // BMP names rle before Utah RLE
        {"\\tmp\\a.b.gem", 0x00000013},
        {"C:\\dir.png\\readme", 0},
        {"/tmp/dir.png/readme", 0},
        {"C:\\noextension", 0},
        {"trailing.", 0},
        {"x.unknown", 0},
    };
    for (const auto& c : cases) {
        const glib::FilterFormatDesc* entry = manager.FindByExtension(c.path);
        EXPECT_EQ(entry != nullptr ? entry->formatId : 0, c.formatId) << c.path;
    }
}

// The mistakes of a library's author, in both modes. A signature window of 0 claims no
// file; the counted window (-1) matches the leading bytes up to their first zero byte
// as text; a library whose file is there but cannot be loaded is named with the loader's
// reason (registering: on the error stream; bound on use: in each call's error text) and
// said once in the run; its formats stay NSUP.
TEST_F(FormatsManagerTest, CarelessLibrariesClaimNoOtherFilesAndSayWhyTheyCannotLoad) {
    const std::string folder = StandInFolder("formats_careless");
    const std::string gif("GIF89a\x01\0\x01\0\0\0\0", 13);
    const DetectionCase cases[] = {
        {"counted_window_matches_as_text", "a.gif", gif, glib::RCOK,
         "qgif LoadImageData 30000003 pixels"},
        {"counted_window_text_without_zero", "b.gif", "GIF87a and text to the end", glib::RCOK,
         "qgif LoadImageData 30000003 pixels"},
        {"counted_window_contradicted", "c.gif", "GIF90a", glib::NSUP, ""},
        {"text_of_another_format", "notes.txt", "no picture here", glib::NSUP, ""},
        {"empty_text_before_a_zero_byte", "zero.dat", std::string("\0GIF89a", 7), glib::NSUP, ""},
        {"empty_file", "empty.dat", "", glib::NSUP, ""},
        {"no_window_claims_nothing", "x.qflm", "Qx60 film", glib::NSUP, ""},
        {"png_reaches_its_library", "x.png", kPngHead, glib::RCOK,
         "qpng LoadImageData 20000010 pixels"},
        {"bmp_reaches_its_library", "x.bmp", kBmpHead, glib::RCOK,
         "qbmp LoadImageData 00000002 pixels"},
        {"jpeg_library_refused", "x.jpg", "\xFF\xD8\xFF\xE0", glib::NSUP, ""},
    };

    testing::internal::CaptureStderr();
    glib::FilterManager list(folder.c_str(), false);
    for (const DetectionCase& c : cases) {
        SCOPED_TRACE(c.label);
        const Call call = Load(list, DriveFile(c.name, c.bytes));
        EXPECT_EQ(call.code, c.code);
        EXPECT_EQ(call.record, c.record);
    }
    // The built-in table binds the refused libraries on use, and tries again each time;
    // each call names the library again, but a run has said it already.
    glib::FilterManager builtIn(folder.c_str(), true);
    std::vector<std::string> refusals;
    for (int time = 0; time < 2; ++time) {
        for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"x.jpg", "\xFF\xD8\xFF\xE0"},
                                          std::pair<std::string, std::string>{"x.tga", kBadTargaHead}}) {
            const Call call = Load(builtIn, DriveFile(name, bytes));
            EXPECT_EQ(call.code, glib::NSUP);
            refusals.push_back(call.record);
            EXPECT_EQ(glib::ErrorTextToSay(call.record), "");
        }
    }
    const std::string errors = testing::internal::GetCapturedStderr();

    std::vector<std::string> lines;
    for (std::size_t start = 0, end; start < errors.size(); start = end + 1) {
        end = errors.find('\n', start);
        lines.push_back(errors.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 2u) << errors;
    const std::string jpeg = "Format library '" + folder + "\\qjpg' cannot be loaded: ";
    const std::string targa = "Format library '" + folder + "\\qtga' cannot be loaded: ";
    EXPECT_EQ(lines[0].substr(0, jpeg.size()), jpeg);
    EXPECT_NE(lines[0].find("stand_in_function_nobody_defines"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].substr(0, targa.size()), targa);
    EXPECT_NE(lines[1].find("qtga.so"), std::string::npos) << lines[1];
    EXPECT_EQ(refusals, (std::vector<std::string>{lines[0] + "\n", lines[1] + "\n", lines[0] + "\n", lines[1] + "\n"}));

    // The careless entries are in the table as registered.
    std::vector<std::int32_t> windows;
    for (const glib::FilterFormatDesc* entry : list.Table()) windows.push_back(entry->signatureWindow);
    EXPECT_EQ(windows, (std::vector<std::int32_t>{2, 2, 0, -1, 8}));
}

}  // namespace
