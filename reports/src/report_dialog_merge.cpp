// Loading a template into the report box and merging the report data into it, with
// the sorted copy of the data table; every merge repaints what the control shows.
#include "reports/ReportDialog.h"

#include "common/report_utilities.h"
#include "common/scope_guard.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "report_dialog_guard.h"
#include "reports/report_merge.h"
#include "reports/report_tag.h"
#include "reports/rtf.h"

namespace reports {

using common::ReportValue;

void ReportDialog::SetRedraw(bool redraw) {
    guarded(".SetRedraw", [&] {
        // The box's drawing state is changed first, because Refresh raises its event only while
        // drawing is on.
        rtbReport.SetRedraw(redraw);
        if (redraw) Refresh();
    });
}

void ReportDialog::Refresh() {
    // Counts calls, including those made while drawing is off.
    ++refreshes_;
    // What the control shows is repainted from the report box: a merge for a new
    // sort, order or template shows at once. With drawing off nothing is painted.
    if (rtbReport.Redraw()) Refreshed.Raise();
}

// ---- loading and merging ----

std::string ReportDialog::templateFilePath(const std::string& name) const {
    // Template names come from file names, whose case the user's folder may not share.
    return platform::files::ResolveCaseInsensitive(
        platform::paths::Join(templatePath_, name + "." + templateExtension_));
}

bool ReportDialog::loadTemplateFile(const std::string& path) {
    // A missing file is an answer, not a failure: the caller gets false and decides what to show.
    if (!platform::files::Exists(path) || platform::files::IsDirectory(path)) return false;
    // The old report is cleared and repainted while drawing is still on, so it is not left on view
    // during the load.
    rtbReport.SetDocument(RichDoc());
    Refresh();
    SetRedraw(false);
    // Drawing comes back on, on every way out.
    common::ScopeExit drawing([this] { SetRedraw(true); });
    RichDoc doc;
    // Read into a local document first; on failure the box stays empty and fileName_ keeps its old
    // value.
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
    // Three outcomes: no value when the load failed, false when there is no such file, true when
    // the template was loaded.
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

// Loads the current template with the template list disabled, then enables the list again whether
// or not the load worked. The sort controls are not enabled here: CreateReport does that when the
// template allows sorting.
void ReportDialog::LoadSelectedTemplate() {
    childRef("cboSelectReport").enabled = false;
    if (enableSortData_) EnableSortControls(false);
    const std::int32_t pointer = mousePointer_;
    mousePointer_ = 11;
    bool loaded = false;
    bool ok = guarded(".LoadSelectedTemplate",
                      [&] { loaded = loadTemplateFile(templateFilePath(selectedTemplate_)); });
    // Only a missing file gets this text; a load that failed has gone to the error path instead.
    if (ok && !loaded) rtbReport.SetDocument(RichDoc::FromText("NO TEMPLATE FILE SELECTED"));
    mousePointer_ = ok ? pointer : 0;
    childRef("cboSelectReport").enabled = true;
    Refresh();
}

void ReportDialog::CreateReport() {
    // Without data the template stays in the box unmerged.
    if (!data_) return;
    guarded(".CreateReport", [&] {
        CReportTag engine;
        engine.Attach(&rtbReport, m_rtbExpand.get());
        if (enableSortData_) EnableSortControls(false);
        bool hasTable = false;
        // The sorted copy is made only when the data holds the table and the template has a tag
        // for it.
        if (data_->Contains(SortDataArrayTag() + DataExtension()) &&
            engine.FindNextTag(SortDataArrayTag(), -1))
            hasTable = UpdateSortedDataArray().value_or(false);
        // Back to the start after the tag search, so that the merge begins at the top of the
        // document.
        rtbReport.SetSelStart(0);
        MergeReportData(engine, *data_, &m_vSortedData);
        // With a template other than the default one and no table in it, the sort controls stay
        // disabled.
        if (enableSortData_ && (selectedTemplate_ == templateDefault_ || hasTable)) EnableSortControls(true);
    });
}

std::optional<bool> ReportDialog::UpdateSortedDataArray() {
    std::optional<bool> result;
    guarded(".UpdateSortedDataArray", [&] {
        const bool empty = m_vSortedData.Type() == common::VarType::Empty;
        // A new copy is taken when there is none, or when the original order is wanted but the
        // copy is sorted. Going from column 2 back to -1 copies the table and sets the mark to -1,
        // so the sort below is skipped.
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
            // Marks the copy as sorted by this column, so that loading another template with the
            // same sort does not sort again.
            m_intSortedByColumn = static_cast<std::int16_t>(m_lngSortColumnIndex);
        }
        // False when the data had no table to copy.
        result = m_vSortedData.Type() != common::VarType::Empty;
    });
    return result;
}

}  // namespace reports
