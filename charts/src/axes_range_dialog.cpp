// The axis range dialog's form state.
#include "charts/axes_range_dialog.h"

#include "charts/plot_scale.h"
#include "common/failure.h"
#include "common/picture_keys.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace charts {

namespace {

// Strips spaces but not tabs or line ends. For two spaces, "12" and a space, b is 2 and the last
// kept index is 3, so two characters are copied. Text of nothing but spaces gives an empty string,
// which Box_Validate treats as an empty box.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The number in a box; a box without one is a type mismatch for the caller's trap.
double Number(const common::TextBoxModel& box) {
    double v = 0.0;
    const std::int32_t status = platform::vb::ParseNumber(box.Text(), v);
    if (status != 0) common::RaiseRunTime(status, "");
    return v;
}

const char* BoxName(frmAxesRangeDefinition::Box box) {
    switch (box) {
        case frmAxesRangeDefinition::Box::XMin:
            return "X Min";
        case frmAxesRangeDefinition::Box::XMax:
            return "X Max";
        case frmAxesRangeDefinition::Box::YMin:
            return "Y Min";
        default:
            return "Y Max";
    }
}

bool IsY(frmAxesRangeDefinition::Box box) {
    return box == frmAxesRangeDefinition::Box::YMin || box == frmAxesRangeDefinition::Box::YMax;
}

void Tell(const std::string& text) {
    platform::Ui().MsgBox(text, platform::mb::OKOnly);
}

}  // namespace

// Collects one key for each pairing of three button words with four states. Form_Load builds its
// keys from the same words, so a word changed here must be changed there as well.
frmAxesRangeDefinition::frmAxesRangeDefinition() {
    std::set<std::string> keys;
    for (const char* word : {"ok", "cancel", "restoreautochart"}) {
        for (const auto state : {common::PictureState::Normal, common::PictureState::MouseOver,
                                 common::PictureState::MouseDown, common::PictureState::Disabled}) {
            keys.insert(common::PictureKey(word, state));
        }
    }
    ilsAxesRangeDef = common::PictureKeyList(keys);
}

void frmAxesRangeDefinition::Form_Load() {
    // InifrmAxesRange calls this on every use of the dialog; without the guard each call would
    // connect the Click handlers again and one click would run them several times.
    if (Loaded) return;
    Loaded = true;
    const std::pair<common::CPictureBox*, std::pair<common::PictureBoxModel*, const char*>> buttons[] = {
        {&m_picRestoreAutoScaledChart, {&picRestoreAxes, "restoreautochart"}},
        {&m_picOK, {&picOk, "ok"}},
        {&m_picCancel, {&picCancel, "cancel"}},
    };
    for (const auto& [button, where] : buttons) {
        button->SetPictureBox(where.first);
        // Enabled as the buttons are made: a disabled picture button ignores the mouse.
        common::modChartAutoScale::InitPictureBox(
            *button, common::PictureKey(where.second, common::PictureState::Normal),
            common::PictureKey(where.second, common::PictureState::MouseOver),
            common::PictureKey(where.second, common::PictureState::MouseDown),
            common::PictureKey(where.second, common::PictureState::Disabled), &ilsAxesRangeDef, false,
            nullptr);
    }
    m_picOK.Click.Connect([this] { m_picOK_Click(); });
    m_picCancel.Click.Connect([this] { m_picCancel_Click(); });
    m_picRestoreAutoScaledChart.Click.Connect([this] { m_picRestoreAutoScaledChart_Click(); });
}

common::TextBoxModel& frmAxesRangeDefinition::text(Box box) {
    switch (box) {
        case Box::XMin:
            return txtXmin;
        case Box::XMax:
            return txtXmax;
        case Box::YMin:
            return txtYMin;
        default:
            return txtYMax;
    }
}

UpDownModel& frmAxesRangeDefinition::upDown(Box box) {
    switch (box) {
        case Box::XMin:
            return udXmin;
        case Box::XMax:
            return udXmax;
        case Box::YMin:
            return udYMin;
        default:
            return udYMax;
    }
}

// Runs Box_Change itself after setting the text, so values written by code update the OK and
// Restore buttons just as typed ones do.
void frmAxesRangeDefinition::WriteBox(Box box, double value) {
    text(box).SetText(platform::vb::ToText(value));
    Box_Change(box);
}

// The two tick-mark boxes are recognised by address and copied into their flags, so changing their
// Value directly would leave the flags behind. Other boxes just take the value.
void frmAxesRangeDefinition::SetCheck(CheckModel& box, bool value) {
    box.Value = value;
    if (&box == &chkMarkAllXTS) xTickFlag_ = value;
    if (&box == &chkMarkAllYTS) yTickFlag_ = value;
}

void frmAxesRangeDefinition::InifrmAxesRange(const std::string& frmCaption, double XMinCurr, double XMaxCurr,
                                             double XIncrCurr, double YMinCurr, double YMaxCurr,
                                             double YIncrCurr, double XMinAutoScaled, double XMaxAutoScaled,
                                             std::int32_t XIncrAutoScaled, double YMinAutoScaled,
                                             double YMaxAutoScaled, std::int32_t YIncrAutoScaled,
                                             std::int16_t chkXTM, std::int16_t chkYTM, std::int16_t iYAxisLog,
                                             std::int16_t showLogChk) {
    Form_Load();
    common::TrappedVoid("InifrmAxesRange", [&] {
        Caption = frmCaption;
        // The auto-scaled limits are stored first because GetRFURange and the restore methods work
        // from them, not from the current range.
        xMinAuto_ = XMinAutoScaled;
        xMaxAuto_ = XMaxAutoScaled;
        xIncrAuto_ = XIncrAutoScaled;
        yMinAuto_ = YMinAutoScaled;
        yMaxAuto_ = YMaxAutoScaled;
        yIncrAuto_ = YIncrAutoScaled;
        // The arrows move by at least one whole unit. A step of 0.2 becomes 1, and a half goes to
        // the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
        const auto step = [](double incr) { return incr < 1.0 ? 1.0 : platform::vb::RoundHalfEven(incr); };
        udXmin = udXmax = {kXLow, kXHigh, step(XIncrCurr)};
        udYMin = udYMax = {kYLow, kYHigh, step(YIncrCurr)};
        // While the boxes are being filled, loading_ stops Box_Change from comparing a
        // half-written range with the auto-scaled one. The state of the Restore button is settled
        // at the end of this method instead.
        loading_ = true;
        WriteBox(Box::XMin, XMinCurr);
        WriteBox(Box::XMax, XMaxCurr);
        WriteBox(Box::YMin, YMinCurr);
        WriteBox(Box::YMax, YMaxCurr);
        loading_ = false;
        // Decided from the numbers passed in, replacing what the text comparison in
        // UpdateOkEnabled set during the four writes.
        m_picOK.SetPictureEnabled(XMinCurr != XMaxCurr && YMinCurr != YMaxCurr);
        if (showLogChk == 1) {
            // With loading_ set, the click handler records the tick and the log flag and then
            // returns; otherwise it would replace the current range just written with the
            // auto-scaled one.
            loading_ = true;
            chkRFUAxisLog_Click(iYAxisLog != 0);
            loading_ = false;
            if (chkRFUAxisLog.Value) {
                chkMarkAllYTS.Enabled = false;
                // A log axis is stepped by decades in StepBox, which handles that case before it
                // looks at Increment.
                udYMin.Increment = udYMax.Increment = 0;
            } else {
                chkMarkAllYTS.Enabled = true;
            }
        } else if (showLogChk == 0) {
            chkRFUAxisLog.Visible = false;
            newScale_.YAxisLog = 0;
        }
        // A non-zero log flag is stored as -1, the value chkRFUAxisLog_Click uses. If 1 were kept,
        // IsPlotScaleRecChanged would report a change the user never made.
        entryScale_ = {static_cast<std::int16_t>(iYAxisLog != 0 ? -1 : 0), XMinCurr, XMaxCurr, YMinCurr,
                       YMaxCurr};
        SetCheck(chkMarkAllXTS, chkXTM != 0);
        SetCheck(chkMarkAllYTS, chkYTM != 0);
        entryXTM_ = chkXTM;
        entryYTM_ = chkYTM;
        bool asAuto = false;
        if (chkRFUAxisLog.Value) {
            // On a log axis the auto-scaled y range is the one rounded to decades, so the current
            // limits are compared with that and not with the raw auto limits.
            double low = 0, high = 0;
            GetRFURange(low, high);
            asAuto = XMinCurr == XMinAutoScaled && XMaxCurr == XMaxAutoScaled && YMinCurr == low &&
                     YMaxCurr == high;
        } else {
            asAuto = XMinCurr == XMinAutoScaled && XMaxCurr == XMaxAutoScaled && YMinCurr == YMinAutoScaled &&
                     YMaxCurr == YMaxAutoScaled;
        }
        m_picRestoreAutoScaledChart.SetPictureEnabled(!asAuto);
    });
}

// The four limits date from the last successful ReadPlotScaleRec, which OK_Click calls, while the
// log flag follows its tick box at once. Edits still in the boxes are not seen here.
void frmAxesRangeDefinition::QueryPlotScaleRecPCRAC(std::int16_t& rbYAxisLog, double& rdbXBegin,
                                                    double& rdbXEnd, double& rdbYBegin,
                                                    double& rdbYEnd) const {
    rbYAxisLog = newScale_.YAxisLog;
    rdbXBegin = newScale_.XBegin;
    rdbXEnd = newScale_.XEnd;
    rdbYBegin = newScale_.YBegin;
    rdbYEnd = newScale_.YEnd;
}

// Puts both axes back to their auto-scaled ranges, with y in decades when checked, and clears both
// tick-mark boxes. It does not set the log tick box or newScale_.YAxisLog; chkRFUAxisLog_Click
// does that.
void frmAxesRangeDefinition::UpdatePCRChartView(bool checked) {
    if (checked) {
        SetRFURange();
    } else {
        SetOriginalYRange();
    }
    SetOriginalXRange();
    SetCheck(chkMarkAllXTS, false);
    SetCheck(chkMarkAllYTS, false);
}

// Works from the auto-scaled limits and not from what the boxes hold, so the answer stays the same
// while the user edits.
void frmAxesRangeDefinition::GetRFURange(double& low, double& high) const {
    low = LowDecade(yMinAuto_);
    high = HighDecade(yMaxAuto_);
}

void frmAxesRangeDefinition::SetRFURange() {
    common::TrappedVoid("SetRFURange", [&] {
        // These limits match the ones written out in Box_Validate and the cap in StepBox, so the
        // three must change together. They also supply the value for an emptied y box: 1 for the
        // minimum, 1000000 for the maximum.
        udYMin.Min = udYMax.Min = 1;
        udYMin.Max = udYMax.Max = 1000000;
        double low = 0, high = 0;
        GetRFURange(low, high);
        WriteBox(Box::YMin, low);
        WriteBox(Box::YMax, high);
        udYMin.Increment = udYMax.Increment = 0;
        chkMarkAllYTS.Enabled = false;
    });
}

void frmAxesRangeDefinition::SetOriginalYRange() {
    common::TrappedVoid("SetOriginalYRange", [&] {
        // Replacing the whole record brings back the linear limits and the step that SetRFURange
        // overwrote. If the auto step is zero, StepBox ignores the arrows.
        udYMin = udYMax = {kYLow, kYHigh, static_cast<double>(yIncrAuto_)};
        WriteBox(Box::YMax, yMaxAuto_);
        WriteBox(Box::YMin, yMinAuto_);
        chkMarkAllYTS.Enabled = true;
    });
}

void frmAxesRangeDefinition::SetOriginalXRange() {
    common::TrappedVoid("SetOriginalXRange", [&] {
        udXmin = udXmax = {kXLow, kXHigh, static_cast<double>(xIncrAuto_)};
        WriteBox(Box::XMax, xMaxAuto_);
        WriteBox(Box::XMin, xMinAuto_);
    });
}

// Compares text, not numbers, so it also works while a box holds no number. "10" and "10.0" count
// as different here, and funcValidateEntries later turns that range down.
void frmAxesRangeDefinition::UpdateOkEnabled() {
    const bool same =
        Trim(txtXmin.Text()) == Trim(txtXmax.Text()) || Trim(txtYMin.Text()) == Trim(txtYMax.Text());
    m_picOK.SetPictureEnabled(!same);
}

void frmAxesRangeDefinition::Box_Change(Box box) {
    UpdateOkEnabled();
    // Text that is not yet a number, such as a lone minus sign, leaves the Restore button as it
    // was instead of raising an error at each keystroke.
    if (!loading_ && platform::vb::IsNumeric(text(box).Text())) IsRangeAutoScaled();
}

void frmAxesRangeDefinition::IsRangeAutoScaled() {
    common::TrappedVoid("IsRangeAutoScaled", [&] {
        double yLow = yMinAuto_, yHigh = yMaxAuto_;
        if (LogAxis()) GetRFURange(yLow, yHigh);
        // The comparison is exact, so a limit counts as auto-scaled only if it comes back
        // unchanged from the text in its box. Number raises if another box holds no number, and
        // the button then keeps its state.
        const bool same = Number(txtXmin) == xMinAuto_ && Number(txtXmax) == xMaxAuto_ &&
                          Number(txtYMin) == yLow && Number(txtYMax) == yHigh;
        m_picRestoreAutoScaledChart.SetPictureEnabled(!same);
    });
}

// Returns true when the entry is refused, the reverse of a success flag. It judges one box by
// itself; whether the maximum lies above the minimum is left to funcValidateEntries.
bool frmAxesRangeDefinition::Box_Validate(Box box) {
    common::TextBoxModel& t = text(box);
    if (Trim(t.Text()).empty()) {
        const UpDownModel& ud = upDown(box);
        // An emptied box takes the far end of its arrows' range: the lowest value for a minimum,
        // the highest for a maximum. The text is then checked below like any other entry.
        const double extreme = (box == Box::XMin || box == Box::YMin) ? ud.Min : ud.Max;
        t.SetText(platform::vb::ToText(std::trunc(extreme)));
        Box_Change(box);
    }
    if (!platform::vb::IsNumeric(t.Text())) {
        Tell(std::string("Please enter numeric value for ") + BoxName(box));
        return true;
    }
    if (IsY(box) && LogAxis()) {
        double v = 0.0;
        platform::vb::ParseNumber(t.Text(), v);
        std::int32_t whole = 0;
        // A number beyond a 32-bit whole number is refused with the range message too.
        if (platform::vb::ToInt32(v, whole) != 0 || whole < 1 || whole > 1000000) {
            Tell(kRangeMessage);
            return true;
        }
    }
    return false;
}

void frmAxesRangeDefinition::UpDown_UpClick(Box box) {
    StepBox(box, true);
}

void frmAxesRangeDefinition::UpDown_DownClick(Box box) {
    StepBox(box, false);
}

// On a log axis the y boxes move by decades within 1 to 1000000. In all other cases the step is
// the arrows' Increment, held within their Min and Max.
void frmAxesRangeDefinition::StepBox(Box box, bool up) {
    const UpDownModel& ud = upDown(box);
    const common::TextBoxModel& t = text(box);
    double v = 0.0;
    const bool numeric = platform::vb::ParseNumber(t.Text(), v) == 0;
    if (IsY(box) && LogAxis()) {
        // Decades on a log axis; a box without a number keeps the value noted before.
        if (numeric) notedY_ = v;
        const double d = DecadeOf(notedY_);
        if (up) {
            // Above 100000 the tenfold value passes the cap, so 200000 gives 2000000 and the box
            // is set to 1000000.
            const double w = 10.0 * notedY_;
            WriteBox(box, w > 1000000.0 ? 1000000.0 : DecadeOf(w));
        } else if (notedY_ < 10.0) {
            WriteBox(box, 1.0);
        } else if (notedY_ > d) {
            WriteBox(box, d);
        } else if (notedY_ == d) {
            WriteBox(box, d / 10.0);
        }
        return;
    }
    if (ud.Increment == 0.0) return;
    WriteBox(box, std::clamp(up ? v + ud.Increment : v - ud.Increment, ud.Min, ud.Max));
}

void frmAxesRangeDefinition::chkRFUAxisLog_Click(bool ticked) {
    chkRFUAxisLog.Value = ticked;
    common::TrappedVoid("chkRFUAxisLog_Click", [&] {
        // Recorded before the loading_ test, because InifrmAxesRange relies on this call to set
        // the log flag without touching the ranges.
        newScale_.YAxisLog = ticked ? -1 : 0;
        if (loading_) return;
        if (ticked) {
            SetRFURange();
        } else {
            SetOriginalYRange();
        }
        SetOriginalXRange();
        SetCheck(chkMarkAllXTS, false);
        SetCheck(chkMarkAllYTS, false);
    });
}

void frmAxesRangeDefinition::chkMarkAllXTS_Click(bool ticked) {
    SetCheck(chkMarkAllXTS, ticked);
}

void frmAxesRangeDefinition::chkMarkAllYTS_Click(bool ticked) {
    SetCheck(chkMarkAllYTS, ticked);
}

std::int32_t frmAxesRangeDefinition::funcValidateEntries() {
    return common::Trapped("funcValidateEntries", [&]() -> std::int32_t {
        // Written as a negated "greater than" so that equal limits are refused along with reversed
        // ones. The result 1 means the user has been told; OK_Click treats it apart from other
        // non-zero results.
        if (!(Number(txtXmax) > Number(txtXmin))) {
            Tell("X axis range is invalid");
            return 1;
        }
        if (!(Number(txtYMax) > Number(txtYMin))) {
            Tell("Y axis range is invalid");
            return 1;
        }
        return 0;
    });
}

std::int32_t frmAxesRangeDefinition::ReadPlotScaleRec() {
    return common::Trapped("PlotScaleRec", [&]() -> std::int32_t {
        // All four boxes are read before any field is assigned, so a box without a number cannot
        // leave newScale_ half old and half new.
        const double xBegin = Number(txtXmin), xEnd = Number(txtXmax);
        const double yBegin = Number(txtYMin), yEnd = Number(txtYMax);
        newScale_.XBegin = xBegin;
        newScale_.XEnd = xEnd;
        newScale_.YBegin = yBegin;
        newScale_.YEnd = yEnd;
        return 0;
    });
}

// Compares with the state on entry and not with a record of edits, so a value changed and then put
// back counts as unchanged. The tick boxes are compared as yes or no, whatever non-zero number the
// caller passed.
bool frmAxesRangeDefinition::IsPlotScaleRecChanged() const {
    return chkMarkAllXTS.Value != (entryXTM_ != 0) || chkMarkAllYTS.Value != (entryYTM_ != 0) ||
           newScale_.YAxisLog != entryScale_.YAxisLog || newScale_.XBegin != entryScale_.XBegin ||
           newScale_.XEnd != entryScale_.XEnd || newScale_.YBegin != entryScale_.YBegin ||
           newScale_.YEnd != entryScale_.YEnd;
}

void frmAxesRangeDefinition::OK_Click() {
    // An invalid range keeps the dialog open; a box without a number is reported
    // by the check and again by the reading.
    const std::int32_t status = funcValidateEntries();
    if (status == 1) return;
    if (ReadPlotScaleRec() != 0 || status != 0) return;
    // The comparison must follow ReadPlotScaleRec, which moves the limits from the boxes into
    // newScale_.
    if (IsPlotScaleRecChanged()) userChanged_ = true;
    Visible = false;
}

// The boxes and newScale_ are not rolled back, so the cleared userChanged_ is what marks the
// dialog as cancelled. The next InifrmAxesRange fills the boxes afresh.
void frmAxesRangeDefinition::Cancel_Click() {
    userChanged_ = false;
    Visible = false;
}

void frmAxesRangeDefinition::RestoreAxes_Click() {
    common::TrappedVoid("RestoreAxes_Click", [&] {
        // Restoring keeps the log or linear mode and resets the ranges within it. Just the
        // controls change here; newScale_ takes the new limits when OK is clicked.
        if (chkRFUAxisLog.Value) {
            SetRFURange();
        } else {
            SetOriginalYRange();
        }
        SetOriginalXRange();
        SetCheck(chkMarkAllXTS, false);
        SetCheck(chkMarkAllYTS, false);
    });
}

}  // namespace charts
