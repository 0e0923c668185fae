// Form4, the page about sharing a combination with others.
#pragma once

#include <QWidget>

namespace frontend {

class FrontEnd;

class Form4 : public QWidget {
public:
    explicit Form4(FrontEnd& front_end);
};

}  // namespace frontend
