/*
 * Edits a new combination: three picture rows and three sound rows, each pairing a label that
 * shows the chosen path with the file the game will use (bmp_path or wav_path) and the source it
 * came from. A chosen picture is handed to a converter that keeps running while the form waits
 * briefly. Unfinished conversions stay in conversions_, and a 200 ms timer finishes them by
 * showing a preview or rolling the row back. Sounds are converted while the form waits for the
 * converter to end. Saving checks the rows, writes the combination file into the game folder, and
 * selects it.
 */
#include "frontend/form2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

#include "combination/combination.h"
#include "combination/small_files.h"
#include "frontend/form1.h"
#include "frontend/form_style.h"
#include "frontend/front_end.h"
#include "frontend/program_start.h"
#include "frontend/save_checks.h"
#include "frontend/settings.h"
#include "frontend/user_dialogs.h"
#include "host/ascii_case.h"
#include "host/host.h"

namespace frontend {
namespace {

// Qt file-dialog filters: a name followed by its patterns, with ";;" separating the choices.
const QString kPictureFilter =
    "Pictures (*.jpg *.jpeg *.gif *.bmp *.tif *.tiff *.pcx *.png *.tga *.ppm *.pgm *.pbm *.xpm *.xbm "
    "*.sgi *.rgb *.iff *.ilbm *.img *.cut *.ras);;All files (*)";
const QString kSoundFilter = "Sounds (*.wav *.mp3 *.ogg *.oga *.opus *.flac *.aif *.aiff *.au *.caf);;All files (*)";

const QColor kEntryBackground(255, 255, 255);
const QColor kPreviewBackground(192, 192, 192);

struct PictureLayout {
    const char* label;
    const char* command;
    const char* caption;
    const char* preview;
    int top;
    QRect preview_place;
};

// In the order of PictureRole.
const PictureLayout kPictureLayout[] = {
    {"Label4", "Command1", "Choose enemy", "Picture1", 84, {576, 56, 129, 121}},
    {"Label3", "Command2", "Choose spaceship", "Picture2", 124, {576, 185, 129, 121}},
    {"Label5", "Command3", "Choose fighter", "Picture3", 164, {576, 314, 129, 129}},
};

struct SoundLayout {
    const char* label;
    const char* command;
    const char* caption;
    const char* modify_command;
    int top;
};

// Fire, explosion, background: the order of the combination's sound lines.
const SoundLayout kSoundLayout[] = {
    {"Label8", "Command4", "Choose fire sound", "Command9", 252},
    {"Label9", "Command5", "Choose explosion sound", "Command8", 292},
    {"Label10", "Command6", "Choose background music", "Command11", 332},
};

QLabel* hint_label(const char* name, const char* text, QRect place, QWidget* form) {
    QLabel* label = plain_label(text, form, Qt::white);
    label->setObjectName(name);
    label->setFont(sans_serif_font(8.25));
    label->setGeometry(place);
    return label;
}

// The label that shows a chosen file: dark text in a sunken white box.
QLabel* entry_label(const char* name, QRect place, QWidget* form) {
    QLabel* label = plain_label(QString(), form, Qt::black);
    label->setObjectName(name);
    label->setFont(sans_serif_font(8.25));
    // Without wrapping, a long path stays on one line and is clipped at the box edge.
    label->setWordWrap(false);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, kEntryBackground);
    label->setPalette(palette);
    label->setGeometry(place);
    return label;
}

QPushButton* command_button(const char* name, const char* caption, const QFont& font, QRect place, QWidget* form) {
    auto* button = new CaptionButton(caption, font, form);
    button->setObjectName(name);
    button->setGeometry(place);
    return button;
}

}  // namespace

Form2::Form2(FrontEnd& front_end) : front_end_(front_end) {
    setObjectName("Form2");
    setWindowTitle("Choose your pictures and sound effects ");
    setFixedSize(713, 566);
    set_background(this, kDarkRed);

    QLabel* heading = plain_label("current selection", this, Qt::white);
    heading->setObjectName("Label1");
    heading->setFont(broadway_font(15.75));
    heading->setGeometry(8, 8, 408, 34);
    hint_label("Label7",
               "Use .jpg, .gif, .bmp, .tif, .pcx, etc. format files for pictures .......see instructions for help",
               {8, 46, 408, 32}, this);
    hint_label("Label6", "For best results use .wav files in 11.025 khz PCM format ......see instructions for help",
               {8, 210, 408, 32}, this);

    // Row index i is also the PictureRole and the index into kPictureLayout, so the table needs an
    // entry for every row.
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        const PictureLayout& layout = kPictureLayout[i];
        PictureRow& row = pictures_[i];
        row.label = entry_label(layout.label, {8, layout.top, 408, 26}, this);
        // Each row keeps its own dialog state, and last_choice is passed back to choose_file the
        // next time that row's dialog opens.
        row.dialog = {layout.caption, kPictureFilter, {}};
        row.preview = new QLabel(this);
        row.preview->setObjectName(layout.preview);
        row.preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        row.preview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        row.preview->setAutoFillBackground(true);
        QPalette palette = row.preview->palette();
        palette.setColor(QPalette::Window, kPreviewBackground);
        row.preview->setPalette(palette);
        row.preview->setGeometry(layout.preview_place);
        QPushButton* choose =
            command_button(layout.command, layout.caption, sans_serif_font(8.25), {424, layout.top - 2, 144, 30}, this);
        const auto role = static_cast<PictureRole>(i);
        // role is captured by value because the lambda outlives this loop iteration.
        connect(choose, &QPushButton::clicked, this, [this, role] { choose_picture(role); });
    }

    for (std::size_t i = 0; i < sounds_.size(); ++i) {
        const SoundLayout& layout = kSoundLayout[i];
        SoundRow& row = sounds_[i];
        row.label = entry_label(layout.label, {8, layout.top, 272, 26}, this);
        row.dialog = {layout.caption, kSoundFilter, {}};
        QPushButton* modify = command_button(layout.modify_command, "modify this .wav", sans_serif_font(8.25),
                                             {288, layout.top - 2, 128, 30}, this);
        QPushButton* choose =
            command_button(layout.command, layout.caption, sans_serif_font(8.25), {424, layout.top - 2, 144, 30}, this);
        // row is captured by reference, so each element of sounds_ must keep its address for the
        // life of the form.
        connect(choose, &QPushButton::clicked, this, [this, &row] { choose_sound(row); });
        connect(modify, &QPushButton::clicked, this, [this, &row] { modify_sound(row); });
    }

    QLabel* high_score_label = plain_label("Name for High Score", this, Qt::white);
    high_score_label->setObjectName("Label11");
    high_score_label->setFont(sans_serif_font(8.25));
    high_score_label->setGeometry(8, 386, 150, 24);
    high_score_name_ = new QLineEdit(this);
    high_score_name_->setObjectName("Text1");
    high_score_name_->setFont(sans_serif_font(8.25));
    high_score_name_->setGeometry(160, 386, 256, 24);

    QLabel* combo_label = plain_label("Name for reusable Combo ", this, Qt::white);
    combo_label->setObjectName("Label12");
    combo_label->setFont(sans_serif_font(8.25));
    combo_label->setGeometry(8, 420, 150, 24);
    combo_name_ = new QLineEdit(this);
    combo_name_->setObjectName("Text2");
    combo_name_->setFont(sans_serif_font(8.25));
    combo_name_->setGeometry(160, 420, 256, 24);

    QPushButton* save = command_button("Command7", "Save combo and return to main menu", sans_serif_font(9.75, true),
                                       {8, 470, 408, 48}, this);
    QPushButton* back = command_button("Command10", "Return without saving combo", sans_serif_font(9.75, true),
                                       {424, 8, 281, 40}, this);
    // Runs only while picture conversions are pending: choose_picture starts it and
    // finish_conversions stops it.
    conversion_watch_ = new QTimer(this);
    conversion_watch_->setInterval(200);
    connect(conversion_watch_, &QTimer::timeout, this, &Form2::finish_conversions);
    connect(save, &QPushButton::clicked, this, &Form2::save_combination);
    // Leaving without saving changes nothing in this form; the rows keep their state for the next
    // visit.
    connect(back, &QPushButton::clicked, this, [this] { front_end_.show_form(&front_end_.form1()); });
}

const std::string& Form2::picture_path(PictureRole role) const {
    // Recorded as soon as the converter starts, and restored to its earlier value if the
    // conversion fails.
    return pictures_[static_cast<std::size_t>(role)].bmp_path;
}

const std::string& Form2::sound_path(SoundRole role) const { return sounds_[static_cast<std::size_t>(role)].wav_path; }

std::string Form2::chosen_file(FileDialog& dialog) {
    const QString chosen = front_end_.dialogs().choose_file(this, dialog.title, dialog.filter, dialog.last_choice);
    // A cancelled dialog returns an empty path and keeps the previous last_choice.
    if (chosen.isEmpty()) return {};
    dialog.last_choice = chosen;
    // Returned in Windows form; host::map_path is applied before a path is shown in a message or
    // loaded.
    return host::windows_form(chosen.toStdString());
}

std::string Form2::text_of(const QLabel* label) const { return label->text().toStdString(); }

// A file that cannot be copied or converted is refused with a message and the role keeps
// what it recorded before; a cancelled dialog only empties the label.
void Form2::choose_picture(PictureRole role) {
    PictureRow& row = pictures_[static_cast<std::size_t>(role)];
    // Kept before the label changes, so that a refusal can put it back.
    const QString earlier_label = row.label->text();
    const std::string chosen_path = chosen_file(row.dialog);
    // Set before any check, so a cancel (empty path) leaves the label empty.
    row.label->setText(QString::fromStdString(chosen_path));
    if (chosen_path.empty()) return;
    auto conversion = std::make_unique<Conversion>();
    conversion->role = role;
    conversion->chosen_path = chosen_path;
    // picture_files derives the copy names from the chosen file name, with a predicate that says
    // which names are already taken.
    conversion->files = picture_files(role, file_name_of(chosen_path), names_taken_for(row, chosen_path));
    conversion->earlier_label = earlier_label;
    // The row's earlier state goes with the conversion, so a failure reported later by
    // finish_conversions can still restore the row.
    conversion->earlier_bmp_path = row.bmp_path;
    conversion->earlier_source = row.source;
    conversion->earlier_files = row.files;
    std::string problem;
    // Nothing has been recorded in the row yet at this point, so a refusal here restores only the
    // label.
    if (!hand_over_picture(chosen_path, conversion->files, &problem)) {
        discard_copies(*conversion);
        refuse_picture(*conversion, "The picture " + host::map_path(chosen_path) + " cannot be used: " + problem + ".");
        return;
    }
    const ProgramCall converter = converter_call(conversion->files.hand_over);
    if (!conversion->converter.start(converter)) {
        discard_copies(*conversion);
        refuse_picture(*conversion, "The picture " + host::map_path(chosen_path) +
                                        " cannot be converted: the converter " + converter.program +
                                        " cannot be started.");
        return;
    }
    // Recorded before the converter has finished; finish_conversions or refuse_picture puts the
    // earlier values back if it fails.
    row.bmp_path = conversion->files.converted;
    row.source = chosen_path;
    row.files = conversion->files;
    // Used only to recognise this conversion after finish_conversions may have erased it; it is
    // compared, never dereferenced.
    const Conversion* own = conversion.get();
    conversions_.push_back(std::move(conversion));
    // The short pause lets a quick converter finish, so that its result is taken in right away by
    // the following call.
    pause_for_converter();
    finish_conversions();
    const bool still_converting = std::any_of(conversions_.begin(), conversions_.end(),
                                              [own](const auto& pending) { return pending.get() == own; });
    // Still running: the old preview is cleared and the timer takes over the polling.
    if (still_converting) {
        row.preview->clear();
        conversion_watch_->start();
    }
}

NameTaken Form2::names_taken_for(const PictureRow& row, const std::string& chosen_path) const {
    std::vector<std::string> reusable;
    // Choosing the same source again may reuse the row's own converted and game-copy names instead
    // of taking new ones.
    if (row.source == chosen_path) reusable = {file_name_of(row.files.converted), file_name_of(row.files.game_copy)};
    std::vector<std::string> editors;
    auto keep = [&editors](const PictureFiles& files) {
        for (const std::string* path : {&files.converted, &files.game_copy}) {
            if (!path->empty()) editors.push_back(file_name_of(*path));
        }
    };
    // Names held by the other rows and by every pending conversion, including this row's own older
    // ones, are reported as taken. The comparison ignores ASCII case.
    for (const PictureRow& other : pictures_) {
        if (&other != &row) keep(other.files);
    }
    for (const auto& conversion : conversions_) keep(conversion->files);
    // The predicate owns its copies of the lists, so later changes to the rows or to conversions_
    // do not affect it.
    return [in_folder = names_taken_in_game_folder(std::move(reusable)),
            editors = std::move(editors)](std::string_view name) {
        return in_folder(name) || std::any_of(editors.begin(), editors.end(), [name](const std::string& own) {
                   return host::equal_ignoring_ascii_case(own, name);
               });
    };
}

void Form2::finish_conversions() {
    for (auto pending = conversions_.begin(); pending != conversions_.end();) {
        Conversion& conversion = **pending;
        const std::optional<ProgramEnd> end = conversion.converter.end();
        if (!end) {
            ++pending;
            continue;
        }
        PictureRow& row = pictures_[static_cast<std::size_t>(conversion.role)];
        // All three must hold: exit code 0, no "picmill: " in the error output, and the converted
        // file on disk. A zero exit with that text still counts as a failure.
        const bool converted = end->exit_code == 0 && end->errors.find("picmill: ") == std::string::npos &&
                               host::file_exists(conversion.files.converted);
        if (converted) {
            QPixmap preview;
            // The preview is shown only while the row still records this conversion's output; a
            // later choice for the same row wins.
            if (row.bmp_path == conversion.files.converted &&
                preview.load(QString::fromStdString(host::map_path(row.bmp_path)))) {
                row.preview->setPixmap(preview);
            }
        } else {
            discard_copies(conversion);
            refuse_picture(conversion, conversion_failure_message(host::map_path(conversion.chosen_path),
                                                                  conversion.files.hand_over, end->exit_code,
                                                                  end->errors));
        }
        // Erased whether it succeeded or failed; a failure has already been reported and rolled
        // back above.
        pending = conversions_.erase(pending);
    }
    // Once nothing is pending, polling stops until choose_picture starts it again.
    if (conversions_.empty()) conversion_watch_->stop();
}

void Form2::discard_copies(const Conversion& conversion) {
    // The role's own earlier files, taken again for the same file, stay with the role.
    if (conversion.files.converted != conversion.earlier_files.converted) remove_copies(conversion.files);
}

void Form2::refuse_picture(Conversion& conversion, const std::string& message) {
    PictureRow& row = pictures_[static_cast<std::size_t>(conversion.role)];
    // Only while the role still shows this choice: a later one stays.
    const bool recorded = row.bmp_path == conversion.files.converted && row.source == conversion.chosen_path;
    if (recorded) {
        row.bmp_path = conversion.earlier_bmp_path;
        row.source = conversion.earlier_source;
        row.files = conversion.earlier_files;
    }
    // The label is also restored when only the label shows this choice, as when the hand-over
    // failed before anything was recorded.
    if (recorded || row.label->text().toStdString() == conversion.chosen_path) {
        row.label->setText(conversion.earlier_label);
    }
    front_end_.dialogs().show_message(this, QString::fromStdString(message));
}

void Form2::pause_for_converter() {
    QElapsedTimer paused;
    paused.start();
    const int wait_ms = front_end_.settings().converter_wait_ms;
    // pause_while returns once wait_ms milliseconds from the settings have passed.
    pause_while([&] { return paused.elapsed() < wait_ms; });
}

void Form2::pause_while(const std::function<bool()>& busy) {
    // The form is disabled and a wait cursor is shown, so no other choice can start during the
    // nested loop.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop pause;
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    // Polled every 10 ms by a precise timer; quit ends exec as soon as busy reports false.
    connect(&look, &QTimer::timeout, &pause, [&] {
        if (!busy()) pause.quit();
    });
    look.start(10);
    // busy is checked once before exec, so an already finished task never enters the loop.
    // ExcludeUserInputEvents holds back clicks and keys, while timers still run.
    if (busy()) pause.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
    setEnabled(true);
}

// The chosen sound is converted into the game's sound while the editor waits (a few
// seconds at most: soundmill reads no more than the game holds). A sound that cannot
// be converted is refused with soundmill's reason and the role keeps what it recorded
// before; a cancelled dialog only empties the label.
void Form2::choose_sound(SoundRow& sound) {
    const QString earlier_label = sound.label->text();
    const std::string chosen_path = chosen_file(sound.dialog);
    sound.label->setText(QString::fromStdString(chosen_path));
    if (chosen_path.empty()) return;
    std::vector<std::string> reusable;
    // Choosing the same source again may reuse the row's current wav name.
    if (sound.source == chosen_path) reusable.push_back(file_name_of(sound.wav_path));
    const std::string converted =
        converted_sound_path(file_name_of(chosen_path), names_taken_in_game_folder(std::move(reusable)));
    const ProgramCall call = sound_converter_call(chosen_path, converted);
    // The converter is local and lives only during this call, which is why the form waits for it
    // here.
    WatchedProgram converter;
    if (!converter.start(call)) {
        refuse_sound(sound, earlier_label,
                     "The sound " + host::map_path(chosen_path) + " cannot be converted: the converter " +
                         call.program + " cannot be started.");
        return;
    }
    pause_while([&] { return !converter.end(); });
    // end() has a value here, because pause_while returned only once it did.
    const ProgramEnd end = *converter.end();
    // Success means exit 0 and the output file exists. Unlike pictures, error text alone does not
    // refuse a sound.
    if (end.exit_code != 0 || !host::file_exists(converted)) {
        refuse_sound(sound, earlier_label,
                     sound_conversion_failure_message(host::map_path(chosen_path), end.exit_code, end.errors));
        return;
    }
    // The row changes only after success, so refuse_sound needs to restore only the label.
    sound.wav_path = converted;
    sound.source = chosen_path;
    // A sound longer than the game holds is used in part; soundmill says how much.
    if (!end.errors.empty()) {
        front_end_.dialogs().show_message(
            this, QString::fromStdString(sound_conversion_notice(host::map_path(chosen_path), end.errors)));
    }
}

void Form2::refuse_sound(SoundRow& sound, const QString& earlier_label, const std::string& message) {
    sound.label->setText(earlier_label);
    front_end_.dialogs().show_message(this, QString::fromStdString(message));
}

void Form2::modify_sound(const SoundRow& sound) {
    // A configured editor comes first, otherwise an installed one is looked up. If both are empty,
    // the missing-editor message is shown.
    std::string program = front_end_.settings().sound_editor;
    if (program.empty()) program = installed_sound_editor();
    // The editor gets the label text, which is the chosen source path and not the converted wav.
    // It is started detached and not watched.
    if (program.empty() || !start_detached(sound_editor_call(program, text_of(sound.label)))) {
        front_end_.dialogs().show_message(this, QString::fromStdString(sound_editor_missing_message(program)));
    }
}

void Form2::save_combination() {
    // Entries come from the widgets, so their paths are the chosen sources; the combination below
    // holds the converted files instead.
    const EditorEntries entries{text_of(pictures_[0].label), text_of(pictures_[1].label), text_of(pictures_[2].label),
                                text_of(sounds_[0].label),   text_of(sounds_[1].label),   text_of(sounds_[2].label),
                                high_score_name_->text().toStdString(), combo_name_->text().toStdString()};
    const Combination combination{pictures_[0].bmp_path, pictures_[1].bmp_path, pictures_[2].bmp_path,
                                  sounds_[0].wav_path,   sounds_[1].wav_path,   sounds_[2].wav_path,
                                  entries.high_score_name};
    // save_refusal sees both views; any refusal is shown and nothing is written.
    if (const std::optional<std::string> refusal = save_refusal(entries, combination)) {
        front_end_.dialogs().show_message(this, QString::fromStdString(*refusal));
        return;
    }
    const std::string file_name = combo_file_name(entries.combo_name);
    const std::string path = in_game_folder(file_name);
    std::string reason;
    // On a write failure the reason is shown and the form stays open.
    if (!write_whole_file(path, combination_text(combination), &reason)) {
        front_end_.dialogs().show_message(
            this, QString::fromStdString("The combo could not be saved as " + path + " (" + reason + ")."));
        return;
    }
    // The written file becomes the current selection. If that fails, the problem is shown and the
    // form stays open, although the file is already written.
    if (const std::optional<std::string> problem = front_end_.selection().choose(file_name)) {
        front_end_.dialogs().show_message(this, QString::fromStdString(*problem));
        return;
    }
    // The menu is shown only after both the write and the selection have succeeded.
    front_end_.show_form(&front_end_.form1());
}

}  // namespace frontend
