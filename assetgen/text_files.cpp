/*
 * Builds the package's small text files as name and content pairs. They are a high-score board of
 * two fixed 60-byte records, the CRLF-ended instructions, the default combo, a selection file
 * naming that combo, the name files and an empty debug log. The combo lists six game-folder paths
 * and a player name, and the name files hold those same seven values without line ends. text_files
 * builds the six paths once and uses them for both the combo and the name files, so the two agree
 * byte for byte.
 */
#include "assetgen/text_files.h"

namespace assetgen {

namespace {

// Serves as both the combo's last line and the namefile content; the tests limit it to 20
// characters.
constexpr const char* kPlayerName = "Player One";

// Pads with blanks up to width and never cuts: ("15000", 20) gives 5 digits and 15 blanks. Text
// longer than width comes back whole, which would stretch a board record past 60 bytes.
std::string padded(const std::string& text, size_t width) {
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// One 60-character board record: score and name in 20-character fields, 20 blanks.
std::string board_record(const std::string& score, const std::string& name) {
  return padded(score, 20) + padded(name, 20) + std::string(20, ' ');
}

// Plain concatenation: kGameFolder already ends in a backslash, so the file name follows directly.
std::string in_game_folder(const char* name) { return std::string(kGameFolder) + name; }

// Ends every line, the last included, with CRLF, as the tests' line splitter requires; an empty
// list gives empty text.
std::string windows_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Each entry is one line with no line end of its own; windows_lines adds the CRLFs.
const std::vector<std::string> kInstructions = {
    "SNAPDUEL II - INSTRUCTIONS, HINTS AND FIXES",
    "",
    "PLAYING",
    "  Arrow keys       move the fighter (up climbs, and the world rushes past)",
    "  Ctrl or Space    fire (hold it down for a stream of shots)",
    "  Mouse, joystick  move; the first button fires",
    "  Escape           quit (not while \"Reprieve!\" is shown)",
    "",
    "  Enemies drift down and break into smaller ones when shot. Every enemy or",
    "  bomb that touches you fills the THEM gauge; at 100% you lose a life (YOU).",
    "  Shooting the spaceship is worth 10000 points. The first round is a slow",
    "  practice round; it ends once your KILL TOTAL passes 10000. Extra lives come",
    "  at 30000, 60000, 90000 and 120000 points. Beat one of the two best scores",
    "  and your name goes on the HIGH SCORE BOARD.",
    "",
    "MAKING YOUR OWN COMBINATION",
    "  Press \"Choose own pics and sound effects/Create new combo\", pick an enemy, a",
    "  spaceship, a fighter and three sounds, type a name for the high-score board",
    "  and a name for the combo, and save. Then press \"Play Game\".",
    "  To play an existing combo, press \"Use saved combination of pics and sound",
    "  effects\" and click it. dozadaruz_odavizov.combo is the game's own.",
    "",
    "PICTURES",
    "  Any .jpg, .gif, .bmp, .tif, .pcx, .png file will do. Each is converted to a",
    "  128 by 128 picture in the game folder, named after its file name without the",
    "  last extension (my.holiday.png becomes my.holiday.bmp). When that name is",
    "  taken, by a file of the game or by a picture of another combo, it gets a",
    "  number: cat.png becomes cat(1).bmp. A file that cannot be converted is",
    "  refused with the reason, and the picture chosen before stays.",
    "  Pure black is see-through in the game: pictures on a black background look",
    "  best. Face the fighter up and the enemy down.",
    "",
    "SOUNDS",
    "  Any .wav, .mp3, .ogg, .opus or .flac file will do. Each is converted to the",
    "  game's own form (11.025 kHz, 8-bit, mono PCM .wav) in the game folder, named",
    "  after its file name without the last extension; a name another file has",
    "  already gets a number, as in laser(1).wav. A sound longer than ten minutes",
    "  is cut to its first ten. \"modify this .wav\" opens the sound editor",
    "  (Audacity: sudo apt install audacity) on the file you chose; choose it again",
    "  after editing it.",
    "",
    "FIXES TO COMMON PROBLEMS",
    "  The preview stays empty: the converter needs a few seconds for big pictures.",
    "    Choose the picture again.",
    "  The game shows its own pictures or plays its own sounds instead of yours: a",
    "    file of the combo is missing or was renamed. The game tells which in",
    "    debugfile.txt in the game folder.",
    "  A sound is refused with a message: the file is not a sound, or it is",
    "    damaged. Choose another file for it.",
    "  \"Play Game\" says no combination is selected: choose or save a combo first,",
    "    every time you start Snapduel.",
};

}  // namespace

std::vector<TextFile> text_files() {
  const std::string enemy = in_game_folder(kEnemyPicture);
  const std::string spaceship = in_game_folder(kComboSpaceshipPicture);
  const std::string fighter = in_game_folder(kFighterPicture);
  const std::string fire = in_game_folder(kFireSound);
  const std::string explosion = in_game_folder(kExplosionSound);
  const std::string background = in_game_folder(kBackgroundSound);
  // The combo's line order decides which name file gets which value. Enemy, spaceship, fighter,
  // fire, explosion, background and name map in turn to hatefile, spacfile, lovefile, fire, expl,
  // bg and namefile. The board's scores must fall, 15000 then 5000.
  return {
      {"hs.txt", board_record("15000", "Tallowmere") + board_record("5000", "Juberjazz")},
      {"instructions.txt", windows_lines(kInstructions)},
      {kDefaultCombo,
       windows_lines({enemy, spaceship, fighter, fire, explosion, background, kPlayerName})},
      {"forkorbo.ini", windows_lines({kDefaultCombo})},
      // The name files as the launcher leaves them for the default combination: one
      // value each, no line end.
      {"hatefile", enemy},
      {"spacfile", spaceship},
      {"lovefile", fighter},
      {"fire", fire},
      {"expl", explosion},
      {"bg", background},
      {"namefile", kPlayerName},
      {"debugfile.txt", ""},
  };
}

}  // namespace assetgen
