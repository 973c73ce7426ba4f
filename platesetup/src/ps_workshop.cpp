/*
 * Moves plate setups between the workshop controls, two document records in docs (EPSDocRec for
 * the workshop, VPSDocRec for the library) and plate files. For a save, the Collect functions
 * gather the editor into the workshop record, SaveChecks judges it, and SavePSToFile picks
 * SaveFilePS or SaveAsFilePS to write it. For a load, a file is opened into one side's record,
 * DisplayPSDocRecData spreads its rows over that side's well array, and the grid and text fields
 * are filled from there. A record's old buffer has to be closed before another file is opened into
 * it.
 */
#include <algorithm>
#include <cctype>
#include <ranges>

#include "common/failure.h"
#include "common/messages.h"
#include "file_part.h"
#include "platesetup/plate_edit.h"
#include "platesetup/plate_grid.h"
#include "platesetup/ps_buffer_mngr.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils2.h"
#include "platesetup/ps_validate.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "protocol/to_buffer_mngr.h"

namespace platesetup {

namespace {

namespace u2 = modPSUtils2;
namespace mb = platform::mb;

// SaveAsFilePS returns these when it stops before writing. They are nonzero, so SavePSToFile
// treats them like a failed save and keeps the changed mark.
constexpr std::int32_t kStatusSaveAsCancelled = 1056;
constexpr std::int32_t kStatusOverwriteDeclined = 1048;
constexpr std::int32_t kStatusReadOnly = 75;

// Cuts at the last slash of either kind and drops it, so "C:\plates\a.psm" gives "C:\plates". A
// bare file name gives an empty folder.
std::string FolderPart(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// Replaces whatever follows the last dot, so "run.txt" and "run" both become "run.psm". A dot
// inside the name counts too: "run.v2" also becomes "run.psm".
std::string WithPsmExtension(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ".psm";
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can be. Strings of different length compare unequal.
bool EqualNoCase(const std::string& a, const std::string& b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

// ---- collecting the editor ----

void PlateEditor::CollectPSWellInfo(const WellInfoArray& wells, PSDocRec& doc) {
    // Packs the sparse well array into document rows, keeping a well if it holds a sample or a
    // fluor. Rows stay in array order, which DisplayPSDocRecData depends on when it reads them
    // back.
    common::TrappedVoid("CollectPSWellInfo", [&] {
        std::vector<WellInfoRec> rows;
        for (const WellInfoRec& w : wells)
            if (modPSUtils::WellHoldsSample(w) || modPSUtils::WellHoldsFluor(w)) rows.push_back(w);
        // The count is taken before the placeholder row goes in, so an empty plate has
        // WellInfoCount 0 but one blank row. Readers must go by the count, not by the size of the
        // vector.
        doc.Header.WellInfoCount = static_cast<std::int32_t>(rows.size());
        if (rows.empty()) rows.emplace_back();
        doc.WellInfos = std::move(rows);
    });
}

void PlateEditor::CollectPSSelFluor(const std::vector<SelFluorRec>& selFluors, PSDocRec& doc) {
    // Follows the same convention as the wells: an empty list is stored as one blank record with a
    // count of 0.
    doc.SelFluors = selFluors.empty() ? std::vector<SelFluorRec>{SelFluorRec{}} : selFluors;
    doc.Header.SelFluorCount = static_cast<std::int32_t>(selFluors.size());
}

void PlateEditor::CollectPSHeaderData(PlateSetupHeaderRec& header) {
    // The chosen option decides the stored name, and the user's own text is used only for the
    // other-fluor option. With no known option the name already in the header stays.
    switch (workshop.fluorOption) {
        case WorkshopPlateControls::kFAM:
            header.FluorName = "FAM-490";
            break;
        case WorkshopPlateControls::kSYBR:
            header.FluorName = "SYBR-490";
            break;
        case WorkshopPlateControls::kOtherFluor:
            header.FluorName = workshop.txtUserDefinedFluorName;
            break;
        default:
            break;
    }
    header.OwnerID = workshop.txtEditPSOwnerID;
    header.Description = workshop.txtEditPTSDesc;
    // Only an unset use is filled in, so a document that already carries another use keeps it.
    if (header.PlateSetupUse == 0) header.PlateSetupUse = modPSUtils::kPlateUseRegularPCR;
    header.FWSId = 4;
}

void PlateEditor::CollectPSDocRecData(const WellInfoArray& wells, const std::vector<SelFluorRec>& selFluors,
                                      PSDocRec& doc) {
    common::TrappedVoid("CollectPSDocRecData", [&] {
        // Both lists go back to the blank, zero-count state before collecting, so nothing from an
        // earlier collection is left over. FilePath and BufferHandle are not touched, and the save
        // functions still need the path.
        doc.SelFluors.assign(1, SelFluorRec{});
        doc.WellInfos.assign(1, WellInfoRec{});
        doc.Header.SelFluorCount = 0;
        doc.Header.WellInfoCount = 0;
        CollectPSWellInfo(wells, doc);
        CollectPSSelFluor(selFluors, doc);
        CollectPSHeaderData(doc.Header);
        doc.Dirty = true;
    });
}

void PlateEditor::UpdateEPSDocRec() {
    // Collects first and hands over the record second, so the buffer manager is given the current
    // edits and not the previous collection.
    CollectPSDocRecData(docs.EPSWellInfo, docs.EPSSelFluors, docs.EPSDocRec);
    modPSBufferMngr::SetPSDocRec(docs.EPSDocRec);
}

// ---- saving ----

std::int32_t PlateEditor::SaveChecks(const char* replicateQuestion) {
    // Gathers the editor into the workshop document and returns 0 if the save may go on. Any other
    // value tells the caller to stop. Both save functions call this first, so the record they
    // write is freshly collected.
    PSDocRec& doc = docs.EPSDocRec;
    CollectPSDocRecData(docs.EPSWellInfo, docs.EPSSelFluors, doc);
    // The counts are tested because the vectors hold a blank record even for an empty plate.
    if (doc.Header.WellInfoCount == 0 || doc.Header.SelFluorCount == 0) {
        platform::Ui().ErrorBarMessage(" Unable to save - plate is empty.", 1, true);
        return modPSUtils::kStatusNoLoadedWells;
    }
    std::int32_t status = modPSUtils::ValidatePlateSetup(doc, false);
    // A standard with quantity zero is let through here, and this status is then overwritten by
    // the replicate check, so it does not reach the caller.
    if (status != 0 && status != modPSUtils::kStatusStandardQuantityZero) {
        platform::Ui().ErrorBarMessage(" Unable to save - plate is not loaded.", 1, true);
        return status;
    }
    std::int16_t row = 0, col = 0;
    status = modPSUtils::ValidateReplicates(doc, row, col);
    // Bad replicates do not block the save by themselves. The user is asked, and only a No returns
    // the status; any other answer falls through to 0.
    if (status != 0 && platform::Ui().MsgBox(replicateQuestion, mb::YesNo) == mb::IdNo) return status;
    return 0;
}

std::int32_t PlateEditor::SaveFilePS() {
    std::int32_t status = 0;
    common::TrappedVoid("SaveFilePS", [&] {
        // Writes to the path already in the document. The status lives outside the lambda because
        // the return statements in it leave only the lambda.
        status = SaveChecks(
            "One or more sets of replicates are invalid because quantities are not the same.  Continue with "
            "the save?");
        if (status != 0) return;
        status = modPSBufferMngr::SavePSDocRec(docs.EPSDocRec);
        if (status == 0)
            workshop.txtEditPSFileName = workshop.txtEditTOPColPSFileName = FilePart(docs.EPSDocRec.FilePath);
    });
    return status;
}

// A cancelled dialog is reported as the requested folder with an empty file name, which is what
// SaveAsFilePS tests for. Any pattern other than "*.psm" gets the protocol filter and the "tmo"
// extension.
protocol::SaveAsChoice FileDialogSaveAs::ShowSaveAsDialog(const protocol::SaveAsRequest& request) {
    platform::FileDialogRequest dialog;
    dialog.title = request.caption;
    const bool plates = request.pattern == "*.psm";
    dialog.filter = plates ? "Plate Setup Files (*.psm)|*.psm" : "Protocol Files (*.tmo)|*.tmo";
    dialog.initialFolder = request.folder;
    dialog.fileName = request.fileName;
    dialog.defaultExt = plates ? "psm" : "tmo";
    const std::optional<std::string> chosen = platform::Ui().SaveFileDialog(dialog);
    if (!chosen) return {request.folder, ""};
    return {FolderPart(*chosen), FilePart(*chosen)};
}

FileDialogSaveAs& PlatformFileDialogSaveAs() {
    // A function-local static is built on the first call and lives until the program ends, so
    // callers may keep the reference but must not delete it.
    static FileDialogSaveAs dialog;
    return dialog;
}

NoPlateFileList& NoPlateFiles() {
    // One shared object for the whole program, built on first use like the dialog above.
    static NoPlateFileList none;
    return none;
}

std::int32_t PlateEditor::SaveAsFilePS() {
    return common::Trapped("SaveAsFilePS", [&]() -> std::int32_t {
        // The plate is checked before the dialog opens, so the user is not asked for a name for a
        // plate that cannot be saved.
        std::int32_t status = SaveChecks(
            "One or more sets of replicates are invalid because quantities are not the same.  Continue with "
            "the save? ");
        if (status != 0) return status;
        protocol::SaveAsRequest request;
        request.caption = " Saving a Plate Setup";
        request.pattern = "*.psm";
        // The starting folder depends on the exact user name: "User1" starts in the user folder,
        // any other name in the program folder. The user can still pick another folder in the
        // dialog.
        request.folder =
            CurrentUserName == "User1" ? platform::paths::UserFolder() : platform::paths::ProgramFolder();
        request.fileName = workshop.txtEditPSFileName;
        // The dialog's Save moves the Library's plate-setup lists to its folder.
        const std::string remembered = fileList->PlateListFolder();
        const protocol::SaveAsChoice chosen = saveAs->ShowSaveAsDialog(request);
        // An empty name means the dialog was cancelled. Nothing in the document has changed at
        // this point.
        if (chosen.fileName.empty()) return kStatusSaveAsCancelled;
        // The extension is forced before the existence test, so the test looks at the file that
        // would really be written. Typing "run.txt" checks for "run.psm".
        const std::string path = platform::paths::Join(chosen.folder, WithPsmExtension(chosen.fileName));
        if (platform::files::Exists(path)) {
            // The existing file is only looked at here: declining leaves it whole.
            if (platform::files::IsReadOnly(path)) {
                platform::Ui().ErrorBarMessage("This file is Read Only.  Save to a different filename.", 1,
                                               true);
                return kStatusReadOnly;
            }
            // Anything but Yes counts as declining. The plate lists then go back to the folder
            // noted before the dialog, because no file was saved in the new one.
            if (common::modUserMsg::AdviseUserFileExists(path) != mb::IdYes) {
                fileList->ReturnPlateListsTo(remembered);
                return kStatusOverwriteDeclined;
            }
        }
        PSDocRec& doc = docs.EPSDocRec;
        // The path and owner are set only after the refusals above, so a cancelled or declined
        // save leaves the document under its old name.
        doc.FilePath = path;
        doc.Header.OwnerID = CurrentUserName;
        status = modPSBufferMngr::SavePSDocRecAs(doc);
        // The text fields and the library's lists follow only after a successful write, so they do
        // not show a name that was not saved.
        if (status == 0) {
            workshop.txtEditPSOwnerID = doc.Header.OwnerID;
            workshop.txtEditPSFileName = workshop.txtEditTOPColPSFileName = FilePart(path);
            fileList->RefreshPlateLists();
        }
        return status;
    });
}

bool PlateEditor::RefusedTypedName() {
    // Never saved under the "?" that stand for letters the program cannot keep.
    const std::string refusal = workshop.psNameTyped.Refusal(workshop.txtEditPSFileName);
    // The refusal text doubles as the answer: empty means the name may be used, anything else is
    // shown and makes SavePSToFile stop.
    if (!refusal.empty()) platform::Ui().ErrorBarMessage(refusal, 1, true);
    return !refusal.empty();
}

std::string PlateEditor::FileNameInForce() const {
    return FilePart(docs.EPSDocRec.FilePath);
}

// Decides between saving in place and asking for a new file. With "C:\p\Run.psm" in the document,
// "run.psm" is unchanged, while "run" counts as changed because the extension is compared too.
bool PlateEditor::IsPSNameChanged(const std::string& name) const {
    const std::string& path = docs.EPSDocRec.FilePath;
    const std::size_t cut = path.find_last_of("\\/");
    // A path without a folder in front of the name counts as changed, which sends a plate that has
    // no place on disk yet to the save-as dialog.
    if (cut == std::string::npos || cut == 0) return true;
    return !EqualNoCase(path.substr(cut + 1), name);
}

bool PlateEditor::IsVPSSameAsEPS() const {
    // The path is compared without regard to case, but the owner must match exactly.
    return EqualNoCase(docs.VPSDocRec.FilePath, docs.EPSDocRec.FilePath) &&
           docs.VPSDocRec.Header.OwnerID == docs.EPSDocRec.Header.OwnerID;
}

// ---- documents into the views ----

std::int32_t PlateEditor::DisplayPSDocRecData(PSDocRec& doc, WellInfoArray& wells,
                                              std::vector<SelFluorRec>& selFluors, std::int16_t side) {
    // Spreads a document over one side's well array and fluor list, then sets that side's mode
    // from the result. Returns 0 on success and kStatusNoWells for an empty document. The callers
    // here clear the side first, because wells after the last row are not touched.
    return common::Trapped("DisplayPSDocRecData", [&]() -> std::int32_t {
        // One blank fluor goes in before the early return, so a caller may use front() on the list
        // even when the document turns out to be empty.
        selFluors.assign(1, SelFluorRec{});
        if (doc.Header.WellInfoCount == 0 || doc.Header.SelFluorCount == 0) return kStatusNoWells;
        const std::int32_t count = doc.Header.SelFluorCount;
        // The header count must fit the stored list before it is used as a size and an index. The
        // list may be longer than the count, and the extra records are ignored.
        if (count < 0 || static_cast<std::size_t>(count) > doc.SelFluors.size()) common::RaiseRunTime(9, "");
        selFluors.resize(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            const SelFluorRec& r = doc.SelFluors[static_cast<std::size_t>(i)];
            selFluors[static_cast<std::size_t>(i)] = {r.FluorId, 2, 0, r.Color};
        }
        (side == kWorkshopSide ? docs.EPSFluorCount : docs.VPSFluorCount) = static_cast<std::int16_t>(count);
        if (side == kWorkshopSide)
            SetEPSFluorCodeForSDL(1);
        else
            SetVPSFluorCodeForSDL(1);

        // Wells: the document's rows in ascending well index over the side's 96 entries.
        bool converted = false;
        std::size_t cursor = 0;
        // Converting to size_t turns a negative count into a huge number, so this one test rejects
        // both negative and oversized counts.
        if (static_cast<std::size_t>(doc.Header.WellInfoCount) > doc.WellInfos.size())
            common::RaiseRunTime(9, "");
        for (std::int32_t r = 0; r < doc.Header.WellInfoCount; ++r) {
            WellInfoRec& row = doc.WellInfos[static_cast<std::size_t>(r)];
            std::vector<std::int32_t> codes;
            // A row without samples or without any fluor is skipped and does not move the cursor,
            // so a later row clears its well on the way past.
            if (row.SampleCount <= 0 || u2::GetAllFluorsInWell(row, codes) != 0) continue;
            // Rows whose layers hold different samples keep them layer by layer.
            const bool sameInAllLayers = u2::IsWellSampleEnabledForWholePlateMode(row);
            std::vector<WellSampleRecord> records;
            for (std::int32_t k : codes) {
                WellSampleRecord rec;
                if (sameInAllLayers) {
                    // The type is read again for each fluor, since the correction below works on
                    // the row itself. A first type from 1 to 255 marks a row that needs
                    // converting, and one such row is enough to have the document saved again.
                    const std::int32_t first = row.Samples.front().SampleTypeId;
                    if (first >= 1 && first <= 255) {
                        modPSUtils::CorrectPSCSampleIdForWell(row, 1);
                        converted = true;
                    }
                    u2::LoadWellSampleRecordWholePlateMode(row, k, rec);
                } else {
                    u2::LoadWellSampleRecordPerDyeLayer(row, k, rec);
                }
                records.push_back(rec);
            }
            // Walks forward to the row's well, clearing the wells in between. With rows for wells
            // 5 and 8, the entries before 5 are cleared, then 6 and 7, and the cursor ends just
            // past 8.
            while (cursor < wells.size() && wells[cursor].WellIndex != row.WellIndex)
                u2::ClearAllWellData(wells[cursor++]);
            // The cursor never moves back, so an unknown index, a repeated index or a row out of
            // order runs off the end and is raised here.
            if (cursor == wells.size()) common::Raise(kStatusWellInfoIndex, "", "Well not on the plate");
            WellInfoRec& target = wells[cursor++];
            // Passes the highest index the loop below will store to, not the number of records: 2
            // for three records.
            u2::SizeWellSampleRecordList(target, static_cast<std::int16_t>(records.size() - 1));
            for (std::size_t i = 0; i < records.size(); ++i) {
                if (sameInAllLayers)
                    u2::StoreWellSampleRecordWholePlateMode(target, static_cast<std::int16_t>(i), records[i]);
                else
                    u2::StoreWellSampleRecordPerDyeLayer(target, static_cast<std::int16_t>(i), records[i]);
            }
            target.Flag2 = row.Flag2;
            target.Flag1 = row.Flag1;
        }
        // The mode follows what the wells now hold.
        LoadPlateModeBooleans(side, wells);
        // The rows were corrected inside doc, because row is a reference, so saving doc writes the
        // converted data. The message appears once per document, however many wells changed.
        if (converted) {
            platform::Ui().MsgBox("Updating plate setup to current version.", mb::OKOnly);
            modPSBufferMngr::SavePSDocRec(doc);
        }
        return 0;
    });
}

std::int32_t PlateEditor::LoadLibraryVPS(const std::string& path) {
    std::int32_t status = 0;
    common::TrappedVoid("LoadLibraryVPS", [&] {
        // The file is opened and validated before the library view is cleared, so a file that
        // fails either step leaves the former plate on display.
        PSDocRec& doc = docs.VPSDocRec;
        if (doc.BufferHandle != 0) protocol::modTOBufferMngr::CloseBuffer(doc.BufferHandle);
        doc.FilePath = path;
        status = modPSBufferMngr::OpenPlateSetupFile(doc);
        if (status != 0) return;
        status = modPSUtils::ValidateSingleFluorInPlateSetup(doc) ? modPSUtils::LoadAndValidateFWSFluors(doc)
                                                                  : modPSUtils::kStatusNoDisplayMode;
        if (status != 0) return;
        ClearVPSWellInfoAndPlate();
        // Only ever grows the list to at least four records. Header.SelFluorCount stays as it was,
        // so the added blanks are not taken for fluors.
        doc.SelFluors.resize(std::max<std::size_t>(doc.SelFluors.size(), 4));
        // Any display failure is reported to the caller as kStatusNoWells, whatever the actual
        // status was.
        if (DisplayPSDocRecData(doc, docs.VPSWellInfo, docs.VPSSelFluors, kLibrarySide) != 0) {
            status = kStatusNoWells;
            return;
        }
        // Packs the rows again from the wells just filled, so the document's rows and count match
        // what is displayed.
        CollectPSWellInfo(docs.VPSWellInfo, doc);
        docs.VPSSelFluors.front().Color = kDyeGreen;
        DisplayVPSWellSamplesForWholePlateMode();
        modPSUtils::ClearQuantIDsSpread(library.vaSpreadVPSQuantitiesIDs);
        LoadQuantitiesIDsWells(1, kLibrarySide);
        library.txtViewPSFileName = FilePart(path);
        library.txtViewPSOwnerID = doc.Header.OwnerID;
        library.txtViewPTSDesc = doc.Header.Description;
        const std::int32_t units = GetVPSSampleUnits();
        // A file without a fluor name gets one looked up by its first fluor's id. The result of
        // that lookup becomes the return value, though the fields below are filled either way.
        if (doc.Header.FluorName.empty()) {
            status =
                modPSUtils::ReadCatalogFluorName(docs.VPSSelFluors.front().FluorId, doc.Header.FluorName);
        }
        library.txtFluorName = library.txtVPSFluorName = doc.Header.FluorName;
        library.txtVPSUnits = modPSUtils::GetUnitsString(units);
        library.editPlateEnabled = true;
    });
    return status;
}

void PlateEditor::DisplayCustomPlateSetup() {
    common::TrappedVoid("DisplayCustomPlateSetup", [&] {
        PSDocRec& doc = docs.EPSDocRec;
        if (doc.BufferHandle != 0) protocol::modTOBufferMngr::CloseBuffer(doc.BufferHandle);
        // The old buffer is closed first, while the record still holds its handle.
        modPSUtils::NewEPSDocRec(docs);
        workshop.txtEditPSFileName = workshop.txtEditTOPColPSFileName = "Custom.psm";
        workshop.txtEditPSOwnerID = doc.Header.OwnerID = CurrentUserName;
        ClearEPSWellInfoAndPlate();
        docs.EPSSelFluors.assign(1, SelFluorRec{});
        docs.EPSFluorCount = 1;
        modPSUtils::ClearQuantIDsSpread(workshop.vaSpreadPTSQuantitiesIDs);
        modPSUtils::LoadQuantIDsPlateHeaders(workshop.vaSpreadPTSQuantitiesIDs, "Quantity", true);
        // Flag 4 is up only while code changes the description, and DisplayVPSInEPSForm brackets
        // its own change the same way. Keep the two calls paired.
        SetPTSCFlag(4, true);
        workshop.txtEditPTSDesc.clear();
        SetPTSCFlag(4, false);
        doc.Header.Description.clear();
        NextStdRepNumber = NextUknRepNumber = 1;
        DisplayEPSWellData(-1, true);
        workshop.txtNewNumber = "1";
        // Blank lists are put in first, then the two Collect calls set the real counts: no wells
        // and one fluor.
        doc.SelFluors.assign(1, SelFluorRec{});
        doc.WellInfos.assign(1, WellInfoRec{});
        doc.Header.SelFluorCount = 1;
        doc.Header.WellInfoCount = 0;
        docs.EPSSelFluors[0] = {24, 2, 0, kDyeGreen};
        CollectPSWellInfo(docs.EPSWellInfo, doc);
        CollectPSSelFluor(docs.EPSSelFluors, doc);
        modPSBufferMngr::SetPSDocRec(doc);
        eps.PerDyeLayerEnabled = eps.WholePlateEnabled = true;
        // The mode must be set before SetEPSDisplayControls, because the replicate numbering and
        // highlighting it starts choose their records by EditMode.
        eps.EditMode = kWholePlateMode;
        SetEPSDisplayControls();
        workshop.txtUserDefinedFluorName.clear();
        // The "SYBR-490" option's click: the user name box off, fluor 24 loaded.
        workshop.fluorOption = WorkshopPlateControls::kSYBR;
        workshop.userFluorNameEnabled = false;
        LoadEPSSelFluor(24, "");
        ResetDilutionSeries();
        // Passing true selects well 0 on this empty plate, so the editor has a current well from
        // the start.
        DisplayHighlightFirstSampleWell(true);
        workshop.flxgrdSamplePlate.SetVisible(true);
    });
}

}  // namespace platesetup

namespace platesetup {

namespace {
constexpr platform::VbColor kCornerColor = 0x00FF00;
}

bool PlateEditor::SavePSToFile(bool loadInLibrary) {
    bool saved = false;
    common::TrappedVoid("SavePSToFile", [&] {
        const std::string& name = workshop.txtEditPSFileName;
        // Refusing separators and other reserved characters also means that no folder can be typed
        // here; a new folder can come only from the save-as dialog.
        if (name.empty() || name.find_first_of("\\/:*?\"<>|") != std::string::npos) {
            platform::Ui().ErrorBarMessage("Empty or invalid filename.", 1, true);
            return;
        }
        if (RefusedTypedName()) return;
        const std::int32_t status = IsPSNameChanged(name) ? SaveAsFilePS() : SaveFilePS();
        if (status != 0) return;
        // The changed mark is dropped only after a successful write, so a cancelled or failed save
        // still counts as unsaved work.
        workshop.psChanged = false;
        saved = true;
        if (loadInLibrary) LoadLibraryVPS(docs.EPSDocRec.FilePath);
    });
    return saved;
}

void PlateEditor::SetEPSDisplayControls() {
    common::TrappedVoid("SetEPSDisplayControls", [&] {
        // Keeps the grid hidden while it is redrawn, until this object goes out of scope. The
        // callers set the edit mode and fill the wells beforehand.
        platform::ScopedGridHide hidden(workshop.flxgrdSamplePlate, true);
        DisplayEPSWellSamplesForWholePlateMode();
        ResetNextStdRepNumber();
        ResetNextUknRepNumber();
        HighlightAllReplicates(GetCurrentWellIndex(), true);
        workshop.lstvwSampleSetupTag = "Cursor";
        workshop.m_intOpticalOpMode = 0;
        workshop.optIncreaseConc = true;
        if (workshop.chkDilutionSeries) {
            // Unticking the box runs its handler, which puts the well editor back.
            workshop.chkDilutionSeries = false;
            // The handler is optional, so it is tested before the call. The box is already
            // unticked when it runs.
            if (workshop.chkDilutionSeriesClick) workshop.chkDilutionSeriesClick(false);
        }
    });
}

void PlateEditor::DisplayHighlightFirstWell(std::int32_t type) {
    // Takes the lowest well index with the type. If there is none, nothing on the form changes,
    // which lets DisplayVPSInEPSForm try other types in turn.
    for (std::int16_t i = 0; i < kWellCount; ++i) {
        if (GetEPSSampleTypeInWell(i) != type) continue;
        DisplayEPSWellData(i, false);
        HighlightAllReplicates(i, true);
        return;
    }
}

void PlateEditor::DisplayHighlightFirstSampleWell(bool displayEmpty) {
    std::int16_t well = -1;
    for (std::int16_t i = 0; i < kWellCount && well < 0; ++i)
        if (GetEPSSampleTypeInWell(i) != modPSUtils::kSampleTypeEmpty) well = i;
    // On a plate without samples the flag decides: true falls back to well 0, false leaves the
    // form as it is.
    if (well < 0 && displayEmpty) well = 0;
    if (well < 0) return;
    DisplayEPSWellData(well, false);
    HighlightAllReplicates(well, true);
}

void PlateEditor::DisplayVPSInEPSForm() {
    common::TrappedVoid("DisplayVPSInEPSForm", [&] {
        // Opens the library's file again into the workshop's own record instead of sharing the
        // library's, so later edits do not reach the library's copy.
        PSDocRec& doc = docs.EPSDocRec;
        const PSDocRec& library = docs.VPSDocRec;
        if (doc.BufferHandle != 0) protocol::modTOBufferMngr::CloseBuffer(doc.BufferHandle);
        doc.FilePath = library.FilePath;
        doc.Header.OwnerID = library.Header.OwnerID;
        if (modPSBufferMngr::OpenPlateSetupFile(doc) != 0)
            platform::Ui().MsgBox("Can't find selected platesetup.", mb::OKOnly);
        if (doc.Header.FluorName.empty()) doc.Header.FluorName = library.Header.FluorName;
        ClearEPSWellInfoAndPlate();
        platform::ScopedGridHide hidden(workshop.flxgrdSamplePlate, true);
        DisplayPSDocRecData(doc, docs.EPSWellInfo, docs.EPSSelFluors, kWorkshopSide);
        workshop.txtEditPSOwnerID = doc.Header.OwnerID;
        SetPTSCFlag(4, true);
        workshop.txtEditPTSDesc = doc.Header.Description;
        docs.EPSSelFluors.front().Color = kDyeGreen;
        workshop.txtUserDefinedFluorName.clear();
        workshop.userFluorNameEnabled = false;
        SetPTSFluorOptionsLoading(true);
        const std::string& name = doc.Header.FluorName;
        const std::int32_t id = docs.EPSSelFluors.front().FluorId;
        // Name and id must both agree for a built-in option. "FAM-490" with id 9 selects FAM, and
        // "SYBR-490" with id 24 selects SYBR, but "FAM-490" with id 24 is treated as a
        // user-defined fluor and its name is put in the text box.
        if (name == "FAM-490" && id == 9) {
            workshop.fluorOption = WorkshopPlateControls::kFAM;
        } else if (name != "SYBR-490" || id != 24) {
            workshop.fluorOption = WorkshopPlateControls::kOtherFluor;
            workshop.txtUserDefinedFluorName = name;
            workshop.userFluorNameEnabled = true;
        } else {
            workshop.fluorOption = WorkshopPlateControls::kSYBR;
        }
        SetPTSFluorOptionsLoading(false);
        SetPTSCFlag(4, false);
        DisplayEPSStandardUnits();
        SetEPSFluorCodeForSDL(1);
        modPSUtils::ClearQuantIDsSpread(workshop.vaSpreadPTSQuantitiesIDs);
        if (docs.EPSFluorCount > 0) {
            LoadQuantitiesIDsWells(1, kWorkshopSide);
            workshop.txtEPSQIDsFluorName = name;
        }
        workshop.m_intOpticalOpMode = 0;
        workshop.chkDilutionSeriesEnabled = true;
        DisplayEPSWellData(-1, true);
        if (docs.EPSFluorCount > 0) {
            SetEPSDisplayControls();
            // Standards are preferred, then unknowns, then any sample. An empty txtFirstRepRowCol
            // is the sign that the previous attempt found no well.
            DisplayHighlightFirstWell(modPSUtils::kSampleTypeStandard);
            if (workshop.txtFirstRepRowCol.empty()) DisplayHighlightFirstWell(modPSUtils::kSampleTypeUnknown);
            if (workshop.txtFirstRepRowCol.empty()) DisplayHighlightFirstSampleWell(false);
        }
        ResetDilutionSeries();
        platform::FlexGridModel& grid = workshop.flxgrdSamplePlate;
        // The colour goes to the grid's current cell, so the corner has to be selected first. This
        // comes last because the highlighting above moves the current cell.
        CheckGrid(grid.SetRow(0));
        CheckGrid(grid.SetCol(0));
        grid.SetCellBackColor(kCornerColor);
    });
}

void PlateEditor::LoadVPSIntoEPS() {
    common::TrappedVoid("LoadVPSIntoEPS", [&] {
        if (workshop.psChanged) {
            if (platform::Ui().MsgBox(
                    "Changes have been made to the Plate Setup in the Workshop.  Save changes?", mb::YesNo,
                    "Edit Plate Setup") == mb::IdYes)
                SavePSToFile(false);
            else
                workshop.psChanged = false;
        }
        DisplayVPSInEPSForm();
        // Cleared after the form is filled, so a plate just loaded does not count as edited.
        workshop.psChanged = false;
        workshop.txtEditPSFileName = workshop.txtEditTOPColPSFileName = library.txtViewPSFileName;
        workshop.txtEditPSOwnerID = library.txtViewPSOwnerID;
    });
}

void PlateEditor::DisplayEPSInVPS() {
    common::TrappedVoid("DisplayEPSInVPS", [&] {
        // The reverse of DisplayVPSInEPSForm: the library opens the workshop's path into its own
        // record, so edits not yet written to the file are not carried over.
        PSDocRec& doc = docs.VPSDocRec;
        if (doc.BufferHandle != 0) protocol::modTOBufferMngr::CloseBuffer(doc.BufferHandle);
        doc.FilePath = docs.EPSDocRec.FilePath;
        doc.Header.OwnerID = docs.EPSDocRec.Header.OwnerID;
        if (modPSBufferMngr::OpenPlateSetupFile(doc) != 0)
            platform::Ui().MsgBox("Can't find selected platesetup.", mb::OKOnly);
        platform::ScopedGridHide hidden(library.flxgrdDyePlateView, true);
        ClearVPSWellInfoAndPlate();
        DisplayPSDocRecData(doc, docs.VPSWellInfo, docs.VPSSelFluors, kLibrarySide);
        DisplayVPSWellSamplesForWholePlateMode();
        library.txtViewPSOwnerID = doc.Header.OwnerID;
    });
}

}  // namespace platesetup
