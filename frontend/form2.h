// Form2, the combination editor: three pictures, three sounds, the name for the
// high-score board and the combination's name.
#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <string>

#include "frontend/picture_choice.h"

class QLabel;
class QLineEdit;

namespace frontend {

class FrontEnd;

class Form2 : public QWidget {
public:
    explicit Form2(FrontEnd& front_end);

    // The converted picture recorded for a role; empty until one is recorded.
    const std::string& picture_path(PictureRole role) const;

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
    };
    struct SoundRow {
        QLabel* label;
        FileDialog dialog;
    };

    void choose_picture(PictureRole role);
    void choose_sound(SoundRow& sound);
    void modify_sound(const SoundRow& sound);
    void save_combination();
    // The pause after starting the converter: the editor takes no input meanwhile.
    void pause_for_converter();
    // The Windows form of the file the dialog gives; empty when it is cancelled.
    std::string chosen_file(FileDialog& dialog);
    std::string text_of(const QLabel* label) const;

    FrontEnd& front_end_;
    std::array<PictureRow, 3> pictures_;
    std::array<SoundRow, 3> sounds_;
    QLineEdit* high_score_name_;
    QLineEdit* combo_name_;
};

}  // namespace frontend
