/*
 * Gives the forms their shared look: fonts built from an ordered list of families, a filled
 * background colour, labels that show plain wrapped text in a chosen colour, and a push button
 * that paints its own wrapping caption.
 */
#include "frontend/form_style.h"

#include <QPalette>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace frontend {
namespace {

QFont font_of(const QStringList& families, double points, bool bold, bool italic) {
    QFont font;
    // Qt tries the families in order, so a missing display face falls back to a DejaVu face and
    // then to the generic family.
    font.setFamilies(families);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}  // namespace

QFont broadway_font(double points) {
    return font_of({"Broadway", "DejaVu Serif", "Serif"}, points, true, false);
}

QFont harlow_font(double points) {
    return font_of({"Harlow Solid Italic", "DejaVu Serif", "Serif"}, points, true, true);
}

QFont sans_serif_font(double points, bool bold) {
    return font_of({"MS Sans Serif", "DejaVu Sans", "Sans Serif"}, points, bold, false);
}

void set_background(QWidget* form, const QColor& colour) {
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, colour);
    form->setPalette(palette);
    // Without autofill, the widget does not paint its Window colour itself.
    form->setAutoFillBackground(true);
}

QLabel* plain_label(const QString& text, QWidget* parent, const QColor& text_colour) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, text_colour);
    label->setPalette(palette);
    return label;
}

CaptionButton::CaptionButton(const QString& caption, const QFont& font, QWidget* parent)
    : QPushButton(caption, parent) {
    setFont(font);
}

// The style draws the button with an empty caption. The caption is then drawn separately with word
// wrap inside a rectangle inset 6 pixels at the sides and 3 at top and bottom. The pen takes the
// disabled ButtonText colour when the button is disabled, so the caption greys out like an
// ordinary button's.
void CaptionButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(rect().adjusted(6, 3, -6, -3), Qt::AlignCenter | Qt::TextWordWrap, text());
}

}  // namespace frontend
