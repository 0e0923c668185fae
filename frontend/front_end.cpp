/*
 * Creates the four forms, each given this object, and brings a form forward on request. The
 * members are built in declaration order, so selection_, settings_ and dialogs_ are ready before
 * any form's constructor runs.
 */
#include "frontend/front_end.h"

#include "frontend/form1.h"
#include "frontend/form2.h"
#include "frontend/form4.h"
#include "frontend/form6.h"

namespace frontend {

FrontEnd::FrontEnd(FrontEndSettings settings, UserDialogs& dialogs)
    : settings_(std::move(settings)),
      dialogs_(dialogs),
      form1_(std::make_unique<Form1>(*this)),
      form2_(std::make_unique<Form2>(*this)),
      form4_(std::make_unique<Form4>(*this)),
      form6_(std::make_unique<Form6>(*this)) {}

FrontEnd::~FrontEnd() = default;

void FrontEnd::show_form(QWidget* form) {
    form->show();
    form->raise();
    form->activateWindow();
}

}  // namespace frontend
