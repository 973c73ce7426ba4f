// For the tests of the report kinds in the assembled program on a machine without a
// printer: a plate whose tables hold every kind of cell, opened for analysis, and the
// report button of each kind reached as a user reaches it.
#pragma once

#include "printing_program.h"
#include "quantification_run.h"
#include "select_wells_click.h"

#include "dataanalysis/frmData.h"
#include "endpoint/frmEndPointAnalysis.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "platform/paths.h"

#include <QTest>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace shell::testing {

// Standards of wide quantities, unknowns, positive and negative controls and a blank;
// identifiers of 20 characters (one with no space to break at) and none; wells that
// never rise, so their Ct and quantity cells stay empty. Repeated along the plate.
inline const std::vector<RunSample> kReportPlate = {
    {0x100000, 10'000'000.0, "Liver biopsy patient"},
    {0x100000, 100'000.0, ""},
    {0x10000000, 0.0, "ABCDEFGHIJKLMNOPQRST"},
    {0x1000, 0.0, ""},
    {0x100000, 10'000'000.0, ""},
    {0x100000, 100'000.0, "Liver biopsy patient"},
    {0x2000, 0.0, "Positive control 20c"},
    {0x100, 0.0, "Liver biopsy patient"},
};

class ReportKindsTest : public PrintingProgramTest {
protected:
    // A report kind: its caption, the Data Analysis tab of its button and the button.
    struct Kind {
        const char* what;
        int tab;
        std::function<QWidget*()> button;
        // The analysed view of the data sheet, for a report of its analysis.
        const char* option = nullptr;
    };

    // The plate of `wells` wells with amplification and melt readings, opened for
    // analysis through the Library; `scale` and `heights` as a run file's (RunFileShape).
    void OpenReportPlate(std::int16_t wells, const std::vector<RunSample>& samples = kReportPlate,
                         float scale = 1.0f, const std::vector<double>& heights = {}) {
        WriteQuantificationRun(platform::paths::Join(platform::paths::UserFolder(), "plate.odm"),
                               {.meltReadings = kMeltReadings,
                                .runTimeStamp = 1'700'000'000,
                                .scale = scale,
                                .heights = heights,
                                .wells = wells,
                                .filterWheelSetup = "FAM/SYBR",
                                .samples = samples});
        OpenThroughTheLibrary(*program, "plate.odm");
        ASSERT_EQ(Shown(), "");
    }

    std::vector<Kind> Kinds() {
        app::Program& app = program->App();
        return {
            {"PCR Quantification", dataanalysis::kTabQuantification,
             [this] { return In<QWidget>("frmData", "picReportViewerPCRQC"); }},
            {"PCR Standard Curve", dataanalysis::kTabStandardCurve,
             [this, &app] { return PictureOf(*program, app.DataWindow().m_picStandardCurveReports); }},
            {"Melt Curve", dataanalysis::kTabMeltCurve,
             [this, &app] { return PictureOf(*program, *app.MeltCurveWindow().m_picMeltCurveReports); }},
            {"Summarized Results", dataanalysis::kTabViewSaveData,
             [this, &app] { return PictureOf(*program, app.DataWindow().m_picViewSaveDataReports); },
             "optVDTCycle"},
            {"End Point Analysis", dataanalysis::kTabEndPoint,
             [this, &app] { return PictureOf(*program, app.EndPointWindow().m_picEPAReports); }},
        };
    }

    // The kind's report button, shown as a user reaches it: its tab, the analysed view
    // of the data sheet chosen, the end-point analysis run first.
    void ReachReportButton(const Kind& kind, QWidget*& button) {
        button = nullptr;
        ShowDataTab(kind.tab);
        if (HasFatalFailure()) return;
        if (kind.option) {
            auto* option = In<QWidget>("frmData", kind.option);
            ASSERT_NE(option, nullptr);
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
        }
        if (kind.tab == dataanalysis::kTabEndPoint) {
            QWidget* analyze = PictureOf(*program, program->App().EndPointWindow().m_picEPAAnalyze);
            ASSERT_NE(analyze, nullptr);
            QTest::mouseClick(analyze, Qt::LeftButton);
        }
        button = kind.button();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
    }
};

}  // namespace shell::testing
