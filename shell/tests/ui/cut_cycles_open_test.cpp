// A data file whose run left cycles out (at the end, in pairs, at the start, inside
// the user's baseline, more than half of them), opened from the Library of a fresh
// program folder: the open and every analysis the user then asks for go without a
// fault box, and the page, the "Baseline Cycle" window and the report name the
// cycles the file holds.
#include "ShellProgram.h"
#include "analysis_program.h"
#include "cut_cycles_walk.h"
#include "program_home.h"
#include "quantification_run.h"

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/ui_service.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

namespace {

using shell::testing::CutPlate;
using shell::testing::CutShape;

class CutCyclesOpened : public testing::TestWithParam<std::tuple<CutShape, CutPlate>> {
protected:
    void SetUp() override {
        program = std::make_unique<shell::ui::ShellProgram>(clock, &search);
        shell::testing::StartShown(*program, ui.ui);
        if (HasFatalFailure()) return;
        ui.ui.boxes.clear();  // the start-up's own advisories
    }
    void TearDown() override {
        program.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    shell::testing::FreshProgramFolder home;
    platform::ScopedRecordingUi ui;
    platform::FakeClock clock{0, 1'700'000'000};
    shell::NoInstrumentSearch search;
    std::unique_ptr<shell::ui::ShellProgram> program;
};

TEST_P(CutCyclesOpened, EveryAnalysisGoesWithoutAFaultAndNamesTheCyclesHeld) {
    const auto& [shape, plate] = GetParam();
    // A melt after the cycles, and the user-defined baseline of cycles 3 to 12 stored.
    shell::testing::WriteQuantificationRun(platform::paths::Join(platform::paths::UserFolder(), "cut.odm"),
                                           {.meltReadings = 41,
                                            .cycles = shell::testing::kCutRunCycles,
                                            .filterWheelSetup = "FilterSet4",
                                            .unknownsOnly = !plate.standards,
                                            .cutCycles = shape.cut,
                                            .userBaselineFirst = 3,
                                            .userBaselineLast = 12});
    shell::testing::OpenThroughTheLibrary(*program, "cut.odm");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program->Module("frmData")->IsVisible());
    shell::testing::CutCyclesWalk walk(*program, ui.ui, shape);
    walk.ExpectNoBox("the open");
    // The stored baseline, in the cycles the file holds.
    auto* window = program->MainView().ClientArea()->findChild<QMdiSubWindow*>("frmData");
    ASSERT_NE(window, nullptr);
    walk.ExpectHeld(window->findChild<QLineEdit*>("txtTCCBaseLineCyclesBegin")->text().toStdString(),
                    "the open, the first baseline cycle");
    walk.ExpectHeld(window->findChild<QLineEdit*>("txtTCCBaseLineCyclesEnd")->text().toStdString(),
                    "the open, the last baseline cycle");
    walk.Walk(plate.standards, true);
    ASSERT_FALSE(HasFatalFailure());

    // Opened again, as the user did: the same quiet open.
    ui.ui.boxAnswers.push_back(platform::mb::IdNo);  // the changed analysis is not saved
    shell::testing::OpenThroughTheLibrary(*program, "cut.odm");
    for (const auto& box : ui.ui.boxes)
        if (box.text.find("unsaved changes") == std::string::npos) ADD_FAILURE() << "reopened: " << box.text;
}

INSTANTIATE_TEST_SUITE_P(Shapes, CutCyclesOpened,
                         testing::Combine(testing::ValuesIn(shell::testing::CutShapes()),
                                          testing::Values(shell::testing::kStandardsPlate,
                                                          shell::testing::kUnknownsPlate)),
                         [](const testing::TestParamInfo<std::tuple<CutShape, CutPlate>>& shape) {
                             return std::string(std::get<0>(shape.param).name) + "_" +
                                    std::get<1>(shape.param).name;
                         });

}  // namespace
