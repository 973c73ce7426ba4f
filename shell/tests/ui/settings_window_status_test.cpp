// The assembled program with a data file opened through the Library: the status
// bars of the analysis pages read the analysis settings window's grid, also after
// the user closed "View and Save Analysis Settings" (which discards its grid) and
// changed the analysis mode.
#include "ShellProgram.h"
#include "analysis_program.h"
#include "list_choice.h"
#include "pcr_and_melt_opened.h"
#include "quantification_run.h"

#include "amplification/frmDDPCRAmpCycle.h"
#include "analysis/data_analyst.h"
#include "dataanalysis/frmDDThresholdParams.h"
#include "dataanalysis/frmData.h"
#include "endpoint/frmEndPointAnalysis.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "platform/paths.h"

#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

class SettingsWindowStatusTest : public shell::testing::PcrAndMeltOpenedTest {
protected:
    QWidget& DataWindow() {
        QWidget* data = program->MainView().findChild<QWidget*>("frmData");
        EXPECT_NE(data, nullptr);
        return *data;
    }
    void ClickDataTab(int tab) {
        auto* tabs = program->MainView().findChild<QTabBar*>("tabstripData");
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab - 1).center());
        ASSERT_EQ(tabs->currentIndex(), tab - 1);
    }
    // "View and Save Analysis Settings" opened from the View/Save Data page, then
    // closed with its close box.
    void OpenAndCloseTheSettingsWindow() {
        ClickDataTab(dataanalysis::kTabViewSaveData);
        if (HasFatalFailure()) return;
        auto* open = DataWindow().findChild<QLabel*>("saveodmfile");
        ASSERT_NE(open, nullptr);
        QTest::mouseClick(open, Qt::LeftButton);
        auto* settings = DataWindow().findChild<QWidget*>("frmDDThresholdParams");
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(settings->isVisible());
        ASSERT_TRUE(settings->close());
        ASSERT_TRUE(program->App().SettingsWindow().GetReloadStatus());
    }
    // The analysis mode chosen on the PCR Quantification page.
    QComboBox* ModeList() { return program->MainView().findChild<QComboBox*>("cbNoiseReductionBaseLine"); }
    void ChooseMode(const QString& name) {
        ClickDataTab(dataanalysis::kTabQuantification);
        if (HasFatalFailure()) return;
        ASSERT_NE(ModeList(), nullptr);
        shell::testing::ChooseFromList(ModeList(), name);
        ASSERT_EQ(ModeList()->currentText(), name);
    }
    std::string Shown() const {
        std::string text;
        for (const auto& box : ui.ui.boxes) text += "box: " + box.text + "\n";
        return text;
    }
};

TEST_F(SettingsWindowStatusTest, EachPagesSettingsTextOutlastsClosingTheSettingsWindow) {
    amplification::frmDDPCRAmpCycle& amp = program->App().Amplification();
    meltcurve::frmDDMeltCurve& melt = program->App().MeltCurveWindow();
    endpoint::frmEndPointAnalysis& endPoint = program->App().EndPointWindow();
    struct Page {
        const char* name;
        int tab;
        // The text of the page's status bar that the settings grid gives.
        std::function<std::string()> text;
    };
    const Page pages[] = {
        {"PCR Quantification: Data Window", dataanalysis::kTabQuantification,
         [&] { return amp.StatusBarDA[1]; }},
        {"End Point: Data Window", dataanalysis::kTabEndPoint, [&] { return endPoint.staEPAInfo[1].text; }},
        {"Melt Curve: Filter", dataanalysis::kTabMeltCurve, [&] { return melt.StatusBarMC[2]; }},
    };
    std::vector<std::string> before;
    for (const Page& page : pages) before.push_back(page.text());

    ASSERT_NE(ModeList(), nullptr);
    const QString mode = ModeList()->currentText();

    OpenAndCloseTheSettingsWindow();
    if (HasFatalFailure()) return;
    // Each mode change reads the settings again: away from the mode and back.
    for (const QString& next : {QString("Background Subtracted"), mode}) {
        SCOPED_TRACE(next.toStdString());
        ChooseMode(next);
        if (HasFatalFailure()) return;
        for (std::size_t i = 0; i < std::size(pages); ++i) {
            SCOPED_TRACE(pages[i].name);
            EXPECT_EQ(pages[i].text(), before[i]);
        }
    }
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

}  // namespace
