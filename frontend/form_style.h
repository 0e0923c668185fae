// The look the forms share: their fonts (with the nearest installed face where a named
// one is missing), background colours, and buttons whose captions wrap.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPushButton>

namespace frontend {

inline const QColor kDarkTeal(0, 128, 128);
inline const QColor kDarkRed(128, 0, 0);
inline const QColor kDarkGrey(64, 64, 64);
inline const QColor kDarkGreen(0, 88, 0);

// "Broadway", bold: a heavy display face.
QFont broadway_font(double points);
// "Harlow Solid Italic", bold italic: a flowing script face.
QFont harlow_font(double points);
// "MS Sans Serif": the plain dialog face.
QFont sans_serif_font(double points, bool bold = false);

void set_background(QWidget* form, const QColor& colour);

// A label showing text as it stands (a file name holding "<" is no markup).
QLabel* plain_label(const QString& text, QWidget* parent, const QColor& text_colour);

// A push button whose caption wraps onto several lines when it is wider than the button.
class CaptionButton : public QPushButton {
public:
    CaptionButton(const QString& caption, const QFont& font, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace frontend
