// The text files: the high-score board, the default combination with its selection,
// the name files and the instructions.
#include <cstdlib>
#include <string>
#include <vector>

#include "assetgen/tests/generated_assets.h"

namespace assetgen_test {
namespace {

// Splits text at each CRLF into lines without their line ends. The expectation fails when bytes
// follow the last CRLF, so "a\r\nb" yields {"a"} and a failure. Empty text yields no lines and
// passes.
std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "text after the last line end";
  return lines;
}

// Checks the host file that host::map_path gives for a path in the game's Windows form, so a combo
// line passes only when that file exists as a regular file.
bool names_existing_file(const std::string& windows_path) {
  return std::filesystem::is_regular_file(host::map_path(windows_path));
}

TEST_F(AssetgenFiles, HighScoreBoardHoldsTwoRecordsReadTheGamesWay) {
  const std::string board = asset("hs.txt");
  ASSERT_EQ(board.size(), 120u);
  EXPECT_EQ(board.find_first_of("\r\n"), std::string::npos);
  // Each 60-byte record has its score field at the start and its name at +20. atoi reads the
  // leading digits and stops at the padding blanks, so "15000" followed by 15 blanks reads as
  // 15000.
  const int first = std::atoi(board.substr(0, 20).c_str());
  const int second = std::atoi(board.substr(60, 20).c_str());
  EXPECT_GT(first, second);
  EXPECT_GT(second, 0);
  for (size_t record : {0u, 60u}) {
    EXPECT_NE(board.substr(record + 20, 20), std::string(20, ' ')) << "a name";
    EXPECT_EQ(board.substr(record + 40, 20), std::string(20, ' '));
  }
}

TEST_F(AssetgenFiles, DefaultComboIsSelectedAndNamesGeneratedFiles) {
  EXPECT_EQ(asset("forkorbo.ini"), "dozadaruz_odavizov.combo\r\n");
  const std::vector<std::string> lines = crlf_lines(asset("dozadaruz_odavizov.combo"));
  // Six file paths, then the player name for the board.
  ASSERT_EQ(lines.size(), 7u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(names_existing_file(lines[i])) << lines[i];
    EXPECT_LE(lines[i].size(), 79u) << "the game keeps 79 characters";
  }
  EXPECT_TRUE(lines[0].ends_with(".bmp") && lines[1].ends_with(".bmp") &&
              lines[2].ends_with(".bmp"));
  EXPECT_TRUE(lines[3].ends_with(".wav") && lines[4].ends_with(".wav") &&
              lines[5].ends_with(".wav"));
  EXPECT_FALSE(lines[6].empty());
  EXPECT_LE(lines[6].size(), 20u) << "the board keeps 20 characters";
}

// The name files hold the default combination the way the launcher writes it.
TEST_F(AssetgenFiles, NameFilesHoldTheComboValuesWithoutLineEnds) {
  const std::vector<std::string> combo = crlf_lines(asset("dozadaruz_odavizov.combo"));
  ASSERT_EQ(combo.size(), 7u);
  const std::pair<const char*, int> name_files[] = {{"hatefile", 0}, {"spacfile", 1},
                                                    {"lovefile", 2}, {"fire", 3},
                                                    {"expl", 4},     {"bg", 5},
                                                    {"namefile", 6}};
  for (const auto& [name, line] : name_files) EXPECT_EQ(asset(name), combo[line]) << name;
}

TEST_F(AssetgenFiles, InstructionsAndEmptyDebugLogShip) {
  const std::string instructions = asset("instructions.txt");
  const std::vector<std::string> lines = crlf_lines(instructions);
  EXPECT_GT(lines.size(), 20u);
  // Lines come only from CRLF splits, so a bare LF inside a line shows up here as a '\n' within
  // it.
  for (const std::string& line : lines) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  EXPECT_TRUE(std::filesystem::exists(games_ / "debugfile.txt"));
  EXPECT_EQ(asset("debugfile.txt"), "");
}

TEST_F(AssetgenFiles, InstallerPicturesAreReadable) {
  const std::string signon = asset("signon.bmp");
  ASSERT_GT(signon.size(), 54u);
  EXPECT_EQ(signon.substr(0, 2), "BM");
  EXPECT_EQ(u32_at(signon, 18), 175u);
  EXPECT_EQ(u32_at(signon, 22), 195u);
  EXPECT_EQ(u16_at(signon, 28), 24);
  // Rows of 24-bit pixels are padded to four bytes: 175 x 3 = 525 rounds up to 528. The pixel data
  // after the offset stored at byte 10 is therefore 528 x 195 = 102960 bytes.
  EXPECT_EQ(signon.size(), u32_at(signon, 10) + (175 * 3 + 3) / 4 * 4 * 195);

  const std::string icon = asset("tamsel.ico");
  ASSERT_GT(icon.size(), 6u);
  EXPECT_EQ(u16_at(icon, 0), 0);
  EXPECT_EQ(u16_at(icon, 2), 1);
  const int images = u16_at(icon, 4);
  ASSERT_GT(images, 0);
  for (int i = 0; i < images; ++i) {
    // Directory entries are 16 bytes each, starting at byte 6, with the image's byte count at +8
    // and its offset at +12. Each image must lie inside the file and begin with a 40-byte bitmap
    // header size.
    const size_t entry = 6 + 16 * i;
    const std::uint32_t bytes = u32_at(icon, entry + 8), offset = u32_at(icon, entry + 12);
    EXPECT_LE(offset + bytes, icon.size());
    EXPECT_EQ(u32_at(icon, offset), 40u);
  }
}

}  // namespace
}  // namespace assetgen_test
