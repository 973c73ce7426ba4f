// The one application object of the view tests.
#pragma once

#include <QApplication>

namespace imaging::testing {

inline QApplication& App() {
    if (auto* app = qobject_cast<QApplication*>(QApplication::instance())) return *app;
    static int argc = 1;
    static char name[] = "imaging_ui_tests";
    static char* argv[] = {name, nullptr};
    return *new QApplication(argc, argv);
}

}  // namespace imaging::testing
