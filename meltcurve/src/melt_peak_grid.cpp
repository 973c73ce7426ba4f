// The melt peak grid: one row per shown peak, the rows of a well together, each
// row tied to the peak it shows.
#include "common/checked_index.h"
#include "common/failure.h"
#include "common/wells.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"

#include <algorithm>

namespace meltcurve {

using common::Trapped;
using common::TrappedVoid;
using platform::CellBlock;

namespace {

constexpr double kPeakHeaderRowPoints = 38.0;

std::string WellName(std::int16_t wellIndex) {
    common::modTCUtilities::RowColPair pair;
    return common::modTCUtilities::WellNameFromIndex(pair, wellIndex);
}

// A deleted peak keeps its slot in the list, so the peak grid filters by this test instead of
// relying on the slot count.
bool ShownPeak(const analysis::MeltPeakRec& peak) {
    return peak.AboveThreshold != 0 && peak.Deleted == 0;
}

// The smaller of the recorded count and the real vector size, so a loop over slots cannot index
// past Peaks: a PeakCount of 12 with 10 stored records gives 10. A count of zero or less makes the
// loop in UpdatePeakIdDisplayGrid run no times.
std::int32_t PeakSlots(const analysis::MeltPeakListRec& list) {
    return std::min(list.PeakCount, static_cast<std::int32_t>(list.Peaks.size()));
}

}  // namespace

// Sets up columns, row map and event handlers once, with a single empty row.
// UpdatePeakIdDisplayGrid later fills cells by the same column constants, so a column added here
// also needs its text written there.
void frmDDMeltCurve::InitPeakGrid() {
    platform::SpreadModel& grid = vaSpreadDDMCPeakID;
    grid.SetMaxCols(kPeakGridCols);
    grid.SetMaxRows(1);
    struct Column {
        int col;
        const char* header;
        double width;  // 0: the control's default
        platform::CellType type;
        int maxLength;
        bool locked;
    };
    using platform::CellType;
    // Display columns are locked text, so that each keeps its own number format.
    const Column columns[] = {
        {kColIdentifier, "Identifier", 7.37, CellType::Edit, 20, false},
        {kColPeakId, "Peak ID", 5.87, CellType::Edit, 10, true},
        {kColMeltTemp, "Melt  Temp.", 5.12, CellType::Edit, 0, true},
        {kColArea, "Peak's Area", 0.0, CellType::Edit, 0, false},
        {kColInclude, "Include in Total Area", 6.37, CellType::CheckBox, 0, false},
        {kColFraction, "Fraction of Total Area", 6.5, CellType::Edit, 0, true},
        // The data file keeps 20 characters of a descriptor.
        {kColDescriptor, "Peak\rDescriptor", 0.0, CellType::Edit, static_cast<int>(kStoredPeakNameLength),
         false},
        {kColBeginTemp, "Begin Temp.", 5.62, CellType::Edit, 0, true},
        {kColEndTemp, "End Temp.", 6.37, CellType::Edit, 0, true},
    };
    for (const Column& c : columns) {
        grid.SetText(c.col, 0, c.header);
        if (c.width > 0.0) grid.SetColWidth(c.col, c.width);
        grid.ApplyFormat(CellBlock::Column(c.col), [&](platform::CellFormat& f) {
            f.type = c.type;
            f.maxLength = c.maxLength;
        });
        // Identifier, Area, Include and Descriptor are left unlocked; the remaining columns show
        // derived values and are locked before protection is switched on for the whole grid.
        grid.SetLock(CellBlock::Column(c.col), c.locked);
    }
    grid.SetProtect(true);
    // Only a well's first row is named; the others show nothing, not their numbers.
    grid.SetDefaultHeaderLabels(false);
    // Three lines for the captions wider than their columns ("Include in Total Area").
    grid.SetRowHeight(0, kPeakHeaderRowPoints);
    fitDescriptorColumn();
    // The map is indexed by grid row, and row 0 is the header, so it holds one entry more than the
    // grid has rows: one row needs two entries.
    m_PeakGridRows.assign(2, PeakRowRef{});

    // The handlers capture a bare this, so the form must stay at its address for as long as the
    // grid can raise events.
    grid.events.click = [this](int col, int row) { vaSpreadDDMCPeakID_Click(col, row); };
    grid.events.buttonClicked = [this](int col, int row, int down) {
        vaSpreadDDMCPeakID_ButtonClicked(col, row, down);
    };
    grid.events.change = [this](int col, int row) { vaSpreadDDMCPeakID_Change(col, row); };
    grid.events.keyPress = [this](int& key) { vaSpreadDDMCPeakID_KeyPress(key); };
    // Double click, F2 and a click on the active cell open a cell's editor; its keys
    // are let through only where the grid takes keys (a peak's descriptor).
    grid.editorKeysFiltered = true;
    grid.events.keyUp = [this](int code, int shift) { vaSpreadDDMCPeakID_KeyUp(code, shift); };
}

// The width comes from the texts in the column at the time of the call, so this has to run again
// after descriptors are written; UpdatePeakIdDisplayGrid does so once its rows are filled.
void frmDDMeltCurve::fitDescriptorColumn() {
    vaSpreadDDMCPeakID.SetColWidth(kColDescriptor, vaSpreadDDMCPeakID.MaxTextColWidth(kColDescriptor));
}

// Searches upwards because filling leaves a spare row below the last peak. After three peaks the
// map has five entries, 0 to 4; row 4 has no peak, so the result is 3. Row 0 is the header and is
// not examined, which lets 0 mean that no row shows a peak.
std::int32_t frmDDMeltCurve::lastDataRow() const {
    for (auto row = static_cast<std::int32_t>(m_PeakGridRows.size()) - 1; row >= 1; --row) {
        if (m_PeakGridRows[static_cast<std::size_t>(row)].ListIndex >= 0) return row;
    }
    return 0;
}

void frmDDMeltCurve::ClearMPIDSpreadsheet() {
    TrappedVoid("ClearMPIDSpreadsheet", [&] {
        platform::SpreadModel& grid = vaSpreadDDMCPeakID;
        // Starts at column 0 to wipe the well names too, but at row 1 so that the column captions
        // survive. It runs before the row count shrinks, while MaxRows still covers the old rows.
        grid.ClearText(CellBlock::Range(0, 1, grid.MaxCols(), grid.MaxRows()));
        grid.SetMaxRows(1);
        // The map is reset together with the rows; a stale entry would let PeakOfRow return a peak
        // that the grid no longer shows.
        m_PeakGridRows.assign(2, PeakRowRef{});
    });
}

// Rebuilds the rows from m_MeltPeakList, then picks the columns by analysis mode. The frame is
// hidden first and shown again near the end, so an exception on the way leaves it hidden instead
// of showing a half-filled grid.
void frmDDMeltCurve::UpdatePeakIdDisplayGrid() {
    fraPeakID.visible = false;
    TrappedVoid("UpdatePeakIdDisplayGrid", [&] {
        ClearMPIDSpreadsheet();
        platform::SpreadModel& grid = vaSpreadDDMCPeakID;
        grid.SetMaxRows(1);
        std::int32_t next = 1;
        std::int16_t rows = 0;
        // Writes to the current row without advancing, so the name shares a row with the well's
        // first peak. If a well has no shown peak, the next well's heading overwrites it.
        const auto heading = [&](std::int16_t well) {
            grid.SetText(0, next, WellName(well));
            grid.SetText(kColIdentifier, next, data_->WellSampleIdentifier(well));
        };
        const auto writePeaks = [&](std::size_t li) {
            const analysis::MeltPeakListRec& list = m_MeltPeakList[li];
            // Runs from the highest slot down, so rows appear in the reverse of the stored order.
            // Row distance therefore does not give the slot; m_PeakGridRows does.
            for (std::int32_t k = PeakSlots(list) - 1; k >= 0; --k) {
                const analysis::MeltPeakRec& peak = list.Peaks[static_cast<std::size_t>(k)];
                if (!ShownPeak(peak)) continue;
                grid.SetText(kColPeakId, next, peak.PeakId);
                grid.SetText(kColMeltTemp, next, platform::vb::Format(peak.PeakTemp, "0.0"));
                grid.SetText(kColDescriptor, next, peak.PeakName);
                // A peak with its override flag set gets no area, inclusion or fraction text,
                // since those cells are written in this branch alone.
                if (peak.OverrideFlag == 0) {
                    grid.SetText(kColArea, next, platform::vb::Format(peak.Area, "0.0"));
                    grid.SetForeColor(CellBlock::Cell(kColArea, next), platform::vbcolor::Black);
                    m_ControlFlags.bPeakGridLoaded = kTrue;
                    grid.SetText(kColInclude, next, "1");
                    grid.SetText(kColFraction, next, platform::vb::Format(peak.SelectedAreaFraction, ".00"));
                    grid.SetForeColor(CellBlock::Cell(kColFraction, next), platform::vbcolor::Black);
                }
                // Zero means that no override was entered. With a BeginTemp of 58.2, an override
                // of 0.0 shows 58.2 and one of 57.5 shows 57.5.
                const double begin = peak.BeginTempOverride != 0.0 ? peak.BeginTempOverride : peak.BeginTemp;
                const double end = peak.EndTempOverride != 0.0 ? peak.EndTempOverride : peak.EndTemp;
                grid.SetText(kColBeginTemp, next, platform::vb::Format(begin, "0.0"));
                grid.SetText(kColEndTemp, next, platform::vb::Format(end, "0.0"));
                grid.SetForeColor(CellBlock::Range(kColBeginTemp, next, kColEndTemp, next),
                                  platform::vbcolor::Black);
                // Records which list and slot the row shows before next moves on. The entry
                // already exists because the map is kept at next + 1 entries: it starts with two
                // for row 1, and grows to three when next becomes 2.
                m_PeakGridRows[static_cast<std::size_t>(next)] = {static_cast<std::int32_t>(li), k};
                ++next;
                grid.SetMaxRows(next);
                m_PeakGridRows.resize(static_cast<std::size_t>(next) + 1);
                ++rows;
            }
        };
        // With fewer visible series than peak lists, rows follow the order of the visible series;
        // otherwise they follow the order of the peak lists. The choice rests on the two sizes
        // alone, not on which series are visible.
        if (m_VisibleSeriesList.size() < m_MeltPeakList.size()) {
            for (const std::int16_t series : m_VisibleSeriesList) {
                // Series numbers count from 1 while m_WellIndexList counts from 0, so series 1
                // reads entry 0. Numbers outside the list are skipped.
                if (series < 1 || static_cast<std::size_t>(series) > m_WellIndexList.size()) continue;
                const std::int16_t well = m_WellIndexList[static_cast<std::size_t>(series - 1)];
                heading(well);
                const auto it =
                    std::find_if(m_MeltPeakList.begin(), m_MeltPeakList.end(),
                                 [&](const analysis::MeltPeakListRec& l) { return l.WlIdx == well; });
                if (it != m_MeltPeakList.end())
                    writePeaks(static_cast<std::size_t>(it - m_MeltPeakList.begin()));
            }
        } else {
            for (std::size_t li = 0; li < m_MeltPeakList.size(); ++li) {
                heading(m_MeltPeakList[li].WlIdx);
                writePeaks(li);
            }
        }
        m_iPeakRowCount = rows;
        if (rows > 0) {
            // The mode affects which columns are hidden, not which rows exist. A text that matches
            // none of the four names leaves the columns and the layout number as they were.
            const std::string mode = cbMeltPeakMode.Text();
            if (mode == "Allelic Discrimination") {
                DefinePeaksForAllelicDiscrimination();
            } else if (mode == "PCR Product") {
                DefinePeaksForPCRProduct();
            } else if (mode == "Qualifying Probes") {
                DefinePeaksForQualifyingProbes();
            } else if (mode == "Other Analysis") {
                DefinePeaksForOtherAnalysis();
            }
        } else {
            // Headings may already have been written to row 1 although no peak followed, so the
            // grid is emptied again.
            ClearMPIDSpreadsheet();
        }
        fitDescriptorColumn();
        fraPeakID.visible = true;
        ManageControlAccess();
    });
    Changed.Raise();
}

// Also the base for the allelic discrimination and qualifying probes layouts: it shows the
// descriptor and hides the three area columns.
void frmDDMeltCurve::DefinePeaksForOtherAnalysis() {
    m_lPeakGridLayout = 0;
    vaSpreadDDMCPeakID.SetColHidden(kColDescriptor, false);
    for (int c : {kColArea, kColInclude, kColFraction}) vaSpreadDDMCPeakID.SetColHidden(c, true);
}

void frmDDMeltCurve::DefinePeaksForAllelicDiscrimination() {
    DefinePeaksForOtherAnalysis();
    // Must follow the call above, which sets the layout number to 0.
    m_lPeakGridLayout = 1;
}

void frmDDMeltCurve::DefinePeaksForQualifyingProbes() {
    DefinePeaksForOtherAnalysis();
    // Set after the shared column setup for the same reason: the other order would leave the
    // layout at 0.
    m_lPeakGridLayout = 3;
}

// The reverse of the other layouts: areas are shown and descriptors hidden. While the edit box is
// checked, the Include and Fraction columns keep whatever hidden state they had, because this
// method does not hide them itself.
void frmDDMeltCurve::DefinePeaksForPCRProduct() {
    m_lPeakGridLayout = 2;
    vaSpreadDDMCPeakID.SetColHidden(kColDescriptor, true);
    vaSpreadDDMCPeakID.SetColHidden(kColArea, false);
    // Edit mode keeps the area choice out of the way.
    if (!chkbxEditPeak.checked) {
        vaSpreadDDMCPeakID.SetColHidden(kColInclude, false);
        vaSpreadDDMCPeakID.SetColHidden(kColFraction, false);
    }
}

// Walks up from the row to the nearest named one, since a well's name stands on its first row. If
// A1 fills rows 1 to 3, row 3 gives "A1" and a firstRow of 1. When no name is found the result is
// empty and firstRow is left untouched, so callers should initialise it.
std::string frmDDMeltCurve::GetPeakWellId(std::int32_t row, std::int32_t& firstRow) const {
    std::string well;
    TrappedVoid("GetPeakWellId", [&] {
        for (std::int32_t r = row; r >= 1; --r) {
            if (!vaSpreadDDMCPeakID.IsEmpty(0, r)) {
                well = vaSpreadDDMCPeakID.Text(0, r);
                firstRow = r;
                return;
            }
        }
    });
    return well;
}

// Turns a clicked series and temperature into a list, a slot and a grid row. The row is the number
// of visible peaks in the visible lists ahead of the match, plus the peak's rank: lists with 2 and
// 3 such peaks ahead and a rank of 1 give row 6. On failure gridRow is not set, though listIndex
// may already be.
std::int32_t frmDDMeltCurve::FindMeltPeakRecFromUserClick(std::int32_t& listIndex, std::int32_t& peakIndex,
                                                          std::int32_t& gridRow, std::int32_t seriesNumber,
                                                          double temperature) const {
    return Trapped("FindMeltPeakRecFromUserClick", [&]() -> std::int32_t {
        std::int32_t before = 0;
        for (std::size_t i = 0; i < m_MeltPeakList.size(); ++i) {
            const analysis::MeltPeakListRec& list = m_MeltPeakList[i];
            if (list.SerNum == seriesNumber) {
                listIndex = static_cast<std::int32_t>(i);
                std::int32_t rank = 0;
                const std::int32_t status = modDDMeltCurveUtils::FindNearestVisibleMPRecFromTemperature(
                    peakIndex, rank, list, temperature);
                if (status == 0) gridRow = before + rank;
                return status;
            }
            // Lists of hidden series have no rows in the grid, so they must not push the row
            // number down.
            if (IsInVisibleList(list.SerNum)) before += modDDMeltCurveUtils::GetVisibleMPRecCount(list);
        }
        return kStatusNotFound;
    });
}

// Works from m_LastDatum, so LoadDatumRecFromLastMouseCoord has to run first, as both click
// handlers on the chart do.
void frmDDMeltCurve::SetPeakIdDisplayGridActiveCell() {
    TrappedVoid("SetPeakIdDisplayGridActiveCell", [&] {
        if (m_MeltCurveDisplay.CurrentPlotType != kPlotDerivative) return;
        std::int32_t listIndex = 0, peakIndex = 0, row = 0;
        if (FindMeltPeakRecFromUserClick(listIndex, peakIndex, row, m_LastDatum.SeriesIndex, m_LastDatum.X) ==
            0)
            vaSpreadDDMCPeakID.SetActiveCell(kColPeakId, row);
    });
}

// The first match is the well's first row, as its other rows have no name. If the well has no row,
// the scroll position stays as it is.
void frmDDMeltCurve::ScrollVASToFirstVisibleWell(std::int16_t plateIndex) {
    TrappedVoid("ScrollVASToFirstVisibleWell", [&] {
        const std::string name = WellName(plateIndex);
        for (int row = 1; row <= vaSpreadDDMCPeakID.MaxRows(); ++row) {
            if (vaSpreadDDMCPeakID.Text(0, row) == name) {
                vaSpreadDDMCPeakID.SetTopRow(row);
                return;
            }
        }
    });
}

// Collects the row's descriptor, temperature and well name, and as a side effect makes the given
// cell active. The record is reset first, so a temperature text that does not parse leaves
// PeakTemp at its default instead of a value from an earlier row.
void frmDDMeltCurve::LoadMeltPeakNameRecFromVAS(MeltPeakNameRec& rec, std::int32_t row, std::int32_t col) {
    rec = MeltPeakNameRec{};
    TrappedVoid("LoadMeltPeakNameRecFromVAS", [&] {
        rec.PeakName = vaSpreadDDMCPeakID.Text(kColDescriptor, row);
        double t = 0.0;
        if (platform::vb::TryVal(vaSpreadDDMCPeakID.Text(kColMeltTemp, row), t) == 0) rec.PeakTemp = t;
        std::int32_t first = 0;
        rec.WellId = GetPeakWellId(row, first);
        vaSpreadDDMCPeakID.SetActiveCell(col, row);
    });
}

// Resolves a row through the map and checks each index on the way, returning null for the header,
// the spare row or an outdated entry. The list is handed out on success only. The pointer refers
// into m_MeltPeakList, so it must not be kept across a change to those vectors.
analysis::MeltPeakRec* frmDDMeltCurve::PeakOfRow(std::int32_t row, analysis::MeltPeakListRec** list) {
    if (row < 1 || static_cast<std::size_t>(row) >= m_PeakGridRows.size()) return nullptr;
    const PeakRowRef ref = m_PeakGridRows[static_cast<std::size_t>(row)];
    if (ref.ListIndex < 0 || static_cast<std::size_t>(ref.ListIndex) >= m_MeltPeakList.size()) return nullptr;
    analysis::MeltPeakListRec& l = m_MeltPeakList[static_cast<std::size_t>(ref.ListIndex)];
    if (ref.PeakIndex < 0 || static_cast<std::size_t>(ref.PeakIndex) >= l.Peaks.size()) return nullptr;
    if (list != nullptr) *list = &l;
    return &l.Peaks[static_cast<std::size_t>(ref.PeakIndex)];
}

// Differs in name from PeakOfRow by its first letter's case: this one adds a status code and a
// message for edits that need a peak. On failure both outputs are null.
std::int32_t frmDDMeltCurve::peakOfRow(std::int32_t row, analysis::MeltPeakListRec*& list,
                                       analysis::MeltPeakRec*& peak) {
    list = nullptr;
    peak = PeakOfRow(row, &list);
    if (peak != nullptr) return 0;
    // Never a silent success: the user learns the edit went nowhere.
    platform::Ui().ErrorBarMessage(kNoPeakForRow, 1, true);
    return kMeltPeakNotFound;
}

// The well name is only checked for being parsable; the row alone decides which peak is returned.
// A bad name gives back the parser's status before the row is looked at.
std::int32_t frmDDMeltCurve::peakOfWellRow(const std::string& wellId, std::int32_t row,
                                           analysis::MeltPeakRec*& peak) {
    std::int16_t r = 0, c = 0;
    const std::int32_t status = common::modTCUtilities::ParseWellName(wellId, r, c);
    if (status != 0) return status;
    analysis::MeltPeakListRec* list = nullptr;
    return peakOfRow(row, list, peak);
}

std::int32_t frmDDMeltCurve::UpdateMeltPeakName(const MeltPeakNameRec& rec, std::int32_t row) {
    // Starts as a failure so that an exception before the lookup finishes is not reported as a
    // successful rename.
    std::int32_t status = kMeltPeakNotFound;
    TrappedVoid("UpdateMeltPeakName", [&] {
        analysis::MeltPeakRec* peak = nullptr;
        status = peakOfWellRow(rec.WellId, row, peak);
        if (status != 0) return;
        // Cut to the length the data file can keep, so memory and file agree: a 25-character name
        // keeps its first 20. Shorter names, including an empty one, are stored whole.
        peak->PeakName = rec.PeakName.substr(0, kStoredPeakNameLength);
    });
    return status;
}

}  // namespace meltcurve
