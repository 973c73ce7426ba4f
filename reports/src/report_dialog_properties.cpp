// The report control's property setters and the margins and orientation it keeps in
// its printing object.
#include "reports/ReportDialog.h"

#include "report_dialog_guard.h"

namespace reports {

using common::ReportDataCollection;
using common::ReportValue;

void ReportDialog::SetDataCollection(std::shared_ptr<const ReportDataCollection> data) {
    SetDataCollectionValue(data);
}

// std::any_cast matches the exact stored type, so pointers to const and to non-const collections
// are tried separately. An empty any, a nullptr or a null pointer clears the data. Anything else
// raises a type mismatch before data_ has changed, so the earlier collection stays in use.
void ReportDialog::SetDataCollectionValue(const std::any& value) {
    guarded("(Set DataCollection)", [&] {
        if (designMode_) common::RaiseRunTime(kReadOnlyProperty, "");
        std::shared_ptr<const ReportDataCollection> data;
        if (const auto* p = std::any_cast<std::shared_ptr<const ReportDataCollection>>(&value))
            data = *p;
        else if (const auto* q = std::any_cast<std::shared_ptr<ReportDataCollection>>(&value))
            data = *q;
        else if (value.has_value() && !std::any_cast<std::nullptr_t>(&value))
            common::RaiseRunTime(kTypeMismatch, "");
        // data_ is replaced before the sort list and the template are loaded again, and the sorted
        // values are dropped in between because they belong to the previous collection. Loading
        // the template first would run it with those old values still in place.
        data_ = std::move(data);
        if (enableSortData_) LoadSortDataByCombo();
        m_vSortedData = ReportValue();
        LoadSelectedTemplate();
    });
}

// In design mode the value may be set just while saved properties are being read. An unchanged
// value returns early, which spares the reload; a changed one refills the sort list whether
// sorting goes on or off.
void ReportDialog::SetEnableSortData(bool enable) {
    guarded("(Let EnableSortData)", [&] {
        if (designMode_ && !m_bReadingProperties) common::RaiseRunTime(kSettingNotPermitted, "");
        if (enable == enableSortData_) return;
        enableSortData_ = enable;
        LoadSortDataByCombo();
        m_vSortedData = ReportValue();
        LoadSelectedTemplate();
    });
}

void ReportDialog::SetBackColor(std::uint32_t color) {
    backColor_ = color;
    // rtbReport is passed over because its background is set separately by SetReportBackColor.
    for (auto& c : children_)
        if (c.name != "rtbReport") c.backColor = color;
    notify("BackColor");
}

void ReportDialog::SetBackStyle(std::int32_t style) {
    guarded("(Let BackStyle)", [&] {
        // The check comes before the assignment, so a rejected value such as 2 leaves the old
        // style and sends no notification.
        if (style < 0 || style > 1) common::RaiseRunTime(kInvalidPropertyValue, "");
        backStyle_ = style;
        notify("BackStyle");
    });
}

void ReportDialog::SetBorderStyle(std::int32_t style) {
    guarded("(Let BorderStyle)", [&] {
        if (style < 0 || style > 1) common::RaiseRunTime(kInvalidPropertyValue, "");
        borderStyle_ = style;
        notify("BorderStyle");
    });
}

void ReportDialog::SetCaption(const std::string& caption) {
    caption_ = caption;
    notify("Caption");
    // The size is unchanged; the call makes the layout run again with the new caption text.
    UserControl_Resize(width_, height_);
}

void ReportDialog::SetCaptionFont(const ReportFont& font) {
    // The caption font is held by the lblCaption child itself, and SetFont leaves that child alone
    // so as not to overwrite it.
    childRef("lblCaption").font = font;
    notify("CaptionFont", true);
    UserControl_Resize(width_, height_);
}

void ReportDialog::SetCmdBackColor(std::uint32_t color) {
    // The command pictures take the control's BackColor; this only notifies.
    notify("CmdBackColor", true);
}

// Takes over just the name and the italic setting, so the children keep their own values for
// anything else in the font. The report text and the caption are skipped altogether.
void ReportDialog::SetFont(const ReportFont& font) {
    font_.name = font.name;
    font_.italic = font.italic;
    for (auto& c : children_) {
        if (c.name == "rtbReport" || c.name == "lblCaption") continue;
        c.font.name = font.name;
        c.font.italic = font.italic;
    }
    notify("Font");
}

void ReportDialog::SetForeColor(std::uint32_t color) {
    foreColor_ = color;
    for (auto& c : children_)
        if (c.name != "rtbReport") c.foreColor = color;
    notify("ForeColor");
}

void ReportDialog::SetReportBackColor(std::uint32_t color) {
    reportBackColor_ = color;
    childRef("rtbReport").backColor = color;
    notify("ReportBackColor", true);
}

void ReportDialog::SetEnabled(bool enabled) {
    // Option buttons and the report text box keep their enabled state. The setting is written to
    // the children alone; no member of the dialog records it here.
    for (auto& c : children_)
        if (c.kind != ReportChild::Kind::OptionButton && c.name != "rtbReport") c.enabled = enabled;
    notify("Enabled");
}

void ReportDialog::SetVerboseErrors(bool verbose) {
    verboseErrors_ = verbose;
    notify("VerboseErrors");
}

void ReportDialog::SetMouseIcon(const std::string& icon) {
    mouseIcon_ = icon;
    notify("MouseIcon");
}

void ReportDialog::SetMousePointer(std::int32_t pointer) {
    guarded("(Let MousePointer)", [&] {
        // Accepts 0 to 15 and, outside that range, 99; so 16 and 98 both raise.
        if ((pointer < 0 || pointer > 15) && pointer != 99) common::RaiseRunTime(kInvalidPropertyValue, "");
        mousePointer_ = pointer;
        notify("MousePointer");
    });
}

// The six getters from here to LineWidth return 0 when there is no printing object, so a caller
// can't tell that case from a real 0. The margin and orientation setters raise error 91 instead.
std::int32_t ReportDialog::BottomMargin() const {
    return m_EnhancedRtb ? m_EnhancedRtb->BottomMargin() : 0;
}
std::int32_t ReportDialog::LeftMargin() const {
    return m_EnhancedRtb ? m_EnhancedRtb->LeftMargin() : 0;
}
std::int32_t ReportDialog::RightMargin() const {
    return m_EnhancedRtb ? m_EnhancedRtb->RightMargin() : 0;
}
std::int32_t ReportDialog::TopMargin() const {
    return m_EnhancedRtb ? m_EnhancedRtb->TopMargin() : 0;
}
std::int32_t ReportDialog::Orientation() const {
    return m_EnhancedRtb ? m_EnhancedRtb->Orientation() : 0;
}
std::int32_t ReportDialog::LineWidth() const {
    return m_EnhancedRtb ? m_EnhancedRtb->LineWidth() : 0;
}

// Shared body of the four margin setters. member labels the call for guarded, property is the name
// sent to notify, and setter selects the method of the printing object. The notification comes
// last, so a setter that throws sends none.
void ReportDialog::setMargin(const char* member, const char* property,
                             void (CEnhancedRtb::*setter)(std::int32_t), std::int32_t twips) {
    guarded(member, [&] {
        if (!m_EnhancedRtb) common::RaiseRunTime(91, "");
        ((*m_EnhancedRtb).*setter)(twips);
        notify(property);
    });
}

void ReportDialog::SetBottomMargin(std::int32_t twips) {
    setMargin("(Let BotttomMargin)", "BottomMargin", &CEnhancedRtb::SetBottomMargin, twips);
}
void ReportDialog::SetLeftMargin(std::int32_t twips) {
    setMargin("(Let LeftMargin)", "LeftMargin", &CEnhancedRtb::SetLeftMargin, twips);
}
void ReportDialog::SetRightMargin(std::int32_t twips) {
    setMargin("(Let RightMargin)", "RightMargin", &CEnhancedRtb::SetRightMargin, twips);
}
void ReportDialog::SetTopMargin(std::int32_t twips) {
    setMargin("(Let TopMargin)", "TopMargin", &CEnhancedRtb::SetTopMargin, twips);
}

void ReportDialog::SetOrientation(std::int32_t orientation) {
    guarded("(Let Orientation)", [&] {
        // The value is tested before the object, so 3 raises the property error even when there is
        // no printing object.
        if (orientation != 1 && orientation != 2) common::RaiseRunTime(kInvalidPropertyValue, "");
        if (!m_EnhancedRtb) common::RaiseRunTime(91, "");
        m_EnhancedRtb->SetOrientation(orientation);
        notify("Orientation");
    });
}

void ReportDialog::SetSaveDefault(const std::string& name) {
    saveDefault_ = name;
    notify("SaveDefault");
}

void ReportDialog::SetSavePath(const std::string& path) {
    savePath_ = path;
    notify("SavePath");
}

// Rebuilds the template list after the path or the extension has changed. m_bTemplateListReady is
// false while this runs, marking the list as unfinished. The combo is filled first so that the
// event and the template load work with the selection it leaves.
void ReportDialog::refillTemplates() {
    m_bTemplateListReady = false;
    LoadSelectReportCombo();
    SelectedTemplateChanged.Raise(selectedTemplate_, templatePath_, templateExtension_);
    LoadSelectedTemplate();
    m_bTemplateListReady = true;
}

void ReportDialog::SetTemplateDefault(const std::string& name) {
    guarded("(Let TemplateDefault)", [&] {
        templateDefault_ = name;
        // While properties are being read the name is just stored. Otherwise the default is
        // selected first, so that the event and the template load that follow use the new
        // selection.
        if (m_bReadingProperties) return;
        notify("TemplateDefault");
        SelectDefaultTemplate();
        SelectedTemplateChanged.Raise(selectedTemplate_, templatePath_, templateExtension_);
        LoadSelectedTemplate();
    });
}

void ReportDialog::SetTemplateExtension(const std::string& extension) {
    guarded("(Let TemplateExtension)", [&] {
        templateExtension_ = extension;
        // Stops here while properties are being read, so restoring the extension and the path
        // doesn't refill the list once for each of them.
        if (m_bReadingProperties) return;
        notify("TemplateExtension");
        refillTemplates();
    });
}

void ReportDialog::SetTemplatePath(const std::string& path) {
    guarded("(Let TemplatePath)", [&] {
        templatePath_ = path;
        if (m_bReadingProperties) return;
        notify("TemplatePath");
        refillTemplates();
    });
}

void ReportDialog::SetCmdPrintSetupVisible(bool visible) {
    cmdPrintSetupVisible_ = visible;
    childRef("picPrintSetup").visible = visible;
    notify("CmdPrintSetupVisible");
    UpdateReportCtrlsVisible();
}

void ReportDialog::SetCmdPrintVisible(bool visible) {
    cmdPrintVisible_ = visible;
    childRef("picPrint").visible = visible;
    notify("CmdPrintVisible");
    UpdateReportCtrlsVisible();
}

void ReportDialog::SetCmdSaveVisible(bool visible) {
    cmdSaveVisible_ = visible;
    childRef("picSave").visible = visible;
    notify("CmdSaveVisible");
    UpdateReportCtrlsVisible();
}

void ReportDialog::SetLocked(bool locked) {
    rtbReport.SetLocked(locked);
    notify("Locked");
}

void ReportDialog::SetReportNameListVisible(bool visible) {
    reportNameListVisible_ = visible;
    childRef("cboSelectReport").visible = visible;
    childRef("lblSelectReport").visible = visible;
    notify("ReportNameListVisible");
    UpdateReportCtrlsVisible();
}

// Combo, label and option frame change together, so no label or frame is left standing without its
// list.
void ReportDialog::SetSortDataByVisible(bool visible) {
    sortDataByVisible_ = visible;
    childRef("cboSortDataBy").visible = visible;
    childRef("lblSortDataBy").visible = visible;
    childRef("fraSortOptions").visible = visible;
    notify("SortDataByVisible");
    UpdateReportCtrlsVisible();
}

}  // namespace reports
