// For the tests of printing in the assembled program on a machine without a printer
// (the UI tests point the print system at no server): the program started and shown
// on a program folder as its first start leaves it, with the moves a user makes.
#pragma once

#include "ShellProgram.h"
#include "analysis_program.h"
#include "program_home.h"

#include "dataanalysis/frmData.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinterInfo>
#include <QTabBar>
#include <QTest>

#include <string>

#include <gtest/gtest.h>

namespace shell::testing {

// A new program folder, before the program is made.
class FreshFolder : public ::testing::Test {
protected:
    FreshProgramFolder home;
};

class PrintingProgramTest : public ShownForAnalysisTest<FreshFolder> {
protected:
    void SetUp() override {
        if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer";
        StartProgram();
    }
    // The program started and shown on the fresh folder.
    void StartProgram() {
        ASSERT_EQ(home.status, 0);
        ShownForAnalysisTest::SetUp();
        ui.ui.barLines.clear();
    }
    QMdiSubWindow* Window(const char* name) {
        return program->MainView().ClientArea()->findChild<QMdiSubWindow*>(name);
    }
    template <class T>
    T* In(const char* window, const char* name) {
        QMdiSubWindow* w = Window(window);
        return w ? w->findChild<T*>(name) : nullptr;
    }
    void Navigate(NavModule module) {
        QTest::mouseClick(program->NavigationBarView().Picture(module), Qt::LeftButton);
    }
    void ClickTab(QTabBar* tabs, int index) {
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index) << tabs->tabText(index).toStdString() << "\n" << Shown();
    }
    // The Data Analysis window's tab `tab` (1-based), as the user chooses it.
    void ShowDataTab(int tab) {
        auto* tabs = In<QTabBar>("frmData", "tabstripData");
        ASSERT_NE(tabs, nullptr);
        Navigate(NavModule::DataAnalysis);
        ClickTab(tabs, tab - 1);
    }
    // What boxes and the error bar said.
    std::string Shown() const {
        std::string text;
        for (const auto& box : ui.ui.boxes) text += "box: " + box.text + "\n";
        for (const auto& line : ui.ui.barLines) text += "bar: " + line.text + "\n";
        return text;
    }
    void ExpectNoMessages() { EXPECT_EQ(Shown(), ""); }
};

}  // namespace shell::testing
