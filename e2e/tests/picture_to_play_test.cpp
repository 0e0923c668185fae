// The road of the user's pictures into the game, with the real programs: the package
// installed into the game folder of a temporary drive C by the first command's install
// step, Snapduel's forms driven offscreen with the real converter, and "Play Game"
// starting rp, which starts KORBO headless with scripted input and frame dumps.
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "assetgen/wav_file.h"
#include "frontend/form1.h"
#include "frontend/form2.h"
#include "frontend/form6.h"
#include "frontend/front_end.h"
#include "frontend/settings.h"
#include "frontend/tests/forms_driver.h"
#include "host/host.h"
#include "test_support/programs.h"
#include "test_support/tones.h"
#include "test_support/temp_drive_test.h"

namespace {

namespace fs = std::filesystem;
using namespace frontend;

constexpr int kPictureSize = 128;
constexpr std::size_t kConvertedFileSize = 54 + 12 + kPictureSize * kPictureSize * 2;
constexpr int kLastFrame = 2000;
constexpr const char* kPlayerName = "Kit Marlow";
// The fire sound's tone, far from the explosion's (90 Hz) and the music's (330 Hz) and
// their first harmonics.
constexpr int kFireHertz = 1234;

// The game's input: fire held for the first 700 frames (the practice round and well into
// the normal speed), then nothing, so the enemies take the fighter's three lives.
constexpr const char* kInputScript = "# fire, then let the fighter die three times\n1-700 key=0x39\n";

// Programs, plug-ins and default files the installed game folder must hold.
constexpr const char* kInstalledFiles[] = {"Snapduel", "picmill", "rp",      "KORBO",   "qbmp.so", "qjpg.so",
                                           "qpng.so",  "qgif.so", "hs.txt", "skarn.bmp", "fire.wav"};

// 16-bit 5-6-5 pixels, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels;
    std::uint16_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

std::uint32_t little_endian(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | std::uint8_t(bytes.at(at + i));
    return value;
}

// A picture the converter wrote for the game: its pixels are the last 32768 bytes, bottom
// row first.
Picture converted_picture(const std::string& bmp) {
    Picture picture{kPictureSize, kPictureSize, {}};
    const std::size_t start = bmp.size() - kPictureSize * kPictureSize * 2;
    for (int y = 0; y < kPictureSize; ++y) {
        for (int x = 0; x < kPictureSize; ++x) {
            picture.pixels.push_back(
                std::uint16_t(little_endian(bmp, start + 2 * (std::size_t(kPictureSize - 1 - y) * kPictureSize + x), 2)));
        }
    }
    return picture;
}

// A frame the game dumped: a 24-bit BMP, bottom row first, each pixel taken back to 5-6-5.
Picture dumped_frame(const std::string& bmp) {
    Picture frame{int(little_endian(bmp, 18, 4)), int(little_endian(bmp, 22, 4)), {}};
    EXPECT_EQ(little_endian(bmp, 28, 2), 24u);
    const std::size_t start = little_endian(bmp, 10, 4);
    const std::size_t row_bytes = (std::size_t(frame.width) * 3 + 3) / 4 * 4;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::size_t at = start + std::size_t(frame.height - 1 - y) * row_bytes + std::size_t(x) * 3;
            const int blue = std::uint8_t(bmp.at(at)), green = std::uint8_t(bmp.at(at + 1)),
                      red = std::uint8_t(bmp.at(at + 2));
            frame.pixels.push_back(std::uint16_t((red >> 3) << 11 | (green >> 2) << 5 | blue >> 3));
        }
    }
    return frame;
}

struct Placement {
    int x = -1;
    int y = -1;
    double equal = 0;  // the share of the picture's drawn pixels found there
};

// Where `picture` stands unscaled and whole in `frame`: the place where most of its drawn
// pixels (all but colour 0, the colour key) are equal. Sixteen of them spread over the
// picture are tried first at every place.
Placement find_drawn(const Picture& frame, const Picture& picture) {
    std::vector<std::pair<int, int>> drawn;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.at(x, y) != 0) drawn.emplace_back(x, y);
        }
    }
    Placement best;
    if (drawn.empty()) return best;
    std::vector<std::pair<int, int>> samples;
    for (std::size_t i = 0; i < 16; ++i) samples.push_back(drawn[i * drawn.size() / 16]);
    for (int y = 0; y + picture.height <= frame.height; ++y) {
        for (int x = 0; x + picture.width <= frame.width; ++x) {
            int sampled = 0;
            for (const auto& [px, py] : samples) sampled += frame.at(x + px, y + py) == picture.at(px, py);
            if (sampled < 12) continue;
            std::size_t equal = 0;
            for (const auto& [px, py] : drawn) equal += frame.at(x + px, y + py) == picture.at(px, py);
            const double share = double(equal) / double(drawn.size());
            if (share > best.equal) best = {x, y, share};
        }
    }
    return best;
}

// Unsigned 8-bit mono samples of a tone of `hertz`, `seconds` long, fading out.
std::vector<std::uint8_t> tone(double hertz, double seconds) {
    const int count = int(seconds * assetgen::kSampleRate);
    std::vector<std::uint8_t> samples;
    for (int i = 0; i < count; ++i) {
        const double fade = 1.0 - double(i) / count;
        samples.push_back(std::uint8_t(128 + 100 * fade * std::sin(2 * M_PI * hertz * i / assetgen::kSampleRate)));
    }
    return samples;
}

class PictureToPlayTest : public TempDriveTest {
protected:
    void SetUp() override {
        TempDriveTest::SetUp();
        screenshots_ = host::environment("SNAPDUEL_SCREENSHOT_DIR");
        // Screenshots may be taken on a (virtual) display; everything else runs offscreen.
        test_support::start_qt_application(!screenshots_.empty() && !host::environment("DISPLAY").empty());
        game_ = drive_ / "tallowmere/games";
    }

    void TearDown() override {
        front_end_.reset();
        for (const char* name : kGameVariables) unsetenv(name);
        TempDriveTest::TearDown();
    }

    // A program run to its end; its exit code.
    static int run(const std::string& program, const std::vector<std::string>& arguments) {
        return host::wait_for_exit(host::start_program(program, arguments));
    }

    fs::path make_file(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
        write_file(relative, std::string(bytes.begin(), bytes.end()));
        return drive_ / relative;
    }

    // The editor's next file dialog answered with `answer`, opened by `command`.
    void choose(const char* command, const fs::path& answer) {
        dialogs_.answers.push_back(QString::fromStdString(answer.string()));
        QTest::mouseClick(front_end_->form2().findChild<QPushButton*>(command), Qt::LeftButton);
    }

    void type_into(const char* name, const char* typed) {
        QTest::keyClicks(front_end_->form2().findChild<QLineEdit*>(name), typed);
    }

    // The whole screen as the display shows it, when screenshots are asked for, once the
    // forms have had `settle_ms` to paint.
    void keep_screenshot(const char* name, int settle_ms = 300) const {
        if (screenshots_.empty()) return;
        QTest::qWait(settle_ms);
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        EXPECT_TRUE(shot.save(QString::fromStdString(screenshots_ + "/" + name + ".png"))) << name;
    }

    std::string game_file(const std::string& name) const { return read_file(game_ / name); }

    // The package, installed as the first command installs it.
    void install_package() {
        ASSERT_EQ(run("bash", {SNAPDUEL_SOURCE_DIR "/scripts/install-game.sh", test_support::built_path("..")}), 0);
    }

    // The front-end on the installed game folder, its main menu shown.
    Form1& start_front_end() {
        for (const auto& [name, value] : {std::pair{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}}) {
            setenv(name, value, 0);  // a display driver named outside (screenshots) is kept
        }
        front_end_ = std::make_unique<FrontEnd>(settings_from_environment(), dialogs_);
        front_end_->show_form(&front_end_->form1());
        return front_end_->form1();
    }

    // The game's settings for a run with scripted input and frame dumps.
    void set_game_variables(const fs::path& frames, const std::string& dumped, int last_frame) {
        write_file("script.txt", kInputScript);
        for (const auto& [name, value] :
             {std::pair<const char*, std::string>{"KORBO_SEED", "1"}, {"KORBO_INPUT", on_drive("script.txt")},
              {"KORBO_DUMP_DIR", frames.string()}, {"KORBO_DUMP_FRAMES", dumped},
              {"KORBO_FRAMES", std::to_string(last_frame)}}) {
            setenv(name, value.c_str(), 1);
        }
    }

    // Waits until the game has written the frame dump and ended.
    void wait_for_frame(const fs::path& frame) {
        const std::uintmax_t frame_file_size = 54 + 640 * 480 * 3;
        ASSERT_TRUE(eventually(
            [&] {
                std::error_code error;
                return fs::file_size(frame, error) == frame_file_size;
            },
            120000))
            << "the game did not reach " << frame.filename() << "\n"
            << game_file("debugfile.txt");
        QTest::qWait(500);  // the game ends after its last frame
    }

    static constexpr const char* kGameVariables[] = {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "KORBO_SEED",
                                                    "KORBO_NO_WAIT",   "KORBO_INPUT",     "KORBO_DUMP_DIR",
                                                    "KORBO_DUMP_FRAMES", "KORBO_FRAMES", "SDL_DISKAUDIOFILE"};
    std::string screenshots_;
    fs::path game_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<FrontEnd> front_end_;
};

TEST_F(PictureToPlayTest, PicturesChosenInTheEditorArePlayedByTheGame) {
    // 1. The package, installed as the first command installs it.
    install_package();
    for (const char* name : kInstalledFiles) EXPECT_TRUE(fs::is_regular_file(game_ / name)) << name;
    EXPECT_TRUE(fs::is_directory(game_ / "tobeconverted"));
    const std::string old_board = game_file("hs.txt");

    // The user's pictures and sounds: a photo, a spaceship on a transparent ground, an
    // animated fighter whose first frame is yellow, and three tones.
    const fs::path pictures = drive_ / "My Pictures";
    fs::create_directories(pictures);
    const std::string font = "DejaVu-Sans-Bold";
    const fs::path photo = pictures / "photo.jpg", ship = pictures / "ship.png", fighter = pictures / "fighter.gif";
    ASSERT_EQ(run("convert", {"-size", "320x240", "gradient:orange-navy", "-fill", "white", "-draw",
                              "circle 160,120 160,50", "-fill", "darkgreen", "-draw", "rectangle 30,30 90,90",
                              "-font", font, "-pointsize", "48", "-fill", "red", "-annotate", "+95+140", "CAT",
                              photo.string()}),
              0);
    ASSERT_EQ(run("convert", {"-size", "200x120", "xc:none", "-fill", "silver", "-draw", "ellipse 100,70 95,35 0,360",
                              "-fill", "deepskyblue", "-draw", "ellipse 100,50 40,30 0,360", "-font", font,
                              "-pointsize", "20", "-fill", "red", "-annotate", "+70+80", "UFO", ship.string()}),
              0);
    ASSERT_EQ(run("convert", {"-delay", "20", "-size", "96x96", "xc:none", "-fill", "yellow", "-draw",
                              "polygon 48,4 92,92 4,92", "(", "-size", "96x96", "xc:none", "-fill", "lime", "-draw",
                              "polygon 48,4 92,92 4,92", ")", "-loop", "0", fighter.string()}),
              0);
    // The fire sound is an Ogg Vorbis file, which the editor has soundmill convert.
    const fs::path laser = drive_ / "My Sounds/laser.ogg";
    fs::create_directories(laser.parent_path());
    ASSERT_EQ(run("sox", {"-n", "-r", "44100", "-c", "2", laser.string(), "synth", "0.25", "sine",
                          std::to_string(kFireHertz), "gain", "-3"}),
              0);
    const fs::path boom = make_file("My Sounds/boom.wav", assetgen::wav_file(tone(90, 0.6)));
    const fs::path music = make_file("My Sounds/music.wav", assetgen::wav_file(tone(330, 1.5)));

    // 2. Snapduel: the editor from the main menu, every choice made, the combination saved.
    Form1& menu = start_front_end();
    keep_screenshot("snapduel-menu");
    QTest::mouseClick(menu.findChild<QPushButton*>("Command2"), Qt::LeftButton);
    Form2& editor = front_end_->form2();
    ASSERT_TRUE(eventually([&] { return editor.isVisible(); }));
    choose("Command1", photo);
    choose("Command2", ship);
    choose("Command3", fighter);
    choose("Command4", laser);
    choose("Command5", boom);
    choose("Command6", music);
    type_into("Text1", kPlayerName);
    type_into("Text2", "duel");
    for (const char* preview : {"Picture1", "Picture2", "Picture3"}) {
        EXPECT_EQ(editor.findChild<QLabel*>(preview)->pixmap().size(), QSize(128, 128)) << preview;
    }
    keep_screenshot("snapduel-editor");
    QTest::mouseClick(editor.findChild<QPushButton*>("Command7"), Qt::LeftButton);
    EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messages.front();
    ASSERT_TRUE(fs::exists(game_ / "duel.combo"));
    EXPECT_EQ(game_file("forkorbo.ini"), "duel.combo\r\n");

    // 3. "Play Game": rp writes the name files and starts KORBO with the scripted input.
    const fs::path frames = drive_ / "frames";
    fs::create_directories(frames);
    std::string dumped = "0";
    for (int frame = 20; frame <= 1500; frame += 20) dumped += "," + std::to_string(frame);
    dumped += "," + std::to_string(kLastFrame);
    set_game_variables(frames, dumped, kLastFrame);
    // At full speed, unless the game is to be seen: at 30 ms a frame the screen is grabbed
    // while it shows frame 1040, where the photo and the spaceship are both on screen.
    if (screenshots_.empty()) setenv("KORBO_NO_WAIT", "1", 1);
    // The game's sound goes into a file, as the sound card would have played it.
    const fs::path played = drive_ / "played.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", played.c_str(), 1);
    QTest::mouseClick(menu.findChild<QPushButton*>("Command3"), Qt::LeftButton);
    EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messages.front();
    if (!screenshots_.empty()) {
        ASSERT_TRUE(eventually([&] { return fs::exists(frames / "frame_1040.bmp"); }, 60000));
        keep_screenshot("korbo", 0);
    }
    wait_for_frame(frames / ("frame_" + std::to_string(kLastFrame) + ".bmp"));
    if (HasFatalFailure()) return;

    // 4a. The name files hold the combination's values, line by line.
    const std::pair<const char*, std::string> name_files[] = {
        {"hatefile", "C:\\tallowmere\\games\\photo.bmp"},
        {"spacfile", "C:\\tallowmere\\games\\ship.bmp"},
        {"lovefile", "C:\\tallowmere\\games\\fighter.bmp"},
        {"fire", "C:\\tallowmere\\games\\laser.wav"},
        {"expl", "C:\\tallowmere\\games\\boom.wav"},
        {"bg", "C:\\tallowmere\\games\\music.wav"},
        {"namefile", kPlayerName},
    };
    std::string combination;
    for (const auto& [file, value] : name_files) {
        EXPECT_EQ(game_file(file), value) << file;
        combination += value + "\r\n";
    }
    EXPECT_EQ(game_file("duel.combo"), combination);

    // 4b. The three converted pictures: 128 by 128, 16 bits, 5-6-5 bit fields.
    for (const char* name : {"photo.bmp", "ship.bmp", "fighter.bmp"}) {
        SCOPED_TRACE(name);
        const std::string bmp = game_file(name);
        ASSERT_EQ(bmp.size(), kConvertedFileSize);
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        EXPECT_EQ(little_endian(bmp, 18, 4), 128u);
        EXPECT_EQ(little_endian(bmp, 22, 4), 128u);
        EXPECT_EQ(little_endian(bmp, 28, 2), 16u);
        EXPECT_EQ(little_endian(bmp, 30, 4), 3u);  // bit fields
        EXPECT_EQ(little_endian(bmp, 54, 4), 0xF800u);
        EXPECT_EQ(little_endian(bmp, 58, 4), 0x07E0u);
        EXPECT_EQ(little_endian(bmp, 62, 4), 0x001Fu);
    }
    const Picture enemy = converted_picture(game_file("photo.bmp"));
    const Picture spaceship = converted_picture(game_file("ship.bmp"));
    const Picture player = converted_picture(game_file("fighter.bmp"));
    // The fighter is the animation's first frame, yellow; the spaceship's ground is transparent.
    EXPECT_EQ(player.at(64, 100), 0xFFE0);
    EXPECT_EQ(spaceship.at(0, 0), 0);
    EXPECT_EQ(spaceship.at(127, 127), 0);

    // 4c. In the dumped frames: an unscaled kind-0 enemy drawn from the converted photo, the
    // fighter, and the spaceship with nothing drawn where its picture is transparent.
    Placement enemy_seen, spaceship_seen, player_seen;
    Picture spaceship_frame;
    for (const auto& entry : fs::directory_iterator(frames)) {
        const Picture frame = dumped_frame(read_file(entry.path()));
        ASSERT_EQ(frame.width, 640);
        ASSERT_EQ(frame.height, 480);
        if (const Placement seen = find_drawn(frame, enemy); seen.equal > enemy_seen.equal) enemy_seen = seen;
        if (const Placement seen = find_drawn(frame, player); seen.equal > player_seen.equal) player_seen = seen;
        if (const Placement seen = find_drawn(frame, spaceship); seen.equal > spaceship_seen.equal) {
            spaceship_seen = seen;
            spaceship_frame = frame;
        }
    }
    EXPECT_GT(enemy_seen.equal, 0.95);
    EXPECT_GT(player_seen.equal, 0.95);
    ASSERT_GT(spaceship_seen.equal, 0.95);
    // Around the ship's body (its drawn pixels that are not white) the frame shows no white
    // box: what is white there was drawn by the game from a picture that should be see-through.
    int around = 0, white = 0;
    for (int y = 0; y < kPictureSize; ++y) {
        for (int x = 0; x < kPictureSize; ++x) {
            const std::uint16_t own = spaceship.at(x, y);
            if (own != 0 && own != 0xFFFF) continue;
            ++around;
            white += spaceship_frame.at(spaceship_seen.x + x, spaceship_seen.y + y) == 0xFFFF;
        }
    }
    EXPECT_GT(around, kPictureSize * kPictureSize / 5);
    EXPECT_LT(white, around / 100);

    // 4d. The fighter's shots sound with the converted Ogg's tone: windows of the played
    // samples (8-bit mono at 11025 a second, mixed with the explosions and the music) where
    // that tone stands out; none at a frequency nothing plays.
    const std::string played_bytes = read_file(played);
    const test_support::Samples samples(played_bytes.begin(), played_bytes.end());
    EXPECT_GT(samples.size(), 11025u);
    // The disk driver plays in real time, so how many windows a run gives varies; the tone
    // must stand out in at least a fifth of them.
    const int windows = static_cast<int>(samples.size() / 1024);
    const int with_fire = test_support::windows_with_tone(samples, 1024, kFireHertz, 11025, 10);
    EXPECT_GE(with_fire, 3) << "of " << windows << " windows";
    EXPECT_GE(with_fire * 5, windows) << with_fire << " of " << windows << " windows";
    EXPECT_EQ(test_support::windows_with_tone(samples, 1024, kFireHertz * 1.45, 11025, 10), 0);

    // 4e. The game found the pictures and sounds, and the board holds the player's score.
    const std::string log = game_file("debugfile.txt");
    for (const char* line : {"the shootee file is there\n", "the spaceship file is there\n",
                             "the shooter file is there\n", "the fire file is there\n", "the expl file is there\n",
                             "the bg file is there\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    // Two records of a 20-character score and a 40-character name line each; the player's
    // score beats the old second place (5000) and takes its record.
    const std::string board = game_file("hs.txt");
    ASSERT_GE(board.size(), 120u) << board;
    ASSERT_EQ(old_board.size(), 120u);
    const int record = board.substr(0, 60) == old_board.substr(0, 60) ? 60 : 0;
    const std::string score = board.substr(record, 20);
    const std::string name = board.substr(record + 20, 40);
    EXPECT_EQ(name.substr(0, name.find_last_not_of(' ') + 1), kPlayerName) << board;
    const long points = std::strtol(score.c_str(), nullptr, 10);
    EXPECT_GT(points, std::strtol(old_board.substr(60, 20).c_str(), nullptr, 10)) << board;
    EXPECT_EQ(score.find_first_not_of("0123456789"), std::to_string(points).size()) << board;
}

// Two combinations whose enemies are two different pictures of one name, cat.jpg and
// cat.png: each converted picture keeps its own file, and each combination played shows
// its own cat.
TEST_F(PictureToPlayTest, PicturesOfOneNameEachPlayInTheirOwnCombination) {
    install_package();
    const fs::path jpg_folder = drive_ / "Photos", png_folder = drive_ / "Drawings";
    fs::create_directories(jpg_folder);
    fs::create_directories(png_folder);
    const fs::path jpg_cat = jpg_folder / "cat.jpg", png_cat = png_folder / "cat.png";
    ASSERT_EQ(run("convert", {"-size", "160x160", "xc:orange", "-fill", "navy", "-draw", "circle 80,80 80,20",
                              jpg_cat.string()}),
              0);
    ASSERT_EQ(run("convert", {"-size", "160x160", "xc:none", "-fill", "lime", "-draw", "polygon 80,5 155,155 5,155",
                              "-fill", "red", "-draw", "rectangle 60,90 100,130", png_cat.string()}),
              0);
    Form1& menu = start_front_end();
    struct Combo {
        const char* name;
        fs::path cat;
        std::string recorded;
    };
    Combo combos[] = {{"jpeg cat", jpg_cat, {}}, {"png cat", png_cat, {}}};
    for (Combo& combo : combos) {
        QTest::mouseClick(menu.findChild<QPushButton*>("Command2"), Qt::LeftButton);
        Form2& editor = front_end_->form2();
        choose("Command1", combo.cat);
        choose("Command2", game_ / "vorlag.bmp");
        choose("Command3", game_ / "vadozere.bmp");
        for (const char* command : {"Command4", "Command5", "Command6"}) choose(command, game_ / "fire.wav");
        editor.findChild<QLineEdit*>("Text1")->setText("Cat");
        editor.findChild<QLineEdit*>("Text2")->setText(combo.name);
        QTest::mouseClick(editor.findChild<QPushButton*>("Command7"), Qt::LeftButton);
        ASSERT_TRUE(dialogs_.messages.empty()) << dialogs_.messages.front();
        combo.recorded = editor.picture_path(PictureRole::enemy);
    }
    EXPECT_EQ(combos[0].recorded, "C:\\tallowmere\\games\\cat.bmp");
    EXPECT_EQ(combos[1].recorded, "C:\\tallowmere\\games\\cat(1).bmp");
    const Picture cats[] = {converted_picture(game_file("cat.bmp")), converted_picture(game_file("cat(1).bmp"))};
    ASSERT_NE(cats[0].pixels, cats[1].pixels);

    std::string dumped = "20";
    for (int frame = 40; frame <= 700; frame += 20) dumped += "," + std::to_string(frame);
    setenv("KORBO_NO_WAIT", "1", 1);
    for (int played = 0; played < 2; ++played) {
        SCOPED_TRACE(combos[played].name);
        // Chosen in the list of saved combinations, then played.
        QTest::mouseClick(menu.findChild<QPushButton*>("Command4"), Qt::LeftButton);
        auto* files = front_end_->form6().findChild<QListWidget*>("File1");
        const QList<QListWidgetItem*> found = files->findItems(QString(combos[played].name) + ".combo", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(found.front()).center());
        const fs::path frames = drive_ / ("frames " + std::to_string(played));
        fs::create_directories(frames);
        set_game_variables(frames, dumped, 700);
        QTest::mouseClick(menu.findChild<QPushButton*>("Command3"), Qt::LeftButton);
        wait_for_frame(frames / "frame_0700.bmp");
        if (HasFatalFailure()) return;
        EXPECT_EQ(game_file("hatefile"), combos[played].recorded);
        double own = 0, other = 0;
        for (const auto& entry : fs::directory_iterator(frames)) {
            const Picture frame = dumped_frame(read_file(entry.path()));
            own = std::max(own, find_drawn(frame, cats[played]).equal);
            other = std::max(other, find_drawn(frame, cats[1 - played]).equal);
        }
        EXPECT_GT(own, 0.95);
        EXPECT_LT(other, 0.5);
    }
    EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messages.front();
}

}  // namespace
