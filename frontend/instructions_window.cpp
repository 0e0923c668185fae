/*
 * A read-only, fixed-width text view that fills its window with no margins and shows the
 * instructions text from the top.
 */
#include "frontend/instructions_window.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace frontend {

InstructionsWindow::InstructionsWindow() {
    setObjectName("Instructions");
    setWindowTitle("Instructions, hints and fixes to common problems");
    resize(640, 520);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("Text1");
    text_->setReadOnly(true);
    // The file's columns line up in a fixed-width face.
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
}

void InstructionsWindow::show_text(const std::string& text) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString shown = utf8(QByteArray::fromStdString(text));
    // Bytes that are not valid UTF-8 are decoded again as Latin-1, which maps every byte to a
    // character, so a single-byte file still shows in full.
    if (utf8.hasError()) shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    // Carriage returns are removed so that CR LF line ends show as single line breaks.
    shown.remove(QChar('\r'));
    text_->setPlainText(shown);
    // The view goes back to the top even when earlier text had been scrolled.
    text_->moveCursor(QTextCursor::Start);
}

}  // namespace frontend
