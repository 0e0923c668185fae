/*
 * Lists the game folder's "*.combo" files, sorted without regard to ASCII case, and passes the
 * user's pick to the shared selection. Only refresh fills the list; the constructor leaves it
 * empty. A click, an activated item and the return button all go through select_current, which
 * shows any problem the selection reports in a message.
 */
#include "frontend/form6.h"

#include <QListWidget>

#include <algorithm>

#include "combination/combination.h"
#include "frontend/form1.h"
#include "frontend/form_style.h"
#include "frontend/front_end.h"
#include "frontend/user_dialogs.h"
#include "host/ascii_case.h"
#include "host/game_folder.h"
#include "host/host.h"

namespace frontend {
namespace {

// Ordering for std::sort that compares byte by byte after ASCII lower-casing: "b.combo" comes
// before "Cat.combo", and a name that is a prefix of another comes first. Names that differ only
// in case compare equal, and std::sort leaves their order among themselves unspecified.
bool before_ignoring_ascii_case(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return host::ascii_lower(x) < host::ascii_lower(y);
    });
}

}  // namespace

Form6::Form6(FrontEnd& front_end) : front_end_(front_end) {
    setObjectName("Form6");
    setWindowTitle("Choose existing saved combo");
    setFixedSize(400, 420);
    set_background(this, kDarkGrey);

    QLabel* heading = plain_label("Click on one of your existing picture and sound combos", this, Qt::white);
    heading->setObjectName("Label1");
    heading->setFont(sans_serif_font(9.75, true));
    heading->setAlignment(Qt::AlignCenter);
    heading->setGeometry(16, 12, 368, 40);

    file_list_ = new QListWidget(this);
    file_list_->setObjectName("File1");
    file_list_->setFont(sans_serif_font(8.25));
    file_list_->setGeometry(16, 60, 368, 220);

    auto* refresh_button =
        new CaptionButton("Push here to refresh with newly created combo now visible", sans_serif_font(8.25, true), this);
    refresh_button->setObjectName("Command1");
    refresh_button->setGeometry(16, 292, 368, 50);

    auto* return_button = new CaptionButton("Save selection and return to main menu", sans_serif_font(8.25, true), this);
    return_button->setObjectName("Command2");
    return_button->setGeometry(16, 354, 368, 50);

    connect(file_list_, &QListWidget::itemClicked, this, &Form6::select_current);
    connect(file_list_, &QListWidget::itemActivated, this, &Form6::select_current);
    connect(refresh_button, &QPushButton::clicked, this, &Form6::refresh);
    connect(return_button, &QPushButton::clicked, this, [this] {
        select_current();
        front_end_.show_form(&front_end_.form1());
    });
}

void Form6::refresh() {
    std::vector<std::string> names;
    // Folders matching the pattern are skipped, and only bare entry names are kept, not paths.
    for (const host::FoundEntry& entry : host::find_entries(host::kGameFolder, "*.combo")) {
        if (!entry.is_folder) names.push_back(entry.name);
    }
    std::sort(names.begin(), names.end(), before_ignoring_ascii_case);
    file_list_->clear();
    for (const std::string& name : names) file_list_->addItem(QString::fromStdString(name));
}

void Form6::select_current() {
    const QListWidgetItem* item = file_list_->currentItem();
    // A current item counts only while it is still selected. With no current item, or one that is
    // not selected, choose gets an empty name, and the return button passes that along too.
    const bool selected = item != nullptr && item->isSelected();
    if (const std::optional<std::string> problem =
            front_end_.selection().choose(selected ? item->text().toStdString() : std::string())) {
        // The form stays open after a problem, so the user can pick again.
        front_end_.dialogs().show_message(this, QString::fromStdString(*problem));
    }
}

}  // namespace frontend
