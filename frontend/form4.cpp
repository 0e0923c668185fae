/*
 * Builds the fixed-size sharing page: a wrapped invitation made from the maker's e-mail and web
 * page in the settings, the maker's postal address below it, and a button back to the main menu.
 * Every widget is a child of the form, so Qt deletes them with it.
 */
#include "frontend/form4.h"

#include "frontend/form1.h"
#include "frontend/form_style.h"
#include "frontend/front_end.h"

namespace frontend {

Form4::Form4(FrontEnd& front_end) {
    setObjectName("Form4");
    setWindowTitle("Put your creation on our website for others to download");
    setFixedSize(600, 440);
    set_background(this, kDarkGreen);

    const MakerContact& maker = front_end.settings().maker;
    // The e-mail address and the web page each get a line of their own, set off from the sentences
    // around them.
    const std::string invitation =
        "Send a .zip file of your pictures and sounds, together with a screen shot of your game, to\n" +
        maker.email + "\n\nWithin three business days we put your combination on our web page\n" + maker.web_page +
        "\nwhere others can download it.";
    QLabel* text = plain_label(QString::fromStdString(invitation), this, Qt::white);
    text->setObjectName("Label1");
    text->setFont(broadway_font(14.25));
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setGeometry(24, 20, 552, 220);

    QLabel* address = plain_label(QString::fromStdString("Or by post:\n" + maker.postal_address), this, Qt::white);
    address->setObjectName("Label2");
    address->setFont(sans_serif_font(9.75, true));
    address->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    address->setGeometry(24, 250, 552, 100);

    auto* return_button = new CaptionButton("Return to main menu", broadway_font(9.75), this);
    return_button->setObjectName("Command1");
    return_button->setGeometry(200, 372, 200, 44);
    // The lambda holds front_end by reference, which is sound because FrontEnd owns this form and
    // outlives it; the sharing page stays open behind the main menu.
    connect(return_button, &QPushButton::clicked, this,
            [&front_end] { front_end.show_form(&front_end.form1()); });
}

}  // namespace frontend
