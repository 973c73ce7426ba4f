// The sheet and labels of the end-point window: well information, calls and rank
// colours, settings and results.
#include "common/failure.h"
#include "common/scope_guard.h"
#include "endpoint/frmEndPointAnalysis.h"
#include "platform/vbnum.h"

namespace endpoint {

namespace {
using platform::CellBlock;
using platform::vb::Format;

// The Identifier column never gets narrower than this: SetUpSheet starts with it and
// UpdateWellInformationDisplay only widens from it.
constexpr double kIdentifierMinWidth = 13.75;
constexpr double kHeaderRowPoints = 25.5;
// The limit is inclusive: a sheet of 24 wells is auto-sized, one of 25 is not.
constexpr int kAutoSizeRows = 24;

// Averages of wells around zero read "0", never "-0".
std::string Whole(double value) {
    // The text is a whole number, so 1234.6 becomes "1235" and -0.3 becomes "0".
    return platform::vb::FormatUnsignedZero(value, "#0");
}
}  // namespace

// Lays out the fixed part of the sheet and connects its events. The order counts: all cells are
// locked first and one column is unlocked afterwards, so a later lock over the whole sheet would
// close that column again.
void frmEndPointAnalysis::SetUpSheet() {
    platform::SpreadModel& sheet = vaSpreadDAEndPoint;
    const char* headers[] = {"Well",          "Sample Type",      "End RFUs",  "Define Controls",
                             "Unknowns Call", "Unknowns Ranking", "Identifier"};
    // Row 0 is the header and sheet columns count from 1, so column c takes headers[c - 1]; column
    // 3 gets "End RFUs".
    for (int c = 1; c <= 7; ++c) sheet.SetText(c, 0, headers[c - 1]);
    sheet.ApplyFormat(CellBlock::Row(0), [](platform::CellFormat& f) { f.bold = true; });
    sheet.SetLock(CellBlock::All(), true);
    // The Integer type is what EndPointAnalysisDataOutput looks for when it passes a cell on as a
    // number instead of text.
    for (int c : {epcol::kEndRFUs, epcol::kRank, epcol::kColumnNumber}) {
        sheet.ApplyFormat(CellBlock::Column(c), [](platform::CellFormat& f) {
            f.type = platform::CellType::Integer;
            f.locked = true;
        });
    }
    sheet.ApplyFormat(CellBlock::Column(epcol::kDefineControls), [](platform::CellFormat& f) {
        f.type = platform::CellType::ComboBox;
        f.items = {"(+) Positive", "(-) Negative", " "};
        f.editableList = true;  // "p", "+", "n" and "-" are typed as well
        // The one column that stays open once the sheet is protected below;
        // vaSpreadDAEndPoint_Change turns what is entered here into a control definition.
        f.locked = false;
    });
    const double widths[] = {5.0, 11.0, 9.0, 13.0, 13.0, 10.0, kIdentifierMinWidth};
    for (int c = 1; c <= 7; ++c) sheet.SetColWidth(c, widths[c - 1]);
    // Two lines for the captions that are wider than their columns ("Define Controls").
    sheet.SetRowHeight(0, kHeaderRowPoints);
    // These two columns hold the parts of the well name as sort keys for
    // vaSpreadDAEndPoint_DblClick, and the user has no need to see them.
    sheet.SetColHidden(epcol::kRowLetter, true);
    sheet.SetColHidden(epcol::kColumnNumber, true);
    sheet.SetProtect(true);
    // Colour and text are reset over the full row count before SetMaxRows cuts the sheet to a
    // single row; UpdateWellInformationDisplay sets the real number of rows.
    sheet.SetBackColor(CellBlock::Range(1, 1, sheet.MaxCols(), sheet.MaxRows()), kRowWhite);
    sheet.ClearText(CellBlock::Range(1, 1, sheet.MaxCols(), sheet.MaxRows()));
    sheet.SetMaxRows(1);
    // Both handlers hold a plain pointer to this window, so it must stay alive and in place for as
    // long as the sheet can raise events.
    sheet.events.change = [this](int col, int row) { vaSpreadDAEndPoint_Change(col, row); };
    sheet.events.dblClick = [this](int col, int row) { vaSpreadDAEndPoint_DblClick(col, row); };
}

// Empties the sheet around column 4, so the control definitions keep their text; the two ranges 1
// to 3 and 5 to the last column leave it out on purpose. Drawing is switched back on at each exit,
// also when there are no rows.
void frmEndPointAnalysis::ClearWellInformationDisplay() {
    platform::SpreadModel& sheet = vaSpreadDAEndPoint;
    sheet.SetReDraw(false);
    common::ScopeExit redraw([&] { sheet.SetReDraw(true); });
    const int rows = sheet.MaxRows();
    if (rows < 1) return;
    sheet.ClearText(CellBlock::Range(1, 1, 3, rows));
    sheet.ClearText(CellBlock::Range(5, 1, sheet.MaxCols(), rows));
    sheet.SetBackColor(CellBlock::Range(7, 1, sheet.MaxCols(), rows), kRowWhite);
}

// Fills one row per well record in the order of the collection. The control definition comes from
// the calculator, not from the sheet, so text left in column 4 is overwritten.
void frmEndPointAnalysis::UpdateWellInformationDisplay() {
    platform::SpreadModel& sheet = vaSpreadDAEndPoint;
    common::TrappedVoid("UpdateWellInformationDisplay", [&] {
        ClearWellInformationDisplay();
        // While this is up vaSpreadDAEndPoint_Change returns at once, so texts written here are
        // not taken for definitions entered by the user.
        m_bUpdatingControls = true;
        common::ScopeExit done([&] {
            sheet.SetReDraw(true);
            m_bUpdatingControls = false;
        });
        const std::shared_ptr<const WellRecordCollection> records = m_epcCalculator->WellDataRecords();
        // ClearWellInformationDisplay switched drawing on again when it returned, so it has to go
        // off a second time for the fill.
        sheet.SetReDraw(false);
        // The row count has to match the records before the loop, which writes to rows 1 up to
        // that count.
        sheet.SetMaxRows(static_cast<int>(records->Count()));
        int row = 0;
        for (const auto& [well, record] : *records) {
            ++row;
            sheet.SetText(epcol::kWell, row, well);
            // Well "B12" is split into "B" and "12"; a name of one character leaves the number
            // empty, and the size test keeps an empty name away from substr(1), which would throw.
            sheet.SetText(epcol::kRowLetter, row, well.substr(0, 1));
            sheet.SetText(epcol::kColumnNumber, row, well.size() > 1 ? well.substr(1) : std::string{});
            sheet.SetText(epcol::kDefineControls, row,
                          GetControlTypeText(m_epcCalculator->GetControlDefinition(well)));
            sheet.SetText(epcol::kSampleType, row, record.SampleType);
            sheet.SetText(epcol::kIdentifier, row, record.WellIdentifier);
            sheet.SetText(epcol::kEndRFUs, row, Whole(record.AverageRFU));
            sheet.SetBackColor(CellBlock::Row(row), kRowWhite);
        }
        // A longest identifier of width 10 still gives 13.75, while one of width 20 gives 20.
        sheet.SetColWidth(epcol::kIdentifier,
                          std::max(sheet.MaxTextColWidth(epcol::kIdentifier), kIdentifierMinWidth));
        sheet.SetAutoSize(sheet.MaxRows() <= kAutoSizeRows);
        sheetWidth = 7230;
        sheetHeight = 6990;
    });
}

// Writes calls, ranks and row colours, or removes them when clear is set. With onlyColors the
// texts and the row order stay and just the backgrounds are painted anew, as after a change of
// colour scheme or a header sort. It does nothing unless an analysis is already marked as showing.
void frmEndPointAnalysis::UpdateWellAnalysisDisplay(bool clear, bool onlyColors) {
    if (!nowShowingAnalysis_) return;
    platform::SpreadModel& sheet = vaSpreadDAEndPoint;
    const bool ok = common::TrappedVoid("UpdateWellAnalysisDisplay", [&] {
        m_bUpdatingControls = true;
        sheet.SetReDraw(false);
        common::ScopeExit done([&] {
            sheet.SetReDraw(true);
            m_bUpdatingControls = false;
        });
        const int rows = sheet.MaxRows();
        // Rows are sorted before the loop because each row is coloured by the well it holds at
        // that moment; equal RFUs are ordered by well name.
        if (m_bSortDataByCall && !onlyColors && rows > 0) {
            sheet.SortRows(CellBlock::Range(1, 1, sheet.MaxCols(), rows),
                           {{epcol::kEndRFUs, true}, {epcol::kWell, true}});
        }
        CEndPointCalculator& calc = *m_epcCalculator;
        for (int r = 1; r <= rows; ++r) {
            // Clearing needs nothing from the calculator, so the row is blanked and the rest of
            // the loop is skipped.
            if (clear) {
                sheet.SetBackColor(CellBlock::Row(r), kRowWhite);
                sheet.SetText(epcol::kRank, r, "");
                sheet.SetText(epcol::kCall, r, "");
                continue;
            }
            const std::string well = sheet.Text(epcol::kWell, r);
            // The shown whole number decides, not the exact mean.
            const double rfu = sheet.Value(epcol::kEndRFUs, r);
            // Controls get no call or rank and stay grey; rank and call are worked out for them as
            // well but not used.
            const bool control = calc.IsPositiveControl(well) || calc.IsNegativeControl(well);
            const std::int16_t rank = calc.GetUnknownRank(rfu);
            const std::int32_t call = calc.GetUnknownCall(rfu);
            if (!onlyColors) {
                if (control) {
                    sheet.SetText(epcol::kRank, r, "");
                    sheet.SetText(epcol::kCall, r, "");
                } else {
                    // Under sort by call the rows are coloured by call, so no rank is written.
                    if (!m_bSortDataByCall) sheet.SetText(epcol::kRank, r, std::to_string(rank));
                    sheet.SetText(epcol::kCall, r, GetUnknownCallText(call));
                }
            }
            platform::VbColor colour = kControlGrey;
            if (!control) {
                // Sort by call uses a colour scale of three ranks, set in ApplySortDataByCall, and
                // the added 2 moves a call onto it: -1 gives rank 1, 0 gives 2 and 1 gives 3.
                colour = m_bSortDataByCall
                             ? m_crcColorCalculator->GetColorByRank(static_cast<std::int16_t>(call + 2))
                             : m_crcColorCalculator->GetColorByRank(rank);
            }
            sheet.SetBackColor(CellBlock::Row(r), colour);
        }
    });
    // After a trapped failure the showing flag and the buttons keep their former state.
    if (!ok) return;
    // A cleared display counts as no analysis, so later calls return at the top until the flag is
    // raised again.
    nowShowingAnalysis_ = !clear;
    UpdateAnalyzeReportButtons();
}

// The two pictures are opposites: Analyze is offered while no analysis shows, Reports while one
// does.
void frmEndPointAnalysis::UpdateAnalyzeReportButtons() {
    m_picEPAAnalyze.SetPictureEnabled(!nowShowingAnalysis_);
    m_picEPAReports.SetPictureEnabled(nowShowingAnalysis_);
}

// Copies the calculator's settings and results into the boxes and labels. The flag is up meanwhile
// so that the Changed handlers of the boxes do not send the same values back to the calculator.
void frmEndPointAnalysis::UpdateUserSettingsDisplay() {
    common::TrappedVoid("UpdateUserSettingsDisplay", [&] {
        m_bUpdatingControls = true;
        common::ScopeExit done([&] { m_bUpdatingControls = false; });
        CEndPointCalculator& calc = *m_epcCalculator;
        txtEPACyclesToAverage.SetText(std::to_string(calc.EndCyclesToAverage()));
        txtEPANumOfRanks.SetText(std::to_string(calc.NumberOfRanks()));
        const double s = calc.ToleranceSetting();
        if (calc.ToleranceCalculationMethod() == kToleranceRFUs) {
            lbEPAToleranceDesc = "RFUs";
            txtEPAToleranceValue.SetText(Whole(s));
            lblEPATolParamsDesc = "Set Tolerance (" + Whole(s) + ")";
            // The tool tip gives the RFU setting in the other unit: 12.34 reads "RFU is 12.3 % of
            // Range", above 99 a fixed text stands in, and exactly zero leaves it empty.
            const double p = calc.GetToleranceSettingAsPercentage();
            if (p == 0.0) {
                txtEPAToleranceValueToolTip.clear();
            } else if (p > 99.0) {
                txtEPAToleranceValueToolTip = "RFU is > 99.0% of Range";
            } else {
                txtEPAToleranceValueToolTip = "RFU is " + Format(p, "#0.0") + " % of Range";
            }
            picToleranceToolTip = "Right Click to use Percent of Range";
        } else if (calc.ToleranceCalculationMethod() == kTolerancePercentOfRange) {
            // Here the box holds the percentage and the label the RFUs it comes to, so a setting
            // of 10 reads "Percent of Range (10.0%)".
            lbEPAToleranceDesc = "Percent of Range (" + Format(s, "#0.0") + "%)";
            txtEPAToleranceValue.SetText(Format(s, "#0.0"));
            lblEPATolParamsDesc = "Calculated Tolerance (" + Whole(calc.GetToleranceSettingAsRFUs()) + ")";
            txtEPAToleranceValueToolTip.clear();
            picToleranceToolTip = "Right Click to use RFU value";
        }
        lblMinRFUvalue = Whole(calc.MinimumRFU());
        lblMaxRFUValue = Whole(calc.MaximumRFU());
        const char* methods[] = {"Positives", "Non-Negatives", "Positives and Negatives"};
        const std::int32_t method = calc.AnalysisMethod();
        // The method number is also the index of the caption and of the option button; a number
        // outside 0 to 2 leaves both as they were.
        if (method >= 0 && method <= 2) {
            lblEPACurrentMethodDesc = methods[method];
            for (int i = 0; i < 3; ++i) optEPAMethod[static_cast<std::size_t>(i)].value = i == method;
        }
        // Without controls of a kind its average and limit are shown blank, since a "0" would look
        // like a measured value.
        const bool positives = calc.PositiveControlsExist();
        const bool negatives = calc.NegativeControlsExist();
        const std::string positiveAverage = Whole(calc.GetPositiveControlAverage());
        const std::string negativeAverage = Whole(calc.GetNegativeControlAverage());
        const std::string positiveLimit = Whole(calc.GetPositiveLimit());
        const std::string negativeLimit = Whole(calc.GetNegativeLimit());
        lblEPAPosControlsAvgRFUValue = positives ? positiveAverage : "";
        lblEPANegControlsAvgRFUValue = negatives ? negativeAverage : "";
        lblEPAPosControlsToleranceValue = positives ? positiveLimit : "";
        lblEPANegControlsToleranceValue = negatives ? negativeLimit : "";
        lblEPARangeValue = Whole(calc.GetControlRange());
        lblAnalysisModeDesc = calc.DataSourceCaption();
        // The most cycles allowed depends on the loaded data, so the limit is renewed with each
        // refresh; m_ctxtEPACyclesToAverage_Changed checks against it.
        m_ctxtEPACyclesToAverage.Max = calc.NumberOfAmpCyclePointsPerSeries();
        UpdateControlStatus();
        SetNumRanksPanelColor();
        m_bUpdatingControls = true;  // the panel colours lowered it
        // Sort by call forces the method and a scale of three colours, so ranks and method are
        // closed to the user while it is on.
        txtEPANumOfRanksEnabled = !m_bSortDataByCall;
        for (OptionButton& option : optEPAMethod) option.enabled = !m_bSortDataByCall;
    });
}

}  // namespace endpoint
