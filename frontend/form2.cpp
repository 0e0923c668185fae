#include "frontend/form2.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>

#include "combination/combination.h"
#include "frontend/form1.h"
#include "frontend/form_style.h"
#include "frontend/front_end.h"
#include "frontend/program_start.h"
#include "frontend/save_checks.h"
#include "combination/small_files.h"
#include "frontend/user_dialogs.h"
#include "host/host.h"

namespace frontend {
namespace {

const QString kPictureFilter =
    "Pictures (*.jpg *.jpeg *.gif *.bmp *.tif *.tiff *.pcx *.png *.tga *.ppm *.pgm *.pbm *.xpm *.xbm "
    "*.sgi *.rgb *.iff *.ilbm *.img *.cut *.ras);;All files (*)";
const QString kSoundFilter = "Sounds (*.wav);;All files (*)";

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

    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        const PictureLayout& layout = kPictureLayout[i];
        PictureRow& row = pictures_[i];
        row.label = entry_label(layout.label, {8, layout.top, 408, 26}, this);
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
    connect(save, &QPushButton::clicked, this, &Form2::save_combination);
    connect(back, &QPushButton::clicked, this, [this] { front_end_.show_form(&front_end_.form1()); });
}

const std::string& Form2::picture_path(PictureRole role) const {
    return pictures_[static_cast<std::size_t>(role)].bmp_path;
}

std::string Form2::chosen_file(FileDialog& dialog) {
    const QString chosen = front_end_.dialogs().choose_file(this, dialog.title, dialog.filter, dialog.last_choice);
    if (chosen.isEmpty()) return {};
    dialog.last_choice = chosen;
    return host::windows_form(chosen.toStdString());
}

std::string Form2::text_of(const QLabel* label) const { return label->text().toStdString(); }

// Every failure ends the choice where it happens, without a message; what was done
// before stays done.
void Form2::choose_picture(PictureRole role) {
    PictureRow& row = pictures_[static_cast<std::size_t>(role)];
    const std::string chosen_path = chosen_file(row.dialog);
    row.label->setText(QString::fromStdString(chosen_path));
    if (chosen_path.empty()) return;
    const std::string file_name = file_name_of(chosen_path);
    if (!hand_over_picture(role, chosen_path, file_name)) return;
    if (!start_detached(converter_call())) return;
    const std::optional<std::string> converted = converted_picture_path(file_name);
    if (!converted) return;
    row.bmp_path = *converted;
    pause_for_converter();
    QPixmap preview;
    if (!preview.load(QString::fromStdString(host::map_path(row.bmp_path)))) {
        row.preview->clear();
        return;
    }
    row.preview->setPixmap(preview);
}

void Form2::pause_for_converter() {
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop pause;
    QTimer::singleShot(front_end_.settings().converter_wait_ms, Qt::PreciseTimer, &pause, &QEventLoop::quit);
    pause.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
    setEnabled(true);
}

void Form2::choose_sound(SoundRow& sound) {
    sound.label->setText(QString::fromStdString(chosen_file(sound.dialog)));
}

void Form2::modify_sound(const SoundRow& sound) {
    const ProgramCall editor = sound_editor_call(front_end_.settings().sound_editor, text_of(sound.label));
    if (!start_detached(editor)) {
        front_end_.dialogs().show_message(
            this, QString::fromStdString("The sound editor could not be started: " + editor.program + " did not run."));
    }
}

void Form2::save_combination() {
    const EditorEntries entries{text_of(pictures_[0].label), text_of(pictures_[1].label), text_of(pictures_[2].label),
                                text_of(sounds_[0].label),   text_of(sounds_[1].label),   text_of(sounds_[2].label),
                                high_score_name_->text().toStdString(), combo_name_->text().toStdString()};
    const Combination combination{pictures_[0].bmp_path, pictures_[1].bmp_path, pictures_[2].bmp_path,
                                  entries.fire_label,    entries.explosion_label, entries.background_label,
                                  entries.high_score_name};
    if (const std::optional<std::string> refusal = save_refusal(entries, combination)) {
        front_end_.dialogs().show_message(this, QString::fromStdString(*refusal));
        return;
    }
    const std::string file_name = combo_file_name(entries.combo_name);
    const std::string path = in_game_folder(file_name);
    if (!write_whole_file(path, combination_text(combination))) {
        front_end_.dialogs().show_message(this, QString::fromStdString("The combo could not be saved as " + path));
        return;
    }
    front_end_.selection().choose(file_name);
    front_end_.show_form(&front_end_.form1());
}

}  // namespace frontend
