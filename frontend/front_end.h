// The running front-end: its four forms and what they share (the selection, the
// settings and the dialogs they ask through).
#pragma once

#include <memory>

#include "frontend/selection.h"
#include "frontend/settings.h"

class QWidget;

namespace frontend {

class Form1;
class Form2;
class Form4;
class Form6;
class UserDialogs;

class FrontEnd {
public:
    FrontEnd(FrontEndSettings settings, UserDialogs& dialogs);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Brings a form to the front; the form that was in front stays open behind it.
    void show_form(QWidget* form);

    Form1& form1() { return *form1_; }
    Form2& form2() { return *form2_; }
    Form4& form4() { return *form4_; }
    Form6& form6() { return *form6_; }
    Selection& selection() { return selection_; }
    const FrontEndSettings& settings() const { return settings_; }
    UserDialogs& dialogs() { return dialogs_; }

private:
    Selection selection_;
    FrontEndSettings settings_;
    UserDialogs& dialogs_;
    std::unique_ptr<Form1> form1_;
    std::unique_ptr<Form2> form2_;
    std::unique_ptr<Form4> form4_;
    std::unique_ptr<Form6> form6_;
};

}  // namespace frontend
