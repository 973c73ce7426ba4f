// Gives each test a freshly started library (its own application object).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "app.h"
#include "platform/files.h"
#include "test_support.h"

namespace kessrin::testing {

// Binary mode keeps line ends exactly as the test wrote them.
inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& path) {
    std::string text;
    platform::files::ReadWholeFile(path, text);
    return text;
}

inline std::unique_ptr<KessrinApp> StartedApp() {
    auto app = std::make_unique<KessrinApp>();
    app->InitInstance();
    return app;
}

// SetUp keeps a raw pointer taken before ownership moves to the library, so app() and doc() are
// for use between SetUp and TearDown.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto app = StartedApp();
        app_ = app.get();
        InstallAppForTesting(std::move(app));
    }
    // Puts a fresh application in place of the one the test changed, so that nothing carries over
    // to the next test.
    void TearDown() override { InstallAppForTesting(StartedApp()); }

    KessrinApp& app() { return *app_; }
    TCDDoc& doc() { return *app_->document; }

    KessrinApp* app_ = nullptr;
    TempFolder dir_;
};

}  // namespace kessrin::testing
