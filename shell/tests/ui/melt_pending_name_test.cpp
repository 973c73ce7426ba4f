// The assembled program with a data file of PCR and melt readings opened through
// the Library: a melt peak's descriptor typed but not applied, then a Recalculate
// on the PCR Quantification page. The re-analysis rebuilds the melt peaks and drops
// the pending edit; the peak grid shows what is kept, as Apply would keep it.
#include "ShellProgram.h"
#include "analysis_program.h"
#include "pcr_and_melt_opened.h"
#include "quantification_run.h"

#include "amplification/frmDDPCRAmpCycle.h"
#include "analysis/data_analyst.h"
#include "dataanalysis/frmData.h"
#include "frmDDMeltCurveView.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "picture_button_view.h"
#include "platform/paths.h"
#include "spread_view.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

class MeltPendingNameTest : public shell::testing::PcrAndMeltOpenedTest {
protected:
    void ClickDataTab(int tab) { ClickTab(program->MainView().findChild<QTabBar*>("tabstripData"), tab - 1); }
    // The Melt Curve page with its -dF/dT chart and peak grid.
    void ShowMeltPeaks() {
        ClickDataTab(dataanalysis::kTabMeltCurve);
        if (HasFatalFailure()) return;
        ASSERT_NE(MeltView(), nullptr);
        ClickTab(MeltView()->findChild<QTabBar*>(), meltcurve::kPlotDerivative - 1);
    }
    platform::qt::SpreadView* PeakGrid() {
        for (auto* grid : MeltView()->findChildren<platform::qt::SpreadView*>())
            if (&grid->spreadModel()->sheet() == &Melt().vaSpreadDDMCPeakID) return grid;
        return nullptr;
    }
    int RowOf(const std::string& id) {
        const platform::SpreadModel& grid = Melt().vaSpreadDDMCPeakID;
        for (int row = 1; row <= grid.MaxRows(); ++row)
            if (grid.Text(meltcurve::kColPeakId, row) == id) return row;
        return 0;
    }
    std::string Descriptor(const std::string& id) {
        const int row = RowOf(id);
        EXPECT_NE(row, 0) << id;
        return row == 0 ? std::string() : Melt().vaSpreadDDMCPeakID.Text(meltcurve::kColDescriptor, row);
    }
    // Every peak's descriptor as the grid shows it.
    std::vector<std::string> Descriptors() {
        std::vector<std::string> names;
        const platform::SpreadModel& grid = Melt().vaSpreadDDMCPeakID;
        for (int row = 1; row <= grid.MaxRows(); ++row)
            if (!grid.Text(meltcurve::kColPeakId, row).empty())
                names.push_back(grid.Text(meltcurve::kColPeakId, row) + "=" +
                                grid.Text(meltcurve::kColDescriptor, row));
        return names;
    }
    // A descriptor typed into peak `id`'s row, as a user types it.
    void TypeDescriptor(const std::string& id, const char* text) {
        platform::qt::SpreadView* grid = PeakGrid();
        ASSERT_NE(grid, nullptr);
        const QModelIndex cell = grid->spreadModel()->indexOf(meltcurve::kColDescriptor, RowOf(id));
        grid->scrollTo(cell);
        const QPoint at = grid->visualRect(cell).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(Melt().vaSpreadDDMCPeakID.ActiveCol(), meltcurve::kColDescriptor);
        // A double click opens the cell's editor; the typing replaces what it holds.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_EQ(Descriptor(id), text);
    }
    common::ui::PictureButtonView* Picture(const common::PictureButtonBase& button) {
        for (QWidget* widget : MeltView()->findChildren<QWidget*>()) {
            auto* b = dynamic_cast<common::ui::PictureButtonView*>(widget);
            if (b != nullptr && &b->Button() == &button) return b;
        }
        return nullptr;
    }
    // The name Apply keeps for peak index `peak` of `well`; empty when none is kept.
    std::string KeptName(const std::string& well, std::int32_t peak) {
        const auto& stored = program->App().Analyst().Record().UserDataAnalysis.DyeLayerParams.at(0).MPDA;
        for (std::int32_t i = 0;
             i < stored.OverrideCount && i < static_cast<std::int32_t>(stored.Overrides.size()); ++i) {
            const auto& e = stored.Overrides[static_cast<std::size_t>(i)];
            if (e.WellId == well && e.PeakIndex == peak) return e.PeakName;
        }
        return {};
    }
    // A threshold of the user's own, typed, then Recalculate.
    void RecalculateWithThreshold(const char* threshold) {
        ClickDataTab(dataanalysis::kTabQuantification);
        if (HasFatalFailure()) return;
        auto* userDefined = program->MainView().findChild<QRadioButton*>("optThreshold1");
        ASSERT_NE(userDefined, nullptr);
        QTest::mouseClick(userDefined, Qt::LeftButton, {}, QPoint(6, userDefined->height() / 2));
        auto* box = program->MainView().findChild<QLineEdit*>("txtTCCThresholdOverride");
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClicks(box, threshold);
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_TRUE(Amp().m_picRecalcThresholdCycle.PictureEnabled());
        auto* recalculate = program->MainView().findChild<QWidget*>("picTCCRecalculate");
        ASSERT_NE(recalculate, nullptr);
        QTest::mouseClick(recalculate, Qt::LeftButton);
        ASSERT_FALSE(Amp().m_picRecalcThresholdCycle.PictureEnabled());
    }
    std::string Shown() const {
        std::string text;
        for (const auto& box : ui.ui.boxes) text += "box: " + box.text + "\n";
        return text;
    }
};

// Peak A4.1 is peak index 0 of well A4.
TEST_F(MeltPendingNameTest, ARecalculateLeavesThePeakGridShowingWhatApplyKeeps) {
    struct Case {
        const char* what;
        const char* applied;  // a name applied before the pending edit; nullptr: none
        const char* threshold;
    };
    const Case cases[] = {
        {"no name kept", nullptr, "150"},
        {"a name kept", "Product", "180"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowMeltPeaks();
        if (HasFatalFailure()) return;
        meltcurve::frmDDMeltCurve& melt = Melt();
        common::ui::PictureButtonView* apply = Picture(*melt.m_picApplyMeltPeakChanges);
        ASSERT_NE(apply, nullptr);
        if (c.applied != nullptr) {
            TypeDescriptor("A4.1", c.applied);
            if (HasFatalFailure()) return;
            QTest::mouseClick(apply, Qt::LeftButton);
            ASSERT_EQ(KeptName("A4", 0), c.applied);
        }
        const std::string kept = KeptName("A4", 0);

        TypeDescriptor("A4.1", "Amplicon");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(melt.m_picApplyMeltPeakChanges->PictureEnabled());
        ASSERT_TRUE(melt.m_picUndoMeltPeakChanges->PictureEnabled());

        RecalculateWithThreshold(c.threshold);
        if (HasFatalFailure()) return;
        ClickDataTab(dataanalysis::kTabMeltCurve);
        if (HasFatalFailure()) return;
        // The re-analysis dropped the pending edit: nothing is left to apply, and the
        // grid shows the kept name, not the one typed.
        EXPECT_FALSE(melt.m_picApplyMeltPeakChanges->PictureEnabled());
        EXPECT_EQ(Descriptor("A4.1"), kept);
        EXPECT_EQ(KeptName("A4", 0), kept);
        // A redraw of the peaks shows the same grid.
        const std::vector<std::string> shown = Descriptors();
        ClickTab(MeltView()->findChild<QTabBar*>(), meltcurve::kPlotFluorescence - 1);
        ClickTab(MeltView()->findChild<QTabBar*>(), meltcurve::kPlotDerivative - 1);
        EXPECT_EQ(Descriptors(), shown);
    }
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

}  // namespace
