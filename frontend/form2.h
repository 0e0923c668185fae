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
    struct PictureRow {
        QLabel* label;
        QLabel* preview;
        QString dialog_title;
        std::string bmp_path;
    };
    struct SoundRow {
        QLabel* label;
        QString dialog_title;
    };

    void choose_picture(PictureRole role);
    void choose_sound(SoundRow& sound);
    void modify_sound(const SoundRow& sound);
    void save_combination();
    // The pause after starting the converter: the editor takes no input meanwhile.
    void pause_for_converter();
    std::string chosen_file(const QString& dialog_title, const QString& filter);
    std::string text_of(const QLabel* label) const;

    FrontEnd& front_end_;
    std::array<PictureRow, 3> pictures_;
    std::array<SoundRow, 3> sounds_;
    QLineEdit* high_score_name_;
    QLineEdit* combo_name_;
};

}  // namespace frontend
