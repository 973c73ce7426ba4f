// One application object for all view tests of this program.
#pragma once

#include <QApplication>

inline QApplication& TestApp() {
    if (auto* app = qobject_cast<QApplication*>(QApplication::instance())) return *app;
    static int argc = 1;
    static char name[] = "common_ui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own teardown at process exit is not ours to order.
    return *new QApplication(argc, argv);
}
