// The installer's one dialog: the sign-on picture, the install folder, the status line,
// "Next >" that installs and becomes "&Finish", and "Cancel".
#pragma once

#include <QDialog>
#include <QString>

#include <string>

#include "setup/install_plan.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace setup {

// The question asked for a file that could not be copied; tests answer it themselves.
class SetupQuestions {
public:
    virtual ~SetupQuestions() = default;
    // True for Retry, false for Cancel.
    virtual bool retry(QWidget* parent, const QString& text, const QString& title) = 0;
};

// The toolkit's message box with Retry and Cancel.
class MessageBoxQuestions : public SetupQuestions {
public:
    bool retry(QWidget* parent, const QString& text, const QString& title) override;
};

class SetupDialog : public QDialog, private InstallEvents {
public:
    // Installs the files of the list from the source folder (Windows form).
    SetupDialog(std::string source_folder, std::vector<std::string> files, SetupQuestions& questions,
                QWidget* parent = nullptr);

    bool busy() const { return busy_ != 0; }
    bool finished() const { return finished_ != 0; }

protected:
    // Escape or the window's close button: as "Cancel", and only while idle.
    void reject() override;

private:
    void next_pressed();
    void cancel_pressed();
    void show_status(const std::string& text) override;
    bool retry_copy(const std::string& message) override;
    QRect from_dialog_units(int x, int y, int width, int height) const;

    std::string source_folder_;
    std::vector<std::string> files_;
    SetupQuestions& questions_;
    int busy_ = 0;
    int finished_ = 0;
    int base_width_ = 0;   // the dialog font's average character width
    int base_height_ = 0;  // and height, in pixels

    QLabel* picture_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* drive_note_ = nullptr;
    QLabel* folder_label_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* completed_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* back_ = nullptr;
};

}  // namespace setup
