// The one Qt application of a test program of forms.
#pragma once

#include <QApplication>

namespace test_support {

// Made on the first call, on the offscreen platform unless `on_display` asks for the
// display the environment names.
inline void start_qt_application(bool on_display = false) {
    static QApplication* application = [on_display] {
        if (!on_display) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "snapduel_forms_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)application;
}

}  // namespace test_support
