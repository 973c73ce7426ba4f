// The assembled program made ready to analyse a data file: started and shown
// offscreen. Files are opened as a user opens them (program_home.h).
#pragma once

#include "ShellProgram.h"
#include "dataanalysis/frmData.h"
#include "picture_button_view.h"
#include "platform/clock.h"
#include "platform/ui_service.h"
#include "program_home.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace shell::testing {

// A view of the main window by its class (the window views declare no Qt meta-object).
template <class View>
View* FindView(shell::ui::ShellProgram& program) {
    for (QWidget* widget : program.MainView().findChildren<QWidget*>())
        if (auto* view = dynamic_cast<View*>(widget)) return view;
    return nullptr;
}

// Runs `act` on the pop-up menu the next event loop shows.
inline void OnNextMenu(std::function<void(QMenu&)> act) {
    QTimer::singleShot(0, [act] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        act(*menu);
        menu->close();
    });
}

// "View and Save Analysis Settings", opened from the View/Save Data page as a user
// opens it; null when it does not show.
inline QWidget* OpenTheSettingsWindow(shell::ui::ShellProgram& program) {
    auto* tabs = program.MainView().findChild<QTabBar*>("tabstripData");
    auto* data = program.MainView().findChild<QWidget*>("frmData");
    if (tabs == nullptr || data == nullptr) return nullptr;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(dataanalysis::kTabViewSaveData - 1).center());
    QCoreApplication::processEvents();
    if (tabs->currentIndex() != dataanalysis::kTabViewSaveData - 1) return nullptr;
    auto* open = data->findChild<QLabel*>("saveodmfile");
    if (open == nullptr) return nullptr;
    QTest::mouseClick(open, Qt::LeftButton);
    auto* settings = data->findChild<QWidget*>("frmDDThresholdParams");
    if (settings == nullptr || !QTest::qWaitForWindowExposed(settings)) return nullptr;
    return settings;
}

// The settings window's Save Data, its one picture button.
inline QWidget* SettingsSave(QWidget& settings) {
    QWidget* save = nullptr;
    for (QWidget* widget : settings.findChildren<QWidget*>())
        if (dynamic_cast<common::ui::PictureButtonView*>(widget) != nullptr && widget->isVisible())
            save = widget;
    return save;
}

// The settings window's Save, the file dialog answered with `path` from `ui`'s script.
inline void SaveFromTheSettingsWindow(QWidget& settings, platform::RecordingUi& ui, const std::string& path) {
    QWidget* save = SettingsSave(settings);
    ASSERT_NE(save, nullptr);
    ui.dialogAnswers.push_back(path);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(ui.dialogAnswers.empty()) << "no file dialog";
}

// Started with its messages recorded in `ui`, and shown.
inline void StartShown(shell::ui::ShellProgram& program, platform::RecordingUi& ui) {
    // The program installs its own message boxes; the test records them instead.
    platform::SetUi(&ui);
    program.SetOnEndProgram([] {});
    ASSERT_TRUE(program.RunStartUp());
    program.MainView().resize(1400, 1000);
    program.MainView().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&program.MainView()));
    program.MainView().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program.MainView()));
}

// A test of the program started and shown for analysis, its messages recorded in
// `ui` (the start-up's own advisories dropped); the program ends with the test.
template <class Base = ::testing::Test>
class ShownForAnalysisTest : public Base {
protected:
    void SetUp() override {
        program = std::make_unique<shell::ui::ShellProgram>(clock, &search);
        StartShown(*program, ui.ui);
        if (::testing::Test::HasFatalFailure()) return;
        ui.ui.boxes.clear();
    }
    void TearDown() override {
        program.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    platform::ScopedRecordingUi ui;
    platform::FakeClock clock{0, 1'700'000'000};
    shell::NoInstrumentSearch search;
    std::unique_ptr<shell::ui::ShellProgram> program;
};

}  // namespace shell::testing
