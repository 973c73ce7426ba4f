// The gradient box: the per-row temperatures of one gradient step of a protocol, or
// of the protocol's gradient steps with a step selector between them. It owns its
// constituent controls as models (caption, step selector, row letters, one validated
// box per plate row, the range box), lays them out in twips, shows the selected step
// and writes the user's span and row edits into the shared CGradientTemp. The Qt
// control in protocol/ui draws these models; four windows host one each.
//
// Refusals are reported as the control reports them: in run mode a warning box
// (when VerboseErrors) and the Exception event; in design mode the failure is left
// for the caller. Members that can refuse answer the number either way.
#pragma once

#include "common/object_items.h"
#include "common/text_box.h"
#include "platform/event.h"
#include "platform/vbcolor.h"
#include "protocol/gradient_temp.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace protocol {

struct GradientBoxFont {
    std::string name = "MS Sans Serif";
    float size = 8.25f;
    bool bold = false;
    bool operator==(const GradientBoxFont&) const = default;
};

// A place in twips.
struct GradientBoxRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const GradientBoxRect&) const = default;
};

// One constituent control. Which of the appearance fields a control has depends on
// its kind: a scroll bar has neither colours nor font, a label or frame no text box.
struct GradientBoxPart {
    enum class Kind { Label, Frame, TextBox, ScrollBar };
    GradientBoxPart(Kind k, std::string n, GradientBoxRect r) : kind(k), name(std::move(n)), rect(r) {}

    Kind kind;
    std::string name;
    GradientBoxRect rect;
    bool visible = true;
    bool enabled = true;
    platform::VbColor backColor = platform::vbcolor::ButtonFace;
    platform::VbColor foreColor = platform::vbcolor::SystemBase + 18;  // button text
    GradientBoxFont font;
    std::string caption;  // labels
    bool bordered = false;
    // Text boxes.
    common::TextBoxModel box;
    bool locked = false;
    bool tabStop = true;
    bool causesValidation = true;
    int maxLength = 0;
    int tabIndex = 0;
    std::string toolTip;
    // The scroll bar.
    int value = 0;
    int min = 0;
    int max = 32767;
    int smallChange = 1;
    int largeChange = 1;

    bool HasColors() const { return kind != Kind::ScrollBar; }
    bool HasFont() const { return kind != Kind::ScrollBar; }
};

// The host's stored settings, under the property names.
using GradientBoxValue = std::variant<bool, std::int32_t, GradientBoxFont>;
using GradientBoxPropertyBag = std::map<std::string, GradientBoxValue>;

// What the container gives the control.
struct GradientBoxAmbient {
    bool userMode = true;  // false: design mode
    platform::VbColor backColor = platform::vbcolor::ButtonFace;
    platform::VbColor foreColor = platform::vbcolor::SystemBase + 18;
    GradientBoxFont font;
    std::string toolTip;
};

class GradientBox {
public:
    using Steps = std::vector<std::shared_ptr<CGradientTemp>>;
    static constexpr std::int16_t kNoneSelected = -1;
    static constexpr std::int32_t kTypeMismatch = 13;
    static constexpr std::int32_t kInvalidPropertyValue = 380;
    static constexpr std::int32_t kNotSettableAtRunTime = 382;
    static constexpr std::int32_t kNotSettableAtDesignTime = 383;
    static constexpr std::int32_t kNotReadableAtDesignTime = 394;
    static constexpr std::int32_t kObjectErrorBase = static_cast<std::int32_t>(0x80040000u);
    static constexpr std::int32_t kInitFailed = kObjectErrorBase + 513;
    static constexpr platform::VbColor kEditableColor = platform::vbcolor::White;
    static constexpr platform::VbColor kLockedColor = platform::vbcolor::ButtonFace;

    // A new control with its default settings (the placing of a new instance).
    explicit GradientBox(GradientBoxAmbient ambient = {});
    GradientBox(const GradientBox&) = delete;
    GradientBox& operator=(const GradientBox&) = delete;

    // ---- data ----
    // An array of steps (Let). A missing step is 13; steps whose first or last row
    // differ 380; nothing changes on a refusal. An empty array empties the data.
    std::int32_t SetData(Steps steps);
    // One step (Set); nullptr is the null reference.
    std::int32_t SetData(std::shared_ptr<CGradientTemp> step);
    // Empties the data (Let Empty).
    std::int32_t ClearData();
    // The held array (one element for a single step; empty for no data).
    const Steps& Data() const { return steps_; }
    // Data as the property reads it: 394 in design mode.
    std::int32_t GetData(Steps& out);
    // An array, or a step that is not the null reference.
    bool HasData() const { return !steps_.empty() && (kind_ == DataKind::Array || steps_.front()); }
    std::int16_t GradientCount() const;
    // The shown step, or nullptr. The step is the caller's: edits are seen there.
    CGradientTemp* SelectedGradientTemp() const;

    std::int16_t Selected() const { return selected_; }
    // kNoneSelected always; else an index of the data (380).
    std::int32_t SetSelected(std::int16_t index);
    std::int16_t NoneSelected() const { return kNoneSelected; }
    // kNoneSelected when nothing is shown, else Selected with its cycle and step.
    std::int16_t GetSelectedCycleStep(std::int16_t& cycle, std::int16_t& step);
    // Selects the first step of that cycle and step; no match keeps the selection.
    void SetSelectedCycleStep(std::int16_t cycle, std::int16_t step);

    // ---- properties ----
    platform::VbColor BackColor() const { return backColor_; }
    void SetBackColor(platform::VbColor color);
    std::int16_t BackStyle() const { return backStyle_; }
    std::int32_t SetBackStyle(std::int16_t style);
    std::int16_t BorderStyle() const { return borderStyle_; }
    std::int32_t SetBorderStyle(std::int16_t style);
    const GradientBoxFont& CaptionFont() const { return lblCaption.font; }
    void SetCaptionFont(const GradientBoxFont& font);
    platform::VbColor CaptionForeColor() const { return lblCaption.foreColor; }
    void SetCaptionForeColor(platform::VbColor color);
    const GradientBoxFont& Font() const { return font_; }
    void SetFont(const GradientBoxFont& font);
    platform::VbColor ForeColor() const { return foreColor_; }
    void SetForeColor(platform::VbColor color);
    std::int16_t Rows() const { return rows_; }
    // 382 in run mode, except while stored settings are read.
    std::int32_t SetRows(std::int16_t rows);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool VerboseErrors() const { return verboseErrors_; }
    void SetVerboseErrors(bool verbose);
    std::int16_t MousePointer() const { return mousePointer_; }
    // 0 to 15 and 99.
    std::int32_t SetMousePointer(std::int16_t pointer);
    bool EnableEditRange() const { return enableEditRange_; }
    void SetEnableEditRange(bool enable);
    bool EnableEditTemp() const { return enableEditTemp_; }
    void SetEnableEditTemp(bool enable);
    bool EnableSelectStep() const { return hsbStep.enabled; }
    void SetEnableSelectStep(bool enable);
    // The container's visibility of the control (it has no Get of its own).
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) {
        visible_ = visible;
        Changed.Raise();
    }
    bool VisibleCaption() const { return visibleCaption_; }
    void SetVisibleCaption(bool visible);
    bool VisibleRange() const { return visibleRange_; }
    void SetVisibleRange(bool visible);
    bool VisibleRowHeadings() const { return visibleRowHeadings_; }
    void SetVisibleRowHeadings(bool visible);
    // In run mode only with at least two steps.
    bool VisibleSelectStep() const;
    void SetVisibleSelectStep(bool visible);
    bool VisibleTemperatures() const { return visibleTemperatures_; }
    void SetVisibleTemperatures(bool visible);

    // ---- stored settings ----
    // What the container gives; read again by ReadProperties.
    GradientBoxAmbient& Ambient() { return ambient_; }
    // Reads the host's settings over the defaults; a missing key keeps the default.
    void ReadProperties(const GradientBoxPropertyBag& bag);
    // Every setting that differs from its default (fonts always).
    GradientBoxPropertyBag WriteProperties() const;

    // ---- methods ----
    void Refresh();
    // Fills the parent (its scale size in twips).
    void ResizeToParent(int parentWidth, int parentHeight);
    // Lets go of the row controls; the host calls it as it unloads.
    void Terminate();

    // ---- events of the toolkit ----
    // The control's size in twips; runs the layout.
    void Resize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Show();
    // The step selector's value as the user or the program moves it.
    void SetStepSelectorValue(int value);
    // Mouse on the control's surface; x and y in the container's coordinates.
    void RaiseMouseDown(std::int16_t button, std::int16_t shift, float x, float y) {
        MouseDown.Raise(button, shift, x, y);
    }
    void RaiseMouseMove(std::int16_t button, std::int16_t shift, float x, float y) {
        MouseMove.Raise(button, shift, x, y);
    }
    void RaiseMouseUp(std::int16_t button, std::int16_t shift, float x, float y) {
        MouseUp.Raise(button, shift, x, y);
    }

    // ---- events ----
    platform::Event<std::int32_t, const std::string&, const std::string&> Exception;
    platform::Event<std::int16_t, CGradientTemp&> GradientChanged;
    platform::Event<std::int16_t, std::int16_t, float, float> MouseDown;
    platform::Event<std::int16_t, std::int16_t, float, float> MouseMove;
    platform::Event<std::int16_t, std::int16_t, float, float> MouseUp;
    platform::Event<std::int16_t, std::int16_t, std::int16_t> StepChanged;
    // The container's notice that a stored setting changed (its name).
    platform::Event<const std::string&> PropertyChanged;
    // For the view: places, colours, captions or the row controls changed.
    platform::Event<> Changed;
    // For the view: the row boxes or the validated fields are about to go; widgets
    // bound to them let go now.
    platform::Event<> Releasing;

    // ---- constituent controls ----
    GradientBoxPart lblCaption{GradientBoxPart::Kind::Label, "lblCaption", {120, 0, 975, 495}};
    GradientBoxPart fraSelectStep{GradientBoxPart::Kind::Frame, "fraSelectStep", {240, 720, 735, 495}};
    GradientBoxPart hsbStep{GradientBoxPart::Kind::ScrollBar, "hsbStep", {120, 120, 495, 255}};
    GradientBoxPart fraRowHeadings{GradientBoxPart::Kind::Frame, "fraRowHeadings", {120, 1080, 255, 2535}};
    GradientBoxPart fraTemperatures{GradientBoxPart::Kind::Frame, "fraTemperatures", {600, 1080, 495, 2535}};
    GradientBoxPart txtT{GradientBoxPart::Kind::TextBox, "txtT", {0, 120, 495, 285}};
    GradientBoxPart fraRange{GradientBoxPart::Kind::Frame, "fraRange", {0, 3840, 1215, 735}};
    GradientBoxPart lblRange{GradientBoxPart::Kind::Label, "lblRange", {240, 120, 735, 255}};
    GradientBoxPart txtRange{GradientBoxPart::Kind::TextBox, "txtRange", {240, 360, 735, 315}};
    // Row letters (element 0 is never unloaded) and the row boxes in row order.
    std::vector<std::unique_ptr<GradientBoxPart>> lblRowHeadings;
    const std::vector<GradientBoxPart*>& RowBoxes() const { return m_txtTemperatures; }
    // Row boxes still among the contained controls (a Terminate leaves them there).
    std::size_t ContainedRowBoxes() const { return contained_.size(); }
    // Counts row-control builds, so a view knows when to rebuild its widgets.
    int RowBuilds() const { return rowBuilds_; }
    // The range box's and the row boxes' validated fields (null after Terminate).
    common::CTextBox* RangeField() const { return m_ValidatedRange.get(); }
    common::CTextBox* RowField(std::size_t row) const;

    // The text of the warning box for a run-mode failure.
    static std::string ErrorBoxText(std::int32_t number, const std::string& tag,
                                    const std::string& description);

private:
    enum class DataKind { Empty, Single, Array };

    void initProperties();
    // ReportError: answers the number.
    std::int32_t reportError(std::int32_t number, const std::string& tag,
                             const std::string& description = {});
    std::int32_t reportFailure(const std::string& tag);
    void propertyChanged(const char* name);
    bool designMode() const { return !ambient_.userMode; }
    bool dataAcceptable(const Steps& steps, std::int32_t& status) const;
    std::int32_t assignData(DataKind kind, Steps steps);

    void hsbStep_Change();
    void updatePerRowControls();
    void copyTemplateProperties(GradientBoxPart& box);
    void layout();
    void layoutRows();
    void colorRowHeadings();
    void clearGradientBox();
    void updateGradientBox();
    void unloadRowControls();
    void rangeChanged(bool& cancel);
    void rowChanged(common::CObjectItem& item, bool& cancel);
    void commitEdit(CGradientTemp& g, bool accepted, bool& cancel);
    std::vector<GradientBoxPart*> parts();

    GradientBoxAmbient ambient_;
    DataKind kind_ = DataKind::Single;  // a null reference until data is assigned
    Steps steps_;
    std::int16_t selected_ = kNoneSelected;
    std::int16_t rows_ = 8;
    bool verboseErrors_ = true;
    bool enableEditRange_ = true;
    bool enableEditTemp_ = true;
    bool visibleCaption_ = false;
    bool visibleRange_ = true;
    bool visibleRowHeadings_ = true;
    bool visibleSelectStep_ = true;
    bool visibleTemperatures_ = true;
    bool readingProperties_ = false;
    bool initFailed_ = false;
    bool selecting_ = false;
    bool stepChanging_ = false;
    bool visible_ = false;
    bool enabled_ = true;
    platform::VbColor backColor_ = platform::vbcolor::ButtonFace;
    platform::VbColor foreColor_ = platform::vbcolor::SystemBase + 18;
    GradientBoxFont font_;
    std::int16_t backStyle_ = 1;
    std::int16_t borderStyle_ = 0;
    std::int16_t mousePointer_ = 0;
    int width_ = 1245;
    int height_ = 4725;
    int rowBuilds_ = 0;

    std::map<std::string, std::unique_ptr<GradientBoxPart>> contained_;
    std::vector<GradientBoxPart*> m_txtTemperatures;
    std::vector<std::shared_ptr<common::CTextBox>> m_ctbTemperatures;
    std::shared_ptr<common::CTextBox> m_ValidatedRange;
    std::unique_ptr<common::CColObjectItems> m_colCTextBoxes;
    int rangeConnection_ = 0;
    int rowsConnection_ = 0;
};

}  // namespace protocol
