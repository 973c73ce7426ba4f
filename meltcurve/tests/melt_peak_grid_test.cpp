// The melt peak grid and the user's peak edits on a two-well fixture.
#include "meltcurve/frmDDMeltCurve.h"
#include "platform/vbnum.h"

#include "capture.h"
#include "melt_fixture.h"

#include <gtest/gtest.h>

namespace meltcurve {
namespace {

using analysis::MeltPeakListRec;
using analysis::MeltPeakRec;

// Area is twice the peak temperature and the fraction is a fixed 0.456, so tests can work out the
// cells: a peak at 75.0 shows area 150.0 and fraction .46. Flags are -1 for yes and 0 for no. The
// override limits, the name and the deleted mark keep the record's own defaults.
MeltPeakRec Peak(const std::string& id, double temp, double begin, double end, bool shown = true) {
    MeltPeakRec p;
    p.AboveThreshold = shown ? -1 : 0;
    p.PeakId = id;
    p.PeakTemp = temp;
    p.BeginTemp = begin;
    p.EndTemp = end;
    p.Area = temp * 2.0;
    p.SelectedAreaFraction = 0.456;
    return p;
}

// Series numbers count from 1 while plate wells count from 0, so well 14 is the third well of the
// second row, B3.
MeltPeakListRec List(std::int16_t series, std::int16_t well, std::vector<MeltPeakRec> peaks) {
    MeltPeakListRec l;
    l.SerNum = series;
    l.WlIdx = well;
    // The count is taken before the vector is moved away; after the move the argument could no
    // longer give it.
    l.PeakCount = static_cast<std::int32_t>(peaks.size());
    l.Peaks = std::move(peaks);
    return l;
}

// A1 (well 0): peaks 60.0 (55-64) and 75.0 (70-80). B3 (well 14): 61.2 (56-66), a
// peak below the threshold at 68.0 (66-70), and 77.0 (72-82).
class MeltPeakGrid : public ::testing::Test {
protected:
    // The data source is set before Form_Load, and both the well list and the visible series are
    // in place before the first fill, because the grid lists the peaks of visible series only.
    MeltPeakGrid() {
        // Twenty entries make index 14 valid. The fake data source answers an empty identifier for
        // a well past the end of this vector.
        data.identifiers.assign(20, "");
        data.identifiers[0] = "Sample 1";
        data.identifiers[14] = "Sample 2";
        form.SetDataSource(data);
        form.Form_Load();
        form.LoadWellIndexList({0, 14});
        form.InitVisibleSeriesList(2);
        Fill();
    }
    // The fixture's peaks, as generated, in the grid.
    void Fill() {
        // The whole list is replaced, so overrides, deletions and names left by an earlier edit
        // are gone. The table-driven editing test relies on this to start each case afresh.
        form.m_MeltPeakList = {
            List(1, 0, {Peak("A1.1", 60.0, 55.0, 64.0), Peak("A1.2", 75.0, 70.0, 80.0)}),
            List(2, 14,
                 {Peak("B3.1", 61.2, 56.0, 66.0), Peak("B3.2", 68.0, 66.0, 70.0, false),
                  Peak("B3.3", 77.0, 72.0, 82.0)}),
        };
        form.UpdatePeakIdDisplayGrid();
    }
    // The index counts upwards in temperature while the grid lists downwards: A(1), the 75.0 peak,
    // is in row 1 and A(0) in row 2.
    const MeltPeakRec& A(int k) const { return form.m_MeltPeakList[0].Peaks[static_cast<std::size_t>(k)]; }
    const MeltPeakRec& B(int k) const { return form.m_MeltPeakList[1].Peaks[static_cast<std::size_t>(k)]; }
    std::string Cell(int col, int row) const { return form.vaSpreadDDMCPeakID.Text(col, row); }
    // Reads rows 1 to MaxRows, which takes in the empty row below the peaks. That is why expected
    // lists end in an empty text.
    std::vector<std::string> Column(int col) const {
        std::vector<std::string> texts;
        for (int row = 1; row <= form.vaSpreadDDMCPeakID.MaxRows(); ++row) texts.push_back(Cell(col, row));
        return texts;
    }
    // The box is ticked before its handler is called, so that the handler finds the new state, as
    // after a real click.
    void EditMode() {
        form.chkbxEditPeak.checked = true;
        form.chkbxEditPeak_Click();
    }
    void DeleteMode() {
        form.chkbxDeletePeak.checked = true;
        form.chkbxDeletePeak_Click();
    }
    std::vector<std::string> BarLines() const {
        std::vector<std::string> lines;
        for (const auto& l : capture.ui.ui.barLines) lines.push_back(l.text);
        return lines;
    }

    // These members stand before the form because it is constructed with references to the first
    // three. Members are destroyed in reverse order, so they also outlive it.
    NoMeltSettingsWindow settings;
    NoMeltHostWindow host;
    NoWellFactorApplication wellFactors;
    testing::FakeMeltData data;
    common::testing::Capture capture;
    frmDDMeltCurve form{settings, host, wellFactors};
};

// Five peaks are loaded, but B3.2 is below the threshold, which leaves four peak rows and one
// empty row.
TEST_F(MeltPeakGrid, OneRowPerShownPeakHighestIndexFirstWithTheWellOnItsFirstRow) {
    EXPECT_EQ(Column(0), (std::vector<std::string>{"A1", "", "B3", "", ""}));
    // The rows after a well's first show no row number either.
    EXPECT_EQ(form.vaSpreadDDMCPeakID.HeaderLabel(0, 2), "");
    EXPECT_EQ(form.vaSpreadDDMCPeakID.HeaderLabel(0, 5), "");
    EXPECT_EQ(Column(kColIdentifier), (std::vector<std::string>{"Sample 1", "", "Sample 2", "", ""}));
    EXPECT_EQ(Column(kColPeakId), (std::vector<std::string>{"A1.2", "A1.1", "B3.3", "B3.1", ""}));
    EXPECT_EQ(Column(kColMeltTemp), (std::vector<std::string>{"75.0", "60.0", "77.0", "61.2", ""}));
    EXPECT_EQ(Cell(kColArea, 1), "150.0");
    EXPECT_EQ(Cell(kColFraction, 1), ".46");
    EXPECT_EQ(Cell(kColInclude, 1), "1");
    EXPECT_EQ(Column(kColBeginTemp), (std::vector<std::string>{"70.0", "55.0", "72.0", "56.0", ""}));
    EXPECT_EQ(form.m_iPeakRowCount, 4);
    // The row table is indexed by the grid's row number itself. Row 3 refers to list 1, peak 2,
    // which is B3.3; the indexes inside the reference count from 0.
    EXPECT_EQ(form.m_PeakGridRows[3], (PeakRowRef{1, 2}));
    EXPECT_TRUE(form.fraPeakID.visible);
    // "Other Analysis": the descriptor shows, the area columns do not.
    EXPECT_FALSE(form.vaSpreadDDMCPeakID.ColHidden(kColDescriptor));
    EXPECT_TRUE(form.vaSpreadDDMCPeakID.ColHidden(kColArea));
    std::int32_t first = -1;
    // Row 4 has an empty well cell, so the name must come from row 3, the first row of that well,
    // and that row is reported back.
    EXPECT_EQ(form.GetPeakWellId(4, first), "B3");
    EXPECT_EQ(first, 3);
}

TEST_F(MeltPeakGrid, APeakLeftOutOfTheAreaShowsNoAreaAndItsOverriddenLimits) {
    form.m_MeltPeakList[0].Peaks[1].OverrideFlag = -1;
    form.m_MeltPeakList[0].Peaks[1].EndTempOverride = 79.0;
    form.m_MeltPeakList[1].Peaks[0].Deleted = -1;
    form.UpdatePeakIdDisplayGrid();
    // Row 1 is A1.2, whose override flag was set above. The flag empties its area and fraction and
    // unticks the include box, but the peak keeps its row.
    EXPECT_EQ(Cell(kColArea, 1), "");
    EXPECT_EQ(Cell(kColFraction, 1), "");
    EXPECT_EQ(form.vaSpreadDDMCPeakID.Value(kColInclude, 1), 0.0);
    EXPECT_EQ(Cell(kColEndTemp, 1), "79.0");
    // The deleted B3.1 loses its row. With B3.2 still below the threshold, B3.3 is the only row
    // left for that well.
    EXPECT_EQ(Column(kColPeakId), (std::vector<std::string>{"A1.2", "A1.1", "B3.3", ""}));

    // No shown peak at all: one empty row.
    for (auto& list : form.m_MeltPeakList)
        for (auto& p : list.Peaks) p.AboveThreshold = 0;
    form.UpdatePeakIdDisplayGrid();
    EXPECT_EQ(form.vaSpreadDDMCPeakID.MaxRows(), 1);
    // The empty row is not counted, just as the full fixture counts 4 peaks in 5 rows.
    EXPECT_EQ(form.m_iPeakRowCount, 0);
    EXPECT_EQ(Cell(0, 1), "");
}

TEST_F(MeltPeakGrid, OnlyTheVisibleWellsAreListed) {
    // The list holds series numbers, not well indexes: 2 stands for B3.
    form.LoadVisibleSeriesList({2});
    form.UpdatePeakIdDisplayGrid();
    EXPECT_EQ(Column(kColPeakId), (std::vector<std::string>{"B3.3", "B3.1", ""}));
    std::int32_t list = -1, peak = -1, row = -1;
    // The row found belongs to the grid as now shown. B3.1 is in row 2 here but in row 4 when A1
    // is listed too.
    EXPECT_EQ(form.FindMeltPeakRecFromUserClick(list, peak, row, 2, 60.0), 0);
    EXPECT_EQ(peak, 0);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(form.FindMeltPeakRecFromUserClick(list, peak, row, 3, 60.0), kStatusNotFound);
}

// A temperature outside the shown peaks still finds one. 50.0 lies below A1.1 (55-64) and gives
// that peak, and 99.0 lies above A1.2 and gives A1.2. 67.0 falls in B3.2 (66-70), which has no
// row, and gives the next higher peak, B3.3.
TEST_F(MeltPeakGrid, AClickedTemperatureFindsItsPeakRow) {
    struct Case {
        std::int32_t series;
        double temperature;
        std::int32_t peak, row;
    };
    for (const Case c : {Case{1, 50.0, 0, 2}, Case{1, 70.0, 1, 1}, Case{1, 99.0, 1, 1}, Case{2, 60.0, 0, 4},
                         Case{2, 67.0, 2, 3}}) {
        std::int32_t list = -1, peak = -1, row = -1;
        ASSERT_EQ(form.FindMeltPeakRecFromUserClick(list, peak, row, c.series, c.temperature), 0);
        EXPECT_EQ(peak, c.peak) << c.series << " " << c.temperature;
        EXPECT_EQ(row, c.row) << c.series << " " << c.temperature;
        // The list and peak indexes must lead to the same peak as the row, so the two results are
        // checked against each other by peak id.
        EXPECT_EQ(
            Cell(kColPeakId, row),
            form.m_MeltPeakList[static_cast<std::size_t>(list)].Peaks[static_cast<std::size_t>(peak)].PeakId);
    }
    // Only on the -dF/dT chart does a click pick a grid row.
    form.m_LastDatum.SeriesIndex = 2;
    form.m_LastDatum.X = 60.0;
    // The active cell starts in row 1, so that staying put and moving to row 4 can be told apart.
    form.vaSpreadDDMCPeakID.SetActiveCell(1, 1);
    form.SetPeakIdDisplayGridActiveCell();
    EXPECT_EQ(form.vaSpreadDDMCPeakID.ActiveRow(), 1);
    form.m_MeltCurveDisplay.CurrentPlotType = kPlotDerivative;
    form.SetPeakIdDisplayGridActiveCell();
    EXPECT_EQ(form.vaSpreadDDMCPeakID.ActiveRow(), 4);
    EXPECT_EQ(form.vaSpreadDDMCPeakID.ActiveCol(), kColPeakId);
}

TEST_F(MeltPeakGrid, EditingSessionsOfBeginAndEnd) {
    // Row and column name the active cell, and the temperature is where the bar is dropped. The
    // two vectors list every override the edit should write, the neighbour's included. A null box
    // means that no message may appear.
    struct Case {
        const char* what;
        int row, col;
        double temperature;
        std::int32_t status;
        std::vector<std::pair<int, double>> begins;  // (grid row, begin override)
        std::vector<std::pair<int, double>> ends;
        const char* box;
    };
    // Rows 1 and 2 are A1.2 (70-80) and A1.1 (55-64). A begin of 62.0 cuts A1.1's end from 64 to
    // 62, but 55.0 would leave nothing of A1.1 and is refused. A limit equal to the peak's own
    // other limit is refused too. Row 4 is B3.1 (56-66): an end of 69.0 would reach into the
    // unlisted B3.2 (66-70), which is not trimmed.
    const Case cases[] = {
        {"begin trims the next lower peak's end",
         1,
         kColBeginTemp,
         62.0,
         0,
         {{1, 62.0}},
         {{2, 62.0}},
         nullptr},
        {"begin below the neighbour's begin swallows it",
         1,
         kColBeginTemp,
         55.0,
         kStatusNotAvailable,
         {},
         {},
         kOverlapsAdjacentPeak},
        {"begin at the end", 1, kColBeginTemp, 80.0, kStatusBeginNotBelowEnd, {}, {}, kBeginNotBelowEnd},
        {"end trims the next higher peak's begin",
         2,
         kColEndTemp,
         71.0,
         0,
         {{1, 71.0}},
         {{2, 71.0}},
         nullptr},
        {"end at the begin", 2, kColEndTemp, 55.0, kStatusEndNotAboveBegin, {}, {}, kEndNotAboveBegin},
        {"the lowest peak of a well has no lower neighbour",
         2,
         kColBeginTemp,
         50.0,
         0,
         {{2, 50.0}},
         {},
         nullptr},
        {"a peak below the threshold is in the way",
         4,
         kColEndTemp,
         69.0,
         kMeltPeakNotFound,
         {},
         {},
         "intrude on an adjacent peak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill();
        // The flag is set on a peak that the cases edit or trim, so the final comparison also
        // shows that moving a limit leaves the area choice alone.
        form.m_MeltPeakList[0].Peaks[1].OverrideFlag = -1;  // left out of the area
        form.UpdatePeakIdDisplayGrid();
        capture.ui.ui.boxes.clear();
        EditMode();
        // The snapshot follows the switch to edit mode, so that only what the temperature edit
        // itself changes counts as a difference.
        const auto before = form.m_MeltPeakList;
        form.vaSpreadDDMCPeakID.SetActiveCell(c.col, c.row);
        EXPECT_EQ(form.ApplyTemperatureBarEdit(c.temperature), c.status);
        if (c.box == nullptr) {
            EXPECT_TRUE(capture.ui.ui.boxes.empty());
        } else {
            ASSERT_EQ(capture.ui.ui.boxes.size(), 1u);
            EXPECT_NE(capture.ui.ui.boxes[0].text.find(c.box), std::string::npos)
                << capture.ui.ui.boxes[0].text;
        }
        if (c.status != 0) {
            // A refused edit must leave both peaks untouched, not just the edited one, so the
            // whole list is compared.
            EXPECT_EQ(form.m_MeltPeakList, before);
            continue;
        }
        // The expectation is the snapshot plus the listed overrides. Comparing the whole list
        // afterwards also catches a change to a peak that the case does not name.
        auto expected = before;
        for (const auto& [row, value] : c.begins) {
            const PeakRowRef r = form.m_PeakGridRows[static_cast<std::size_t>(row)];
            expected[static_cast<std::size_t>(r.ListIndex)]
                .Peaks[static_cast<std::size_t>(r.PeakIndex)]
                .BeginTempOverride = value;
            EXPECT_EQ(Cell(kColBeginTemp, row), platform::vb::Format(value, "0.0"));
        }
        for (const auto& [row, value] : c.ends) {
            const PeakRowRef r = form.m_PeakGridRows[static_cast<std::size_t>(row)];
            expected[static_cast<std::size_t>(r.ListIndex)]
                .Peaks[static_cast<std::size_t>(r.PeakIndex)]
                .EndTempOverride = value;
            EXPECT_EQ(Cell(kColEndTemp, row), platform::vb::Format(value, "0.0"));
        }
        // Only the edited peaks change; the area choice stays.
        EXPECT_EQ(form.m_MeltPeakList, expected);
        EXPECT_NE(form.m_ControlFlags.bApplyPending, 0);
        EXPECT_NE(form.m_ControlFlags.bUndoAvailable, 0);
        // What the grid shows is what the peak holds.
        MeltPeakOverrideRec rec;
        // The limits are read back from the grid's text, and the column tells which of the two was
        // edited. For row 2 the well cell is empty, so the well id has to come from row 1.
        form.LoadMeltPeakOverrideRecFromVAS(rec, c.row, c.col);
        const MeltPeakRec& edited = *form.PeakOfRow(c.row);
        EXPECT_EQ(c.col == kColBeginTemp ? rec.BeginTemp : rec.EndTemp,
                  c.col == kColBeginTemp ? edited.BeginTempOverride : edited.EndTempOverride);
        EXPECT_EQ(rec.WellId, c.row <= 2 ? "A1" : "B3");
        // Redrawing from the peak list shows that the value was stored in the peak and not just
        // written into the cell.
        form.UpdatePeakIdDisplayGrid();
        EXPECT_EQ(Cell(c.col, c.row), platform::vb::Format(c.temperature, "0.0"));
    }
}

TEST_F(MeltPeakGrid, DeletingMovesTheWellNameButNeverTheOnlyPeak) {
    DeleteMode();
    EXPECT_EQ(form.chkbxDeletePeak.text, "Deleting");
    form.vaSpreadDDMCPeakID_Click(2, 5);  // the empty row
    form.vaSpreadDDMCPeakID_Click(2, 3);  // B3's first of two rows
    // Deletion only marks the peak: it keeps its place and id in the list while its grid row
    // disappears. B3.1 moves up to row 3 and takes over the well name.
    EXPECT_NE(B(2).Deleted, 0);
    EXPECT_NE(B(2).OverrideFlag, 0);
    EXPECT_EQ(B(2).PeakId, "B3.3");
    EXPECT_EQ(Column(0), (std::vector<std::string>{"A1", "", "B3", ""}));
    EXPECT_EQ(Column(kColIdentifier), (std::vector<std::string>{"Sample 1", "", "", ""}));
    EXPECT_EQ(Column(kColPeakId), (std::vector<std::string>{"A1.2", "A1.1", "B3.1", ""}));
    EXPECT_EQ(form.m_iPeakRowCount, 4);  // as filled
    EXPECT_TRUE(BarLines().empty());

    const auto before = form.m_MeltPeakList;
    // B3.2 is still in the list but below the threshold, so it does not count as a remaining peak
    // and B3.1 is refused.
    form.vaSpreadDDMCPeakID_Click(2, 3);  // now B3's only peak
    EXPECT_EQ(BarLines(), (std::vector<std::string>{kOnlyPeakNotDeleted}));
    EXPECT_EQ(form.m_MeltPeakList, before);
    // Row 2 is A1.1. Once it is gone, A1.2 in row 1 is directly followed by a row of another well,
    // which must not pass for a second peak of A1.
    form.vaSpreadDDMCPeakID_Click(2, 2);  // A1's second row
    EXPECT_NE(A(0).Deleted, 0);
    form.vaSpreadDDMCPeakID_Click(2, 1);  // A1's only peak now, above the last data row
    EXPECT_EQ(BarLines().size(), 2u);
    EXPECT_EQ(A(1).Deleted, 0);
}

TEST_F(MeltPeakGrid, NamingAPeakStoresTwentyCharactersOnItsOwnPeak) {
    // Two rows now show 77.0, so a search by the displayed temperature could pick the wrong peak.
    // The name has to reach its peak through the row reference.
    form.m_MeltPeakList[1].Peaks[0].PeakTemp = 77.04;  // shows as 77.0 like B3.3
    form.UpdatePeakIdDisplayGrid();
    form.vaSpreadDDMCPeakID.SetActiveCell(kColDescriptor, 3);
    int key = 'a';
    form.vaSpreadDDMCPeakID_KeyPress(key);
    // The key is passed by reference: an unchanged value lets the character through and 0 swallows
    // it.
    EXPECT_EQ(key, 'a');
    form.vaSpreadDDMCPeakID.SetText(kColDescriptor, 3, "Product of the reaction");
    form.vaSpreadDDMCPeakID_KeyUp('n', 0);
    // The text typed has 23 characters; the last three, "ion", are cut off.
    EXPECT_EQ(B(2).PeakName, "Product of the react");
    EXPECT_EQ(B(0).PeakName, "");  // same tenth of a degree, other peak
    EXPECT_NE(form.m_ControlFlags.bApplyPending, 0);

    // An emptied descriptor, Backspace and Enter store nothing.
    form.vaSpreadDDMCPeakID.SetText(kColDescriptor, 3, "");
    form.vaSpreadDDMCPeakID_KeyUp('x', 0);
    form.vaSpreadDDMCPeakID.SetText(kColDescriptor, 3, "Other");
    // The cell reads "Other" at this point, so a store on either key would show up as a changed
    // name.
    form.vaSpreadDDMCPeakID_KeyUp(8, 0);
    form.vaSpreadDDMCPeakID_KeyUp(13, 0);
    EXPECT_EQ(B(2).PeakName, "Product of the react");

    // A row that shows no peak says so and changes nothing.
    form.m_PeakGridRows[3] = PeakRowRef{};
    form.vaSpreadDDMCPeakID_KeyUp('x', 0);
    EXPECT_EQ(BarLines(), (std::vector<std::string>{kNoPeakForRow}));
    EXPECT_EQ(B(2).PeakName, "Product of the react");

    // Keys go only to a descriptor with a peak and to the include box.
    for (const auto& [col, row, passes] :
         {std::tuple{kColBeginTemp, 1, false}, std::tuple{kColDescriptor, 5, false},
          std::tuple{kColInclude, 1, true}}) {
        form.vaSpreadDDMCPeakID.SetActiveCell(col, row);
        // The key is set again for each case, because a refused key was turned into 0.
        key = 'b';
        form.vaSpreadDDMCPeakID_KeyPress(key);
        EXPECT_EQ(key != 0, passes) << col << "," << row;
    }
}

TEST_F(MeltPeakGrid, UntickingIncludeLeavesThePeakOutAndWhitensItsArea) {
    form.cbMeltPeakMode.SetListIndex(1);  // PCR Product
    form.cbMeltPeakMode_Click();
    ASSERT_EQ(form.m_lPeakGridLayout, 2);
    ASSERT_TRUE(form.vaSpreadDDMCPeakID.UserSetCheck(kColInclude, 2, false));
    // Leaving a peak out sets the override flag alone, whereas deleting sets the deleted mark as
    // well. Ticking the box again must therefore bring the peak fully back.
    EXPECT_NE(A(0).OverrideFlag, 0);
    EXPECT_EQ(A(0).Deleted, 0);
    EXPECT_EQ(form.vaSpreadDDMCPeakID.EffectiveForeColor(kColArea, 2), platform::vbcolor::White);
    EXPECT_EQ(form.vaSpreadDDMCPeakID.EffectiveForeColor(kColFraction, 2), platform::vbcolor::White);
    EXPECT_NE(form.m_ControlFlags.bApplyPending, 0);
    ASSERT_TRUE(form.vaSpreadDDMCPeakID.UserSetCheck(kColInclude, 2, true));
    EXPECT_EQ(A(0).OverrideFlag, 0);
    EXPECT_EQ(form.vaSpreadDDMCPeakID.EffectiveForeColor(kColArea, 2), platform::vbcolor::Black);
    // Edit mode hides the area choice of this layout.
    EditMode();
    EXPECT_TRUE(form.vaSpreadDDMCPeakID.ColHidden(kColInclude));
    // Leaving edit mode brings the area columns back without choosing the peak mode again.
    form.chkbxEditPeak.checked = false;
    form.chkbxEditPeak_Click();
    EXPECT_FALSE(form.vaSpreadDDMCPeakID.ColHidden(kColFraction));
}

}  // namespace
}  // namespace meltcurve
