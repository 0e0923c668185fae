// The generator's command line.
#include <string>

#include "assetgen/tests/generated_assets.h"

namespace assetgen_test {
namespace {

// An exit code of 2 is expected both for no argument and for two arguments.
TEST(AssetgenProgram, WithoutAnOutputFolderShowsUsage) {
  EXPECT_EQ(run_assetgen({}), 2);
  EXPECT_EQ(run_assetgen({"a", "b"}), 2);
}

TEST(AssetgenProgram, UnwritableOutputFolderFails) {
  const std::filesystem::path blocker =
      std::filesystem::temp_directory_path() / ("assetgen-blocker-" + std::to_string(::getpid()));
  // A plain file at this path means the folder "games" cannot be created beneath it, so the
  // generator is expected to exit with 1.
  std::ofstream(blocker) << "a file where the folder should be";
  EXPECT_EQ(run_assetgen({(blocker / "games").string()}), 1);
  std::filesystem::remove(blocker);
}

// The generator runs into two fresh folders and every file must match byte for byte.
TEST(AssetgenProgram, SameOutputEveryRun) {
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("assetgen-twice-" + std::to_string(::getpid()));
  ASSERT_EQ(run_assetgen({(base / "one").string()}), 0);
  ASSERT_EQ(run_assetgen({(base / "two").string()}), 0);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(base / "one")) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(read_file(entry.path()), read_file(base / "two" / name)) << name;
    ++files;
  }
  // Requiring at least 20 files keeps an empty output from passing the comparison.
  EXPECT_GE(files, 20);
  std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace assetgen_test
