// The report control without a display: its properties, the template and sort
// lists, loading a template and merging the report data into it, the print,
// printer set-up and save commands, and its error path. The Qt view shows rtbReport
// and the child models and forwards the user's actions to the handlers here.
#pragma once

#include "common/report_data.h"
#include "platform/event.h"
#include "platform/list_model.h"
#include "reports/enhanced_rtb.h"
#include "reports/rich_doc.h"

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace reports {

struct ReportFont {
    std::string name = "MS Sans Serif";
    double size = 8.25;
    bool bold = false;
    bool italic = false;
    bool operator==(const ReportFont&) const = default;
};

// A child control of the report control, as the property setters reach it.
struct ReportChild {
    enum class Kind { Label, Frame, ComboBox, OptionButton, PictureBox, RichTextBox };
    std::string name;
    Kind kind = Kind::Label;
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    bool enabled = true;
    std::uint32_t backColor = 0x8000000F;
    std::uint32_t foreColor = 0x80000012;
    ReportFont font;
};

// The print dialogs (the common dialog's Print and Print Setup); an answer of
// nothing is a cancel. The answer is the orientation chosen. Where the printout goes
// to a file, Print proposes `fileName` (without folder and extension).
class ReportPrintDialogs {
public:
    virtual ~ReportPrintDialogs() = default;
    virtual std::optional<std::int32_t> ShowPrintSetup(std::int32_t orientation) = 0;
    // The dialog opens on the report's page orientation (1 portrait, 2 landscape).
    virtual std::optional<std::int32_t> ShowPrint(const std::string& fileName, std::int32_t orientation) = 0;
};

// Where no dialog can be shown, every print dialog is cancelled.
class PrintDialogsAlwaysCancelled final : public ReportPrintDialogs {
public:
    std::optional<std::int32_t> ShowPrintSetup(std::int32_t) override { return std::nullopt; }
    std::optional<std::int32_t> ShowPrint(const std::string&, std::int32_t) override { return std::nullopt; }
};

// The host's property bag: saved values by property name.
using ReportPropertyValue = std::variant<std::int32_t, bool, std::string, ReportFont>;
using ReportPropertyBag = std::map<std::string, ReportPropertyValue>;

class ReportDialog {
public:
    static constexpr std::int32_t kObjectErrorBase = static_cast<std::int32_t>(0x80040000u);
    static constexpr std::int32_t kInitFailed = kObjectErrorBase + 513;
    static constexpr std::int32_t kLoadReportRefused = kObjectErrorBase + 514;
    static constexpr std::int32_t kInvalidPropertyValue = 380;
    static constexpr std::int32_t kReadOnlyProperty = 383;
    static constexpr std::int32_t kSettingNotPermitted = 387;
    static constexpr std::int32_t kTypeMismatch = 13;
    static constexpr std::int32_t kPanelWidth = 2655;
    static constexpr std::int32_t kPanelHeight = 6135;

    // Neither is owned; nullptr stands for no printer and dialogs that cancel.
    explicit ReportDialog(ReportPrinter* printer = nullptr, ReportPrintDialogs* dialogs = nullptr);
    ~ReportDialog();
    ReportDialog(const ReportDialog&) = delete;
    ReportDialog& operator=(const ReportDialog&) = delete;

    // ---- host ----
    void SetDesignMode(bool design) { designMode_ = design; }
    bool DesignMode() const { return designMode_; }
    void SetAmbientColors(std::uint32_t back, std::uint32_t fore) {
        ambientBack_ = back;
        ambientFore_ = fore;
    }
    // Twips per unit of the host container, for the mouse events.
    void SetHostTwipsPerUnit(float twips) { hostTwipsPerUnit_ = twips; }
    // Creation failed (the internal objects could not be made).
    void SetInitFailedForTesting() { m_bInitFailed = true; }

    void UserControl_InitProperties();
    void UserControl_ReadProperties(const ReportPropertyBag& bag);
    void UserControl_WriteProperties(ReportPropertyBag& bag);
    // Lays the children out for the control's size (twips).
    void UserControl_Resize(std::int32_t width, std::int32_t height);

    // ---- read-only properties ----
    std::string DataExtension() const { return common::ReportDataCollection::kDataExtension; }
    std::string FormatExtension() const { return common::ReportDataCollection::kFormatExtension; }
    std::string FileName() const { return fileName_; }
    std::string SelectedTemplate() const { return selectedTemplate_; }
    std::string SelectedColumn() const { return selectedColumn_; }
    std::string SortDataArrayTag() const { return "Data"; }
    std::string SortDataHeadingTag() const { return "Heading"; }
    std::string SortDataNamesTag() const { return "SortBy"; }
    std::int32_t TwipsPerInch() const { return 1440; }

    // ---- properties ----
    std::shared_ptr<const common::ReportDataCollection> DataCollection() const { return data_; }
    void SetDataCollection(std::shared_ptr<const common::ReportDataCollection> data);
    // The untyped setter of the host: a collection, nullptr, or anything else (13).
    void SetDataCollectionValue(const std::any& value);
    bool EnableSortData() const { return enableSortData_; }
    void SetEnableSortData(bool enable);
    std::uint32_t BackColor() const { return backColor_; }
    void SetBackColor(std::uint32_t color);
    std::int32_t BackStyle() const { return backStyle_; }
    void SetBackStyle(std::int32_t style);
    std::int32_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(std::int32_t style);
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    ReportFont CaptionFont() const { return child("lblCaption").font; }
    void SetCaptionFont(const ReportFont& font);
    std::uint32_t CmdBackColor() const { return child("picPrint").backColor; }
    void SetCmdBackColor(std::uint32_t color);
    ReportFont Font() const { return font_; }
    void SetFont(const ReportFont& font);
    std::uint32_t ForeColor() const { return foreColor_; }
    void SetForeColor(std::uint32_t color);
    std::uint32_t ReportBackColor() const { return reportBackColor_; }
    void SetReportBackColor(std::uint32_t color);
    bool Enabled() const { return true; }
    void SetEnabled(bool enabled);
    bool VerboseErrors() const { return verboseErrors_; }
    void SetVerboseErrors(bool verbose);
    std::string MouseIcon() const { return mouseIcon_; }
    void SetMouseIcon(const std::string& icon);
    std::int32_t MousePointer() const { return mousePointer_; }
    void SetMousePointer(std::int32_t pointer);
    std::int32_t BottomMargin() const;
    void SetBottomMargin(std::int32_t twips);
    std::int32_t LeftMargin() const;
    void SetLeftMargin(std::int32_t twips);
    std::int32_t RightMargin() const;
    void SetRightMargin(std::int32_t twips);
    std::int32_t TopMargin() const;
    void SetTopMargin(std::int32_t twips);
    std::int32_t Orientation() const;
    void SetOrientation(std::int32_t orientation);
    std::int32_t LineWidth() const;
    std::string SaveDefault() const { return saveDefault_; }
    void SetSaveDefault(const std::string& name);
    std::string SavePath() const { return savePath_; }
    void SetSavePath(const std::string& path);
    // The file a printout is proposed as where it goes to a file (paths::PrintoutName):
    // the name set, followed by the selected template in parentheses unless that is
    // the default template.
    std::string PrintName() const;
    void SetPrintName(const std::string& name) { printName_ = name; }
    std::string TemplateDefault() const { return templateDefault_; }
    void SetTemplateDefault(const std::string& name);
    std::string TemplateExtension() const { return templateExtension_; }
    void SetTemplateExtension(const std::string& extension);
    std::string TemplatePath() const { return templatePath_; }
    void SetTemplatePath(const std::string& path);
    bool CmdPrintSetupVisible() const { return cmdPrintSetupVisible_; }
    void SetCmdPrintSetupVisible(bool visible);
    bool CmdPrintVisible() const { return cmdPrintVisible_; }
    void SetCmdPrintVisible(bool visible);
    bool CmdSaveVisible() const { return cmdSaveVisible_; }
    void SetCmdSaveVisible(bool visible);
    bool Locked() const { return rtbReport.Locked(); }
    void SetLocked(bool locked);
    bool ReportNameListVisible() const { return reportNameListVisible_; }
    void SetReportNameListVisible(bool visible);
    bool SortDataByVisible() const { return sortDataByVisible_; }
    void SetSortDataByVisible(bool visible);

    // ---- methods ----
    // True when the template existed and was loaded, false when there is no such
    // file, nothing when the call was refused or failed. "????" keeps a setting.
    std::optional<bool> LoadReport(const std::string& templateName, const std::string& templatePath = "????",
                                   const std::string& templateExtension = "????");
    void PrintReport();
    void Refresh();
    // Saves the report: format 0 rich text, 1 plain text.
    void SaveReport(const std::string& fileName, std::int32_t format);
    void Terminate();

    // ---- the control's own operations ----
    void LoadSelectedTemplate();
    void CreateReport();
    std::optional<bool> UpdateSortedDataArray();
    void EnableSortControls(bool enabled);
    void SetRedraw(bool redraw);
    void LoadSelectReportCombo();
    void SelectDefaultTemplate();
    void LoadSortDataByCombo();
    void UpdateReportCtrlsVisible();
    void RaiseReportException(std::int32_t number, const std::string& member, const std::string& description);

    // ---- handlers ----
    void cboSelectReport_Click();
    void cboSelectReport_Dropdown();
    void cboSortDataBy_Click();
    void optSortOption_Click(std::int16_t index);
    void PrinterSetupClick();
    void PrintClick();
    void SaveToFileClick();
    void UserControl_MouseEvent(int kind, std::int16_t button, std::int16_t shift, float x, float y);
    void rtbReport_MouseEvent(int kind, std::int16_t button, std::int16_t shift, float x, float y);

    // ---- children ----
    RichTextBox rtbReport;
    platform::ListModel cboSelectReport{platform::ListStyle::DropDownList};
    platform::ListModel cboSortDataBy{platform::ListStyle::DropDownList};
    bool optSortOption[2] = {true, false};
    const std::vector<ReportChild>& Children() const { return children_; }
    const ReportChild& child(const std::string& name) const;
    bool CtrlsVisible() const { return m_bCtrlsVisible; }
    std::int16_t SortOrder() const { return m_intSortOrder; }
    const common::ReportValue& SortedData() const { return m_vSortedData; }
    std::int32_t SortedByColumn() const { return m_intSortedByColumn; }
    CEnhancedRtb* EnhancedRtb() const { return m_EnhancedRtb.get(); }
    RichTextBox* ExpandBox() const { return m_rtbExpand.get(); }
    int Refreshes() const { return refreshes_; }

    // ---- events ----
    platform::Event<std::int32_t, const std::string&, const std::string&> Exception;
    platform::Event<std::int16_t, std::int16_t, float, float> MouseDown, MouseMove, MouseUp;
    platform::Event<const std::string&, std::int32_t> SelectedColumnChanged;
    platform::Event<const std::string&, const std::string&, const std::string&> SelectedTemplateChanged;
    // The control repainted: the report box may hold a new document.
    platform::Event<> Refreshed;
    // The host's change notification, with the property's name.
    platform::Event<const std::string&> PropertyChanged;

private:
    ReportChild& childRef(const std::string& name);
    const ReportChild& lblCaption() const { return child("lblCaption"); }
    void notify(const std::string& property, bool alsoWhileLoading = false);
    // Runs body; a failure goes to the error path under `member`. False on failure.
    template <class Body>
    bool guarded(const std::string& member, Body&& body);
    std::string templateFilePath(const std::string& name) const;
    bool loadTemplateFile(const std::string& path);
    void refillTemplates();
    void setMargin(const char* member, const char* property, void (CEnhancedRtb::*setter)(std::int32_t),
                   std::int32_t twips);

    ReportPrinter* printer_;
    ReportPrintDialogs* dialogs_;
    std::unique_ptr<CEnhancedRtb> m_EnhancedRtb;
    std::unique_ptr<RichTextBox> m_rtbExpand;
    std::vector<ReportChild> children_;

    bool designMode_ = false;
    std::uint32_t ambientBack_ = 0x8000000F;
    std::uint32_t ambientFore_ = 0x80000012;
    float hostTwipsPerUnit_ = 1.0f;

    std::shared_ptr<const common::ReportDataCollection> data_;
    bool enableSortData_ = false;
    std::uint32_t backColor_ = 0x8000000F;
    std::int32_t backStyle_ = 1;
    std::int32_t borderStyle_ = 0;
    std::string caption_ = "Caption";
    ReportFont font_;
    std::uint32_t foreColor_ = 0x80000012;
    std::uint32_t reportBackColor_ = 0x80000005;
    bool verboseErrors_ = true;
    std::string mouseIcon_;
    std::int32_t mousePointer_ = 0;
    std::string saveDefault_ = "My Report";
    std::string savePath_;
    std::string printName_ = "Report";
    std::string templateDefault_;
    std::string templateExtension_ = "rtf";
    std::string templatePath_;
    bool cmdPrintSetupVisible_ = true;
    bool cmdPrintVisible_ = true;
    bool cmdSaveVisible_ = true;
    bool reportNameListVisible_ = true;
    bool sortDataByVisible_ = true;
    std::string selectedTemplate_;
    std::string selectedColumn_;
    std::string fileName_;

    bool m_bReadingProperties = false;
    bool m_bTemplateListReady = false;
    bool m_bInitFailed = false;
    bool m_bCtrlsVisible = false;
    std::int32_t m_lngSortColumnIndex = 0;
    std::int32_t m_lngSortListCount = 0;
    std::int16_t m_intSortOrder = 0;
    std::int16_t m_intSortedByColumn = -1;
    common::ReportValue m_vSortedData;
    std::int32_t width_ = 7200;
    std::int32_t height_ = 6930;
    int refreshes_ = 0;
};

}  // namespace reports
