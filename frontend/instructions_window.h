// The window that shows the instructions file, read-only, inside the front-end itself.
#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace frontend {

class InstructionsWindow : public QWidget {
public:
    InstructionsWindow();

    // Shows the text (lines ended by CR LF or LF, UTF-8 or single-byte) from its start.
    void show_text(const std::string& text);

private:
    QPlainTextEdit* text_;
};

}  // namespace frontend
