// The progress window the analysis shows while a data file opens is gone once the
// open is over, whether the file opened or was refused.
#include "analysis_program.h"
#include "quantification_run.h"

#include "platform/paths.h"
#include "progress_window_view.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Writes a run file of each shape into the user folder, opens it through the Library, then checks
// that no progress window is left. The program's own progress state and the actual widgets are
// checked separately, as either could stay behind alone.
struct OpenCase {
    const char* name;
    shell::testing::RunFileShape shape;
};

class ProgressAfterOpenTest : public shell::testing::ShownForAnalysisTest<testing::TestWithParam<OpenCase>> {
protected:
    // Searches the whole application, so a progress window with no parent is found too; one that
    // exists but is hidden does not count.
    bool ProgressShown() {
        for (QWidget* w : QApplication::allWidgets()) {
            if (dynamic_cast<common::ui::frmProgressBarView*>(w) && w->isVisible()) return true;
        }
        return false;
    }
};

TEST_P(ProgressAfterOpenTest, NoProgressWindowIsLeftAfterTheOpen) {
    const OpenCase& c = GetParam();
    const std::string file = std::string(c.name) + ".odm";
    shell::testing::WriteQuantificationRun(platform::paths::Join(platform::paths::UserFolder(), file),
                                           c.shape);
    shell::testing::OpenThroughTheLibrary(*program, file);
    // A box does not fail the test, since a file may be refused; its text only explains a failure.
    std::string shown;
    for (const auto& box : ui.ui.boxes) shown += box.text + "\n";
    EXPECT_FALSE(program->App().Progress().Visible()) << shown;
    EXPECT_FALSE(ProgressShown()) << shown;
}

// Each name is both file stem and test suffix, so keep it unique, with letters, digits or
// underscores only: TwoCycles opens TwoCycles.odm.
INSTANTIATE_TEST_SUITE_P(Files, ProgressAfterOpenTest,
                         testing::Values(OpenCase{"PcrOnly", {}},
                                         OpenCase{"PcrAndMelt", {.meltReadings = 40}},
                                         OpenCase{"MeltOnly", {.meltReadings = 40, .cycles = 0}},
                                         OpenCase{"TwoCycles", {.cycles = 2}},
                                         OpenCase{"OneOpenCycle", {.cycles = 1, .lastGroupOpen = true}}),
                         [](const testing::TestParamInfo<OpenCase>& p) { return std::string(p.param.name); });

}  // namespace
