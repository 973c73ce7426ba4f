// The report control's commands: print, printer set-up, save to file, its public
// print and save methods, its end, and the mouse events it hands to its host.
#include "reports/ReportDialog.h"

#include "common/report_utilities.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "report_dialog_guard.h"
#include "reports/rtf.h"

#include <filesystem>

namespace reports {

// ---- commands ----

void ReportDialog::PrintReport() {
    guarded(".PrintReport", [&] {
        // Raised inside the guard, so a missing print helper is reported as error 91 under this
        // member instead of being dereferenced.
        if (!m_EnhancedRtb) common::RaiseRunTime(91, "");
        m_EnhancedRtb->PrintDocument();
    });
}

// Format 0 writes the box as RTF and 1 as plain text; other values write nothing and give the
// invalid-property error. The outcome is gathered in one status, and a failed text write counts as
// error 75.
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
        // The helper lets go of the text box before it is itself released.
        if (m_EnhancedRtb) m_EnhancedRtb->SetRichTextBox(nullptr);
        m_EnhancedRtb.reset();
    });
    // Done outside the guarded body, so the child's entry does not depend on the releases above
    // having succeeded.
    std::erase_if(children_, [](const ReportChild& c) { return c.name == "rtbExpand"; });
}

std::string ReportDialog::PrintName() const {
    // Two templates of one report print two reports: each is proposed apart. The
    // default template's printout keeps the plain name.
    if (selectedTemplate_.empty() || selectedTemplate_ == templateDefault_) return printName_;
    // With the print name "Run 1" and the chosen template "Short" this proposes "Run 1 (Short)".
    return printName_ + " (" + selectedTemplate_ + ")";
}

void ReportDialog::PrinterSetupClick() {
    if (!m_EnhancedRtb) return;
    std::optional<std::int32_t> chosen = dialogs_->ShowPrintSetup(Orientation());
    // No value means the user cancelled: orientation and metrics stay as they were.
    if (!chosen) return;
    common::Silently([&] {
        SetOrientation(*chosen);
        m_EnhancedRtb->UpdatePrinterMetrics();
    });
}

void ReportDialog::PrintClick() {
    if (!m_EnhancedRtb) return;
    std::optional<std::int32_t> chosen = dialogs_->ShowPrint(PrintName(), Orientation());
    if (!chosen) return;
    common::Silently([&] {
        // The orientation is set first, then the metrics are updated, and only then does
        // PrintReport run, so the job starts with the choice just made.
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
    // When the folder could not be created the failure has already been reported, and the file
    // dialog is not opened.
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
    // A bare name such as "run.rtf" is placed in the save folder. With no save folder set it stays
    // relative to the current directory.
    if (std::filesystem::path(path).is_relative() && !savePath_.empty())
        path = platform::paths::Join(savePath_, path);
    guarded("(SaveToFileClick)", [&] {
        std::int32_t status = SaveRtfFile(path, rtbReport.Document());
        if (status != 0) common::RaiseRunTime(status, "");
    });
}

void ReportDialog::UserControl_MouseEvent(int kind, std::int16_t button, std::int16_t shift, float x,
                                          float y) {
    // Kind 0 is down, 1 is move and anything else is up; the choice of event below follows the
    // same order and must be kept in step.
    const char* member = kind == 0 ? "_MouseDown" : kind == 1 ? "_MouseMove" : "_MouseUp";
    guarded(member, [&] {
        // Converts twips to the host's units: at 15 twips per unit, x = 300 becomes 20.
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
        // The box reports positions from its own corner, so its offset is added first: x = 150 in
        // a box at left 1500 gives 1650, or 110 units at 15 twips each.
        float hx = (x + static_cast<float>(box.left)) / hostTwipsPerUnit_;
        float hy = (y + static_cast<float>(box.top)) / hostTwipsPerUnit_;
        (kind == 0 ? MouseDown : kind == 1 ? MouseMove : MouseUp).Raise(button, shift, hx, hy);
    });
}

}  // namespace reports
