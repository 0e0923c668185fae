// Replays the inputs that made the fuzzers fail (corpus/<format>/): each gives a
// result code, at most one page and no pixel block left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "plugins/qimg/tests/qimg_test_support.h"

namespace glib::qimg_test {
namespace {

// Each subfolder of QIMG_CORPUS_DIR must be named after one of the eight formats, and each of its
// files is queried and loaded from memory.
TEST(QimgCorpus, FuzzerFindingsGiveACodeAndLeaveNoBlock) {
    const std::map<std::string, std::int32_t> formats = {
        {"cut", kCut}, {"sun", kSun}, {"sgi", kSgi}, {"utah_rle", kUtahRle},
        {"xbm", kXbm}, {"xpm", kXpm}, {"gem", kGem}, {"iff", kIff}};
    int replayed = 0;
    for (const auto& folder : std::filesystem::directory_iterator(QIMG_CORPUS_DIR)) {
        const auto format = formats.find(folder.path().filename().string());
        ASSERT_NE(format, formats.end()) << folder.path();
        for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
            SCOPED_TRACE(file.path().string());
            const std::vector<std::uint8_t> bytes = testing::ReadBytes(file.path().string());
            // Reset per file, so the balance checked below counts only this file's blocks.
            Blocks() = BlockCounts{};
            {
                Query query(format->second, bytes);
                EXPECT_TRUE(query.result == RCOK || query.result == BADI);
                Load load(format->second, bytes);
                EXPECT_TRUE(load.result == RCOK || load.result == BADI || load.result == NSUP ||
                            load.result == OMEM)
                    << load.result;
                // A page only with RCOK; every failure code leaves none.
                EXPECT_EQ(load.PageCount(), load.result == RCOK ? 1 : 0);
            }
            // Checked after the inner scope, once the Query and Load destructors have run.
            EXPECT_EQ(Blocks().allocated, Blocks().released);
            ++replayed;
        }
    }
    // Leaves zeroed counts for the tests that run after this one.
    Blocks() = BlockCounts{};
    // An empty corpus would otherwise pass without replaying anything.
    EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace glib::qimg_test
