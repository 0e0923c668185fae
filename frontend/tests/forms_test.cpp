// The forms driven as a user drives them, under the offscreen platform, with the real
// converter, launcher and game in a temporary game folder and pictures made by
// ImageMagick.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <deque>
#include <map>
#include <functional>
#include <thread>

#include "combination/combination.h"
#include "frontend/form1.h"
#include "frontend/form2.h"
#include "frontend/form4.h"
#include "frontend/form6.h"
#include "frontend/front_end.h"
#include "frontend/picture_choice.h"
#include "frontend/instructions_window.h"
#include "frontend/save_checks.h"
#include "frontend/selection.h"
#include "frontend/tests/forms_driver.h"
#include "frontend/user_dialogs.h"
#include "host/host.h"
#include "test_support/programs.h"
#include "test_support/temp_drive_test.h"

namespace {

namespace fs = std::filesystem;
using namespace frontend;

// A quarter of the 4000 ms default. The first test restores the default to time the real pause,
// and the slow-converter test relies on its 2 s delay outlasting this one.
constexpr int kTestConverterWaitMs = 1000;
// The file header (14 bytes), the info header (40) and three colour masks (12) make 66 bytes.
// Adding 128 × 128 pixels at 2 bytes, 32768, gives 32834. A file of exactly this size counts as
// fully written.
constexpr std::uintmax_t kConvertedPictureSize = 32834;  // 128 by 128 at 16 bits, with masks

// Each test gets a fresh temporary drive with a game folder that holds the package's assets and
// links to the built programs. The FrontEnd is built only on first use, from settings_ and
// dialogs_.
class FormsTest : public TempDriveTest {
protected:
    void SetUp() override {
        TempDriveTest::SetUp();
        test_support::start_qt_application();
        const fs::path bin = test_support::built_folder();
        // The host folder whose files the tests' expected Windows-form game paths name.
        game_ = drive_ / "tallowmere/games";
        // The hand-over folder exists from the start, so the refusal test can list it before any
        // picture is handed over.
        fs::create_directories(game_ / "tobeconverted");
        fs::copy(test_support::built_path("../assets"), game_, fs::copy_options::recursive);
        // The launcher tests wait for debugfile.txt to appear or to hold a phrase, so one shipped
        // with the assets would satisfy them before any game ran.
        fs::remove(game_ / "debugfile.txt");
        // Links run the freshly built programs from the game folder, where in_game_folder_call
        // looks for them. Tests rename or replace a link to make a program missing or slow.
        for (const char* program : {"picmill", "soundmill", "rp", "KORBO"}) fs::create_symlink(bin / program, game_ / program);
        pictures_ = drive_ / "My Pictures";
        fs::create_directories(pictures_);
        // Dummy video and audio drivers let the game run with no display or sound device. The two
        // KORBO variables keep a game run short; the launcher test raises the frame count to 60
        // and drops the no-wait setting to make a game last.
        for (const auto& [name, value] : {std::pair{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"},
                                          {"KORBO_FRAMES", "1"}, {"KORBO_NO_WAIT", "1"}}) {
            setenv(name, value, 1);
        }
        // Set before the lazy front_end() builds the FrontEnd. A test that changes settings_
        // afterwards must reset front_end_ for the change to count, as the sound-editor test does.
        settings_.converter_wait_ms = kTestConverterWaitMs;
    }

    void TearDown() override {
        // The front end is destroyed first, while the temporary drive and its game folder still
        // exist.
        front_end_.reset();
        TempDriveTest::TearDown();
    }

    FrontEnd& front_end() {
        // Built on the first call, after each test's changes to settings_, and shown with the main
        // menu in front as at start-up.
        if (!front_end_) {
            front_end_ = std::make_unique<FrontEnd>(settings_, dialogs_);
            front_end_->show_form(&front_end_->form1());
        }
        return *front_end_;
    }

    // A picture made by ImageMagick in "My Pictures".
    fs::path make_picture(const std::string& name, std::vector<std::string> drawing) {
        const fs::path path = pictures_ / name;
        // The output path goes last, after the size and drawing arguments the caller gives.
        drawing.push_back(path.string());
        // Started with an argument list and no shell, so names holding quotes or $( ) reach the
        // tool unchanged. A non-zero exit fails the test, but the path is still returned.
        EXPECT_EQ(host::wait_for_exit(host::start_program("convert", drawing)), 0) << name;
        return path;
    }

    template <typename Form>
    QPushButton* button(Form& form, const char* name) {
        // Looked up by object name; a missing control is reported as a test failure and gives
        // null.
        QPushButton* found = form.template findChild<QPushButton*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    template <typename Form>
    void click(Form& form, const char* name) {
        QTest::mouseClick(button(form, name), Qt::LeftButton);
    }
    template <typename Form>
    std::string text(Form& form, const char* name) {
        // Labels are tried before line edits.
        if (auto* label = form.template findChild<QLabel*>(name)) return label->text().toStdString();
        if (auto* line = form.template findChild<QLineEdit*>(name)) return line->text().toStdString();
        ADD_FAILURE() << "no text control " << name;
        return {};
    }
    void type_into(const char* name, const QString& typed) {
        auto* line = front_end().form2().findChild<QLineEdit*>(name);
        // Cleared first, so a second call replaces the earlier text instead of adding to it.
        line->clear();
        // Key clicks for what a keyboard types directly; other letters arrive as input text.
        bool ascii = std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() < 128; });
        if (ascii) {
            QTest::keyClicks(line, typed);
        } else {
            line->insert(typed);
        }
    }

    // A tone made by sox in "My Sounds", in the form its name's extension gives.
    fs::path make_sound(const std::string& name, int hertz, const std::string& seconds = "0.3") {
        // Made in the drive's My Sounds folder, which is created if missing, so refusal cases can
        // write their own files beside the made ones.
        const fs::path path = drive_ / "My Sounds" / name;
        fs::create_directories(path.parent_path());
        // Null input, synthesised as a sine at `hertz` for `seconds`, at 44100 samples a second in
        // two channels and 6 dB quieter; the output format follows the name's extension.
        EXPECT_EQ(host::wait_for_exit(host::start_program(
                      "sox", {"-n", "-r", "44100", "-c", "2", path.string(), "synth", seconds, "sine",
                              std::to_string(hertz), "gain", "-6"})),
                  0)
            << name;
        return path;
    }

    // Answers the editor's next file dialog and presses the button that opens it.
    void choose_in_editor(const char* command, const fs::path& answer) {
        // Queued before the click, because the click opens the dialog at once and ScriptedDialogs
        // takes answers in queue order. An empty path stands for a cancelled dialog.
        dialogs_.answers.push_back(QString::fromStdString(answer.string()));
        click(front_end().form2(), command);
    }

    bool converted(const std::string& name) {
        // Polls until the converted file reaches its full size, so a half-written file does not
        // count.
        return eventually([&] {
            std::error_code error;
            // The error_code overload returns (uintmax_t)-1 instead of throwing while the file is
            // still missing.
            return fs::file_size(game_ / name, error) == kConvertedPictureSize;
        });
    }
    std::string game_file(const std::string& name) const { return read_file(game_ / name); }
    // The form in front: the one that has the focus once the window system has acted.
    static bool in_front(QWidget* form) {
        // Focus can take a moment to move, so activeWindow is polled for up to 3 s.
        return eventually([form] { return QApplication::activeWindow() == form; }, 3000);
    }

    fs::path game_;
    fs::path pictures_;
    ScriptedDialogs dialogs_;
    FrontEndSettings settings_;
    // Reset by TearDown, and by tests that need a FrontEnd built from changed settings.
    std::unique_ptr<FrontEnd> front_end_;
};

TEST_F(FormsTest, EnemyIsHandedOverConvertedRecordedAndShownAfterTheWait) {
    // Back to the default pause so the test can time it; the ASSERT catches a changed default.
    settings_.converter_wait_ms = FrontEndSettings().converter_wait_ms;
    ASSERT_EQ(settings_.converter_wait_ms, 4000);
    const fs::path cat = make_picture("cat.jpg", {"-size", "300x200", "gradient:orange-blue"});
    Form2& editor = front_end().form2();
    front_end().show_form(&editor);

    // Pressing "Save combo" during the wait does nothing: the editor takes no input.
    QTimer::singleShot(1000, &editor, [&] { click(editor, "Command7"); });
    QElapsedTimer waited;
    waited.start();
    choose_in_editor("Command1", cat);
    // choose_in_editor returns only after the editor's pause, so at least 4000 ms have passed.
    EXPECT_GE(waited.elapsed(), 4000);
    EXPECT_TRUE(dialogs_.messages.empty());
    EXPECT_EQ(dialogs_.titles, std::vector<std::string>{"Choose enemy"});

    EXPECT_EQ(text(editor, "Label4"), host::windows_form(cat.string()));
    // The chosen file reaches the hand-over folder and, because it is the enemy, the game folder
    // as well.
    EXPECT_EQ(game_file("tobeconverted/cat.jpg"), read_file(cat));
    EXPECT_EQ(game_file("cat.jpg"), read_file(cat));
    // The recorded path is the converted .bmp, not the chosen .jpg.
    EXPECT_EQ(editor.picture_path(PictureRole::enemy), "C:\\tallowmere\\games\\cat.bmp");
    EXPECT_TRUE(converted("cat.bmp"));
    const QPixmap preview = editor.findChild<QLabel*>("Picture1")->pixmap();
    EXPECT_EQ(preview.size(), QSize(128, 128));
    // The gradient runs from orange at the top to blue at the bottom.
    const QImage shown = preview.toImage();
    // Row 2 is near the top, so orange; row 125 is near the bottom, so blue. A threshold of 200 of
    // 255 leaves room for the smoothing and the 16-bit colour.
    EXPECT_GT(qRed(shown.pixel(64, 2)), 200);
    EXPECT_GT(qBlue(shown.pixel(64, 125)), 200);

    // The editor answers again once the wait is over.
    click(editor, "Command7");
    // Once the enemy label is set, the spaceship check is the first save check that fails, which
    // proves the click reached the editor.
    EXPECT_EQ(dialogs_.messages, std::vector<std::string>{"Please enter spaceship file name before saving combo"});
}

TEST_F(FormsTest, PictureIsRecordedAsTheFileTheConverterWrites) {
    // Each chosen name paired with what the converter writes: dots inside the stem stay, shell
    // syntax stays as plain text, and double quotes come out as "_".
    const std::pair<std::string, std::string> pictures[] = {
        {"my.holiday.png", "my.holiday.bmp"},
        {"it's a $(touch pwned); `touch pwned` é.gif", "it's a $(touch pwned); `touch pwned` é.bmp"},
        {"say \"cheese\".png", "say _cheese_.bmp"},
    };
    for (const auto& [source, written] : pictures) {
        SCOPED_TRACE(source);
        const fs::path picture = make_picture(source, {"-size", "64x48", "xc:green"});
        // Command2 is the spaceship, so no copy lands in the game folder.
        choose_in_editor("Command2", picture);
        EXPECT_EQ(front_end().form2().picture_path(PictureRole::spaceship), "C:\\tallowmere\\games\\" + written);
        EXPECT_TRUE(converted(written));
        // Only the enemy is copied into the game folder.
        EXPECT_FALSE(fs::exists(game_ / source));
    }
    // Had any name passed through a shell, touch would have made pwned in the game folder or in
    // the working folder.
    EXPECT_FALSE(fs::exists(game_ / "pwned"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
    EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(FormsTest, TransparentAreasComeOutSeeThrough) {
    const fs::path ring =
        make_picture("ring.png", {"-size", "200x200", "xc:none", "-fill", "red", "-draw", "circle 100,100 100,40"});
    choose_in_editor("Command3", ring);
    ASSERT_TRUE(converted("ring.bmp"));
    const std::string bmp = game_file("ring.bmp");
    // Little-endian reads, as BMP stores its numbers.
    auto u16 = [&](std::size_t at) { return std::uint8_t(bmp[at]) | std::uint8_t(bmp[at + 1]) << 8; };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    // Fields of the 40-byte info header after the 14-byte file header: width at 18, height at 22,
    // bits per pixel at 28, and compression at 30, where 3 means bit fields.
    EXPECT_EQ(u32(18), 128);
    EXPECT_EQ(u32(22), 128);
    EXPECT_EQ(u16(28), 16);
    EXPECT_EQ(u32(30), 3);  // bit fields
    // The three masks follow at 54: five bits of red, six of green and five of blue.
    EXPECT_EQ(u32(54), 0xF800u);
    EXPECT_EQ(u32(58), 0x07E0u);
    EXPECT_EQ(u32(62), 0x001Fu);
    // The pixels are the last 32768 bytes, bottom row first.
    const std::size_t pixels = bmp.size() - 32768;
    // Rows run bottom up at two bytes a pixel, so (0,0), the top-left, sits at 2 × 128 × 127 =
    // 32512 bytes into the pixel data.
    auto pixel = [&](int x, int y) { return u16(pixels + 2 * (x + 128 * (127 - y))); };
    // The disc shrinks to radius 60 × 128 / 200 = 38.4 around (64,64). The corners and (64,5) lie
    // outside it, so they must be black, 0.
    for (const auto& [x, y] : {std::pair{0, 0}, {127, 0}, {0, 127}, {127, 127}, {64, 5}}) {
        EXPECT_EQ(pixel(x, y), 0) << x << "," << y;
    }
    // The centre is full red: exactly the red mask's bits.
    EXPECT_EQ(pixel(64, 64), 0xF800);
}

// A picture that cannot be copied or converted is refused with a message naming the file
// and the reason; the role keeps the picture it had, and nothing of the refused one stays.
TEST_F(FormsTest, RefusedPicturesAreNamedWithTheirReason) {
    // A converted enemy comes first, so each refusal can be shown to leave it in place.
    Form2& editor = front_end().form2();
    const fs::path cat = make_picture("cat.jpg", {"-size", "40x40", "xc:white"});
    choose_in_editor("Command1", cat);
    ASSERT_EQ(editor.picture_path(PictureRole::enemy), "C:\\tallowmere\\games\\cat.bmp");
    const std::string cat_label = host::windows_form(cat.string());

    // Relative to the temporary drive: one file holding text instead of picture data, and one
    // empty file.
    write_file("My Pictures/broken.jpg", "not a picture at all");
    write_file("My Pictures/empty.png", "");
    struct Refusal {
        const char* what;
        std::string chosen;                    // host path
        std::function<void()> before;          // makes the fault
        std::vector<std::string> in_message;   // besides the chosen file's path
        std::function<void()> after;           // mends it
    };
    // A copy for the lambdas to capture by value.
    const fs::path games = game_;
    // Each case gives the chosen file, what to break before choosing, the texts the message must
    // hold and how to mend things afterwards. The no-write-bits case leaves only owner read and
    // search, so copy_replacing's write check fails even for the superuser.
    const Refusal refusals[] = {
        {"not a picture", (pictures_ / "broken.jpg").string(), [] {},
         {"cannot be used: the converter could not convert it.\n\npicmill: " + (pictures_ / "broken.jpg").string() +
              ": damaged or unsupported picture data\n\nThe choice is not recorded; please choose another picture."},
         [] {}},
        {"an empty file", (pictures_ / "empty.png").string(), [] {},
         {"cannot be used: the converter could not convert it."}, [] {}},
        {"a file that is gone", (pictures_ / "gone.jpg").string(), [] {},
         {"cannot be read (No such file or directory)"}, [] {}},
        {"a game folder without write bits", (pictures_ / "cat.jpg").string(),
         [games] { fs::permissions(games, fs::perms::all, fs::perm_options::remove); fs::permissions(games, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::add); },
         {"cannot be written (Permission denied)"},
         [games] { fs::permissions(games, fs::perms::owner_all, fs::perm_options::add); }},
        {"no converter", (pictures_ / "cat.jpg").string(), [games] { fs::rename(games / "picmill", games / "picmill.away"); },
         {"cannot be converted: the converter " + (games / "picmill").string() + " cannot be started."},
         [games] { fs::rename(games / "picmill.away", games / "picmill"); }},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        dialogs_.messages.clear();
        // Names in the hand-over folder, sorted so that two listings compare equal whatever the
        // directory order.
        const auto handed_over = [&] {
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(game_ / "tobeconverted")) names.push_back(entry.path().filename());
            std::sort(names.begin(), names.end());
            return names;
        };
        const std::vector<std::string> handed_over_before = handed_over();
        refusal.before();
        choose_in_editor("Command1", refusal.chosen);
        // Mended straight after the choice, because the refusal has been shown by then and later
        // cases need a working setup.
        refusal.after();
        ASSERT_EQ(dialogs_.messages.size(), 1u);
        const std::string& message = dialogs_.messages.front();
        // Every refusal names the chosen host path, whether the copy step or the converter
        // refused.
        EXPECT_NE(message.find("The picture " + refusal.chosen + " cannot be "), std::string::npos) << message;
        for (const std::string& part : refusal.in_message) EXPECT_NE(message.find(part), std::string::npos) << message;
        EXPECT_EQ(text(editor, "Label4"), cat_label);
        EXPECT_EQ(editor.picture_path(PictureRole::enemy), "C:\\tallowmere\\games\\cat.bmp");
        EXPECT_EQ(editor.findChild<QLabel*>("Picture1")->pixmap().size(), QSize(128, 128));
        // The refused picture's copies are gone from the hand-over folder.
        EXPECT_EQ(handed_over(), handed_over_before);
    }
    // No converted picture or copy of a refused choice stays. cat(1) is the free name the cat.jpg
    // cases would take, since cat.bmp is already in use.
    for (const char* left : {"broken.jpg", "broken.bmp", "empty.png", "empty.bmp", "gone.bmp", "cat(1).bmp", "cat(1).jpg"}) {
        EXPECT_FALSE(fs::exists(game_ / left)) << left;
    }

    // Cancelled: an empty label, nothing else changes, no message.
    dialogs_.messages.clear();
    // A cancel clears the label but keeps the recorded picture.
    choose_in_editor("Command1", "");
    EXPECT_EQ(text(editor, "Label4"), "");
    EXPECT_EQ(editor.picture_path(PictureRole::enemy), "C:\\tallowmere\\games\\cat.bmp");

    // A name without "." is converted and recorded like any other.
    fs::rename(make_picture("picture.png", {"-size", "40x40", "xc:blue"}), pictures_ / "picture");
    choose_in_editor("Command1", pictures_ / "picture");
    EXPECT_EQ(text(editor, "Label4"), host::windows_form((pictures_ / "picture").string()));
    EXPECT_EQ(editor.picture_path(PictureRole::enemy), "C:\\tallowmere\\games\\picture.bmp");
    EXPECT_TRUE(converted("picture.bmp"));
    EXPECT_TRUE(dialogs_.messages.empty());

    // Again the spaceship check fails first, because the enemy label is set.
    click(editor, "Command7");
    EXPECT_EQ(dialogs_.messages, std::vector<std::string>{"Please enter spaceship file name before saving combo"});
}

// Each field of a WAV file's header that says how its samples play.
struct WavForm {
    std::string riff, wave;
    unsigned tag, channels, rate, bits;
    bool operator==(const WavForm&) const = default;
};

// Reads the canonical 44-byte header: RIFF at 0 and WAVE at 8, then little-endian values for the
// format tag at 20, channels at 22, sample rate at 24 and bits per sample at 34. A shorter file
// gives an all-empty form.
WavForm wav_form(const std::string& file) {
    auto number = [&](std::size_t at, int bytes) {
        unsigned value = 0;
        // The highest byte is shifted in first, so the bytes from `at` to `at + bytes - 1` read as
        // little-endian.
        for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(file.at(at + i));
        return value;
    };
    if (file.size() < 44) return {};
    return {file.substr(0, 4), file.substr(8, 4), number(20, 2), number(22, 2), number(24, 4), number(34, 2)};
}

// A chosen sound of any form becomes a game sound in the game folder, recorded for its
// role; one that soundmill refuses is named with soundmill's reason and nothing is
// recorded or left behind.
TEST_F(FormsTest, SoundsAreConvertedOrRefusedWithTheirReason) {
    Form2& editor = front_end().form2();
    const fs::path tone = make_sound("tone.ogg", 440);
    choose_in_editor("Command4", tone);
    EXPECT_EQ(dialogs_.messages, std::vector<std::string>{});
    const std::string tone_label = host::windows_form(tone.string());
    EXPECT_EQ(text(editor, "Label8"), tone_label);
    EXPECT_EQ(editor.sound_path(SoundRole::fire), "C:\\tallowmere\\games\\tone.wav");
    // 8-bit unsigned mono PCM at 11025 samples a second: what the game's mixer plays.
    EXPECT_EQ(wav_form(game_file("tone.wav")), (WavForm{"RIFF", "WAVE", 1, 1, 11025, 8}));
    // Chosen again for its role, it takes its own file again; for another role, a name of its own.
    choose_in_editor("Command4", tone);
    EXPECT_EQ(editor.sound_path(SoundRole::fire), "C:\\tallowmere\\games\\tone.wav");
    choose_in_editor("Command5", tone);
    EXPECT_EQ(editor.sound_path(SoundRole::explosion), "C:\\tallowmere\\games\\tone(1).wav");
    EXPECT_EQ(dialogs_.messages, std::vector<std::string>{});

    // Text under an .mp3 name, which is refused as no sound.
    write_file("My Sounds/song.mp3", "la la la, the words of a song\n");
    std::string mp3 = read_file(make_sound("whole.mp3", 440, "2"));
    // Flipping bits in every 50th byte from 500 on damages the frames while leaving the file's
    // start intact.
    for (std::size_t at = 500; at < mp3.size(); at += 50) mp3[at] = static_cast<char>(mp3[at] ^ 0x5A);
    write_file("My Sounds/damaged.mp3", mp3);
    const fs::path sounds = drive_ / "My Sounds";
    const fs::path games = game_;
    struct Refusal {
        const char* what;
        std::string chosen;                    // host path
        std::function<void()> before;          // makes the fault
        std::vector<std::string> in_message;   // besides the chosen file's path
        std::function<void()> after;           // mends it
    };
    // Same shape as the picture refusals; here soundmill's own reasons show in the messages.
    const Refusal refusals[] = {
        {"words, not a sound", (sounds / "song.mp3").string(), [] {},
         {"cannot be used: the converter could not convert it.", ": not a sound in a known format",
          "The choice is not recorded; please choose another sound."},
         [] {}},
        {"a damaged MP3", (sounds / "damaged.mp3").string(), [] {}, {"damaged sound data: it ends after "}, [] {}},
        {"a file that is gone", (sounds / "gone.ogg").string(), [] {}, {"No such file or directory"}, [] {}},
        {"no converter", tone.string(), [games] { fs::rename(games / "soundmill", games / "soundmill.away"); },
         {"cannot be converted: the converter " + (games / "soundmill").string() + " cannot be started."},
         [games] { fs::rename(games / "soundmill.away", games / "soundmill"); }},
    };
    // Every name in the game folder, sorted, to show that a refused sound leaves nothing behind.
    const auto game_folder_names = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(game_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        dialogs_.messages.clear();
        const std::vector<std::string> names_before = game_folder_names();
        refusal.before();
        choose_in_editor("Command4", refusal.chosen);
        refusal.after();
        ASSERT_EQ(dialogs_.messages.size(), 1u);
        const std::string& message = dialogs_.messages.front();
        EXPECT_NE(message.find("The sound " + refusal.chosen + " cannot be "), std::string::npos) << message;
        for (const std::string& part : refusal.in_message) EXPECT_NE(message.find(part), std::string::npos) << message;
        EXPECT_EQ(text(editor, "Label8"), tone_label);
        EXPECT_EQ(editor.sound_path(SoundRole::fire), "C:\\tallowmere\\games\\tone.wav");
        EXPECT_EQ(game_folder_names(), names_before);
    }

    // Eleven minutes of MP3 (a ten-second tone repeated): its first ten are used, and the
    // editor says so.
    const std::string ten_seconds = read_file(make_sound("ten.mp3", 440, "10"));
    std::string eleven_minutes;
    // 66 × 10 s = 660 s, which is eleven minutes.
    for (int i = 0; i < 66; ++i) eleven_minutes += ten_seconds;
    write_file("My Sounds/long.mp3", eleven_minutes);
    dialogs_.messages.clear();
    choose_in_editor("Command6", sounds / "long.mp3");
    EXPECT_EQ(editor.sound_path(SoundRole::background), "C:\\tallowmere\\games\\long.wav");
    EXPECT_EQ(dialogs_.messages,
              std::vector<std::string>{"The sound " + (sounds / "long.mp3").string() + " is used in part.\n\nsoundmill: " +
                                       (sounds / "long.mp3").string() +
                                       ": cut to its first 10 minutes, the longest sound the game holds"});
    // Cut to 600 s of 11025 one-byte mono samples a second: 6,615,000 bytes of data plus the
    // 44-byte header.
    EXPECT_EQ(fs::file_size(game_ / "long.wav"), 44u + 600 * 11025);

    // Quotes, ";" and "$( )" stay in the name (the quotes as "_", as in every game file name).
    dialogs_.messages.clear();
    // A flac whose name holds quotes, a semicolon and $( ); the recorded name keeps everything but
    // the quotes.
    choose_in_editor("Command6", make_sound("it's \"loud\"; $(touch pwned).flac", 440));
    EXPECT_EQ(editor.sound_path(SoundRole::background), "C:\\tallowmere\\games\\it's _loud_; $(touch pwned).wav");
    EXPECT_TRUE(fs::exists(game_ / "it's _loud_; $(touch pwned).wav"));
    EXPECT_FALSE(fs::exists(game_ / "pwned"));
    EXPECT_EQ(dialogs_.messages, std::vector<std::string>{});
}

// A converter still busy after the pause: the path is recorded, the preview stays empty,
// the picture arrives later and the editor goes on answering.
TEST_F(FormsTest, SlowConverterLeavesThePreviewEmpty) {
    // The real program's path, kept for the script to run after its delay.
    const fs::path picmill = fs::read_symlink(game_ / "picmill");
    fs::remove(game_ / "picmill");
    // Replaces the link with a script that sleeps 2 s, longer than the 1 s pause, and then runs
    // the real converter with the same arguments.
    std::ofstream(game_ / "picmill") << "#!/bin/sh\nsleep 2\nexec '" << picmill.string() << "' \"$@\"\n";
    fs::permissions(game_ / "picmill", fs::perms::owner_all);

    Form2& editor = front_end().form2();
    choose_in_editor("Command3", make_picture("late.png", {"-size", "50x50", "xc:orange"}));
    EXPECT_EQ(editor.picture_path(PictureRole::fighter), "C:\\tallowmere\\games\\late.bmp");
    // The pause ended before the picture existed, so no preview was loaded.
    EXPECT_TRUE(editor.findChild<QLabel*>("Picture3")->pixmap().isNull());
    EXPECT_FALSE(fs::exists(game_ / "late.bmp"));
    // The editor still answers: it reports the first failing save check, the enemy label.
    click(editor, "Command7");
    EXPECT_EQ(dialogs_.messages, std::vector<std::string>{"Please enter enemy file name before saving combo"});
    EXPECT_TRUE(converted("late.bmp"));
}

// Make a combination in the editor, save it, find it in the list after a refresh, and
// play it: the launcher writes the name files and starts the game.
TEST_F(FormsTest, SavedCombinationIsListedAfterRefreshAndPlayed) {
    Form1& menu = front_end().form1();
    // Command4 opens the saved-combination list.
    click(menu, "Command4");
    Form6& list = front_end().form6();
    EXPECT_TRUE(in_front(&list));
    auto listed = [&] {
        std::vector<std::string> names;
        const auto* files = list.findChild<QListWidget*>("File1");
        for (int row = 0; row < files->count(); ++row) names.push_back(files->item(row)->text().toStdString());
        return names;
    };
    // Only the package's combination at first.
    EXPECT_EQ(listed(), std::vector<std::string>{"dozadaruz_odavizov.combo"});

    click(menu, "Command2");
    Form2& editor = front_end().form2();
    EXPECT_TRUE(in_front(&editor));
    choose_in_editor("Command1", make_picture("cat.jpg", {"-size", "90x60", "xc:yellow"}));
    choose_in_editor("Command2", make_picture("ufo.gif", {"-size", "90x60", "xc:cyan"}));
    choose_in_editor("Command3", make_picture("me.png", {"-size", "90x60", "xc:magenta"}));
    const fs::path fire = make_sound("fire it's.ogg", 880);
    choose_in_editor("Command4", fire);
    // Sounds shipped in the game folder itself. The saved lines show they get new names,
    // explosions(1).wav and thrust(1).wav, since their own names are taken.
    choose_in_editor("Command5", game_ / "explosions.wav");
    choose_in_editor("Command6", game_ / "thrust.wav");
    type_into("Text1", "Ann");
    type_into("Text2", "duel");
    // All three converted pictures are complete before the save.
    ASSERT_TRUE(converted("cat.bmp") && converted("ufo.bmp") && converted("me.bmp"));
    EXPECT_EQ(dialogs_.titles, (std::vector<std::string>{"Choose enemy", "Choose spaceship", "Choose fighter",
                                                         "Choose fire sound", "Choose explosion sound",
                                                         "Choose background music"}));
    click(editor, "Command7");

    EXPECT_TRUE(dialogs_.messages.empty());
    // The package's own sounds, chosen, become game sounds of their own names.
    EXPECT_EQ(game_file("duel.combo"), "C:\\tallowmere\\games\\cat.bmp\r\n"
                                       "C:\\tallowmere\\games\\ufo.bmp\r\n"
                                       "C:\\tallowmere\\games\\me.bmp\r\n"
                                       "C:\\tallowmere\\games\\fire it's.wav\r\n"
                                       "C:\\tallowmere\\games\\explosions(1).wav\r\n"
                                       "C:\\tallowmere\\games\\thrust(1).wav\r\nAnn\r\n");
    // Saving also chooses the new combination, and the selection file records it.
    EXPECT_EQ(game_file("forkorbo.ini"), "duel.combo\r\n");
    EXPECT_TRUE(in_front(&menu));
    // Saving brings the menu to the front and leaves the editor shown behind it.
    EXPECT_TRUE(editor.isVisible());

    // The list shows the new file only after its refresh button, Command1, is pressed.
    EXPECT_EQ(listed(), std::vector<std::string>{"dozadaruz_odavizov.combo"});
    click(list, "Command1");
    EXPECT_EQ(listed(), (std::vector<std::string>{"dozadaruz_odavizov.combo", "duel.combo"}));

    click(menu, "Command3");
    // The game writes this phrase to its debug file during a run; waiting for it shows the game
    // got that far.
    EXPECT_TRUE(eventually([&] { return game_file("debugfile.txt").find("the expl file is there") != std::string::npos; }))
        << game_file("debugfile.txt");
    // The launcher writes each chosen value to its own name file: the enemy picture, the fire
    // sound and the high score name.
    EXPECT_EQ(game_file("hatefile"), "C:\\tallowmere\\games\\cat.bmp");
    EXPECT_EQ(game_file("fire"), "C:\\tallowmere\\games\\fire it's.wav");
    EXPECT_EQ(game_file("namefile"), "Ann");
    EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(FormsTest, PlayNeedsACombinationChosenInThisRun) {
    // The shipped selection file names the package's combination, yet Play is refused, because
    // only a choice made in this run counts.
    ASSERT_EQ(game_file("forkorbo.ini"), "dozadaruz_odavizov.combo\r\n");
    Form1& menu = front_end().form1();
    click(menu, "Command3");
    EXPECT_EQ(dialogs_.messages, std::vector<std::string>{std::string(kNoCombinationMessage)});
    // Gives a launcher started by mistake time to create debugfile.txt.
    QTest::qWait(500);
    EXPECT_FALSE(fs::exists(game_ / "debugfile.txt"));

    // Leaving the list with nothing selected writes an empty choice.
    click(menu, "Command4");
    Form6& list = front_end().form6();
    click(list, "Command2");
    // An empty choice is written as an empty line.
    EXPECT_EQ(game_file("forkorbo.ini"), "\r\n");
    EXPECT_TRUE(in_front(&menu));
    click(menu, "Command3");
    // A second refusal, since the choice is now empty.
    EXPECT_EQ(dialogs_.messages.size(), 2u);

    // A click in the list chooses the combination.
    click(menu, "Command4");
    auto* files = list.findChild<QListWidget*>("File1");
    const QRect first = files->visualItemRect(files->item(0));
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(game_file("forkorbo.ini"), "dozadaruz_odavizov.combo\r\n");
    EXPECT_EQ(front_end().selection().selected_combo(), "dozadaruz_odavizov.combo");
    click(list, "Command2");
    click(menu, "Command3");
    EXPECT_TRUE(eventually([&] { return fs::exists(game_ / "debugfile.txt"); }));
    // The package combination's high score name, as written by the launcher.
    EXPECT_EQ(game_file("namefile"), "Player One");
    EXPECT_EQ(dialogs_.messages.size(), 2u);

    // A launcher that is not there is reported.
    fs::remove(game_ / "rp");
    click(menu, "Command3");
    // The front-end's own message for a launcher that cannot be started. rp is removed rather than
    // renamed, so this is the test's last step.
    EXPECT_EQ(dialogs_.messages.back(),
              "The game could not be started: " + (game_ / "rp").string() + " did not run.");
}

// "Play Game" looks after the launcher without waiting for it: the menu answers while the
// game runs, and a launcher that ends with a failure has its reason shown.
TEST_F(FormsTest, LauncherFailuresAreShownWithTheirReason) {
    Form1& menu = front_end().form1();
    const fs::path games = game_;
    // Opens the list, clicks the named file's row as a user would, and checks that the choice
    // took.
    const auto choose_in_list = [&](const char* combo) {
        click(menu, "Command4");
        auto* files = front_end().form6().findChild<QListWidget*>("File1");
        const QList<QListWidgetItem*> found = files->findItems(combo, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << combo;
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(found.front()).center());
        ASSERT_EQ(front_end().selection().selected_combo(), combo);
    };
    // A combination of three lines, where the launcher needs seven.
    write_file("tallowmere/games/short.combo", "C:\\tallowmere\\games\\skarn.bmp\r\nx\r\ny\r\n");
    struct LaunchFailure {
        const char* what;
        const char* combo;
        std::function<void()> between_choice_and_play;
        std::string reason;
        std::function<void()> mend;
    };
    // Each case breaks something after the choice and before Play, and expects the launcher's own
    // error line behind the front-end's exit-code frame.
    const LaunchFailure failures[] = {
        {"a combination deleted while it is selected", "dozadaruz_odavizov.combo",
         [games] { fs::rename(games / "dozadaruz_odavizov.combo", games / "kept"); },
         "rp: The chosen combination C:\\tallowmere\\games\\dozadaruz_odavizov.combo cannot be read. The game is not "
         "started.",
         [games] { fs::rename(games / "kept", games / "dozadaruz_odavizov.combo"); }},
        {"a damaged combination", "short.combo", [] {},
         "rp: The chosen combination C:\\tallowmere\\games\\short.combo has 3 lines; it needs 7 (enemy, spaceship and "
         "fighter pictures, fire, explosion and background sounds, name for the high score). The game is not started.",
         [] {}},
        {"a game folder that became read-only", "dozadaruz_odavizov.combo",
         [games] { fs::permissions(games, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove); },
         "rp: The name file C:\\tallowmere\\games\\hatefile cannot be written (Permission denied). The game is not "
         "started.",
         [games] { fs::permissions(games, fs::perms::owner_write, fs::perm_options::add); }},
        {"no game program", "dozadaruz_odavizov.combo",
         [games] { fs::rename(games / "KORBO", games / "KORBO.away"); },
         "rp: The game C:\\tallowmere\\games\\KORBO cannot be started.",
         [games] { fs::rename(games / "KORBO.away", games / "KORBO"); }},
    };
    for (const LaunchFailure& failure : failures) {
        SCOPED_TRACE(failure.what);
        dialogs_.messages.clear();
        choose_in_list(failure.combo);
        failure.between_choice_and_play();
        click(menu, "Command3");
        // The launcher runs detached, so its failure shows later; messages are polled for up to
        // the default 10 s.
        const bool shown = eventually([&] { return !dialogs_.messages.empty(); });
        // Mended before the assertion, so a failing case does not leave a broken game folder for
        // the cases after it.
        failure.mend();
        ASSERT_TRUE(shown);
        EXPECT_EQ(dialogs_.messages, std::vector<std::string>{"The game did not run to its end (exit code 1).\n\n" +
                                                              failure.reason})
            << dialogs_.messages.front();
    }

    // A game that plays for a while: the menu answers meanwhile, and its good end shows nothing.
    dialogs_.messages.clear();
    choose_in_list("dozadaruz_odavizov.combo");
    // Sixty frames with the usual waits make this game run for seconds.
    setenv("KORBO_FRAMES", "60", 1);
    unsetenv("KORBO_NO_WAIT");
    QElapsedTimer answered;
    answered.start();
    click(menu, "Command3");
    // Pressed right after Play; the editor must come to the front within 1.5 s while the game
    // still runs.
    click(menu, "Command2");
    EXPECT_TRUE(in_front(&front_end().form2()));
    EXPECT_LT(answered.elapsed(), 1500);
    QTest::qWait(3000);  // 60 frames of at least 30 ms, and the title sequence
    EXPECT_TRUE(eventually([&] { return game_file("debugfile.txt").find("the expl file is there") != std::string::npos; }));
    // A game that ends well adds no message.
    EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messages.front();
}

// forkorbo.ini that cannot be written: the choice is refused with the reason, and the
// earlier choice stays.
TEST_F(FormsTest, ChoiceThatCannotBeRecordedIsNamed) {
    Form1& menu = front_end().form1();
    click(menu, "Command4");
    Form6& list = front_end().form6();
    auto* files = list.findChild<QListWidget*>("File1");
    // A folder standing where the selection file should be makes its write fail with "Is a
    // directory".
    fs::remove(game_ / "forkorbo.ini");
    fs::create_directories(game_ / "forkorbo.ini");
    // Clicking the first row chooses the package's combination and tries to record it.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(0)).center());
    EXPECT_EQ(dialogs_.messages,
              std::vector<std::string>{"The choice of dozadaruz_odavizov.combo could not be recorded: "
                                       "C:\\tallowmere\\games\\forkorbo.ini cannot be written (Is a directory); the "
                                       "earlier choice stays."});
    // The in-run choice stays empty, so Play is refused next.
    EXPECT_EQ(front_end().selection().selected_combo(), "");
    click(menu, "Command3");
    EXPECT_EQ(dialogs_.messages.back(), std::string(kNoCombinationMessage));

    // A game folder without write bits, also for the superuser.
    fs::remove(game_ / "forkorbo.ini");
    // With no write bits on the folder, the file cannot be created, even by the superuser.
    fs::permissions(game_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Leaving the list tries again to record the row chosen before. The bit is restored at once so
    // that later steps and clean-up can write.
    click(list, "Command2");
    fs::permissions(game_, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(dialogs_.messages.back(), "The choice of dozadaruz_odavizov.combo could not be recorded: "
                                        "C:\\tallowmere\\games\\forkorbo.ini cannot be written (Permission "
                                        "denied); the earlier choice stays.");
    EXPECT_FALSE(fs::exists(game_ / "forkorbo.ini"));
    EXPECT_EQ(front_end().selection().selected_combo(), "");
}

// Pictures named like every picture the package ships, chosen for two combinations: no
// file of the package changes, and the first combination's pictures stay its own.
TEST_F(FormsTest, PicturesNamedLikeThePackagesTakeFreeNames) {
    // A snapshot of every regular file the package ships, by name and bytes, for comparison at the
    // end.
    std::map<std::string, std::string> package;
    for (const auto& entry : fs::directory_iterator(game_)) {
        // forkorbo.ini is the player's, rewritten by every choice.
        if (fs::is_regular_file(entry.path()) && entry.path().filename() != "forkorbo.ini") {
            package[entry.path().filename()] = read_file(entry.path());
        }
    }
    std::vector<fs::path> pictures;
    for (const auto& [name, bytes] : package) {
        // For each shipped picture, two chosen files: a PNG with the same stem and a real BMP with
        // the same name. Both would lead to that shipped picture's name if it were not made free.
        if (!name.ends_with(".bmp")) continue;
        const std::string stem = name.substr(0, name.size() - 4);
        pictures.push_back(make_picture(stem + ".png", {"-size", "30x30", "xc:orange"}));
        pictures.push_back(make_picture(name, {"-size", "30x30", "xc:purple"}));  // a real BMP of the same name
    }
    // At least seven shipped pictures, with two chosen files each.
    ASSERT_GE(pictures.size(), 14u);
    Form2& editor = front_end().form2();
    const char* const commands[] = {"Command1", "Command2", "Command3"};
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(pictures[i].filename().string());
        // Roles cycle through enemy, spaceship and fighter. The cast relies on PictureRole's
        // enumerators being 0, 1 and 2 in that order, matching Command1 to Command3.
        choose_in_editor(commands[i % 3], pictures[i]);
        const std::string recorded = file_name_of(editor.picture_path(static_cast<PictureRole>(i % 3)));
        // The recorded name must not be a shipped file's name.
        EXPECT_EQ(package.count(recorded), 0u) << recorded;
        EXPECT_TRUE(converted(recorded)) << recorded;
    }
    EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messages.front();
    // The package's fire.wav for all three sounds, so the save checks pass.
    for (const char* command : {"Command4", "Command5", "Command6"}) choose_in_editor(command, game_ / "fire.wav");
    type_into("Text1", "Ann");
    type_into("Text2", "mine");
    click(editor, "Command7");
    const std::string mine = game_file("mine.combo");
    std::map<std::string, std::string> mine_pictures;
    // Keeps the bytes of the three pictures that the saved combination names.
    for (PictureRole role : {PictureRole::enemy, PictureRole::spaceship, PictureRole::fighter}) {
        const std::string name = file_name_of(editor.picture_path(role));
        mine_pictures[name] = game_file(name);
        EXPECT_EQ(mine_pictures[name].size(), kConvertedPictureSize) << name;
    }

    // The same files again for a second combination: the saved one's pictures are not reused.
    click(front_end().form1(), "Command2");
    // The last three pictures again, one per role; their names must avoid both the shipped files
    // and the saved combination's pictures.
    for (std::size_t i = pictures.size() - 3; i < pictures.size(); ++i) {
        choose_in_editor(commands[i % 3], pictures[i]);
        const std::string recorded = file_name_of(editor.picture_path(static_cast<PictureRole>(i % 3)));
        EXPECT_EQ(package.count(recorded) + mine_pictures.count(recorded), 0u) << recorded;
        EXPECT_TRUE(converted(recorded)) << recorded;
    }
    type_into("Text2", "second");
    click(editor, "Command7");
    EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.messages.front();

    // No shipped file, saved picture or saved combination has changed.
    for (const auto& [name, bytes] : package) EXPECT_EQ(game_file(name), bytes) << name;
    for (const auto& [name, bytes] : mine_pictures) EXPECT_EQ(game_file(name), bytes) << name;
    EXPECT_EQ(game_file("mine.combo"), mine);
}

TEST_F(FormsTest, SaveChecksAndUnusableComboNames) {
    click(front_end().form1(), "Command2");
    Form2& editor = front_end().form2();
    // The sounds are chosen for real; the three picture labels are set by hand.
    for (const char* command : {"Command4", "Command5", "Command6"}) choose_in_editor(command, game_ / "fire.wav");
    // Labels set by hand stand for pictures chosen earlier; the checks look at the labels.
    for (const char* label : {"Label4", "Label3", "Label5"}) editor.findChild<QLabel*>(label)->setText("x.jpg");

    // The first save finds the high score name empty; the second, after it is typed, finds the
    // combo name empty.
    click(editor, "Command7");
    type_into("Text1", "Ann");
    click(editor, "Command7");
    // None of these is a plain file name: dot-dot, backslashes, a slash, a double quote, and two
    // reserved device names, one of them with an extension.
    for (const char* name : {"..", "..\\..\\escaped", "a/b", "say \"hi\"", "CON", "nul.txt"}) {
        type_into("Text2", QString::fromUtf8(name));
        click(editor, "Command7");
    }
    // 300 characters against a limit of 233, which is 259 minus 6 for ".combo" minus 20 for the
    // game folder's Windows path. The length check runs before the plain-name check.
    type_into("Text2", QString(300, 'n'));
    click(editor, "Command7");
    std::vector<std::string> expected = {"Please enter high score before saving combo",
                                         "Please enter combo name before saving combo"};
    expected.insert(expected.end(), 6, std::string(kUnusableComboNameMessage));
    expected.push_back("Please enter a combo name of at most 233 characters before saving combo (this one has 300; "
                       "letters other than A to Z, digits and punctuation count as two or more)");
    EXPECT_EQ(dialogs_.messages, expected);
    EXPECT_TRUE(in_front(&editor));
    // Neither attempt wrote a combination outside the game folder.
    EXPECT_FALSE(fs::exists(drive_ / "tallowmere/escaped.combo"));
    EXPECT_FALSE(fs::exists(drive_ / "escaped.combo"));

    // A name with blanks, an apostrophe and shell characters is an ordinary file name.
    type_into("Text2", QString::fromUtf8("Zoë's best $(x); `id` duel"));
    click(editor, "Command7");
    // The save succeeded without a message.
    EXPECT_EQ(dialogs_.messages, expected);
    EXPECT_TRUE(fs::exists(game_ / "Zoë's best $(x); `id` duel.combo"));
    EXPECT_EQ(game_file("forkorbo.ini"), "Zoë's best $(x); `id` duel.combo\r\n");

    // A combination file that cannot be written is reported; the editor stays in front
    // and the earlier choice stays.
    click(front_end().form1(), "Command2");
    // A folder holding the combination's file name makes the save fail.
    fs::create_directories(game_ / "blocked.combo");
    type_into("Text2", "blocked");
    click(editor, "Command7");
    EXPECT_EQ(dialogs_.messages.back(),
              "The combo could not be saved as C:\\tallowmere\\games\\blocked.combo (Is a directory).");
    EXPECT_TRUE(in_front(&editor));
    // The failed save did not change the selection.
    EXPECT_EQ(game_file("forkorbo.ini"), "Zoë's best $(x); `id` duel.combo\r\n");
}

TEST_F(FormsTest, ReturningKeepsTheEditorsState) {
    Form1& menu = front_end().form1();
    click(menu, "Command2");
    Form2& editor = front_end().form2();
    // Gives Command6's dialog a file to open on next time.
    choose_in_editor("Command6", game_ / "thrust.wav");
    type_into("Text1", "Ann");
    // Each role's dialog opens on the file it gave last; a cancel keeps that.
    choose_in_editor("Command5", "");
    choose_in_editor("Command6", "");
    choose_in_editor("Command6", game_ / "thrust.wav");
    // The four dialogs' start paths: nothing was given yet for the first two, then the background
    // file given last, which survives the cancel.
    EXPECT_EQ(dialogs_.starts, (std::vector<std::string>{"", "", (game_ / "thrust.wav").string(),
                                                         (game_ / "thrust.wav").string()}));
    // Return without saving, Command10, brings the menu to the front and keeps the editor shown
    // behind it.
    click(editor, "Command10");
    EXPECT_TRUE(in_front(&menu));
    EXPECT_TRUE(editor.isVisible());
    click(menu, "Command2");
    EXPECT_TRUE(in_front(&editor));
    EXPECT_EQ(text(editor, "Label10"), host::windows_form((game_ / "thrust.wav").string()));
    EXPECT_EQ(text(editor, "Text1"), "Ann");
    // Returning without saving leaves the shipped selection file as it was.
    EXPECT_EQ(game_file("forkorbo.ini"), "dozadaruz_odavizov.combo\r\n");

    // Command9 opens the sharing form, and that form's Command1 returns to the menu.
    click(menu, "Command9");
    EXPECT_TRUE(in_front(&front_end().form4()));
    click(front_end().form4(), "Command1");
    EXPECT_TRUE(in_front(&menu));
    EXPECT_TRUE(front_end().form4().isVisible());
}

// The sound editor gets the label's file as one argument: "touch" creates exactly it. One
// that cannot be started, or none installed, is named with the way to get one.
TEST_F(FormsTest, SoundEditorIsStartedWithoutAShellOrNamedWhenMissing) {
    // touch creates exactly the file its single argument names, so the recreated file shows that
    // the label reached it whole, with no shell in between.
    settings_.sound_editor = "touch";
    const fs::path sounds = drive_ / "My Sounds";
    const fs::path odd = make_sound("it's \"a\" $(touch pwned); b.wav", 440);
    choose_in_editor("Command4", odd);
    fs::remove(odd);  // made again by the editor's "touch", from the label's text
    click(front_end().form2(), "Command9");
    EXPECT_TRUE(eventually([&] { return fs::exists(odd); }));
    // A shell would have run the $( ) in the name and made pwned.
    EXPECT_FALSE(fs::exists(sounds / "pwned"));
    EXPECT_TRUE(dialogs_.messages.empty());

    // Rebuilt so that the changed settings_ reach a fresh FrontEnd.
    front_end_.reset();
    settings_.sound_editor = "no-such-sound-editor";
    choose_in_editor("Command5", make_sound("b.wav", 440));
    // Command8 tries to start the named editor, which cannot be found.
    click(front_end().form2(), "Command8");
    settings_.sound_editor = "";
    front_end_.reset();
    fs::create_directories(drive_ / "empty-path");
    // With an empty folder as the only search path, installed_sound_editor finds nothing.
    temp_drive().set_variable("PATH", (drive_ / "empty-path").string());
    // With no editor set and none found, this click gives the second message.
    click(front_end().form2(), "Command11");
    const std::string how = ". \"modify this .wav\" needs a sound editor such as Audacity: install it with \"sudo apt "
                            "install audacity\" (Debian package audacity), or name the editor to use in the "
                            "environment variable SNAPDUEL_SOUND_EDITOR before starting Snapduel.";
    EXPECT_EQ(dialogs_.messages, (std::vector<std::string>{"The sound editor no-such-sound-editor cannot be started" + how,
                                                           "No sound editor was found" + how}));
}

// The instructions show in the front-end's own read-only window; a missing file is named.
TEST_F(FormsTest, InstructionsShowInAWindowOfTheirOwn) {
    Form1& menu = front_end().form1();
    click(menu, "Command6");
    InstructionsWindow& window = menu.instructions();
    EXPECT_TRUE(in_front(&window));
    const auto* text = window.findChild<QPlainTextEdit*>("Text1");
    ASSERT_NE(text, nullptr);
    // The text must not be editable.
    EXPECT_TRUE(text->isReadOnly());
    std::string expected = game_file("instructions.txt");
    // The window shows the text without carriage returns, so they are dropped before comparing.
    expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
    EXPECT_EQ(text->toPlainText().toStdString(), expected);
    // Keeps an empty or near-empty instructions file from passing the comparison.
    EXPECT_GT(expected.size(), 200u);
    EXPECT_TRUE(dialogs_.messages.empty());
    // Saved as a picture only when a screenshot folder is named.
    if (const std::string folder = host::environment("SNAPDUEL_SCREENSHOT_DIR"); !folder.empty()) {
        EXPECT_TRUE(window.grab().save(QString::fromStdString(folder + "/instructions.png")));
    }

    fs::remove(game_ / "instructions.txt");
    click(menu, "Command6");
    // The missing file is named in Windows form, with the system's reason.
    EXPECT_EQ(dialogs_.messages, std::vector<std::string>{"The instructions cannot be shown: "
                                                          "C:\\tallowmere\\games\\instructions.txt cannot be read "
                                                          "(No such file or directory)."});
}

TEST_F(FormsTest, ExitClosesEveryForm) {
    click(front_end().form1(), "Command2");
    // Command1, EXIT, on the menu also closes the editor opened just before.
    click(front_end().form1(), "Command1");
    EXPECT_FALSE(front_end().form1().isVisible());
    EXPECT_FALSE(front_end().form2().isVisible());
}

namespace look {

// A control's object name and the caption it must show.
struct Caption {
    const char* control;
    const char* text;
};

// What one form must look like: its title, its size in pixels, its background colour and its
// captions.
struct FormLook {
    const char* title;
    QSize size;
    QColor background;
    std::vector<Caption> captions;
};

// Saved as <name>.png when SNAPDUEL_SCREENSHOT_DIR names a folder.
void keep_screenshot(const QImage& shot, const char* name) {
    const std::string folder = host::environment("SNAPDUEL_SCREENSHOT_DIR");
    // Nothing is saved when the variable is unset or empty.
    if (!folder.empty()) {
        EXPECT_TRUE(shot.save(QString::fromStdString(folder + "/" + name + ".png")));
    }
}

}  // namespace look

// Titles, sizes, colours and captions as the user sees them, rendered offscreen.
TEST_F(FormsTest, FormsLookAsDescribed) {
    const look::FormLook form1_look = {
        "Snapduel - Video Game Creation Software", {440, 425}, QColor(0, 128, 128),
        {{"Label1", "World's most customizable arcade classic."}, {"Command3", "Play Game"},
         {"Command4", "Use saved combination of pics and sound effects"},
         {"Command2", "Choose own pics and sound effects/Create new combo"},
         {"Command6", "Instructions, hints and fixes to common problems"},
         {"Command9", "Put your combo of pics and sounds on the web to share with the world"}, {"Command1", "EXIT"}}};
    const look::FormLook form2_look = {
        "Choose your pictures and sound effects ", {713, 566}, QColor(128, 0, 0),
        {{"Label1", "current selection"},
         {"Label7", "Use .jpg, .gif, .bmp, .tif, .pcx, etc. format files for pictures .......see instructions for help"},
         {"Command1", "Choose enemy"}, {"Command2", "Choose spaceship"}, {"Command3", "Choose fighter"},
         {"Label6", "For best results use .wav files in 11.025 khz PCM format ......see instructions for help"},
         {"Command4", "Choose fire sound"}, {"Command5", "Choose explosion sound"},
         {"Command6", "Choose background music"}, {"Command9", "modify this .wav"}, {"Command8", "modify this .wav"},
         {"Command11", "modify this .wav"}, {"Label11", "Name for High Score"}, {"Label12", "Name for reusable Combo "},
         {"Command7", "Save combo and return to main menu"}, {"Command10", "Return without saving combo"}}};
    const look::FormLook form6_look = {
        "Choose existing saved combo", {400, 420}, QColor(64, 64, 64),
        {{"Label1", "Click on one of your existing picture and sound combos"},
         {"Command1", "Push here to refresh with newly created combo now visible"},
         {"Command2", "Save selection and return to main menu"}}};
    const look::FormLook form4_look = {
        "Put your creation on our website for others to download", {600, 440}, QColor(0, 88, 0),
        {{"Command1", "Return to main menu"}}};

    // The editor with a chosen enemy and a sound, and the list with its files.
    choose_in_editor("Command1", make_picture("cat.png", {"-size", "160x160", "radial-gradient:yellow-red"}));
    choose_in_editor("Command4", game_ / "fire.wav");
    front_end().form6().refresh();

    const std::pair<QWidget*, const look::FormLook*> forms[] = {{&front_end().form1(), &form1_look},
                                                                {&front_end().form2(), &form2_look},
                                                                {&front_end().form6(), &form6_look},
                                                                {&front_end().form4(), &form4_look}};
    for (const auto& [form, expected] : forms) {
        SCOPED_TRACE(form->objectName().toStdString());
        front_end().show_form(form);
        EXPECT_EQ(form->windowTitle().toStdString(), expected->title);
        EXPECT_EQ(form->size(), expected->size);
        for (const look::Caption& caption : expected->captions) {
            QWidget* control = form->findChild<QWidget*>(caption.control);
            ASSERT_NE(control, nullptr) << caption.control;
            const auto* button = qobject_cast<QPushButton*>(control);
            const auto* label = qobject_cast<QLabel*>(control);
            // Each named control is taken to be either a button or a label.
            EXPECT_EQ((button ? button->text() : label->text()).toStdString(), caption.text) << caption.control;
        }
        const QImage shot = form->grab().toImage();
        EXPECT_EQ(shot.size(), expected->size);
        // The background is sampled at a pixel near the bottom-left corner, two in from the side
        // and three up from the bottom.
        EXPECT_EQ(QColor(shot.pixel(2, expected->size.height() - 3)), expected->background);
        look::keep_screenshot(shot, form->objectName().toUtf8().constData());
    }
    EXPECT_NE(front_end().form4().findChild<QLabel*>("Label1")->text().indexOf("three business days"), -1);
}

}  // namespace
