/*
 * Runs the dialog in which a user picks an ini file of persistent well factors and applies them to
 * the loaded data. Opening the form or browsing reads the section named by the data's first key,
 * stores factors, file name, date and validity together, and then refreshes the labels, the plate
 * grid and the Apply button from that state. Apply imports the stored factors into the analyst's
 * record. A small logger at the end writes the record's factors along with the file, section and
 * date the dialog holds.
 */
#include "imaging/frmPersistentWellFactors.h"

#include "analysis/data_analyst.h"
#include "common/failure.h"
#include "common/record_dumps.h"
#include "common/wells.h"
#include "kessrin/api.h"
#include "opticaldata/run_record.h"
#include "platesetup/plate_grid.h"
#include "platesetup/ps_codes.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"
#include "tab_helpers.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace imaging {

using tab::Hourglass;

namespace {

// Status for factors past their age limit. ReadSelectedPWF turns it into success, so old factors
// can still be shown and applied.
constexpr std::int32_t kTooOld = 1326;
constexpr int kWells = 96;
// The library writes at most 14 characters and a terminating zero.
constexpr std::size_t kDateBuffer = 15;
constexpr std::size_t kDateKept = 8;

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal takes its length from the first string
    // alone. The casts matter as well: tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

frmPersistentWellFactors::frmPersistentWellFactors(analysis::DataAnalyst& analyst, AutoSaveStatus& autoSave)
    : analyst_(analyst), autoSave_(autoSave) {
    ShowPWFInfo();
}

// Key 0 goes with the index 0 that cmdPWFApply_Click imports to, so the factors read and the
// factors replaced belong together.
std::string frmPersistentWellFactors::sectionOfLoadedData() {
    std::string key;
    analyst_.GetDyeLayerFilterPairKey(0, key);
    return key;
}

std::int32_t frmPersistentWellFactors::ReadSelectedPWF(std::int16_t count, const std::string& fileName,
                                                       const std::string& section,
                                                       std::array<float, kFactorCount>& factors,
                                                       std::string& date) {
    return common::Trapped("ReadSelectedPWF", [&]() -> std::int32_t {
        // Raises error 9, subscript out of range, before the library could write past the factors.
        if (count < 0 || count > kWells) common::RaiseRunTime(9, "");
        char buffer[kDateBuffer] = {};
        char* text = buffer;
        std::int32_t status = kessrin::Kessrin().TcbReadWellFactorTableSection(
            factors.data(), count, fileName.c_str(), section.c_str(), &text);
        // Logged before the too-old status is turned into 0, so the log still receives the
        // library's own answer.
        common::modTCUtilities::LogRefusedWellFactor("ReadSelectedPWF", status, fileName, section,
                                                     factors.data(), count);
        // strnlen keeps the read inside the buffer, and only the first 8 characters are kept. The
        // date is set on failure too, so callers decide whether to use it.
        date = std::string(buffer, strnlen(buffer, kDateBuffer)).substr(0, kDateKept);
        if (status == kTooOld) status = 0;
        return status;
    });
}

void frmPersistentWellFactors::UpdatePWFParams(bool valid, const std::array<float, kFactorCount>& factors,
                                               const std::string& fileName, const std::string& date) {
    common::TrappedVoid("UpdatePWFParams", [&] {
        // An invalid set is stored as all zeros, which the grid shows as blank cells, so factors
        // of an earlier file do not linger.
        std::array<float, kFactorCount> kept{};
        if (valid) kept = factors;
        factors_ = kept;
        fileName_ = fileName;
        date_ = date;
        valid_ = valid;
    });
}

// Copies the stored state to the controls, so it has to run after UpdatePWFParams.
void frmPersistentWellFactors::ShowPWFInfo() {
    // Either slash ends the folder part: "C:\data\a.ini" is shown as "a.ini", and a name without a
    // folder is shown whole.
    const std::size_t cut = fileName_.find_last_of("\\/");
    lblPWFFileName = cut == std::string::npos ? fileName_ : fileName_.substr(cut + 1);
    lblPWFDateValue = date_;
    UpdatePWFPlateDisplay();
    // Apply is open only for a valid set; otherwise the zeros stored for an invalid one could be
    // imported.
    cmdPWFApplyEnabled = valid_;
}

// Only tells the user. Clearing the stored factors is left to the callers, and the button pressed
// makes no difference.
void frmPersistentWellFactors::ReportPWFReadError(std::int32_t status, const std::string& fileName) {
    std::string text;
    switch (status) {
        case 1249:
        case 1325:
            text = fileName + " does not contain valid well factors for this data file";
            break;
        case 1323:
            text = fileName + " is not a valid PWF ini file";
            break;
        case 1324:
            text = fileName + " does not contain well factors for all the wells";
            break;
        default:
            text = "Error in " + fileName;
            break;
    }
    platform::Ui().MsgBox(text, platform::mb::OKCancel | platform::mb::Critical, platform::kProgramTitle);
}

void frmPersistentWellFactors::InitializePWFPlateGrid() {
    common::TrappedVoid("InitializePWFPlateGrid", [&] {
        platform::FlexGridModel& grid = flxgrdPWF;
        grid.SetColWidth(-1, 450);
        grid.SetRowHeight(-1, 300);
        platesetup::modPSUtils::LoadPlateGridHeaders(grid);
        const auto& wells = analyst_.Record().PSDoc.WellInfos;
        for (std::int16_t row = 1; row <= 8; ++row) {
            for (std::int16_t column = 1; column <= 12; ++column) {
                // Row and column select the cell that the following cell settings act on, so they
                // must come first. Index 0 holds the headers, hence the count from 1.
                grid.SetRow(row);
                grid.SetCol(column);
                grid.SetCellAlignment(platform::flexalign::CenterCenter);
                const std::int16_t index = common::modTCUtilities::WellIndexFromRowCol(row, column);
                const auto well = std::find_if(wells.begin(), wells.end(), [index](const auto& w) {
                    return w.WellIndex == index && w.SampleCount > 0;
                });
                // A well counts as used when it has samples and the first is not of the empty
                // type. Used wells are white and bold, the others grey.
                const bool used =
                    well != wells.end() && !well->Samples.empty() &&
                    well->Samples.front().SampleTypeId != platesetup::modPSUtils::kSampleTypeEmpty;
                grid.SetCellBackColor(used ? platform::VbRgb(255, 255, 255) : platform::VbRgb(192, 192, 192));
                grid.SetCellFontBold(used);
            }
        }
    });
}

void frmPersistentWellFactors::UpdatePWFPlateDisplay() {
    common::TrappedVoid("UpdatePWFPlateDisplay", [&] {
        for (int row = 1; row <= 8; ++row) {
            for (int column = 1; column <= 12; ++column) {
                // Factors are stored along the rows: row 2, column 3 is element 12 + 2 = 14. A
                // zero factor leaves the cell blank.
                const float factor = factors_[static_cast<std::size_t>((row - 1) * 12 + column - 1)];
                flxgrdPWF.SetTextMatrix(
                    row, column, factor == 0.0f ? std::string() : platform::vb::Format(factor, "0.#0"));
            }
        }
    });
}

void frmPersistentWellFactors::Form_Load() {
    open_ = true;
    InitializePWFPlateGrid();
    // With no file chosen yet there is nothing to read, so the stored state is shown as it is.
    if (fileName_.empty()) {
        ShowPWFInfo();
        return;
    }
    Hourglass busy(mousePointer_);
    // The file is read again on each opening, because the data loaded since may have another key
    // and so need another section.
    sectionName_ = sectionOfLoadedData();
    std::array<float, kFactorCount> factors{};
    std::string date;
    const std::string name = fileName_;
    const std::int32_t status = ReadSelectedPWF(kWells, name, sectionName_, factors, date);
    if (status != 0) {
        ReportPWFReadError(status, name);
        // Dropping the file name as well lets the user browse to the same file again and have it
        // read anew.
        UpdatePWFParams(false, factors, "", date);
    } else {
        UpdatePWFParams(true, factors, name, date);
    }
    ShowPWFInfo();
}

void frmPersistentWellFactors::cmdPWFBrowse_Click() {
    platform::FileDialogRequest request;
    request.filter = "Ini Files(*.ini)|*.ini";
    request.initialFolder = platform::paths::IniFolder();
    request.fileName = lastChosen_;
    request.fileMustExist = true;
    std::optional<std::string> answer;
    // A failure while the box is shown ends the click without a word.
    const std::int32_t shown = common::TrappedQuietly("cmdPWFBrowse_Click", [&] {
        answer = platform::Ui().OpenFileDialog(request);
        return 0;
    });
    if (shown != 0) return;
    // Without an answer the previous choice stands. It is kept apart from fileName_, which a
    // failed read clears.
    if (answer) lastChosen_ = *answer;
    const std::string chosen = lastChosen_;
    common::TrappedVoid("cmdPWFBrowse_Click", [&] {
        // The file already in use is not read again. After a failed read fileName_ is empty, so
        // the same choice does go through.
        if (SameIgnoringCase(chosen, fileName_)) return;
        Hourglass busy(mousePointer_);
        sectionName_ = sectionOfLoadedData();
        std::array<float, kFactorCount> factors{};
        std::string date;
        const std::int32_t status = ReadSelectedPWF(kWells, chosen, sectionName_, factors, date);
        if (status != 0) {
            // The factors are cleared before the message appears, and ShowPWFInfo then blanks the
            // grid and disables Apply.
            UpdatePWFParams(false, factors, "", "");
            ReportPWFReadError(status, chosen);
        } else {
            UpdatePWFParams(true, factors, chosen, date);
        }
        ShowPWFInfo();
    });
}

void frmPersistentWellFactors::cmdPWFApply_Click() {
    common::TrappedVoid("cmdPWFApply_Click", [&] {
        const bool autoSave = autoSave_.GetAutoSaveStatus();
        bool go = true;
        // Asks only in AutoSave mode, where the import would reach the data file at once.
        // Otherwise Apply goes ahead without a question.
        if (autoSave) {
            go = platform::Ui().MsgBox(
                     "The data file is in AutoSave mode. Apply the Well Factors will permanently change the "
                     "well "
                     "factors in the data file.Continue?",
                     platform::mb::YesNo, platform::kProgramTitle) == platform::mb::IdYes;
        }
        // A No skips the import and leaves the status false, so the caller can tell that nothing
        // was applied.
        applyStatus_ = go && opticaldata::ImportSelectedPWF(analyst_.Record(), 0, factors_);
    });
    // The dialog closes whatever the answer or the result of the import.
    open_ = false;
}

void frmPersistentWellFactors::cmdPWFCancel_Click() {
    applyStatus_ = false;
    open_ = false;
}

// ---- The analysis's well-factor lines ----

void PWFWellFactorLog::LogWellFactors() {
    const opticaldata::ODDocRec& rec = analyst_.Record();
    // Logs one set of factors for each entry in the record's list, all against the same plate
    // layout.
    for (const auto& entry : rec.WellFactorFPList)
        common::modTCUtilities::LogWellFactors(rec.PSDoc.WellInfos, entry.FluorName, entry.Factors);
}

void PWFWellFactorLog::LogPersistentWellFactors() {
    const opticaldata::ODDocRec& rec = analyst_.Record();
    // The first entry is read below, so an empty list has to end here. That entry is also the one
    // at index 0 which Apply imports to.
    if (rec.WellFactorFPList.empty()) return;
    common::modTCUtilities::LogPersistentWellFactors(
        rec.PSDoc.WellInfos, rec.WellFactorFPList.front().Factors, dialog_.GetPWFFileName(),
        dialog_.GetPWFSectionName(), dialog_.GetPWFDate());
}

}  // namespace imaging
