#include "../../../platform/tests/qt/qt_app.h"

// Registered at start-up, so every test of this program has the application.
static ::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new platform::testing::QtApplicationEnvironment);
