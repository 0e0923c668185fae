// Form2, the combination editor: three pictures, three sounds, the name for the
// high-score board and the combination's name.
#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/picture_choice.h"
#include "frontend/sound_choice.h"
#include "frontend/watched_program.h"

class QLabel;
class QLineEdit;
class QTimer;

namespace frontend {

class FrontEnd;

class Form2 : public QWidget {
public:
    explicit Form2(FrontEnd& front_end);

    // The converted picture recorded for a role; empty until one is recorded.
    const std::string& picture_path(PictureRole role) const;
    // The game's sound recorded for a role; empty until one is recorded.
    const std::string& sound_path(SoundRole role) const;

private:
    // Each role's own file-open dialog, which remembers the file it gave last.
    struct FileDialog {
        QString title;
        QString filter;
        QString last_choice;
    };
    struct PictureRow {
        QLabel* label;
        QLabel* preview;
        FileDialog dialog;
        std::string bmp_path;
        std::string source;   // the chosen file that bmp_path was converted from
        PictureFiles files;   // the files made from it
    };
    // A chosen picture that the converter is working on, and what its role recorded before.
    struct Conversion {
        PictureRole role = PictureRole::enemy;
        std::string chosen_path;
        PictureFiles files;
        QString earlier_label;
        std::string earlier_bmp_path;
        std::string earlier_source;
        PictureFiles earlier_files;
        WatchedProgram converter;
    };
    struct SoundRow {
        QLabel* label;
        FileDialog dialog;
        std::string wav_path;   // the game's sound soundmill wrote
        std::string source;     // the chosen file it was converted from
    };

    void choose_picture(PictureRole role);
    // The names a new picture for the row may not take: those taken in the game folder
    // and those of the editor's other pictures, the row's own earlier files reusable when
    // the same file is chosen again.
    NameTaken names_taken_for(const PictureRow& row, const std::string& chosen_path) const;
    // Handles each conversion that has ended: the preview of a converted picture, the
    // message for one that was not converted, whose role gets back what it recorded before.
    void finish_conversions();
    void discard_copies(const Conversion& conversion);
    void refuse_picture(Conversion& conversion, const std::string& message);
    void choose_sound(SoundRow& sound);
    void modify_sound(const SoundRow& sound);
    void save_combination();
    // The pause after starting the converter: the editor takes no input meanwhile.
    void pause_for_converter();
    // The editor takes no input while `busy` gives true.
    void pause_while(const std::function<bool()>& busy);
    void refuse_sound(SoundRow& sound, const QString& earlier_label, const std::string& message);
    // The Windows form of the file the dialog gives; empty when it is cancelled.
    std::string chosen_file(FileDialog& dialog);
    std::string text_of(const QLabel* label) const;

    FrontEnd& front_end_;
    std::array<PictureRow, 3> pictures_;
    std::array<SoundRow, 3> sounds_;
    QLineEdit* high_score_name_;
    QLineEdit* combo_name_;
    std::vector<std::unique_ptr<Conversion>> conversions_;
    QTimer* conversion_watch_;
};

}  // namespace frontend
