// The gradient box: data, selection, properties, stored settings and the error path.
// The layout, display and editing are in gradient_box_layout.cpp.
#include "protocol/gradient_box.h"

#include "common/failure.h"
#include "platform/ui_service.h"

#include <algorithm>

namespace protocol {

namespace {

constexpr const char* kControl = "GradientBox";
// The run-time library's label before the number of its own errors.
constexpr const char* kRunTimeLabel = "Run-time error ";

// Supplies the standard text when a caller of reportError gives none. The control's own four
// numbers are worded here, and other numbers go to the run-time library's texts.
std::string Description(std::int32_t number) {
    switch (number) {
        case GradientBox::kNotSettableAtRunTime:
            return "Set not supported at runtime";
        case GradientBox::kNotSettableAtDesignTime:
            return "Set not supported (read-only property)";
        case GradientBox::kNotReadableAtDesignTime:
            return "Get not supported (write-only property)";
        case GradientBox::kInitFailed:
            return "Component initialization failed.";
        default:
            return common::RunTimeText(number);
    }
}

}  // namespace

GradientBox::GradientBox(GradientBoxAmbient ambient) : ambient_(std::move(ambient)) {
    try {
        kind_ = DataKind::Single;
        steps_.assign(1, nullptr);
        rows_ = 8;
        selected_ = kNoneSelected;
        m_txtTemperatures.clear();
    } catch (...) {
        // A failure here is only noted, so construction goes on. initProperties later sees the
        // flag, reports kInitFailed and leaves the property defaults and the range validation
        // unset.
        initFailed_ = true;
    }
    lblCaption.caption = "Caption";
    lblCaption.font = {"Arial", 9.75f, true};
    lblCaption.foreColor = platform::vbcolor::Blue;
    lblRange.caption = "Range";
    lblRange.font = {"Arial", 8.25f, true};
    txtRange.box.SetText("0.20");
    txtT.box.SetText("62.0");
    txtT.font = {"Arial", 8.25f, false};
    txtT.maxLength = 6;
    txtRange.font = {"Arial", 8.25f, false};
    // The first heading must exist before initProperties runs: SetFont reads its bold flag, and
    // updatePerRowControls copies it to make the headings of the other rows.
    auto first = std::make_unique<GradientBoxPart>(GradientBoxPart::Kind::Label, "lblRowHeadings",
                                                   GradientBoxRect{0, 120, 255, 255});
    first->caption = "A";
    first->bordered = true;
    first->font = {"Arial", 8.25f, true};
    lblRowHeadings.push_back(std::move(first));
    initProperties();
}

// ---- the error path ----

std::string GradientBox::ErrorBoxText(std::int32_t number, const std::string& tag,
                                      const std::string& description) {
    // Numbers just above kObjectErrorBase are shown relative to it. kObjectErrorBase + 380 gives
    // "Object Error 380 in GradientBox...", while a plain 380 gives "Run-time error 380 in
    // GradientBox...". The base itself counts as a run-time number.
    const bool objectError = number > kObjectErrorBase && number <= kObjectErrorBase + 65534;
    const std::string label = objectError ? "Object Error " : kRunTimeLabel;
    const std::int32_t shown = objectError ? number - kObjectErrorBase : number;
    return label + std::to_string(shown) + " in " + kControl + tag + ": " + description;
}

// The common end of the refusals in this class. It hands the number back, so a setter can report
// and return in one statement. In design mode the failure is only recorded for the caller; at run
// time it goes to the optional message box and then to the Exception event.
std::int32_t GradientBox::reportError(std::int32_t number, const std::string& tag,
                                      const std::string& description) {
    const std::string text = description.empty() ? Description(number) : description;
    const std::string source = std::string(kControl) + tag;
    if (designMode()) {
        // Raised again to the caller.
        common::CurrentFailure() = {number, source, text};
        return number;
    }
    if (verboseErrors_)
        platform::Ui().MsgBox(ErrorBoxText(number, tag, text),
                              platform::mb::OKOnly | platform::mb::Exclamation);
    try {
        Exception.Raise(number, source, text);
    } catch (...) {
        // A failing handler changes nothing here.
    }
    return number;
}

std::int32_t GradientBox::reportFailure(const std::string& tag) {
    // The record is copied before reportError runs, because that call can overwrite the current
    // failure in design mode. If no number was recorded, 5 is reported, so the caller never gets 0
    // for a failure.
    const common::FailureRecord f = common::CurrentFailure();
    return reportError(f.number != 0 ? f.number : 5, tag, f.description);
}

void GradientBox::propertyChanged(const char* name) {
    // Loading the stored settings goes through the ordinary setters, so without this test each
    // loaded value would be announced as a change.
    if (!readingProperties_) PropertyChanged.Raise(name);
}

// ---- data ----

bool GradientBox::dataAcceptable(const Steps& steps, std::int32_t& status) const {
    status = 0;
    // The null check covers the whole array first, because the second loop dereferences each step.
    // An array with both a null and unequal row ranges therefore reports kTypeMismatch.
    for (const auto& s : steps) {
        if (!s) {
            status = kTypeMismatch;
            return false;
        }
    }
    // The steps share one set of row boxes, so they must agree on the first and last row. Rows 0
    // to 7 beside rows 0 to 5 are refused.
    for (const auto& s : steps) {
        if (s->MinRow() != steps.front()->MinRow() || s->MaxRow() != steps.front()->MaxRow()) {
            status = kInvalidPropertyValue;
            return false;
        }
    }
    return true;
}

std::int32_t GradientBox::SetData(Steps steps) {
    if (designMode()) return reportError(kNotSettableAtDesignTime, "(Let Data)");
    // An empty array becomes the Empty kind. This keeps the rule that Array data has at least one
    // step, on which assignData and hsbStep_Change rely.
    if (steps.empty()) return ClearData();
    std::int32_t status = 0;
    if (!dataAcceptable(steps, status)) return reportError(status, "(Let Data)");
    return assignData(DataKind::Array, std::move(steps));
}

std::int32_t GradientBox::SetData(std::shared_ptr<CGradientTemp> step) {
    if (designMode()) return reportError(kNotSettableAtDesignTime, "(Set Data)");
    if (!step) {
        // A null step is accepted and kept as Single data with one null entry: GradientCount gives
        // 1, but nothing is selected. This is the state the constructor starts with, and the
        // reason why readers of steps_ must allow for null.
        SetSelected(kNoneSelected);
        kind_ = DataKind::Single;
        steps_.assign(1, nullptr);
        return 0;
    }
    Steps one{std::move(step)};
    return assignData(DataKind::Single, std::move(one));
}

std::int32_t GradientBox::ClearData() {
    if (designMode()) return reportError(kNotSettableAtDesignTime, "(Let Data)");
    // The selection is dropped while the steps are still there, which blanks the display and keeps
    // selected_ from pointing past the emptied list.
    SetSelected(kNoneSelected);
    kind_ = DataKind::Empty;
    steps_.clear();
    return 0;
}

// Takes over data already checked by SetData: at least one step, none null, and equal row ranges.
// The first step therefore speaks for all of them.
std::int32_t GradientBox::assignData(DataKind kind, Steps steps) {
    const CGradientTemp& first = *steps.front();
    // Both ends count, so rows 0 to 7 give 8. The boxes are rebuilt before the selection below
    // fills them with temperatures.
    const int rows = first.MaxRow() - first.MinRow() + 1;
    if (rows != rows_) {
        rows_ = static_cast<std::int16_t>(rows);
        updatePerRowControls();
    }
    // The selection goes to none and back even if the index stays the same. SetSelected redraws
    // only when the index changes, so without this detour the box would still show the old data.
    const std::int16_t remembered = selected_;
    SetSelected(kNoneSelected);
    kind_ = kind;
    steps_ = std::move(steps);
    std::int16_t next = kNoneSelected;
    // A single step is selected at once. For an array the earlier index is kept if it still
    // exists: with 2 selected, three new steps keep 2, but two new steps leave nothing selected.
    if (kind_ == DataKind::Single)
        next = 0;
    else if (remembered >= 0 && remembered < static_cast<std::int32_t>(steps_.size()))
        next = remembered;
    // Has to follow the change of steps_, because VisibleSelectStep counts the new steps at run
    // time.
    fraSelectStep.visible = VisibleSelectStep();
    SetSelected(next);
    Changed.Raise();
    return 0;
}

std::int32_t GradientBox::GetData(Steps& out) {
    if (designMode()) return reportError(kNotReadableAtDesignTime, "(Get Data)");
    // The list is copied but its entries are shared pointers, so the caller gets the same gradient
    // objects that the box displays. The list is empty after ClearData and can hold one null entry
    // for Single data.
    out = steps_;
    return 0;
}

std::int16_t GradientBox::GradientCount() const {
    switch (kind_) {
        case DataKind::Empty:
            return 0;
        case DataKind::Single:
            return 1;
        case DataKind::Array:
            break;
    }
    // Only Array data gets here. Single counts as 1 above even when its one entry is null.
    return static_cast<std::int16_t>(steps_.size());
}

// Returns a pointer that the box still owns through steps_, or null when nothing is selected or
// the entry is null. Callers should not keep it beyond the next change of data.
CGradientTemp* GradientBox::SelectedGradientTemp() const {
    if (selected_ == kNoneSelected || kind_ == DataKind::Empty) return nullptr;
    if (selected_ < 0 || selected_ >= static_cast<std::int32_t>(steps_.size())) return nullptr;
    return steps_[static_cast<std::size_t>(selected_)].get();
}

// ---- selection ----

std::int32_t GradientBox::SetSelected(std::int16_t index) {
    // Moving the step selector below runs hsbStep_Change, which calls back into this method. That
    // nested call ends here with 0, as selected_ already has the new index.
    if (selecting_) return 0;
    selecting_ = true;
    // The flag is cleared on every way out, including a refused index and an exception from an
    // event handler. If it stayed set, later selections would be ignored.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{selecting_};
    const std::int16_t before = selected_;
    if (index != kNoneSelected) {
        // Array data accepts 0 up to the last step, so three steps allow 0 to 2. Single data
        // accepts only 0, and Empty data accepts no index. A refused index leaves the old
        // selection in place.
        const bool accepted = kind_ == DataKind::Array
                                  ? index >= 0 && index < static_cast<std::int32_t>(steps_.size())
                                  : kind_ == DataKind::Single && index == 0;
        if (!accepted) return reportError(kInvalidPropertyValue, "(Let Selected)");
    }
    selected_ = index;
    // Moving the selector runs its change handler, which raises StepChanged before
    // this assignment shows the step.
    if (index != kNoneSelected && hsbStep.value != index) SetStepSelectorValue(index);
    if (selected_ != before) updateGradientBox();
    return 0;
}

std::int16_t GradientBox::GetSelectedCycleStep(std::int16_t& cycle, std::int16_t& step) {
    // Without a selected gradient, cycle and step keep the values the caller put in, so the
    // returned index must be checked first.
    if (selected_ == kNoneSelected) return kNoneSelected;
    if (const CGradientTemp* g = SelectedGradientTemp()) {
        cycle = g->Cycle();
        step = g->Step();
    }
    return selected_;
}

void GradientBox::SetSelectedCycleStep(std::int16_t cycle, std::int16_t step) {
    if (kind_ == DataKind::Empty) return;
    // The first step that matches both numbers wins, and null entries are passed over. If none
    // matches, the selection stays as it is and no error is reported.
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const auto& g = steps_[i];
        if (g && g->Cycle() == cycle && g->Step() == step) {
            SetSelected(static_cast<std::int16_t>(i));
            return;
        }
    }
}

void GradientBox::SetStepSelectorValue(int value) {
    value = std::clamp(value, hsbStep.min, hsbStep.max);
    // An unchanged value ends here without running the change handler. This also stops
    // hsbStep_Change from looping when it sets a value that is already in place.
    if (hsbStep.value == value) return;
    hsbStep.value = value;
    Changed.Raise();
    hsbStep_Change();
}

void GradientBox::hsbStep_Change() {
    // Corrections below set the selector again and so re-enter this handler; the flag ends the
    // nested run at once. A disabled selector can be moved by the program without selecting a step
    // or raising StepChanged.
    if (stepChanging_ || !hsbStep.enabled) return;
    stepChanging_ = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{stepChanging_};
    if (kind_ != DataKind::Array) {
        SetStepSelectorValue(0);
        return;
    }
    const int v = hsbStep.value;
    // The selector's own maximum stays at 32767 whatever the number of steps, so the limit is
    // applied here. With three steps, a value of 5 is moved back to 2.
    const int upper = static_cast<int>(steps_.size()) - 1;
    if (v > upper) {
        SetStepSelectorValue(upper);
    } else if (v < 0) {
        SetStepSelectorValue(0);
    } else {
        const auto index = static_cast<std::int16_t>(v);
        // If SetSelected itself moved the selector, this call does nothing and only the event
        // below follows. If the user moved it, this call makes the selection. The dereference
        // after it relies on arrays with null entries having been refused.
        SetSelected(index);
        const CGradientTemp& g = *steps_[static_cast<std::size_t>(v)];
        StepChanged.Raise(index, g.Cycle(), g.Step());
    }
}

// ---- properties ----

std::vector<GradientBoxPart*> GradientBox::parts() {
    // The list is built anew for each call, because the row boxes and headings are replaced when
    // the number of rows changes. The pointers do not own the parts and must not be kept across
    // such a change.
    std::vector<GradientBoxPart*> all{&lblCaption,     &fraSelectStep,   &hsbStep,
                                      &fraRowHeadings, &fraTemperatures, &txtT,
                                      &fraRange,       &lblRange,        &txtRange};
    for (auto& l : lblRowHeadings) all.push_back(l.get());
    for (auto* b : m_txtTemperatures) all.push_back(b);
    return all;
}

void GradientBox::SetBackColor(platform::VbColor color) {
    backColor_ = color;
    for (auto* p : parts()) {
        // Text boxes are left out because their background shows whether they can be edited. The
        // row headings do get the colour in this loop, so colorRowHeadings has to run afterwards
        // to restore their shades.
        if (p->kind == GradientBoxPart::Kind::TextBox || !p->HasColors()) continue;
        p->backColor = color;
    }
    colorRowHeadings();
    propertyChanged("BackColor");
    Changed.Raise();
}

std::int32_t GradientBox::SetBackStyle(std::int16_t style) {
    if (style != 0 && style != 1) return reportError(kInvalidPropertyValue, "(Let BackStyle)");
    backStyle_ = style;
    propertyChanged("BackStyle");
    return 0;
}

std::int32_t GradientBox::SetBorderStyle(std::int16_t style) {
    if (style != 0 && style != 1) return reportError(kInvalidPropertyValue, "(Let BorderStyle)");
    borderStyle_ = style;
    propertyChanged("BorderStyle");
    Changed.Raise();
    return 0;
}

void GradientBox::SetCaptionFont(const GradientBoxFont& font) {
    lblCaption.font = font;
    // The range label follows the caption's font, but its text colour comes from SetForeColor and
    // not from SetCaptionForeColor.
    lblRange.font = font;
    propertyChanged("CaptionFont");
    Changed.Raise();
}

void GradientBox::SetCaptionForeColor(platform::VbColor color) {
    lblCaption.foreColor = color;
    propertyChanged("CaptionForeColor");
    Changed.Raise();
}

void GradientBox::SetFont(const GradientBoxFont& font) {
    // The loop overwrites the whole font of the headings, so their bold setting is read first and
    // put back after. Reading the front is possible because the first heading is never removed.
    const bool letterBold = lblRowHeadings.front()->font.bold;
    font_ = font;
    for (auto* p : parts()) {
        if (p == &lblCaption || p == &lblRange || !p->HasFont()) continue;
        p->font = font;
    }
    for (auto& l : lblRowHeadings) l->font.bold = letterBold;
    propertyChanged("Font");
    Changed.Raise();
}

void GradientBox::SetForeColor(platform::VbColor color) {
    foreColor_ = color;
    for (auto* p : parts()) {
        if (p == &lblCaption || !p->HasColors()) continue;
        // The row letters are left out because updatePerRowControls keeps them white on their
        // shaded background.
        const bool isLetter = std::any_of(lblRowHeadings.begin(), lblRowHeadings.end(),
                                          [p](const auto& l) { return l.get() == p; });
        if (!isLetter) p->foreColor = color;
    }
    propertyChanged("ForeColor");
    Changed.Raise();
}

std::int32_t GradientBox::SetRows(std::int16_t rows) {
    // The row count is a design-time setting. At run time it changes only while stored settings
    // are read, or in assignData, which sets rows_ directly.
    if (!designMode() && !readingProperties_) return reportError(kNotSettableAtRunTime, "(Let Rows)");
    if (rows != rows_) {
        rows_ = rows;
        updatePerRowControls();
    }
    propertyChanged("Rows");
    return 0;
}

void GradientBox::SetEnabled(bool enabled) {
    enabled_ = enabled;
    // This also writes the step selector's enabled flag, which is what EnableSelectStep stores.
    // When both are set, SetEnableSelectStep has to come last.
    for (auto* p : parts()) p->enabled = enabled;
    propertyChanged("Enabled");
    Changed.Raise();
}

void GradientBox::SetVerboseErrors(bool verbose) {
    verboseErrors_ = verbose;
    propertyChanged("VerboseErrors");
}

std::int32_t GradientBox::SetMousePointer(std::int16_t pointer) {
    if (!((pointer >= 0 && pointer <= 15) || pointer == 99))
        return reportError(kInvalidPropertyValue, "(Let MousePointer)");
    mousePointer_ = pointer;
    propertyChanged("MousePointer");
    return 0;
}

void GradientBox::SetEnableEditRange(bool enable) {
    enableEditRange_ = enable;
    txtRange.backColor = enable ? kEditableColor : kLockedColor;
    txtRange.locked = !enable;
    propertyChanged("EnableEditRange");
    Changed.Raise();
}

void GradientBox::SetEnableEditTemp(bool enable) {
    enableEditTemp_ = enable;
    // The colour and lock of the row boxes are applied by updatePerRowControls. While settings are
    // read this waits for the single call at the end of ReadProperties.
    if (!readingProperties_) updatePerRowControls();
    propertyChanged("EnableEditTemp");
}

void GradientBox::SetEnableSelectStep(bool enable) {
    hsbStep.enabled = enable;
    propertyChanged("EnableSelectStep");
    Changed.Raise();
}

void GradientBox::SetVisibleCaption(bool visible) {
    visibleCaption_ = visible;
    const bool changed = lblCaption.visible != visible;
    lblCaption.visible = visible;
    // Showing or hiding a band moves the parts around it, so the layout is redone only on a real
    // change. During loading, one layout at the end replaces the separate ones.
    if (changed && !readingProperties_) layout();
    propertyChanged("VisibleCaption");
}

void GradientBox::SetVisibleRange(bool visible) {
    visibleRange_ = visible;
    const bool changed = fraRange.visible != visible;
    fraRange.visible = visible;
    if (changed && !readingProperties_) layout();
    propertyChanged("VisibleRange");
}

void GradientBox::SetVisibleRowHeadings(bool visible) {
    visibleRowHeadings_ = visible;
    const bool changed = fraRowHeadings.visible != visible;
    fraRowHeadings.visible = visible;
    if (changed && !readingProperties_) layout();
    propertyChanged("VisibleRowHeadings");
}

// At run time the selector shows only if it is switched on and there are at least two steps to
// choose from. Design mode shows the stored setting alone, as no data can be set there.
bool GradientBox::VisibleSelectStep() const {
    if (designMode()) return visibleSelectStep_;
    return visibleSelectStep_ && GradientCount() >= 2;
}

void GradientBox::SetVisibleSelectStep(bool visible) {
    // Compares the stored setting and not the effective visibility, because layout reserves the
    // band by the stored setting.
    const bool changed = visibleSelectStep_ != visible;
    visibleSelectStep_ = visible;
    fraSelectStep.visible = VisibleSelectStep();
    if (changed && !readingProperties_) layout();
    propertyChanged("VisibleSelectStep");
    Changed.Raise();
}

void GradientBox::SetVisibleTemperatures(bool visible) {
    visibleTemperatures_ = visible;
    const bool changed = fraTemperatures.visible != visible;
    fraTemperatures.visible = visible;
    if (changed && !readingProperties_) layout();
    propertyChanged("VisibleTemperatures");
}

// ---- stored settings ----

void GradientBox::initProperties() {
    verboseErrors_ = true;
    if (initFailed_) {
        reportError(kInitFailed, "_InitProperties");
        return;
    }
    // The selector is off while its limits are set up, so its change handler does nothing until
    // SetEnableSelectStep turns it on.
    hsbStep.enabled = false;
    hsbStep.min = 0;
    hsbStep.max = 32767;
    hsbStep.smallChange = 1;
    hsbStep.largeChange = 1;
    SetBackColor(ambient_.backColor);
    SetBackStyle(1);
    SetBorderStyle(0);
    SetCaptionFont(ambient_.font);
    SetCaptionForeColor(ambient_.foreColor);
    SetEnabled(true);
    SetFont(ambient_.font);
    SetForeColor(ambient_.foreColor);
    {
        // Rows is set like the stored settings are.
        const bool reading = readingProperties_;
        readingProperties_ = true;
        SetRows(8);
        // The former value is put back instead of false, because ReadProperties calls this method
        // with the flag already set and needs it to stay set.
        readingProperties_ = reading;
    }
    SetEnableEditRange(true);
    SetEnableEditTemp(true);
    SetEnableSelectStep(true);
    SetVisibleCaption(true);
    SetVisibleRange(true);
    SetVisibleRowHeadings(true);
    SetVisibleSelectStep(true);
    SetVisibleTemperatures(true);

    // This method runs in the constructor and again in ReadProperties. The second run has to
    // disconnect the old validator before replacing it, so that it no longer calls rangeChanged.
    if (m_ValidatedRange) {
        Releasing.Raise();
        m_ValidatedRange->Changed.Disconnect(rangeConnection_);
    }
    m_ValidatedRange = std::make_shared<common::CTextBox>();
    m_ValidatedRange->SetTextBox(&txtRange.box);
    m_ValidatedRange->TextType = common::kTextDecimalNumber;
    m_ValidatedRange->CancelOnValidationError = true;
    txtRange.maxLength = 5;  // "100.0"
    rangeConnection_ = m_ValidatedRange->Changed.Connect([this](bool& cancel) { rangeChanged(cancel); });

    // txtT is only the template for the row boxes, so it stays hidden and out of the tab order.
    // updatePerRowControls turns both on for the copies.
    txtT.visible = false;
    txtT.tabStop = false;
    txtT.causesValidation = true;
    txtT.toolTip = ambient_.toolTip;
    updatePerRowControls();
}

namespace {

template <class T>
bool Read(const GradientBoxPropertyBag& bag, const char* key, T& out) {
    // For a missing key, out keeps its value, so callers put their fallback in it beforehand.
    auto it = bag.find(key);
    if (it == bag.end()) return false;
    if (const T* v = std::get_if<T>(&it->second)) {
        out = *v;
        return true;
    }
    return false;  // a value of another type: this key is skipped
}

}  // namespace

void GradientBox::ReadProperties(const GradientBoxPropertyBag& bag) {
    readingProperties_ = true;
    // Starts from the defaults, so a font missing from the bag, or a style the setters refuse,
    // keeps its default value instead of one from earlier use.
    initProperties();
    auto color = [&](const char* key, platform::VbColor fallback) {
        std::int32_t v = fallback;
        Read(bag, key, v);
        return v;
    };
    auto flag = [&](const char* key) {
        bool v = true;
        Read(bag, key, v);
        return v;
    };
    auto number = [&](const char* key, std::int32_t fallback) {
        std::int32_t v = fallback;
        Read(bag, key, v);
        return static_cast<std::int16_t>(v);
    };
    // The fallbacks from here on must equal the defaults in WriteProperties. A value equal to its
    // default is not written, so a different fallback here would change the setting on the next
    // load.
    SetBackColor(color("BackColor", platform::vbcolor::ButtonFace));
    SetBackStyle(number("BackStyle", 1));
    SetBorderStyle(number("BorderStyle", 0));
    GradientBoxFont font;
    if (Read(bag, "CaptionFont", font)) SetCaptionFont(font);
    SetCaptionForeColor(color("CaptionForeColor", platform::vbcolor::SystemBase + 18));
    SetEnabled(flag("Enabled"));
    if (Read(bag, "Font", font)) SetFont(font);
    SetForeColor(color("ForeColor", platform::vbcolor::SystemBase + 18));
    SetMousePointer(number("MousePointer", 0));
    SetVerboseErrors(flag("VerboseErrors"));
    SetRows(number("Rows", 8));
    SetEnableEditRange(flag("EnableEditRange"));
    SetEnableEditTemp(flag("EnableEditTemp"));
    // Must come after SetEnabled, which has just set the enabled flag of all parts, the selector
    // included.
    SetEnableSelectStep(flag("EnableSelectStep"));
    SetVisibleCaption(flag("VisibleCaption"));
    SetVisibleRange(flag("VisibleRange"));
    SetVisibleRowHeadings(flag("VisibleRowHeadings"));
    SetVisibleSelectStep(flag("VisibleSelectStep"));
    SetVisibleTemperatures(flag("VisibleTemperatures"));
    readingProperties_ = false;
    // Does the work the setters put off while readingProperties_ was set: the edit state of the
    // row boxes, and then the layout for the final visibility of the bands.
    updatePerRowControls();
    layout();
}

GradientBoxPropertyBag GradientBox::WriteProperties() const {
    GradientBoxPropertyBag bag;
    auto put = [&bag](const char* key, GradientBoxValue value, GradientBoxValue defaultValue) {
        if (value != defaultValue) bag[key] = std::move(value);
    };
    put("BackColor", backColor_, platform::vbcolor::ButtonFace);
    // Small integers are widened to 32 bits because Read asks for exactly that type and skips a
    // value held as another.
    put("BackStyle", std::int32_t{backStyle_}, std::int32_t{1});
    put("BorderStyle", std::int32_t{borderStyle_}, std::int32_t{0});
    // Fonts are written unconditionally, as their default comes from the surroundings and is not a
    // fixed value to compare with.
    bag["CaptionFont"] = lblCaption.font;
    put("CaptionForeColor", lblCaption.foreColor, platform::vbcolor::SystemBase + 18);
    put("Enabled", enabled_, true);
    bag["Font"] = font_;
    put("ForeColor", foreColor_, platform::vbcolor::SystemBase + 18);
    put("MousePointer", std::int32_t{mousePointer_}, std::int32_t{0});
    put("VerboseErrors", verboseErrors_, true);
    put("Rows", std::int32_t{rows_}, std::int32_t{8});
    put("EnableEditRange", enableEditRange_, true);
    put("EnableEditTemp", enableEditTemp_, true);
    put("EnableSelectStep", hsbStep.enabled, true);
    put("VisibleCaption", visibleCaption_, true);
    put("VisibleRange", visibleRange_, true);
    put("VisibleRowHeadings", visibleRowHeadings_, true);
    // Stores the setting itself. VisibleSelectStep() would give false at run time with fewer than
    // two steps, and the user's choice would be lost.
    put("VisibleSelectStep", visibleSelectStep_, true);
    put("VisibleTemperatures", visibleTemperatures_, true);
    return bag;
}

}  // namespace protocol
