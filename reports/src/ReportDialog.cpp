#include "reports/ReportDialog.h"

#include "common/failure.h"
#include "common/report_utilities.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"
#include "reports/report_merge.h"
#include "reports/report_tag.h"
#include "reports/rtf.h"

#include <algorithm>
#include <filesystem>

namespace reports {

using common::ReportDataCollection;
using common::ReportValue;

namespace {

PrintDialogsAlwaysCancelled& cancelledDialogs() {
    static PrintDialogsAlwaysCancelled none;
    return none;
}

bool equalsNoCase(const std::string& a, const std::string& b) {
    return common::FoldCase(a) == common::FoldCase(b);
}

// Switches drawing off and back on, on every way out.
class RedrawOff {
public:
    explicit RedrawOff(ReportDialog& dialog) : dialog_(dialog) { dialog_.SetRedraw(false); }
    ~RedrawOff() { dialog_.SetRedraw(true); }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    ReportDialog& dialog_;
};

}  // namespace

template <class Body>
bool ReportDialog::guarded(const std::string& member, Body&& body) {
    common::FailureRecord failure;
    try {
        body();
        return true;
    } catch (const common::Failure& f) {
        failure = {f.number(), f.source(), f.what()};
    } catch (const std::exception& e) {
        failure = common::FailureFrom(e, member);
    }
    RaiseReportException(failure.number, member, failure.description);
    return false;
}

ReportDialog::ReportDialog(ReportPrinter* printer, ReportPrintDialogs* dialogs)
    : printer_(printer), dialogs_(dialogs ? dialogs : &cancelledDialogs()) {
    using K = ReportChild::Kind;
    ReportFont bold12{"MS Sans Serif", 12, true, false};
    ReportFont label{"MS Sans Serif", 9.75, false, false};
    ReportFont list{"MS Sans Serif", 8.25, true, false};
    auto make = [](std::string name, K kind, std::int32_t left, std::int32_t top, std::int32_t width,
                   std::int32_t height, const ReportFont& font) {
        ReportChild c;
        c.name = std::move(name);
        c.kind = kind;
        c.left = left;
        c.top = top;
        c.width = width;
        c.height = height;
        c.font = font;
        return c;
    };
    const ReportFont plain;
    children_ = {
        make("lblCaption", K::Label, 240, 120, 1000, 300, bold12),
        make("fraReportCtrls", K::Frame, 120, 480, kPanelWidth, kPanelHeight, plain),
        make("lblSelectReport", K::Label, 120, 240, 1200, 240, label),
        make("cboSelectReport", K::ComboBox, 120, 600, 2415, 315, list),
        make("lblSortDataBy", K::Label, 120, 1440, 1200, 240, label),
        make("cboSortDataBy", K::ComboBox, 120, 1800, 2415, 315, list),
        make("fraSortOptions", K::Frame, 120, 2400, 2295, 855, plain),
        make("optSortOption0", K::OptionButton, 120, 120, 2175, 255, label),
        make("optSortOption1", K::OptionButton, 120, 480, 2175, 255, label),
        make("picPrintSetup", K::PictureBox, 420, 3825, 1695, 570, plain),
        make("picPrint", K::PictureBox, 405, 4470, 1695, 570, plain),
        make("picSave", K::PictureBox, 420, 5100, 1695, 570, plain),
        make("rtbReport", K::RichTextBox, 3480, 600, 3495, 4575, plain),
    };
    cboSelectReport.SetSorted(true);
    cboSelectReport.click = [this] { cboSelectReport_Click(); };
    cboSortDataBy.click = [this] { cboSortDataBy_Click(); };
    // The work box the field engine repeats lines in; it is never shown.
    m_rtbExpand = std::make_unique<RichTextBox>();
    children_.push_back(make("rtbExpand", K::RichTextBox, 0, 0, 0, 0, plain));
    children_.back().visible = false;
    m_EnhancedRtb = std::make_unique<CEnhancedRtb>(printer_);
}

ReportDialog::~ReportDialog() = default;

const ReportChild& ReportDialog::child(const std::string& name) const {
    for (const auto& c : children_)
        if (c.name == name) return c;
    common::RaiseRunTime(9, "ReportDialog");
}

ReportChild& ReportDialog::childRef(const std::string& name) {
    return const_cast<ReportChild&>(child(name));
}

void ReportDialog::notify(const std::string& property, bool alsoWhileLoading) {
    if (!m_bReadingProperties || alsoWhileLoading) PropertyChanged.Raise(property);
}

// ---- error path ----

void ReportDialog::RaiseReportException(std::int32_t number, const std::string& member,
                                        const std::string& description) {
    const std::string source = "ReportDialog" + member;
    if (designMode_) throw common::Failure(number, source, description);
    try {
        const std::int64_t objectNumber = static_cast<std::int64_t>(number) - kObjectErrorBase;
        std::string kind = objectNumber > 0 && objectNumber < 65535
                               ? "Object Error " + std::to_string(objectNumber)
                               : "VB Error " + std::to_string(number);
        if (verboseErrors_)
            platform::Ui().MsgBox(kind + " in " + source + ": " + description, platform::mb::Exclamation);
        Exception.Raise(number, source, description);
    } catch (...) {
        // Failures inside the error path are ignored.
    }
}

// ---- properties and their persistence ----

void ReportDialog::UserControl_InitProperties() {
    SetVerboseErrors(true);
    if (m_bInitFailed) {
        RaiseReportException(kInitFailed, "_InitProperties", "Component initialization failed.");
        return;
    }
    SetLeftMargin(1440);
    SetRightMargin(1440);
    SetTopMargin(720);
    SetBottomMargin(720);
    SetOrientation(1);
    if (!designMode_ && m_EnhancedRtb) m_EnhancedRtb->Init(&rtbReport, true, 1, 1440, 1440, 720, 720);
    SetSavePath("");
    SetSaveDefault("My Report");
    SetReportNameListVisible(true);
    SetSortDataByVisible(true);
    SetCmdPrintSetupVisible(true);
    SetCmdPrintVisible(true);
    SetCmdSaveVisible(true);
    SetEnabled(true);
    enableSortData_ = false;
    templatePath_.clear();
    templateDefault_.clear();
    templateExtension_ = "rtf";
    m_intSortOrder = 0;
    m_vSortedData = ReportValue();
    optSortOption[0] = true;
    optSortOption[1] = false;
    SetBackColor(ambientBack_);
    SetForeColor(ambientFore_);
    SetCmdBackColor(ambientBack_);
    SetReportBackColor(0x80000005);
}

void ReportDialog::UserControl_ReadProperties(const ReportPropertyBag& bag) {
    struct Loading {
        bool& flag;
        ~Loading() { flag = false; }
    } loading{m_bReadingProperties};
    m_bReadingProperties = true;
    UserControl_InitProperties();

    auto str = [&](const char* key, const std::string& def) {
        auto it = bag.find(key);
        if (it == bag.end()) return std::optional<std::string>(def);
        const auto* v = std::get_if<std::string>(&it->second);
        return v ? std::optional<std::string>(*v) : std::nullopt;
    };
    auto num = [&](const char* key, std::int32_t def) {
        auto it = bag.find(key);
        if (it == bag.end()) return std::optional<std::int32_t>(def);
        const auto* v = std::get_if<std::int32_t>(&it->second);
        return v ? std::optional<std::int32_t>(*v) : std::nullopt;
    };
    auto flag = [&](const char* key, bool def) {
        auto it = bag.find(key);
        if (it == bag.end()) return std::optional<bool>(def);
        const auto* v = std::get_if<bool>(&it->second);
        return v ? std::optional<bool>(*v) : std::nullopt;
    };
    auto font = [&](const char* key) -> std::optional<ReportFont> {
        auto it = bag.find(key);
        if (it == bag.end()) return std::nullopt;
        const auto* v = std::get_if<ReportFont>(&it->second);
        return v ? std::optional<ReportFont>(*v) : std::nullopt;
    };
    auto colour = [&](const char* key, std::uint32_t def) {
        auto v = num(key, static_cast<std::int32_t>(def));
        return v ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*v)) : std::nullopt;
    };

    if (auto v = str("Caption", "")) SetCaption(*v);
    if (auto v = num("LeftMargin", 1440)) SetLeftMargin(*v);
    if (auto v = num("RightMargin", 1440)) SetRightMargin(*v);
    if (auto v = num("TopMargin", 720)) SetTopMargin(*v);
    if (auto v = num("BottomMargin", 720)) SetBottomMargin(*v);
    if (auto v = num("Orientation", 1)) SetOrientation(*v);
    if (auto v = str("SavePath", "")) SetSavePath(*v);
    if (auto v = str("SaveDefault", "My Report")) SetSaveDefault(*v);
    if (auto v = colour("BackColor", 0x8000000F)) SetBackColor(*v);
    if (auto v = colour("ForeColor", 0x80000012)) SetForeColor(*v);
    if (auto v = colour("CmdBackColor", 0x8000000F)) SetCmdBackColor(*v);
    if (auto v = colour("ReportBackColor", 0x80000005)) SetReportBackColor(*v);
    if (auto v = flag("Enabled", true)) SetEnabled(*v);
    if (auto v = flag("VerboseErrors", true)) SetVerboseErrors(*v);
    if (auto v = font("Font")) SetFont(*v);
    if (auto v = font("CaptionFont")) SetCaptionFont(*v);
    if (auto v = num("BackStyle", 1)) SetBackStyle(*v);
    if (auto v = num("BorderStyle", 0)) SetBorderStyle(*v);
    if (auto v = num("MousePointer", 0)) SetMousePointer(*v);
    if (auto v = str("MouseIcon", "")) SetMouseIcon(*v);
    if (auto v = flag("ReportNameListVisible", true)) SetReportNameListVisible(*v);
    if (auto v = flag("SortDataByVisible", true)) SetSortDataByVisible(*v);
    if (auto v = flag("CmdPrintSetupVisible", true)) SetCmdPrintSetupVisible(*v);
    if (auto v = flag("CmdPrintVisible", true)) SetCmdPrintVisible(*v);
    if (auto v = flag("CmdSaveVisible", true)) SetCmdSaveVisible(*v);
    if (auto v = flag("EnableSortData", false)) SetEnableSortData(*v);
    if (auto v = str("TemplatePath", "")) SetTemplatePath(*v);
    if (auto v = str("TemplateDefault", "")) SetTemplateDefault(*v);
    if (auto v = str("TemplateExtension", "rtf")) SetTemplateExtension(*v);
    if (auto v = flag("Locked", false)) SetLocked(*v);

    m_bTemplateListReady = false;
    LoadSelectReportCombo();
    LoadSelectedTemplate();
    m_bTemplateListReady = true;
}

void ReportDialog::UserControl_WriteProperties(ReportPropertyBag& bag) {
    // A value equal to its default may be left out, as the host's bag does.
    auto put = [&](const char* key, ReportPropertyValue value, std::optional<ReportPropertyValue> def) {
        if (def && *def == value)
            bag.erase(key);
        else
            bag[key] = std::move(value);
    };
    auto colour = [](std::uint32_t c) { return ReportPropertyValue(static_cast<std::int32_t>(c)); };
    put("Caption", Caption(), std::string());
    put("LeftMargin", LeftMargin(), 1440);
    put("RightMargin", RightMargin(), 1440);
    put("TopMargin", TopMargin(), 720);
    put("BottomMargin", BottomMargin(), 720);
    put("Orientation", Orientation(), 1);
    put("SavePath", SavePath(), std::string());
    put("SaveDefault", SaveDefault(), std::string("My Report"));
    put("BackColor", colour(BackColor()), colour(0x8000000F));
    put("ForeColor", colour(ForeColor()), colour(0x80000012));
    put("CmdBackColor", colour(CmdBackColor()), colour(0x8000000F));
    put("ReportBackColor", colour(ReportBackColor()), colour(0x80000005));
    put("Enabled", Enabled(), true);
    put("VerboseErrors", VerboseErrors(), true);
    put("Font", Font(), std::nullopt);
    put("CaptionFont", CaptionFont(), std::nullopt);
    put("BackStyle", BackStyle(), 1);
    put("BorderStyle", BorderStyle(), 0);
    put("MousePointer", MousePointer(), 0);
    put("MouseIcon", MouseIcon(), std::string());
    put("ReportNameListVisible", ReportNameListVisible(), true);
    put("SortDataByVisible", SortDataByVisible(), true);
    put("CmdPrintSetupVisible", CmdPrintSetupVisible(), true);
    put("CmdPrintVisible", CmdPrintVisible(), true);
    put("CmdSaveVisible", CmdSaveVisible(), true);
    put("EnableSortData", EnableSortData(), false);
    put("TemplatePath", TemplatePath(), std::string());
    put("TemplateDefault", TemplateDefault(), std::string());
    put("TemplateExtension", TemplateExtension(), std::string("rtf"));
    put("Locked", Locked(), false);
}

void ReportDialog::SetDataCollection(std::shared_ptr<const ReportDataCollection> data) {
    SetDataCollectionValue(data);
}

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
        data_ = std::move(data);
        if (enableSortData_) LoadSortDataByCombo();
        m_vSortedData = ReportValue();
        LoadSelectedTemplate();
    });
}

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
    for (auto& c : children_)
        if (c.name != "rtbReport") c.backColor = color;
    notify("BackColor");
}

void ReportDialog::SetBackStyle(std::int32_t style) {
    guarded("(Let BackStyle)", [&] {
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
    UserControl_Resize(width_, height_);
}

void ReportDialog::SetCaptionFont(const ReportFont& font) {
    childRef("lblCaption").font = font;
    notify("CaptionFont", true);
    UserControl_Resize(width_, height_);
}

void ReportDialog::SetCmdBackColor(std::uint32_t color) {
    // The command pictures take the control's BackColor; this only notifies.
    notify("CmdBackColor", true);
}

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
        if ((pointer < 0 || pointer > 15) && pointer != 99) common::RaiseRunTime(kInvalidPropertyValue, "");
        mousePointer_ = pointer;
        notify("MousePointer");
    });
}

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

void ReportDialog::SetSortDataByVisible(bool visible) {
    sortDataByVisible_ = visible;
    childRef("cboSortDataBy").visible = visible;
    childRef("lblSortDataBy").visible = visible;
    childRef("fraSortOptions").visible = visible;
    notify("SortDataByVisible");
    UpdateReportCtrlsVisible();
}

// ---- layout ----

void ReportDialog::UserControl_Resize(std::int32_t width, std::int32_t height) {
    width_ = width;
    height_ = height;
    ReportChild& caption = childRef("lblCaption");
    caption.left = 0;
    caption.top = 0;
    caption.height = caption_.empty() ? 0 : static_cast<std::int32_t>(caption.font.size * 20 * 1.25);
    const std::int32_t t = caption.height;
    ReportChild& panel = childRef("fraReportCtrls");
    panel.left = 0;
    panel.top = t;
    std::int32_t w = width >= panel.width ? width - panel.width : 0;
    std::int32_t h = t + panel.height <= height ? height - t : t + panel.height;
    w = std::min<std::int32_t>(w, 32767);
    h = std::min<std::int32_t>(h, 32767);
    ReportChild& box = childRef("rtbReport");
    ReportChild& expand = childRef("rtbExpand");
    box.top = expand.top = t;
    box.height = h;
    if (m_bCtrlsVisible) {
        box.left = expand.left = panel.width;
        box.width = w;
    } else {
        box.left = expand.left = 0;
        box.width = std::min<std::int32_t>(width, 32767);
    }
}

void ReportDialog::UpdateReportCtrlsVisible() {
    bool shown = cmdPrintSetupVisible_ || cmdPrintVisible_ || cmdSaveVisible_ || sortDataByVisible_ ||
                 reportNameListVisible_;
    if (shown == m_bCtrlsVisible) return;
    m_bCtrlsVisible = shown;
    childRef("fraReportCtrls").visible = shown;
    UserControl_Resize(width_, height_);
}

// ---- template and sort lists ----

void ReportDialog::LoadSelectReportCombo() {
    guarded(".LoadSelectReportCombo", [&] {
        cboSelectReport.Clear();
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::path folder = fs::absolute(templatePath_.empty() ? fs::path(".") : fs::path(templatePath_), ec);
        if (!ec && fs::is_directory(folder, ec)) {
            for (const auto& entry : fs::directory_iterator(folder, ec)) {
                if (!entry.is_regular_file(ec)) continue;
                std::string name = entry.path().filename().string();
                std::size_t dot = name.rfind('.');
                if (dot == std::string::npos || !equalsNoCase(name.substr(dot + 1), templateExtension_))
                    continue;
                cboSelectReport.AddItem(name.substr(0, dot));
            }
        }
        SelectDefaultTemplate();
    });
}

void ReportDialog::SelectDefaultTemplate() {
    selectedTemplate_.clear();
    if (cboSelectReport.ListCount() == 0) return;
    cboSelectReport.SetListIndex(0);
    int at = cboSelectReport.Find(templateDefault_);
    if (at >= 0) cboSelectReport.SetListIndex(at);
    selectedTemplate_ = cboSelectReport.Text();
}

void ReportDialog::cboSelectReport_Click() {
    if (!m_bTemplateListReady) return;
    guarded("(cboSelectReport_Click)", [&] {
        selectedTemplate_ = cboSelectReport.Text();
        SelectedTemplateChanged.Raise(selectedTemplate_, templatePath_, templateExtension_);
        LoadSelectedTemplate();
    });
}

void ReportDialog::cboSelectReport_Dropdown() {
    guarded("(cboSelectReport_Dropdown)", [&] {
        const std::string remembered = selectedTemplate_;
        m_bTemplateListReady = false;
        LoadSelectReportCombo();
        int at = cboSelectReport.Find(remembered);
        if (at >= 0) cboSelectReport.SetListIndex(at);
        selectedTemplate_ = cboSelectReport.Text();
        if (selectedTemplate_ != remembered) LoadSelectedTemplate();
        m_bTemplateListReady = true;
    });
    m_bTemplateListReady = true;
}

void ReportDialog::LoadSortDataByCombo() {
    guarded(".LoadSortDataByCombo", [&] {
        cboSortDataBy.Clear();
        cboSortDataBy.AddItem("Original Order");
        cboSortDataBy.SetItemData(0, -1);
        if (enableSortData_ && data_) {
            const ReportValue* names = data_->Find(SortDataNamesTag() + DataExtension());
            if (names && names->IsArray() && names->Dimensions() == 1) {
                for (std::int32_t i = 0; i <= names->Upper()[0]; ++i) {
                    const ReportValue& v = names->At(i);
                    cboSortDataBy.AddItem(v.Type() == common::VarType::String
                                              ? v.TextValue()
                                              : platform::vb::ToText(v.Number()));
                    cboSortDataBy.SetItemData(cboSortDataBy.NewIndex(), i);
                }
            }
        }
        cboSortDataBy.SetListIndex(0);
        selectedColumn_ = cboSortDataBy.Text();
        m_lngSortColumnIndex = cboSortDataBy.ItemData(0);
        SelectedColumnChanged.Raise(selectedColumn_, m_lngSortColumnIndex);
        m_lngSortListCount = cboSortDataBy.ListCount();
    });
}

void ReportDialog::cboSortDataBy_Click() {
    guarded("(cboSortDataBy_Click)", [&] {
        const std::int32_t old = m_lngSortColumnIndex;
        int at = cboSortDataBy.ListIndex();
        if (at < 0) return;
        selectedColumn_ = cboSortDataBy.Text();
        m_lngSortColumnIndex = cboSortDataBy.ItemData(at);
        if (m_lngSortColumnIndex == old) return;
        SelectedColumnChanged.Raise(selectedColumn_, m_lngSortColumnIndex);
        if (enableSortData_) LoadSelectedTemplate();
    });
}

void ReportDialog::optSortOption_Click(std::int16_t index) {
    guarded("(optSortOption_Click)", [&] {
        if (index < 0 || index > 1) common::RaiseRunTime(kInvalidPropertyValue, "");
        optSortOption[index] = true;
        optSortOption[1 - index] = false;
        if (index == m_intSortOrder) return;
        m_intSortOrder = index;
        if (m_lngSortColumnIndex == -1) return;
        m_vSortedData = ReportValue();
        LoadSelectedTemplate();
    });
}

void ReportDialog::EnableSortControls(bool enabled) {
    childRef("cboSortDataBy").enabled = enabled;
    childRef("fraSortOptions").enabled = enabled;
    childRef("optSortOption0").enabled = enabled;
    childRef("optSortOption1").enabled = enabled;
}

void ReportDialog::SetRedraw(bool redraw) {
    guarded(".SetRedraw", [&] {
        rtbReport.SetRedraw(redraw);
        if (redraw) Refresh();
    });
}

void ReportDialog::Refresh() {
    ++refreshes_;
}

// ---- loading and merging ----

std::string ReportDialog::templateFilePath(const std::string& name) const {
    // Template names come from file names, whose case the user's folder may not share.
    return platform::files::ResolveCaseInsensitive(
        platform::paths::Join(templatePath_, name + "." + templateExtension_));
}

bool ReportDialog::loadTemplateFile(const std::string& path) {
    if (!platform::files::Exists(path) || platform::files::IsDirectory(path)) return false;
    rtbReport.SetDocument(RichDoc());
    Refresh();
    RedrawOff drawing(*this);
    RichDoc doc;
    std::int32_t status = LoadRtfFile(path, doc);
    if (status != 0) {
        common::RaiseRunTime(status, "");
    }
    rtbReport.SetDocument(std::move(doc));
    fileName_ = path;
    CreateReport();
    return true;
}

std::optional<bool> ReportDialog::LoadReport(const std::string& templateName, const std::string& templatePath,
                                             const std::string& templateExtension) {
    std::optional<bool> result;
    guarded(".LoadReport", [&] {
        if (reportNameListVisible_)
            throw common::Failure(kLoadReportRefused, "",
                                  "LoadReport method not available when ReportNameListVisible is True.");
        selectedTemplate_ = templateName;
        if (templatePath != "????") templatePath_ = templatePath;
        if (templateExtension != "????") templateExtension_ = templateExtension;
        result = loadTemplateFile(templateFilePath(templateName));
    });
    return result;
}

void ReportDialog::LoadSelectedTemplate() {
    childRef("cboSelectReport").enabled = false;
    if (enableSortData_) EnableSortControls(false);
    const std::int32_t pointer = mousePointer_;
    mousePointer_ = 11;
    bool loaded = false;
    bool ok = guarded(".LoadSelectedTemplate",
                      [&] { loaded = loadTemplateFile(templateFilePath(selectedTemplate_)); });
    if (ok && !loaded) rtbReport.SetDocument(RichDoc::FromText("NO TEMPLATE FILE SELECTED"));
    mousePointer_ = ok ? pointer : 0;
    childRef("cboSelectReport").enabled = true;
    Refresh();
}

void ReportDialog::CreateReport() {
    if (!data_) return;
    guarded(".CreateReport", [&] {
        CReportTag engine;
        engine.Attach(&rtbReport, m_rtbExpand.get());
        if (enableSortData_) EnableSortControls(false);
        bool hasTable = false;
        if (data_->Contains(SortDataArrayTag() + DataExtension()) &&
            engine.FindNextTag(SortDataArrayTag(), -1))
            hasTable = UpdateSortedDataArray().value_or(false);
        rtbReport.SetSelStart(0);
        MergeReportData(engine, *data_, &m_vSortedData);
        if (enableSortData_ && (selectedTemplate_ == templateDefault_ || hasTable)) EnableSortControls(true);
    });
}

std::optional<bool> ReportDialog::UpdateSortedDataArray() {
    std::optional<bool> result;
    guarded(".UpdateSortedDataArray", [&] {
        const bool empty = m_vSortedData.Type() == common::VarType::Empty;
        if (empty || (m_lngSortColumnIndex == -1 && m_intSortedByColumn != -1)) {
            if (!data_) return;
            if (const ReportValue* table = data_->Find(SortDataArrayTag() + DataExtension())) {
                m_vSortedData = *table;
                m_intSortedByColumn = -1;
            }
        }
        if (m_vSortedData.Type() != common::VarType::Empty && enableSortData_ &&
            m_intSortedByColumn != m_lngSortColumnIndex && m_lngSortListCount > 0) {
            common::modReportUtilities::SortArrayByColumn(m_vSortedData, m_lngSortColumnIndex,
                                                          m_intSortOrder == 0, true);
            m_intSortedByColumn = static_cast<std::int16_t>(m_lngSortColumnIndex);
        }
        result = m_vSortedData.Type() != common::VarType::Empty;
    });
    return result;
}

// ---- commands ----

void ReportDialog::PrintReport() {
    guarded(".PrintReport", [&] {
        if (!m_EnhancedRtb) common::RaiseRunTime(91, "");
        m_EnhancedRtb->PrintDocument();
    });
}

void ReportDialog::SaveReport(const std::string& fileName, std::int32_t format) {
    guarded(".SaveReport", [&] {
        std::int32_t status = 0;
        if (format == 0)
            status = SaveRtfFile(fileName, rtbReport.Document());
        else if (format == 1)
            status = platform::files::WriteFileAtomic(fileName, rtbReport.Text()) == 0 ? 0 : 75;
        else
            status = kInvalidPropertyValue;
        if (status != 0) common::RaiseRunTime(status, "");
    });
}

void ReportDialog::Terminate() {
    guarded(".Terminate", [&] {
        m_rtbExpand.reset();
        if (m_EnhancedRtb) m_EnhancedRtb->SetRichTextBox(nullptr);
        m_EnhancedRtb.reset();
    });
    std::erase_if(children_, [](const ReportChild& c) { return c.name == "rtbExpand"; });
}

void ReportDialog::PrinterSetupClick() {
    if (!m_EnhancedRtb) return;
    std::optional<std::int32_t> chosen = dialogs_->ShowPrintSetup(Orientation());
    if (!chosen) return;
    common::Silently([&] {
        SetOrientation(*chosen);
        m_EnhancedRtb->UpdatePrinterMetrics();
    });
}

void ReportDialog::PrintClick() {
    if (!m_EnhancedRtb) return;
    std::optional<std::int32_t> chosen = dialogs_->ShowPrint(printName_, Orientation());
    if (!chosen) return;
    common::Silently([&] {
        SetOrientation(*chosen);
        m_EnhancedRtb->UpdatePrinterMetrics();
    });
    PrintReport();
}

void ReportDialog::SaveToFileClick() {
    bool ready = guarded("(SaveToFileClick)", [&] {
        if (!savePath_.empty() && !platform::files::IsDirectory(savePath_))
            common::modReportUtilities::CreateFolderPath(savePath_);
    });
    if (!ready) return;
    platform::FileDialogRequest request;
    request.title = "Select filename for saved report ";
    request.filter = "Rich Text Files|*.rtf";
    request.filterIndex = 1;
    request.defaultExt = "rtf";
    request.fileName = saveDefault_;
    request.initialFolder = savePath_;
    request.overwritePrompt = true;
    std::optional<std::string> chosen = platform::Ui().SaveFileDialog(request);
    if (!chosen) return;
    std::string path = *chosen;
    if (std::filesystem::path(path).is_relative() && !savePath_.empty())
        path = platform::paths::Join(savePath_, path);
    guarded("(SaveToFileClick)", [&] {
        std::int32_t status = SaveRtfFile(path, rtbReport.Document());
        if (status != 0) common::RaiseRunTime(status, "");
    });
}

void ReportDialog::UserControl_MouseEvent(int kind, std::int16_t button, std::int16_t shift, float x,
                                          float y) {
    const char* member = kind == 0 ? "_MouseDown" : kind == 1 ? "_MouseMove" : "_MouseUp";
    guarded(member, [&] {
        float hx = x / hostTwipsPerUnit_;
        float hy = y / hostTwipsPerUnit_;
        (kind == 0 ? MouseDown : kind == 1 ? MouseMove : MouseUp).Raise(button, shift, hx, hy);
    });
}

void ReportDialog::rtbReport_MouseEvent(int kind, std::int16_t button, std::int16_t shift, float x, float y) {
    const char* member = kind == 0   ? "(rtbReport_MouseDown)"
                         : kind == 1 ? "(rtbReport_MouseMove)"
                                     : "(rtbReport_MouseUp)";
    guarded(member, [&] {
        const ReportChild& box = child("rtbReport");
        float hx = (x + static_cast<float>(box.left)) / hostTwipsPerUnit_;
        float hy = (y + static_cast<float>(box.top)) / hostTwipsPerUnit_;
        (kind == 0 ? MouseDown : kind == 1 ? MouseMove : MouseUp).Raise(button, shift, hx, hy);
    });
}

}  // namespace reports
