// Loading ahead on a second thread gives the results each file must give, and says the
// messages that loading and querying the file on the caller's thread would.
#include "converter/load_ahead.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "converter/tests/converter_program.h"

namespace {

using namespace converter_test;

bool say_progress(glib::ProgressInfo* info) {
    static_cast<MessageWriter*>(info->userData)->report(kMessageProgress);
    return true;
}

// The console text of a writer's stream.
std::string written(std::FILE* stream) {
    std::string text(static_cast<std::size_t>(std::ftell(stream)), '\0');
    std::rewind(stream);
    text.resize(std::fread(text.data(), 1, text.size(), stream));
    return text;
}

class LoadAheadTest : public ConverterProgram {};

TEST_F(LoadAheadTest, SameResultsAndMessagesAsALoadOnThisThread) {
    write_bmp("in/a.bmp", Picture{600, 400});  // large enough for the reader to tick
    write_bytes("in/bad.bmp", {'B', 'M', 'n', 'o'});
    // A photo cut short: the JPEG library says so on the error stream.
    const std::string photo = read_file(fs::path(SNAPDUEL_BATCH_PICTURES) / "photo.jpg");
    write_bytes("in/cut.jpg", std::vector<std::uint8_t>(photo.begin(), photo.begin() + photo.size() / 2));
    glib::BMPSave save;
    // What each file must give, whichever thread loads it.
    const struct {
        const char* name;
        glib::ResultCode loaded;
        int slides;
        int width, height;   // of the query's record; 0: not looked at
        const char* error;   // a part of the error text; empty: none at all
    } cases[] = {
        {"C:\\in\\a.bmp", glib::RCOK, 1, 600, 400, ""},
        {"C:\\in\\cut.jpg", glib::RCOK, 1, 0, 0, "qjpg: the data ends early"},
        {"C:\\in\\bad.bmp", glib::BADI, 0, 0, 0, ""},
        {"C:\\in\\missing.bmp", glib::NSUP, 0, 0, 0, ""},  // no bytes, so no format matches
    };
    for (const auto& c : cases) {
        const char* name = c.name;
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        std::FILE* here_console = std::tmpfile();
        MessageWriter here_writer(here_console);
        glib::Film here(nullptr, true);
        here.SetProgress(say_progress, &here_writer);
        const glib::ResultCode here_loaded = here.LoadFile(name, &save);
        glib::ImageInfo* here_info = nullptr;
        const glib::ResultCode here_queried =
            here_loaded == glib::RCOK ? here.QueryFile(name, &here_info) : glib::NSUP;
        const std::unique_ptr<glib::ImageInfo> here_owned(here_info);
        const std::string here_errors = testing::internal::GetCapturedStderr();

        std::FILE* ahead_console = std::tmpfile();
        MessageWriter ahead_writer(ahead_console);
        glib::Film film(nullptr, true);
        LoadAhead ahead;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(ahead.start(film, name, save));
        EXPECT_EQ(ahead.path(), name);
        std::optional<LoadAhead::Result> finished = ahead.finish(ahead_writer);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), here_errors);
        ASSERT_TRUE(finished.has_value());
        const LoadAhead::Result& result = *finished;
        EXPECT_TRUE(ahead.path().empty());

        EXPECT_EQ(result.loaded, c.loaded);
        EXPECT_EQ(film.GetSlideCount(), c.slides);
        if (c.width != 0) {
            ASSERT_NE(result.info, nullptr);
            EXPECT_EQ(result.info->width, c.width);
            EXPECT_EQ(result.info->height, c.height);
        }
        if (*c.error == '\0')
            EXPECT_EQ(here_errors, "");
        else
            EXPECT_NE(here_errors.find(c.error), std::string::npos) << here_errors;

        EXPECT_EQ(result.loaded, here_loaded);
        EXPECT_EQ(result.queried, here_queried);
        EXPECT_EQ(result.info != nullptr, here_info != nullptr);
        if (result.info != nullptr && here_info != nullptr) {
            EXPECT_EQ(result.info->width, here_info->width);
            EXPECT_EQ(result.info->height, here_info->height);
            EXPECT_EQ(result.info->bitsPerPixel, here_info->bitsPerPixel);
        }
        EXPECT_EQ(film.GetSlideCount(), here.GetSlideCount());
        const std::string dots = written(here_console);
        EXPECT_EQ(written(ahead_console), dots);
        if (std::string(name).ends_with("a.bmp")) {
            EXPECT_GT(dots.size(), 4u);  // the reader ticked as well
        }
        std::fclose(here_console);
        std::fclose(ahead_console);
    }
}

}  // namespace
