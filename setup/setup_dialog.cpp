/*
 * Builds the installer's single dialog at a fixed size measured in dialog units, then runs an
 * Installer from "Next >" with the dialog itself receiving the InstallEvents. Status texts go to
 * the status label, and each failed copy becomes a Retry/Cancel question through the injected
 * SetupQuestions. The busy_ and finished_ counters gate "Next >", "Cancel" and Escape, so the
 * dialog cannot close during a run. After a full install "Next >" becomes "&Finish" and closes
 * with 0. Cancel, or giving up the last file, closes with -1.
 */
#include "setup/setup_dialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>

#include "host/host.h"

namespace setup {
namespace {

// Passes the size rather than relying on a terminator, so the whole string is converted even if it
// holds a zero byte.
QString local_text(const std::string& text) { return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())); }

// The dialog font: 8-point "Helv", or the nearest sans-serif face the host has.
QFont dialog_font() {
    QFont font("Helvetica");
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// The sign-on picture is drawn at 175 x 195 pixels.
constexpr int kPictureWidth = 175;
constexpr int kPictureHeight = 195;

}  // namespace

// Retry is the default button, so Enter retries. Cancel, Escape or closing the box all count as
// false.
bool MessageBoxQuestions::retry(QWidget* parent, const QString& text, const QString& title) {
    return QMessageBox::warning(parent, title, text, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry) ==
           QMessageBox::Retry;
}

SetupDialog::SetupDialog(std::string source_folder, std::vector<std::string> files, SetupQuestions& questions,
                         QWidget* parent)
    : QDialog(parent), source_folder_(std::move(source_folder)), files_(std::move(files)), questions_(questions) {
    setFont(dialog_font());
    // Dialog base units as Windows takes them: the average width of the 52 letters and
    // the line height of the dialog font.
    const QFontMetrics metrics(font());
    // Halves a per-26-letters average and rounds half up: 338 pixels gives 338/26 = 13, then
    // (13+1)/2 = 7, i.e. 6.5 rounded to 7.
    base_width_ = (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
    base_height_ = metrics.height();
    setWindowTitle(kSetupTitle);
    // Must follow the two base units, since from_dialog_units multiplies by them; set earlier,
    // every geometry would be zero. With bases 7 and 13 this is 708 x 243 pixels.
    setFixedSize(from_dialog_units(0, 0, 405, 150).size());

    picture_ = new QLabel(this);
    picture_->setObjectName("picture");
    picture_->setGeometry(from_dialog_units(15, 4, 120, 120));
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QPixmap signon(QString::fromStdString(
        host::map_path(join_folder_and_name(source_folder_, std::string(kSignOnPicture) + ".bmp"))));
    if (!signon.isNull()) {
        // Stretched to 175 x 195 pixels whatever the label's size. A missing or unreadable bitmap
        // just leaves the label empty.
        picture_->setPixmap(signon.scaled(kPictureWidth, kPictureHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    // One dialog unit of height truncates to few pixels (13*1/8 = 1). The extra pixel makes it 2,
    // so the sunken line has room to draw.
    separator->setGeometry(from_dialog_units(15, 125, 370, 1).adjusted(0, 0, 0, 1));

    const auto button = [this](const char* name, const char* text, int x) {
        auto* created = new QPushButton(text, this);
        created->setObjectName(name);
        created->setGeometry(from_dialog_units(x, 130, 50, 14));
        // Keeps focused buttons from taking Enter, so only next_ acts as the default.
        created->setAutoDefault(false);
        return created;
    };
    // Creation order sets the default tab order: Next, Cancel, Help, Back.
    next_ = button("next", "Next >", 270);
    next_->setDefault(true);
    cancel_ = button("cancel", "Cancel", 335);
    help_ = button("help", "&Help", 155);
    back_ = button("back", "< &Back", 220);
    help_->setEnabled(false);
    back_->setEnabled(false);

    const auto text = [this](const char* name, const char* caption, QRect place) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(name);
        label->setGeometry(place);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    };
    heading_ = text("heading", "Install Microsoft DirectX (tm) and Game/S-Saver/Comic Book", from_dialog_units(155, 6, 203, 15));
    drive_note_ = text("driveNote", "program installs onto C: drive only, if no C: drive contact customer support",
                       from_dialog_units(164, 20, 157, 15));
    folder_label_ = text("folderLabel", "installation directory", from_dialog_units(139, 56, 69, 8));
    status_ = text("status", "", from_dialog_units(155, 80, 200, 16));
    completed_ = text("completed", "Setup has completed successfuly.", from_dialog_units(195, 6, 175, 38));
    completed_->hide();

    folder_ = new QLineEdit(this);
    folder_->setObjectName("folder");
    folder_->setGeometry(from_dialog_units(215, 55, 130, 12));
    folder_->setMaxLength(260);
    folder_->setText(kDefaultInstallFolder);
    folder_->selectAll();
    folder_->setEnabled(false);  // the package goes into the game folder only
    folder_->setFocus();

    connect(next_, &QPushButton::clicked, this, [this] { next_pressed(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel_pressed(); });
}

QRect SetupDialog::from_dialog_units(int x, int y, int width, int height) const {
    // Each value is truncated on its own. With base width 7, x = 15 gives 105/4 = 26 pixels.
    return QRect(x * base_width_ / 4, y * base_height_ / 8, width * base_width_ / 4, height * base_height_ / 8);
}

void SetupDialog::next_pressed() {
    // Ignores a press while an install runs; the retry message box runs its own event loop.
    if (busy_ != 0) return;
    if (finished_ != 0) {
        // Once finished, the button reads "&Finish" and closes the dialog with result 0.
        done(0);
        return;
    }
    ++busy_;
    next_->setEnabled(false);
    cancel_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string install_folder = folder_->text().toLocal8Bit().toStdString();
    // A fresh Installer runs synchronously. Its show_status and retry_copy calls come back into
    // this dialog before run returns.
    const InstallOutcome outcome = Installer(source_folder_, files_, *this).run(install_folder);
    QApplication::restoreOverrideCursor();

    switch (outcome) {
    case InstallOutcome::kFoldersNotMade:
        // Back to idle: "Next >" may be pressed again.
        next_->setEnabled(true);
        cancel_->setEnabled(true);
        busy_ = 0;
        break;
    case InstallOutcome::kLastFileCopied:
        // The completion text takes the place of the hidden widgets. Cancel stays disabled, and
        // reject ignores a finished dialog, so Finish is the only way out.
        for (QWidget* widget : {static_cast<QWidget*>(folder_), static_cast<QWidget*>(heading_),
                                static_cast<QWidget*>(drive_note_), static_cast<QWidget*>(folder_label_),
                                static_cast<QWidget*>(status_)}) {
            widget->hide();
        }
        completed_->show();
        next_->setText(kFinishText);
        finished_ = 1;
        next_->setEnabled(true);
        busy_ = 0;
        break;
    case InstallOutcome::kLastFileGivenUp:
        next_->setEnabled(true);
        cancel_->setEnabled(true);
        busy_ = 0;
        // Giving up the last file closes the dialog as a cancel would.
        done(-1);
        break;
    }
}

void SetupDialog::cancel_pressed() {
    if (busy_ == 0) done(-1);
}

void SetupDialog::reject() {
    // After finishing, Escape and the close button do nothing.
    if (busy_ == 0 && finished_ == 0) done(-1);
}

void SetupDialog::show_status(const std::string& text) {
    status_->setText(local_text(text));
    // Paints at once, because run blocks the event loop and a queued update would only appear at
    // the end.
    status_->repaint();
}

bool SetupDialog::retry_copy(const std::string& message) {
    // Pops the wait cursor for the question and pushes it back afterwards. This keeps the push and
    // pop pairing that next_pressed relies on.
    QApplication::restoreOverrideCursor();
    const bool again = questions_.retry(this, local_text(message), kSetupTitle);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return again;
}

}  // namespace setup
