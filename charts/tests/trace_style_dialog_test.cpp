/*
 * Runs the trace style dialog without a window: a test builds a well table, loads the form, calls
 * its event handlers in the order a user would raise them, and reads the table back. Clicks on
 * single wells change a working copy first. Preview writes the chosen style into the shared
 * TraceStyleState and repaints the chart, Apply does so and closes, and Cancel puts back the table
 * as it was at opening. The tests tell these apart by the table, the repaint count and the form's
 * flags.
 */
#include "charts/trace_style_dialog.h"

#include "platesetup/ps_codes.h"
#include "platform/ui_service.h"

#include <gtest/gtest.h>

namespace charts {
namespace {

namespace ps = platesetup::modPSUtils;
using Apply = frmColorDefiniton::ApplyOption;
using Symbol = frmColorDefiniton::SymbolOption;

// Counts repaint requests, which is how a test tells a Preview that took effect from one that was
// refused.
struct CountingChart final : TraceStyleChart {
    void ResetChartAndLvw() override { ++resets; }
    int resets = 0;
};

// Wells A1, A2, A3 standards (replicates 1, 1, 2); B1, B2 unknowns (replicate 1);
// C1 negative, D1 positive control.
std::vector<WellsInfoArrRec> Wells() {
    // The values run well index, sample type, replicate, symbol shape, symbol size, colour. Wells
    // are numbered from 0 along the rows, 12 to a row, so B1 is 12, C1 is 24 and D1 is 36.
    return {
        {0, ps::kSampleTypeStandard, 1, 2, 0, 1, -1},
        {1, ps::kSampleTypeStandard, 1, 4, 0, 2, -1},
        {2, ps::kSampleTypeStandard, 2, 4, 0, 3, -1},
        {12, ps::kSampleTypeUnknown, 1, 4, 0, 4, -1},
        {13, ps::kSampleTypeUnknown, 1, 4, 0, 5, -1},
        {24, ps::kSampleTypeNegative, -32768, 4, 0, 6, -1},
        {36, ps::kSampleTypePositive, -32768, 4, 0, 7, -1},
    };
}

std::vector<std::int16_t> DefaultShapes() {
    // There is one default shape for each of the 96 wells. B1 (12) differs from B2 (13) so that
    // the random symbol choice can be seen to treat them differently.
    std::vector<std::int16_t> shapes(96, 4);
    shapes[0] = 2;
    shapes[12] = 6;
    return shapes;
}

struct Dialog {
    explicit Dialog(std::vector<std::int16_t> pending = {}, std::vector<WellsInfoArrRec> wells = Wells()) {
        styles.WellsInfoArr = std::move(wells);
        form = std::make_unique<frmColorDefiniton>(styles, chart, DefaultShapes(), std::move(pending));
        form->Form_Load();
    }
    // Row 0 and column 0 hold the headings, so row 2, column 2 is B2, or well (2 - 1) * 12 + (2 -
    // 1) = 13. Passing rowSel and colSel turns the click into a drag that ends at that cell.
    void Click(int row, int col, int rowSel = -1, int colSel = -1) {
        auto& g = form->flxgrdSelectWell;
        g.SetRow(row);
        g.SetCol(col);
        if (rowSel >= 0) {
            g.SetRowSel(rowSel);
            g.SetColSel(colSel);
        }
        form->flxgrdSelectWell_Click();
    }
    // The order of these members matters: the recording UI is in place before the form exists, and
    // the form, declared last, is destroyed before the table and chart it was given.
    platform::ScopedRecordingUi ui;
    TraceStyleState styles;
    CountingChart chart;
    std::unique_ptr<frmColorDefiniton> form;
};

TEST(TraceStyleDialog, OpensWithStandardsNoSymbolAndTheFirstColour) {
    Dialog d;
    const frmColorDefiniton& f = *d.form;
    EXPECT_EQ(f.Caption, "Define Trace Style");
    EXPECT_EQ(d.styles.SelectedOption, "STANDARD");
    EXPECT_EQ(f.m_iSymbolShape, 1);
    EXPECT_EQ(f.m_iSymbolSize, 5);
    EXPECT_EQ(f.m_iColorIndex, 1);
    // Swatches are numbered from 0 and colours from 1, so swatch 47 is colour 48. Element 48 is no
    // further colour: it starts with the red of colour 1, the current choice.
    EXPECT_EQ(f.Picture96[48], platform::VbRgb(255, 0, 0));
    EXPECT_EQ(f.Picture96[47], platform::VbRgb(40, 40, 40));
    EXPECT_FALSE(f.flxgrdSelectWell.Visible());
    EXPECT_FALSE(f.chkReplicates.Enabled);
    EXPECT_EQ(f.WindowHeight, 465 + 3260 + 2 * 570);
    EXPECT_EQ(f.flxgrdSelectWell.TextMatrix(0, 12), "12");
    EXPECT_EQ(f.flxgrdSelectWell.TextMatrix(8, 0), "H");
    EXPECT_EQ(f.flxgrdSelectWell.Cell(1, 2).picture, "Standard");
    EXPECT_EQ(f.flxgrdSelectWell.Cell(2, 1).text, "1");
    // Loading the form reads the table but does not repaint the chart.
    EXPECT_EQ(d.chart.resets, 0);
}

TEST(TraceStyleDialog, PreviewStoresAndPaintsApplyClosesCancelPutsBack) {
    Dialog d;
    frmColorDefiniton& f = *d.form;
    // Swatch 4 is colour 5.
    f.Picture96_Click(4);
    f.optSymbol_Click(Symbol::InvTriangle);
    f.optApply_Click(Apply::AllUnknowns);
    f.m_picPreview_Click();
    EXPECT_TRUE(f.m_bShownChanges);
    EXPECT_EQ(d.chart.resets, 1);
    for (const WellsInfoArrRec& w : d.styles.WellsInfoArr) {
        const bool unknown = w.SampleType == ps::kSampleTypeUnknown;
        // Comparing two truth values checks both directions: each unknown must have colour 5 and
        // no other well may have it. Only B2, itself an unknown, starts with 5.
        EXPECT_EQ(w.ColorIndex == 5, unknown) << w.WellIndex;
        if (unknown) {
            EXPECT_EQ(w.SymbolShape, symbol::InvertedTriangle);
            EXPECT_EQ(w.SymbolSize, 5);
        }
    }
    f.m_picApply_Click();
    // After a Preview the word left behind is SELECTEDWELLS, under which SetTracesColorAndSymbol
    // styles every listed series whose well has an entry, not just one group.
    EXPECT_EQ(d.styles.SelectedOption, "SELECTEDWELLS");
    EXPECT_EQ(d.chart.resets, 2);
    EXPECT_FALSE(f.Visible);

    // Apply without Preview keeps the group word.
    Dialog e;
    e.form->optApply_Click(Apply::AllNegControls);
    e.form->m_picApply_Click();
    EXPECT_EQ(e.styles.SelectedOption, "NEGCONTROL");
    // Entry 5 is C1, the negative control. It takes the choices the form opens with, colour 1 and
    // shape 1, as nothing else was picked.
    EXPECT_EQ(e.styles.WellsInfoArr[5].ColorIndex, 1);
    EXPECT_EQ(e.styles.WellsInfoArr[5].SymbolShape, 1);
    EXPECT_FALSE(e.form->Visible);

    // Cancel after Previews: the table as it was when the dialog opened.
    Dialog c;
    c.form->Picture96_Click(9);
    // No target was chosen yet, so this Preview works on the standards, the group the form opens
    // with. The second one changes the positive control, and Cancel has to undo both.
    c.form->m_picPreview_Click();
    c.form->optApply_Click(Apply::AllPosControls);
    c.form->m_picPreview_Click();
    EXPECT_NE(c.styles.WellsInfoArr, Wells());
    c.form->m_picCancel_Click();
    EXPECT_EQ(c.styles.WellsInfoArr, Wells());
    EXPECT_EQ(c.styles.SelectedOption, "SELECTEDWELLS");
    // Two Previews and the Cancel, which repaints too so that the chart shows the restored styles.
    EXPECT_EQ(c.chart.resets, 3);
    EXPECT_FALSE(c.form->Visible);
}

TEST(TraceStyleDialog, PureDyeAndCustomWellsShowTheSelectWellsPicturesAndAreHighlighted) {
    std::vector<WellsInfoArrRec> wells = Wells();
    wells.push_back({48, ps::kSampleTypePureDye, -32768, 4, 0, 8, -1});
    wells.push_back({60, ps::kSampleTypeCustom, -32768, 4, 0, 9, -1});
    // The list handed to the form holds the wells to highlight once Selected Well is chosen, here
    // E1 (48) and F1 (60).
    Dialog d({48, 60}, wells);
    frmColorDefiniton& f = *d.form;
    const auto& g = f.flxgrdSelectWell;
    // E1 and F1: the same pictures as on the Select Wells plate.
    EXPECT_EQ(g.Cell(5, 1).picture, "Custom1");
    EXPECT_EQ(g.Cell(6, 1).picture, "Custom2");
    f.optApply_Click(Apply::SelectedWell);
    EXPECT_EQ(g.Cell(5, 1).picture, "Custom1Sel");
    EXPECT_EQ(g.Cell(6, 1).picture, "Custom2Sel");
    // A highlighted cell has the well's own trace colour as its background; E1 was entered with
    // colour 8.
    EXPECT_EQ(g.Cell(5, 1).back.value_or(0), TraceColor(8));
}

TEST(TraceStyleDialog, SelectedWellsHighlightsThePendingListAndStylesClickedWells) {
    Dialog d({0, 12, 50});  // well 50 has no entry
    frmColorDefiniton& f = *d.form;
    f.optApply_Click(Apply::SelectedWell);
    const auto& g = f.flxgrdSelectWell;
    EXPECT_TRUE(g.Visible());
    EXPECT_TRUE(f.chkReplicates.Enabled);
    EXPECT_EQ(f.picApplyColorTo, "applycolortoselectedwell");
    EXPECT_EQ(f.WindowHeight, 3810 + 3045 + 2 * 570);
    EXPECT_EQ(g.Cell(1, 1).picture, "StandardSel");
    EXPECT_EQ(g.Cell(1, 1).back.value_or(0), TraceColor(1));
    EXPECT_EQ(g.Cell(2, 1).picture, "UnknownSel");
    EXPECT_EQ(g.Cell(1, 2).picture, "Standard");
    // Well 50 is E3, row 5, column 3. Being in the pending list is not enough: without a table
    // entry it gets no colour.
    EXPECT_EQ(g.Cell(5, 3).back.value_or(0), 0);

    // With "All Replicates", a click styles the replicates of the clicked well.
    f.optSymbol_Click(Symbol::Random);
    f.Picture96_Click(2);
    f.chkReplicates_Click(true);
    d.Click(2, 2);  // B2: unknown, replicate 1 -> B1 and B2
    const auto& work = f.WorkingCopy();
    EXPECT_EQ(work[3].ColorIndex, 3);
    EXPECT_EQ(work[4].ColorIndex, 3);
    // The random choice sets the size from the well's default shape: B1 has shape 6 and gets 7, B2
    // has shape 4 and gets 5.
    EXPECT_EQ(work[3].SymbolSize, 7);  // default shape 6
    EXPECT_EQ(work[4].SymbolSize, 5);
    // A1 has replicate number 1 as well but is a standard, so replicates are matched by sample
    // type and number together.
    EXPECT_EQ(work[0].ColorIndex, 1);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 2);
    // A click on a cell without a well changes nothing.
    d.Click(5, 5);
    EXPECT_EQ(f.WorkingCopy(), work);
    f.m_picPreview_Click();
    // Until the Preview the new colour was only in the working copy; now it is in the shared
    // table.
    EXPECT_EQ(d.styles.WellsInfoArr[3].ColorIndex, 3);
}

TEST(TraceStyleDialog, ADragStylesOnlyTheAnalysedWellsInTheRectangle) {
    Dialog d;
    frmColorDefiniton& f = *d.form;
    f.optApply_Click(Apply::SelectedWell);
    f.Picture96_Click(7);
    f.optSymbol_Click(Symbol::Square);
    // The drag starts at the lower right and ends at the upper left, so the rectangle must be
    // worked out whichever corner comes first.
    d.Click(2, 3, 1, 1);  // B3 back to A1: wells 0, 1, 2, 12, 13 (14 has none)
    for (std::size_t p = 0; p < 5; ++p) {
        EXPECT_EQ(f.WorkingCopy()[p].ColorIndex, 8) << p;
        EXPECT_EQ(f.WorkingCopy()[p].SymbolShape, symbol::Square);
    }
    // Entry 5, C1, lies below the rectangle and keeps its colour 6.
    EXPECT_EQ(f.WorkingCopy()[5].ColorIndex, 6);
    EXPECT_EQ(f.flxgrdSelectWell.Cell(2, 3).back.value_or(0), 0);
    // Going to a group and back drops clicks that were not previewed.
    f.optApply_Click(Apply::AllStandards);
    f.optApply_Click(Apply::SelectedWell);
    // Choosing Selected Well again reloads the working copy from the shared table, which no
    // Preview had changed.
    EXPECT_EQ(f.WorkingCopy(), Wells());
}

TEST(TraceStyleDialog, PreviewWithNoWellPickedRefusesWithAMessage) {
    for (const bool emptyTable : {false, true}) {
        Dialog d({}, emptyTable ? std::vector<WellsInfoArrRec>{} : Wells());
        frmColorDefiniton& f = *d.form;
        f.optApply_Click(Apply::SelectedWell);
        // Apply goes through the same check as Preview: one message, no repaint, and the window
        // stays open so that the user can pick a well.
        f.m_picApply_Click();
        ASSERT_EQ(d.ui.ui.boxes.size(), 1u) << emptyTable;
        EXPECT_EQ(d.ui.ui.boxes[0].text, frmColorDefiniton::kNoWellMessage);
        EXPECT_EQ(d.chart.resets, 0);
        EXPECT_FALSE(f.m_bShownChanges);
        EXPECT_TRUE(f.Visible);
        // A group Preview passes the check and repaints, with or without members.
        f.optApply_Click(Apply::AllPosControls);
        f.m_picPreview_Click();
        // This holds for the empty table too, where the group has no members to style.
        EXPECT_EQ(d.chart.resets, 1);
        EXPECT_TRUE(f.m_bShownChanges);
    }
}

TEST(TraceStyleDialog, ASwatchClickKeepsTheColourButClearsThePreviewedFlag) {
    Dialog d;
    frmColorDefiniton& f = *d.form;
    f.Picture96_Click(10);
    f.m_picPreview_Click();
    EXPECT_TRUE(f.m_bShownChanges);
    f.Picture96_Click(48);
    // Swatch 10 set colour 11, and the click on element 48 does not turn it into 49, which
    // TraceColor would reject.
    EXPECT_EQ(f.m_iColorIndex, 11);
    EXPECT_FALSE(f.m_bShownChanges);
}

}  // namespace
}  // namespace charts
