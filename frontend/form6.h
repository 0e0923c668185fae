// Form6, the list of saved combinations: the "*.combo" files of the game folder.
#pragma once

#include <QWidget>

class QListWidget;

namespace frontend {

class FrontEnd;

class Form6 : public QWidget {
public:
    explicit Form6(FrontEnd& front_end);

    // Reads the game folder's "*.combo" files into the list again.
    void refresh();

private:
    void select_current();

    FrontEnd& front_end_;
    QListWidget* file_list_;
};

}  // namespace frontend
