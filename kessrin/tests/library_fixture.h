// Gives each test a freshly started library (its own application object).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app.h"
#include "test_support.h"

namespace kessrin::testing {

inline std::unique_ptr<KessrinApp> StartedApp() {
    auto app = std::make_unique<KessrinApp>();
    app->InitInstance();
    return app;
}

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto app = StartedApp();
        app_ = app.get();
        InstallAppForTesting(std::move(app));
    }
    void TearDown() override { InstallAppForTesting(StartedApp()); }

    KessrinApp& app() { return *app_; }
    TCDDoc& doc() { return *app_->document; }

    KessrinApp* app_ = nullptr;
    TempFolder dir_;
};

}  // namespace kessrin::testing
