// The one application object of a benchmark that draws widgets: offscreen unless
// the environment names a platform.
#pragma once

#include <QApplication>

inline QApplication& OffscreenApp() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}
