// The report control's layout, its template list and its sort list with the sort
// order: what the user chooses there loads and merges the report again.
#include "reports/ReportDialog.h"

#include "common/report_utilities.h"
#include "platform/files.h"
#include "platform/vbnum.h"
#include "report_dialog_guard.h"

#include <algorithm>
#include <filesystem>

namespace reports {

using common::ReportValue;

namespace {

// Both sides are folded, so a file ending in "RTF" matches the extension "rtf".
bool templateNameEquals(const std::string& a, const std::string& b) {
    return common::FoldCase(a) == common::FoldCase(b);
}

}  // namespace

// ---- layout ----

void ReportDialog::UserControl_Resize(std::int32_t width, std::int32_t height) {
    // Kept so that UpdateReportCtrlsVisible can lay the control out again at the same size.
    width_ = width;
    height_ = height;
    ReportChild& caption = childRef("lblCaption");
    caption.left = 0;
    caption.top = 0;
    // Points times 20 gives twips, with a quarter added for spacing: a 10-point font gives 250. An
    // empty caption takes no height, and everything below moves up.
    caption.height = caption_.empty() ? 0 : static_cast<std::int32_t>(caption.font.size * 20 * 1.25);
    const std::int32_t t = caption.height;
    ReportChild& panel = childRef("fraReportCtrls");
    panel.left = 0;
    panel.top = t;
    // A control narrower than the panel gives the box width 0, not a negative one.
    std::int32_t w = width >= panel.width ? width - panel.width : 0;
    std::int32_t h = t + panel.height <= height ? height - t : t + panel.height;
    // Both sizes are capped at 32767, the largest signed 16-bit value.
    w = std::min<std::int32_t>(w, 32767);
    h = std::min<std::int32_t>(h, 32767);
    ReportChild& box = childRef("rtbReport");
    ReportChild& expand = childRef("rtbExpand");
    box.top = expand.top = t;
    box.height = h;
    // With the panel hidden, the box starts at the left edge and takes the full width. The expand
    // box gets the same left and top.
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
    // The panel shows while at least one of its parts does. An unchanged result returns early,
    // which spares a layout.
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
        // An empty template path means the current directory. The error code keeps a folder that
        // does not exist from being a failure: the list just stays empty.
        fs::path folder = fs::absolute(
            templatePath_.empty() ? fs::path(".") : fs::path(platform::files::SystemPath(templatePath_)), ec);
        if (!ec && fs::is_directory(folder, ec)) {
            for (const auto& entry : fs::directory_iterator(folder, ec)) {
                if (!entry.is_regular_file(ec)) continue;
                const platform::files::ProgramName shown =
                    platform::files::FromSystemName(entry.path().filename().string());
                // A template the program cannot name could not be opened by its name.
                if (!shown.held) continue;
                const std::string& name = shown.text;
                // The last dot counts: "a.b.rtf" is listed as "a.b". Names without a dot are
                // skipped.
                std::size_t dot = name.rfind('.');
                if (dot == std::string::npos || !templateNameEquals(name.substr(dot + 1), templateExtension_))
                    continue;
                cboSelectReport.AddItem(name.substr(0, dot));
            }
        }
        SelectDefaultTemplate();
    });
}

void ReportDialog::SelectDefaultTemplate() {
    // Cleared first, so an empty list leaves no template selected.
    selectedTemplate_.clear();
    if (cboSelectReport.ListCount() == 0) return;
    // The first entry is the fallback when the default template is not in the list.
    cboSelectReport.SetListIndex(0);
    int at = cboSelectReport.Find(templateDefault_);
    if (at >= 0) cboSelectReport.SetListIndex(at);
    selectedTemplate_ = cboSelectReport.Text();
}

void ReportDialog::cboSelectReport_Click() {
    // Clicks that arrive while the dropdown handler refills the list are ignored; otherwise they
    // would load a template halfway through.
    if (!m_bTemplateListReady) return;
    guarded("(cboSelectReport_Click)", [&] {
        selectedTemplate_ = cboSelectReport.Text();
        SelectedTemplateChanged.Raise(selectedTemplate_, templatePath_, templateExtension_);
        LoadSelectedTemplate();
    });
}

void ReportDialog::cboSelectReport_Dropdown() {
    guarded("(cboSelectReport_Dropdown)", [&] {
        // Refilling the list selects the default template and overwrites the selection, so the
        // user's choice is saved here and looked up again afterwards.
        const std::string remembered = selectedTemplate_;
        m_bTemplateListReady = false;
        LoadSelectReportCombo();
        int at = cboSelectReport.Find(remembered);
        if (at >= 0) cboSelectReport.SetListIndex(at);
        selectedTemplate_ = cboSelectReport.Text();
        // Reloads only when the selection changed, for instance because the remembered template's
        // file is gone.
        if (selectedTemplate_ != remembered) LoadSelectedTemplate();
        m_bTemplateListReady = true;
    });
    // Repeated outside the guard: a failure above skips the first assignment, and the list would
    // then ignore clicks from there on.
    m_bTemplateListReady = true;
}

void ReportDialog::LoadSortDataByCombo() {
    guarded(".LoadSortDataByCombo", [&] {
        cboSortDataBy.Clear();
        cboSortDataBy.AddItem("Original Order");
        // Item data -1 stands for the unsorted table; the merge compares against the same value.
        cboSortDataBy.SetItemData(0, -1);
        if (enableSortData_ && data_) {
            // Only a one-dimensional array of names is accepted; anything else leaves "Original
            // Order" as the single entry.
            const ReportValue* names = data_->Find(SortDataNamesTag() + DataExtension());
            if (names && names->IsArray() && names->Dimensions() == 1) {
                for (std::int32_t i = 0; i <= names->Upper()[0]; ++i) {
                    const ReportValue& v = names->At(i);
                    cboSortDataBy.AddItem(v.Type() == common::VarType::String
                                              ? v.TextValue()
                                              : platform::vb::ToText(v.Number()));
                    // The entry carries its column's index, read through NewIndex so that it
                    // belongs to the item just added. The third name has i = 2 and sorts by column
                    // 2, though it is the fourth item in the list.
                    cboSortDataBy.SetItemData(cboSortDataBy.NewIndex(), i);
                }
            }
        }
        // Filling the list also resets the sort to the original order and announces it.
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
        // Choosing the current column again neither raises the event nor reloads.
        if (m_lngSortColumnIndex == old) return;
        SelectedColumnChanged.Raise(selectedColumn_, m_lngSortColumnIndex);
        if (enableSortData_) LoadSelectedTemplate();
    });
}

void ReportDialog::optSortOption_Click(std::int16_t index) {
    guarded("(optSortOption_Click)", [&] {
        // Checked before use, since the index addresses a pair of options and 1 - index must stay
        // within it.
        if (index < 0 || index > 1) common::RaiseRunTime(kInvalidPropertyValue, "");
        optSortOption[index] = true;
        optSortOption[1 - index] = false;
        if (index == m_intSortOrder) return;
        m_intSortOrder = index;
        // In the original order the direction changes nothing, so it is only remembered for the
        // next sort.
        if (m_lngSortColumnIndex == -1) return;
        // The copy is still marked as sorted by this column, so the merge would not sort it again.
        // Emptying it forces a new copy, which resets the mark and is then sorted in the new
        // direction.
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

}  // namespace reports
