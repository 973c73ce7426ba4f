// The trace style dialog's form state.
#include "charts/trace_style_dialog.h"

#include "common/checked_index.h"
#include "common/failure.h"
#include "common/picture_keys.h"
#include "platesetup/ps_codes.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <set>

namespace charts {

namespace {

namespace ps = platesetup::modPSUtils;

// Top and height of the lowest visible block in the two layouts, without and with the well grid.
// SetLayout derives the window height and the button position from them.
constexpr std::int32_t kFrameTop = 465, kFrameHeight = 3260;
constexpr std::int32_t kGridTop = 3810, kGridHeight = 3045;
constexpr std::int32_t kButtonHeight = 570;
constexpr platform::VbColor kBlue = 0xFF0000;  // RGB(0, 0, 255)

// One symbol button with what it selects. In the Random row, shape 0 is the value setSymbol tests
// for, and the size can stay as it was because that path picks its own.
struct SymbolRow {
    frmColorDefiniton::SymbolOption option;
    std::int16_t shape;  // 0: Random
    std::int16_t size;   // -1: left as it was
};
constexpr SymbolRow kSymbols[] = {
    {frmColorDefiniton::SymbolOption::Dot, symbol::Dot, 6},
    {frmColorDefiniton::SymbolOption::Triangle, symbol::Triangle, 5},
    {frmColorDefiniton::SymbolOption::Diamond, symbol::Diamond, 5},
    {frmColorDefiniton::SymbolOption::NoneBtn, symbol::None, 5},
    {frmColorDefiniton::SymbolOption::Square, symbol::Square, 5},
    {frmColorDefiniton::SymbolOption::InvTriangle, symbol::InvertedTriangle, 5},
    {frmColorDefiniton::SymbolOption::Random, 0, -1},
};

// Ties a group button to the word kept in SelectedOption and to the sample type it covers.
// optApply_Click searches by option, PreviewClick by word, so both columns must be unique. The
// selected-wells choice has no row because it follows its own path.
struct GroupRow {
    frmColorDefiniton::ApplyOption option;
    const char* word;
    std::int32_t sampleType;
};
constexpr GroupRow kGroups[] = {
    {frmColorDefiniton::ApplyOption::AllStandards, kGroupStandard, ps::kSampleTypeStandard},
    {frmColorDefiniton::ApplyOption::AllUnknowns, kGroupUnknown, ps::kSampleTypeUnknown},
    {frmColorDefiniton::ApplyOption::AllNegControls, kGroupNegControl, ps::kSampleTypeNegative},
    {frmColorDefiniton::ApplyOption::AllPosControls, kGroupPosControl, ps::kSampleTypePositive},
};

// Turns a zero-based plate index into grid coordinates that start at 1, since row 0 and column 0
// hold the headings. Wells run along the rows, twelve to a row: index 13 gives row 2, column 2.
void GetRowCol(std::int16_t wellIndex, std::int16_t& row, std::int16_t& col) {
    row = static_cast<std::int16_t>(wellIndex / 12 + 1);
    col = static_cast<std::int16_t>(wellIndex % 12 + 1);
}

// The inverse of GetRowCol: row 2, column 2 gives 13. Heading cells have no well, so callers must
// rule out row 0 and column 0 first.
std::int16_t GetWellIndex(int row, int col) {
    return static_cast<std::int16_t>((row - 1) * 12 + col - 1);
}

// Makes a cell current, because the grid's cell setters act on the current cell. Callers that
// still need the clicked position must save it before this moves it.
void Goto(platform::FlexGridModel& grid, int row, int col) {
    grid.SetRow(row);
    grid.SetCol(col);
}

}  // namespace

frmColorDefiniton::frmColorDefiniton(TraceStyleState& styles, TraceStyleChart& chart,
                                     std::span<const std::int16_t> defaultShapes,
                                     std::vector<std::int16_t> selectWellsList)
    : styles_(styles),
      chart_(chart),
      defaultShapes_(defaultShapes.begin(), defaultShapes.end()),
      selectWells_(std::move(selectWellsList)) {
    // The two fixed names are the pictures picApplyColorTo switches between. The loop adds a key
    // for each of the three buttons in each of the four states, the same keys Form_Load later
    // passes to InitPictureBox.
    std::set<std::string> keys = {"applycolorto", "applycolortoselectedwell"};
    for (const char* word : {"apply", "preview", "cancel"}) {
        for (const auto state : {common::PictureState::Normal, common::PictureState::MouseOver,
                                 common::PictureState::MouseDown, common::PictureState::Disabled}) {
            keys.insert(common::PictureKey(word, state));
        }
    }
    ilsColorDefinition = common::PictureKeyList(keys);
}

// Prepares the dialog and must run once before it is shown. The order matters: the buttons get
// their boxes before their pictures and handlers, and the grid is filled before a group is chosen.
// The starting choice is all standards, no symbol and the first colour.
void frmColorDefiniton::Form_Load() {
    common::TrappedVoid("Form_Load", [&] {
        Loaded = true;
        Visible = true;
        Caption = kCaption;
        const std::tuple<common::CPictureBox*, common::PictureBoxModel*, const char*> buttons[] = {
            {&m_picApply, &picApply, "apply"},
            {&m_picPreview, &picPreview, "preview"},
            {&m_picCancel, &picCancel, "cancel"}};
        for (const auto& [button, box, word] : buttons) {
            button->SetPictureBox(box);
            // Enabled as the buttons are made: a disabled picture button ignores the mouse.
            common::modChartAutoScale::InitPictureBox(
                *button, common::PictureKey(word, common::PictureState::Normal),
                common::PictureKey(word, common::PictureState::MouseOver),
                common::PictureKey(word, common::PictureState::MouseDown),
                common::PictureKey(word, common::PictureState::Disabled), &ilsColorDefinition, false,
                nullptr);
        }
        // The handlers hold a pointer to this dialog, so it must stay at the same address while
        // the buttons can still fire.
        m_picApply.Click.Connect([this] { m_picApply_Click(); });
        m_picPreview.Click.Connect([this] { m_picPreview_Click(); });
        m_picCancel.Click.Connect([this] { m_picCancel_Click(); });
        // Slots 0 to 47 form the palette, and slot 48 shows the current choice. It starts with the
        // first colour, in step with m_iColorIndex being set to 1 below.
        for (std::size_t i = 0; i < TraceColorTable.size(); ++i) Picture96[i] = TraceColorTable[i];
        Picture96[48] = TraceColorTable[0];
        m_WorkWellsInfoArr = styles_.WellsInfoArr;
        procFillSelectWellGrid();
        optApply_Click(ApplyOption::AllStandards);
        chkReplicates.Enabled = false;
        optSymbol_Click(SymbolOption::NoneBtn);
        m_iColorIndex = 1;
        SetLayout(false);
        // CancelClick restores this copy. It has to be taken before a preview can write to the
        // shared styles.
        m_OrigWellsInfoArr = styles_.WellsInfoArr;
    });
}

void frmColorDefiniton::SetLayout(bool selectedWells) {
    // Without the grid the window is 465 + 3260 + 2 * 570 = 4865 high and the buttons start at
    // 3915. With it the figures are 7995 and 7045.
    const std::int32_t top = selectedWells ? kGridTop : kFrameTop;
    const std::int32_t height = selectedWells ? kGridHeight : kFrameHeight;
    WindowHeight = top + height + 2 * kButtonHeight;
    ButtonTop = top + height + kButtonHeight / 3;
}

void frmColorDefiniton::procFillSelectWellGrid() {
    platform::FlexGridModel& g = flxgrdSelectWell;
    for (int c = 1; c <= 12; ++c) {
        g.SetTextMatrix(0, c, std::to_string(c));
        Goto(g, 0, c);
        g.SetCellAlignment(platform::flexalign::CenterCenter);
    }
    for (int r = 1; r <= 8; ++r) {
        g.SetTextMatrix(r, 0, std::string(1, static_cast<char>('A' + r - 1)));
        Goto(g, r, 0);
        g.SetCellAlignment(platform::flexalign::CenterCenter);
    }
    // Links each position in the well list to its grid cell, so that a dragged range can find its
    // wells. It is emptied first because a second fill would otherwise list each well twice.
    m_WellCellMap.clear();
    for (std::size_t p = 0; p < styles_.WellsInfoArr.size(); ++p) {
        const WellsInfoArrRec& w = styles_.WellsInfoArr[p];
        std::int16_t row = 0, col = 0;
        GetRowCol(w.WellIndex, row, col);
        m_WellCellMap.push_back({static_cast<std::int16_t>(p), row, col});
        Goto(g, row, col);
        g.SetCellAlignment(platform::flexalign::CenterCenter);
        g.SetCellPictureAlignment(platform::flexalign::CenterCenter);
        g.SetCellForeColor(kBlue);
        g.SetCellFontBold(true);
        // The pictures Select Wells shows; "Sel" appended when highlighted.
        g.SetCellPicture(ps::GetSampleTypePicture(w.SampleType));
        // Only standards and unknowns show a replicate number, and a number of -32768 is shown as
        // blank.
        const bool numbered =
            w.SampleType == ps::kSampleTypeStandard || w.SampleType == ps::kSampleTypeUnknown;
        g.SetText(numbered && w.RepNo != -32768 ? std::to_string(w.RepNo) : "");
    }
    g.SetVisible(false);
}

void frmColorDefiniton::procHideSelectWellGrid() {
    SetLayout(false);
    picApplyColorTo = "applycolorto";
    chkReplicates.Enabled = false;
    chkReplicates.Value = false;
    flxgrdSelectWell.SetVisible(false);
}

void frmColorDefiniton::Picture96_Click(std::int32_t index) {
    // Any new choice makes the last preview stale, which sends ApplyClick through PreviewClick
    // again.
    m_bShownChanges = false;
    // Slot 48 only displays the choice, so clicking it picks nothing. Colour numbers start at 1:
    // palette slot 0 gives colour 1.
    if (index >= 0 && index < 48) {
        Picture96[48] = Picture96[static_cast<std::size_t>(index)];
        m_iColorIndex = static_cast<std::int16_t>(index + 1);
    }
}

void frmColorDefiniton::optSymbol_Click(SymbolOption option) {
    symbolOption = option;
    m_bShownChanges = false;
    for (const SymbolRow& row : kSymbols) {
        if (row.option != option) continue;
        m_iSymbolShape = row.shape;
        if (row.size >= 0) m_iSymbolSize = row.size;
    }
}

// Switching the target starts again from the shared styles, which drops well edits that were not
// previewed. Previewed ones are already stored there and survive.
void frmColorDefiniton::optApply_Click(ApplyOption option) {
    applyOption = option;
    if (option == ApplyOption::SelectedWell) return optSelectedWell_Click();
    procHideSelectWellGrid();
    m_WorkWellsInfoArr = styles_.WellsInfoArr;
    for (const GroupRow& row : kGroups) {
        if (row.option == option) styles_.SelectedOption = row.word;
    }
    m_bShownChanges = false;
}

void frmColorDefiniton::optSelectedWell_Click() {
    common::TrappedVoid("optSelectedWell_Click", [&] {
        platform::FlexGridModel& g = flxgrdSelectWell;
        m_WorkWellsInfoArr = styles_.WellsInfoArr;
        picApplyColorTo = "applycolortoselectedwell";
        chkReplicates.Enabled = true;
        styles_.SelectedOption = kGroupSelectedWells;
        SetLayout(true);
        g.SetVisible(false);
        // Takes the highlight of an earlier visit off the whole grid, headings included, by
        // cutting "Sel" from the picture names. Back colour 0 is the mark for "not picked" that
        // PreviewClick looks for; this works because no colour in the trace table is black.
        for (int c = 0; c < g.Cols(); ++c) {
            for (int r = 0; r < g.Rows(); ++r) {
                Goto(g, r, c);
                g.SetCellForeColor(0);
                std::string picture = g.CellPicture();
                if (picture.size() > 3 && picture.ends_with("Sel"))
                    g.SetCellPicture(picture.substr(0, picture.size() - 3));
                g.SetCellBackColor(0);
            }
        }
        // The pending list is read by its count: an empty list highlights nothing.
        for (const std::int16_t w : selectWells_) {
            if (w < 0 || w > 95) continue;
            std::int16_t row = 0, col = 0;
            GetRowCol(w, row, col);
            Goto(g, row, col);
            const std::int16_t p = PositionOfWell(w);
            const std::string picture = g.CellPicture();
            // Passes over wells that are not in the list, cells with no sample and wells
            // highlighted already. The last test keeps a well listed twice from ending in
            // "SelSel".
            if (p < 0 || picture.empty() || picture == "Empty" || picture.ends_with("Sel")) continue;
            g.SetCellPicture(picture + "Sel");
            // The cell shows the colour the well has now, not the one chosen in the palette; only
            // a click on the cell assigns that.
            g.SetCellBackColor(TraceColor(m_WorkWellsInfoArr[static_cast<std::size_t>(p)].ColorIndex));
            g.SetCellForeColor(kBlue);
            g.SetCellAlignment(platform::flexalign::CenterCenter);
            g.SetCellPictureAlignment(platform::flexalign::CenterCenter);
            g.SetCellFontBold(true);
        }
        g.SetVisible(true);
        m_bShownChanges = false;
    });
}

// Looks in the working copy, and gives -1 for a well that has no entry.
std::int16_t frmColorDefiniton::PositionOfWell(std::int16_t wellIndex) const {
    return modChartAutoScale::MapWellIndexToWellsInfoArrIndex(m_WorkWellsInfoArr, wellIndex);
}

void frmColorDefiniton::setSymbol(std::size_t position) {
    WellsInfoArrRec& w = common::detail::At(m_WorkWellsInfoArr, static_cast<std::int64_t>(position));
    if (m_iSymbolShape != 0) {
        w.SymbolShape = m_iSymbolShape;
        w.SymbolSize = m_iSymbolSize;
        return;
    }
    // Random: the well's own default symbol.
    const std::int16_t shape = common::detail::At(defaultShapes_, w.WellIndex);
    w.SymbolShape = shape;
    // These sizes repeat the ones DefaultTraceStyles pairs with the same shapes: 3 for shape 2, 7
    // for shape 6 and 5 for the rest. A change in that table has to be made here too.
    w.SymbolSize = shape == 2 ? 3 : shape == 6 ? 7 : 5;
}

// Gives one well the chosen colour and symbol, in the grid cell and in the working record
// together. The shared styles stay unchanged until a preview. It also moves the grid's current
// cell.
void frmColorDefiniton::StyleWell(std::size_t position) {
    WellsInfoArrRec& w = common::detail::At(m_WorkWellsInfoArr, static_cast<std::int64_t>(position));
    std::int16_t row = 0, col = 0;
    GetRowCol(w.WellIndex, row, col);
    Goto(flxgrdSelectWell, row, col);
    flxgrdSelectWell.SetCellBackColor(TraceColor(m_iColorIndex));
    w.ColorIndex = m_iColorIndex;
    setSymbol(position);
}

void frmColorDefiniton::flxgrdSelectWell_Click() {
    common::TrappedVoid("flxgrdSelectWell_Click", [&] {
        m_bShownChanges = false;
        platform::FlexGridModel& g = flxgrdSelectWell;
        // Row and column are read up front because StyleWell moves the current cell. The bounds of
        // a dragged range are fixed before its loop for the same reason.
        const int row = g.Row(), col = g.Col();
        if (g.RowSel() != row || g.ColSel() != col) {
            g.SetVisible(false);
            const int r1 = std::min(row, g.RowSel()), r2 = std::max(row, g.RowSel());
            const int c1 = std::min(col, g.ColSel()), c2 = std::max(col, g.ColSel());
            // A drag may run in any direction, hence the ordered bounds. Cells without a well find
            // no match in the map and are passed over, and the replicates box has no effect on a
            // range.
            for (int r = r1; r <= r2; ++r) {
                for (int c = c1; c <= c2; ++c) {
                    for (const CellMapEntry& e : m_WellCellMap) {
                        if (e.row == r && e.col == c) StyleWell(static_cast<std::size_t>(e.position));
                    }
                }
            }
            g.SetVisible(true);
            return;
        }
        if (row < 1 || col < 1) return;
        const std::int16_t clicked = PositionOfWell(GetWellIndex(row, col));
        if (clicked < 0) return;
        if (chkReplicates.Value) {
            const WellsInfoArrRec key = m_WorkWellsInfoArr[static_cast<std::size_t>(clicked)];
            for (std::size_t p = 0; p < m_WorkWellsInfoArr.size(); ++p) {
                const WellsInfoArrRec& w = m_WorkWellsInfoArr[p];
                // Both values must agree: a standard and an unknown that share replicate number 2
                // are not replicates of each other.
                if (w.RepNo == key.RepNo && w.SampleType == key.SampleType) StyleWell(p);
            }
            // Styling the replicates left the current cell on the last of them, so it goes back to
            // the clicked well.
            Goto(g, row, col);
        } else {
            StyleWell(static_cast<std::size_t>(clicked));
        }
    });
}

void frmColorDefiniton::RedrawChart() {
    chart_.ResetChartAndLvw();
}

// Stores the working copy in the shared styles and redraws the chart. For selected wells the
// clicks have already styled the records, so it only checks that some cell carries a back colour.
// For a group it first gives the chosen style to each well of that sample type.
void frmColorDefiniton::PreviewClick() {
    common::TrappedVoid("PreviewClick", [&] {
        if (styles_.SelectedOption == kGroupSelectedWells) {
            bool any = false;
            const platform::FlexGridModel& g = flxgrdSelectWell;
            for (int c = 0; c < g.Cols() && !any; ++c) {
                for (int r = 0; r < g.Rows() && !any; ++r) any = g.Cell(r, c).back.value_or(0) != 0;
            }
            if (!any) {
                platform::Ui().MsgBox(kNoWellMessage, platform::mb::OKOnly);
                return;
            }
        } else {
            for (const GroupRow& row : kGroups) {
                if (styles_.SelectedOption != row.word) continue;
                for (std::size_t p = 0; p < m_WorkWellsInfoArr.size(); ++p) {
                    if (m_WorkWellsInfoArr[p].SampleType != row.sampleType) continue;
                    m_WorkWellsInfoArr[p].ColorIndex = m_iColorIndex;
                    setSymbol(p);
                }
            }
        }
        styles_.WellsInfoArr = m_WorkWellsInfoArr;
        RedrawChart();
        // Set last, so it stays false when no well was picked or an earlier step failed.
        // ApplyClick then keeps the dialog open.
        m_bShownChanges = true;
    });
}

void frmColorDefiniton::ApplyClick() {
    common::TrappedVoid("ApplyClick", [&] {
        // After a preview the styles are already stored, so a redraw is enough. The selected-wells
        // word makes SetTracesColorAndSymbol take wells of every sample type, not just the last
        // group.
        if (m_bShownChanges) {
            styles_.SelectedOption = kGroupSelectedWells;
            RedrawChart();
        } else {
            PreviewClick();
        }
        if (m_bShownChanges) {
            Visible = false;
            Loaded = false;
        }
    });
}

void frmColorDefiniton::CancelClick() {
    common::TrappedVoid("CancelClick", [&] {
        // Undoes all previews made since Form_Load. The selected-wells word is set before the
        // redraw so that restored wells of any sample type can be restyled.
        styles_.WellsInfoArr = m_OrigWellsInfoArr;
        styles_.SelectedOption = kGroupSelectedWells;
        RedrawChart();
        Visible = false;
        Loaded = false;
    });
}

void ShowTraceStyleDialog(ChartWindowOutput& output, TraceStyleState& styles, TraceStyleChart& chart,
                          PendingWellList& pending) {
    // Both chart windows draw a well's trace with the default style of its plate index.
    std::vector<std::int16_t> shapes(96);
    // The style table repeats over the plate: with its ten entries, well 14 takes entry 4 and so
    // shape 6.
    for (std::size_t w = 0; w < shapes.size(); ++w)
        shapes[w] = DefaultTraceStyles()[w % kTraceStyleCount].SymbolShape;
    // The dialog lives only as long as this call, so ShowTraceStyle must not keep a reference to
    // it after returning.
    frmColorDefiniton dialog(styles, chart, shapes, pending.PendingWells());
    dialog.Form_Load();
    output.ShowTraceStyle(dialog);
}

}  // namespace charts
