// The assembled program offscreen on the simulated thermal cycler, moved second by
// second with the program's clock, and runs begun as a user begins them: the
// Library's plate setup and protocol clicked, its Run Protocol button, then Run
// Prep's Begin Run picture button with the save dialog answered.
#pragma once

#include "ShellProgram.h"
#include "analysis_program.h"
#include "frmLibraryView.h"
#include "mdifrmMainScreenView.h"

#include "common/library_clock.h"
#include "kessrin/api.h"
#include "kessrin/kessrin_testing.h"
#include "library/frmLibrary.h"
#include "platform/ui_service.h"
#include "program_home.h"
#include "program_start_up.h"
#include "remote/remote_search_testing.h"
#include "run/run_poller.h"
#include "run/well_factor_rec.h"
#include "simulated_cycler.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace runroad {

class ProgramOnCycler : public ProgramStartUp {
protected:
    // `instrumentOfTheTest`: one simulated thermal cycler for the whole test, on COM1
    // from SetUp; without it the test connects instruments of its own.
    explicit ProgramOnCycler(bool instrumentOfTheTest = true)
        : own_(instrumentOfTheTest ? std::make_unique<SimulatedCycler>() : nullptr) {}

    void SetUp() override {
        ProgramStartUp::SetUp();
        if (HasFatalFailure()) return;
        if (own_) Connect(*own_);
    }
    void TearDown() override {
        platform::SetUi(nullptr);
        common::SetLibrarySystemTimeSource(nullptr);
        KessrinTestSetReadingWait(-1);
        ::unsetenv("PARVEX_COM_READ_WAIT_MS");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramStartUp::TearDown();
    }

    // `cycler` on COM1, where the program opens its port.
    void Connect(SimulatedCycler& cycler) {
        ASSERT_TRUE(cycler.sim.ok());
        ConnectTo(cycler.sim.DevicePath());
        if (HasFatalFailure()) return;
        cycler_ = &cycler;
    }
    // The instrument answering on the terminal `device`, on COM1, where the next
    // program's start-up finds it as a program started afresh does: the serial link
    // searches as at its load before the start-up asks for its port.
    void ConnectTo(const std::string& device) {
        ::setenv("PARVEX_COM1", device.c_str(), 1);
        RemoteTestSearchAgain();
        // Programs of earlier tests leave the library's buffers open.
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
    }
    SimulatedCycler& Cycler() { return *cycler_; }

    // The program started with its messages recorded; `onScreen`: its main window
    // shown, for the mouse; `realTime`: the library keeps the program's own clock
    // (an instrument of its own time), else it reads the test's.
    void Start(shell::ui::ShellProgram& program, bool onScreen = false, bool realTime = false) {
        // The simulator in this process never answers late: the link's wait for stale
        // bytes before each request need not be its full 10 ms (its budget of reads stays).
        if (!realTime) ::setenv("PARVEX_COM_READ_WAIT_MS", "2", 1);
        if (onScreen) {
            shell::testing::StartShown(program, ui.ui);
            if (HasFatalFailure()) return;
        } else {
            platform::SetUi(&ui.ui);
            ASSERT_TRUE(program.RunStartUp());
        }
        // The poll reads the instrument once a second of the program's clock; the
        // emulated camera's real-time wait after each reading would only slow the test.
        if (!realTime) {
            common::SetLibrarySystemTimeClock(clock);
            KessrinTestSetReadingWait(0);
        }
        ASSERT_TRUE(ui.ui.boxes.empty()) << Shown();
    }
    // One second of the program's clock and `simulatedMs` of the instrument's; the
    // head's status words kept.
    void Second(shell::ui::ShellProgram& program, double simulatedMs = 1000) {
        clock.Advance(1000);
        cycler_->Advance(simulatedMs);
        program.RunTimeCentral().tmrGetHeadStatus.Tick();
        const std::int32_t word = program.RunPoll().Head(0).PSW;
        if (word != 0) words.push_back(word);
    }
    // Seconds until the poll stops (or `limit`).
    int RunToEnd(shell::ui::ShellProgram& program, double simulatedMs = 1000, int limit = 1500) {
        int seconds = 0;
        for (; seconds < limit && program.RunTimeCentral().tmrGetHeadStatus.Enabled(); ++seconds)
            Second(program, simulatedMs);
        return seconds;
    }
    // The status words seen with `bit` set.
    int Events(std::int32_t bit) const {
        return static_cast<int>(
            std::count_if(words.begin(), words.end(), [bit](std::int32_t w) { return (w & bit) != 0; }));
    }

    static QMdiSubWindow* Window(shell::ui::ShellProgram& program, const char* name) {
        return program.MainView().ClientArea()->findChild<QMdiSubWindow*>(name);
    }
    template <class T>
    static T* Widget(shell::ui::ShellProgram& program, const char* window, const char* name) {
        QMdiSubWindow* w = Window(program, window);
        return w != nullptr ? w->findChild<T*>(name) : nullptr;
    }

    // The Library's plate setup `plate` and protocol `protocol` clicked, then its
    // Run Protocol button: Run Prep shown with Begin Run enabled.
    void RunFromTheLibrary(shell::ui::ShellProgram& program, const std::string& plate,
                           const std::string& protocol) {
        QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Library), Qt::LeftButton);
        QMdiSubWindow* libraryWindow = Window(program, "frmLibrary");
        ASSERT_NE(libraryWindow, nullptr);
        auto* library = libraryWindow->findChild<library::ui::frmLibraryView*>();
        ASSERT_NE(library, nullptr);
        shell::testing::ClickLibraryFile(*library, library::frmLibrary::kTabPlateSetup, plate, Shown());
        shell::testing::ClickLibraryFile(*library, library::frmLibrary::kTabProtocol, protocol, Shown());
        if (HasFatalFailure()) return;
        auto* run = library->findChild<QPushButton*>("picRunProtocol");
        ASSERT_NE(run, nullptr);
        QTest::mouseClick(run, Qt::LeftButton);
        ASSERT_TRUE(program.App().Run().RunPrep().IsRunEnabled()) << Shown();
    }
    // Run Prep's option of well factors `mode` (persistent or from the experimental
    // plate) clicked.
    void ChooseWellFactors(shell::ui::ShellProgram& program, std::int16_t mode) {
        ASSERT_TRUE(mode == run::wfmode::Persistent || mode == run::wfmode::Dynamic);
        auto* option = Widget<QRadioButton>(
            program, "frmEdit", mode == run::wfmode::Persistent ? "optRPWellFactors0" : "optRPWellFactors1");
        ASSERT_NE(option, nullptr);
        QTest::mouseClick(option, Qt::LeftButton);
        ASSERT_EQ(program.Run().WellFactorModes().GetWellFactorMode(), mode) << Shown();
    }
    // Begin Run of the Workshop's Run Prep tab, clicked; `dataFile` answers the save dialog.
    void ClickBeginRun(shell::ui::ShellProgram& program, const std::string& dataFile = {}) {
        ASSERT_TRUE(program.Module("frmEdit")->IsVisible());
        auto* begin = Widget<QWidget>(program, "frmEdit", "picRPBegin");
        ASSERT_NE(begin, nullptr);
        ASSERT_TRUE(begin->isVisible());
        if (!dataFile.empty()) ui.ui.dialogAnswers.push_back(dataFile);
        QTest::mouseClick(begin, Qt::LeftButton);
        ASSERT_TRUE(program.Run().IsProtocolRunning(0)) << Shown();
    }

    // Run-Time Central's picture button `name` clicked.
    void ClickInRunTimeCentral(shell::ui::ShellProgram& program, const char* name) {
        auto* button = Widget<QWidget>(program, "frmInstrument", name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisible()) << name << "\n" << Shown();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Initialize Instrument chosen from the main window's Services menu.
    static void ClickInitializeInstrument(shell::ui::ShellProgram& program) {
        auto* services = program.MainView().menuBar()->findChild<QMenu*>("mnuServices");
        ASSERT_NE(services, nullptr);
        emit services->aboutToShow();
        QAction* initialize = program.MainView().ActionOf("mnuInitializeInstrument");
        ASSERT_NE(initialize, nullptr);
        ASSERT_TRUE(initialize->isEnabled());
        initialize->trigger();
    }
    // The run ended from the stop options: End Run, its question answered Yes.
    void EndRun(shell::ui::ShellProgram& program) {
        ui.ui.boxAnswers.push_back(platform::mb::IdYes);
        ClickInRunTimeCentral(program, "picStopAbortB1");
    }

    std::vector<std::int32_t> words;

private:
    std::unique_ptr<SimulatedCycler> own_;
    SimulatedCycler* cycler_ = nullptr;
};

}  // namespace runroad
