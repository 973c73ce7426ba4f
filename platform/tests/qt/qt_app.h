// One QApplication for the whole test program, created before the first test.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

namespace platform::testing {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!QApplication::instance()) app_ = new QApplication(argc_, argv_);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    int argc_ = 1;
    char name_[16] = "platform_qt";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

}  // namespace platform::testing
