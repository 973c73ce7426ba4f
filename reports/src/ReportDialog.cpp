// The report control: its children, its error path and the loading and saving of
// its properties.
#include "reports/ReportDialog.h"

#include "platform/ui_service.h"
#include "report_dialog_guard.h"

namespace reports {

using common::ReportDataCollection;
using common::ReportValue;

namespace {

// One function-local instance is shared by each dialog built without print dialogs of its own. It
// lives until the program ends, so the pointer kept in dialogs_ stays valid for any dialog's life.
PrintDialogsAlwaysCancelled& cancelledDialogs() {
    static PrintDialogsAlwaysCancelled none;
    return none;
}

}  // namespace

// dialogs_ is never null after this, so its users need no check. printer_ may stay null here,
// because CEnhancedRtb puts its own substitute in place of a null printer.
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
    // The click handlers capture this, so they hold only while the control stays at the address it
    // was built at.
    cboSelectReport.SetSorted(true);
    cboSelectReport.click = [this] { cboSelectReport_Click(); };
    cboSortDataBy.click = [this] { cboSortDataBy_Click(); };
    // The work box the field engine repeats lines in; it is never shown.
    m_rtbExpand = std::make_unique<RichTextBox>();
    // The work box must be the last child at this point, because the next line hides whatever
    // back() returns.
    children_.push_back(make("rtbExpand", K::RichTextBox, 0, 0, 0, 0, plain));
    children_.back().visible = false;
    // The engine gets no box yet. UserControl_InitProperties attaches rtbReport through Init, and
    // only outside design mode.
    m_EnhancedRtb = std::make_unique<CEnhancedRtb>(printer_);
}

ReportDialog::~ReportDialog() = default;

// A linear search by exact, case-sensitive name. An unknown name raises run-time error 9 instead
// of giving an empty child, so callers may use the reference without a check.
const ReportChild& ReportDialog::child(const std::string& name) const {
    for (const auto& c : children_)
        if (c.name == name) return c;
    common::RaiseRunTime(9, "ReportDialog");
}

// Dropping const is allowed because this object itself is not const here; the lookup and its error
// 9 stay in one place.
ReportChild& ReportDialog::childRef(const std::string& name) {
    return const_cast<ReportChild&>(child(name));
}

// While the bag is being read, each setter would otherwise announce a change that is only a load.
// A caller that needs the event even then passes alsoWhileLoading.
void ReportDialog::notify(const std::string& property, bool alsoWhileLoading) {
    if (!m_bReadingProperties || alsoWhileLoading) PropertyChanged.Raise(property);
}

// ---- error path ----

void ReportDialog::RaiseReportException(std::int32_t number, const std::string& member,
                                        const std::string& description) {
    // The member name brings its own separator: "_InitProperties" gives the source
    // "ReportDialog_InitProperties".
    const std::string source = "ReportDialog" + member;
    // In design mode the failure goes up as an exception. At run time this method returns normally
    // after reporting, so a caller that must stop has to return by itself, as
    // UserControl_InitProperties does.
    if (designMode_) throw common::Failure(number, source, description);
    try {
        // The number is widened to 64 bits before the subtraction, which could overflow 32 bits.
        // Offsets 1 to 65534 count as object errors: kObjectErrorBase + 5 reads "Object Error 5".
        // Any other number is shown unchanged as a "VB Error".
        const std::int64_t objectNumber = static_cast<std::int64_t>(number) - kObjectErrorBase;
        std::string kind = objectNumber > 0 && objectNumber < 65535
                               ? "Object Error " + std::to_string(objectNumber)
                               : "VB Error " + std::to_string(number);
        // The message comes before the event, and both share one try block, so a message box that
        // throws also keeps the event from being raised.
        if (verboseErrors_)
            platform::Ui().MsgBox(kind + " in " + source + ": " + description, platform::mb::Exclamation);
        Exception.Raise(number, source, description);
    } catch (...) {
        // Failures inside the error path are ignored.
    }
}

// ---- properties and their persistence ----

void ReportDialog::UserControl_InitProperties() {
    // Verbose errors go on first, so that a failed initialization reported just below can already
    // show its message.
    SetVerboseErrors(true);
    // After a failed initialization none of the defaults below are set. UserControl_ReadProperties
    // does not look at this outcome, so at run time it still goes on to apply the bag.
    if (m_bInitFailed) {
        RaiseReportException(kInitFailed, "_InitProperties", "Component initialization failed.");
        return;
    }
    // Margins are in twips, 1440 to the inch: one inch at the sides and half an inch at top and
    // bottom.
    SetLeftMargin(1440);
    SetRightMargin(1440);
    SetTopMargin(720);
    SetBottomMargin(720);
    SetOrientation(1);
    // Init takes left, right, top, bottom, and repeats the margins and orientation set above.
    // Change them together, since Init overwrites what the engine held before.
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

// Defaults go in first and the bag is laid over them. A missing key gives the default named in the
// call, while a value of the wrong type gives no value and skips the setter: a "LeftMargin" stored
// as a string leaves the 1440 from UserControl_InitProperties.
void ReportDialog::UserControl_ReadProperties(const ReportPropertyBag& bag) {
    // The guard lowers the flag on every way out, also when a setter throws; otherwise notify
    // would stay silent for good.
    struct Loading {
        bool& flag;
        ~Loading() { flag = false; }
    } loading{m_bReadingProperties};
    // Raised before the defaults are set, so that their change events are held back as well.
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
    // Fonts have no default here: a missing key leaves the font the control already has.
    auto font = [&](const char* key) -> std::optional<ReportFont> {
        auto it = bag.find(key);
        if (it == bag.end()) return std::nullopt;
        const auto* v = std::get_if<ReportFont>(&it->second);
        return v ? std::optional<ReportFont>(*v) : std::nullopt;
    };
    // The bag holds colours as signed 32-bit numbers with the same bits, so 0x8000000F is stored
    // as -2147483633 and cast back here.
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
    // A missing colour key does not keep the ambient colour that UserControl_InitProperties set;
    // the default given here replaces it. Only a value of the wrong type leaves the ambient one.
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

    // The list is filled before its selected template is loaded, and both come after the template
    // path, default and extension are set. The ready flag stays down in between, which marks the
    // combo as still being filled. m_bReadingProperties is still up here too.
    m_bTemplateListReady = false;
    LoadSelectReportCombo();
    LoadSelectedTemplate();
    m_bTemplateListReady = true;
}

// The defaults here must equal those in UserControl_ReadProperties, because an omitted key is read
// back as the default there. A left margin of 1440 is left out and returns as 1440; 720 is
// written. Changing a default in one method alone would alter saved controls.
void ReportDialog::UserControl_WriteProperties(ReportPropertyBag& bag) {
    // A value equal to its default may be left out, as the host's bag does.
    auto put = [&](const char* key, ReportPropertyValue value, std::optional<ReportPropertyValue> def) {
        // Erasing matters when the bag already holds the key: an old 720 would otherwise survive
        // after the margin went back to 1440.
        if (def && *def == value)
            bag.erase(key);
        else
            bag[key] = std::move(value);
    };
    // Colours must go in as std::int32_t, because the reader accepts no other type for them and
    // would pass over the value.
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
    // Without a default to compare with, both fonts are written each time.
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

}  // namespace reports
