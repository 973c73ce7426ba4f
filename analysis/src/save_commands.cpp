/*
 * Saves the analyst's optical data to file, with the questions to the user that go with it, and
 * reads file headers for a preview. Before another file is opened, control runs from the check for
 * unsaved changes through a yes, no or cancel box to the save dialog, and the name chosen there
 * goes to SaveOPDFile, which does the writing. The extension of that name decides the format.
 * Status 1129 means that the user backed out, and 0 lets the caller go on. The selected file type
 * is kept between dialogs.
 */
#include "analysis/save_commands.h"

#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/str_utils.h"
#include "platform/files.h"
#include "platform/ui_service.h"
#include "platform/vbdate.h"

#include <filesystem>

namespace analysis {

namespace {

namespace fs = std::filesystem;

std::string FileNamePart(const std::string& path) {
    return fs::path(path).filename().string();
}

// The text after the last period of the file name part.
std::string ExtensionOf(const std::string& path) {
    // The folders are dropped first, so a period in a folder name is not taken for an extension:
    // "runs.v2/plate" gives an empty string.
    const std::string name = FileNamePart(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

std::string SaveCommands::DateTimeText() {
    return platform::vb::FormatDate(platform::vb::LocalDateParts(clock_.WallSeconds()), "General Date");
}

// An empty path means saving under the record's own name with the extension odm, and that name is
// handed back through path even if the write then fails. A missing own name returns 1058 with no
// log line or message.
std::int32_t SaveCommands::SaveOPDFile(std::string& path) {
    try {
        if (path.empty()) {
            std::string own = analyst_.QueryODMasterRecFileName(analyst_.QueryODMasterRecHead());
            // Without a name of its own the data are not written anywhere by guess.
            if (own.empty()) return 1058;
            std::string extension = "odm";
            common::modFileHandling::ChangeFileExtension(own, extension);
            path = own;
        }
        // Anything but csv is written as ODM, a name without an extension included.
        const std::int32_t format =
            ExtensionOf(path) == "csv" ? opticaldata::kFormatCSV : opticaldata::kFormatODM;
        const std::int32_t status =
            analyst_.SaveODMasterRecToFile(analyst_.QueryODMasterRecHead(), path, format);
        const std::string name = FileNamePart(path);
        if (status == 0) {
            if (saveLog_)
                common::AddDiagnosticLine("Optical Data File: " + name + " saved at " + DateTimeText() + ".");
            return 0;
        }
        if (saveLog_) {
            common::AddDiagnosticLine("Optical Data File: " + name + " file save FAILED at " +
                                      DateTimeText() + " with error =" + std::to_string(status) + ".");
        }
        // Shown whether or not the save log is on; success, by contrast, is reported only in the
        // log.
        platform::Ui().ErrorBarMessage(
            "SaveOPDFile: Failed to save optical data, error =" + std::to_string(status) + ".", 1, true);
        return status;
    } catch (const std::exception& e) {
        const common::FailureRecord f = common::FailureFrom(e, "SaveOPDFile");
        platform::Ui().ErrorBarMessage(
            "SaveOPDFile: System Error = " + std::to_string(f.number) + " " + f.description, 1, true);
        return f.number;
    }
}

// Asks for a name and saves under it. The flag is set to false before the dialog whatever the
// caller passed, so only the .odm type is offered.
std::int32_t SaveCommands::SaveOPDFileAs(bool& allowCommaDelimited) {
    return common::Trapped("SaveOPDFileAs", [&]() -> std::int32_t {
        const std::string own = analyst_.QueryODMasterRecFileName(analyst_.QueryODMasterRecHead());
        std::string defaultName = FileNamePart(own);
        // A bare name such as "run1.odm" has no parent folder; making it absolute first gives the
        // current directory as the dialog's starting folder.
        const std::string folder = own.empty() ? std::string() : fs::absolute(own).parent_path().string();
        if (windows_.dataFileNameBox) {
            const std::string box = windows_.dataFileNameBox();
            // Text in the data file name box wins over the record's own name, but an empty box
            // does not erase it.
            if (!box.empty()) defaultName = box;
        }
        allowCommaDelimited = false;
        std::string chosen;
        if (!OPDFileSaveDialog(chosen, folder, defaultName, allowCommaDelimited,
                               "Save Optical Data to File")) {
            return 1129;
        }
        // A failed save returns here, so the library list and the displayed name are refreshed
        // only once the file is written. Both hooks are optional.
        if (std::int32_t status = SaveOPDFile(chosen)) return status;
        if (windows_.refreshLibraryList) windows_.refreshLibraryList();
        if (windows_.updateDataFileName) windows_.updateDataFileName();
        return 0;
    });
}

// The chosen name stays empty whenever the result is false. The default name is changed for the
// caller too: "run1.odm" comes back as "run1".
bool SaveCommands::OPDFileSaveDialog(std::string& chosen, const std::string& folder, std::string& defaultName,
                                     bool allowCommaDelimited, const std::string& title) {
    chosen.clear();
    if (!folder.empty() && !platform::files::Exists(folder)) platform::files::CreateDirectories(folder);
    defaultName = fs::path(defaultName).stem().string();
    platform::FileDialogRequest request;
    request.filter = "Data files (*.odm) |*.odm";
    if (allowCommaDelimited) {
        request.filter += "|Comma delimited files (*.csv) |*.csv";
        // The index counts from 1. A remembered 2 survives only while the csv type is offered;
        // without it the index would point past the single filter, so it goes back to 1.
        if (filterIndex_ != 2) filterIndex_ = 1;
    } else {
        filterIndex_ = 1;
    }
    request.filterIndex = filterIndex_;
    request.defaultExt = filterIndex_ == 1 ? "odm" : "csv";
    request.title = title;
    request.initialFolder = folder;
    request.fileName = defaultName;
    request.overwritePrompt = true;
    std::optional<std::string> answer;
    // An exception from the dialog ends like a cancel, with false. The cancel itself arrives as an
    // empty answer and is tested separately.
    if (common::Trapped("OPDFileSaveDialog", [&]() -> std::int32_t {
            answer = platform::Ui().SaveFileDialog(request);
            return 0;
        }) != 0) {
        return false;
    }
    if (!answer) return false;
    const std::string expected = filterIndex_ == 1 ? "odm" : "csv";
    const std::string extension = ExtensionOf(*answer);
    // With the odm type selected, "run.txt" brings up the warning and, on OK, keeps its name but
    // is written as a data file. Cancel gives up the whole save.
    if (extension != expected) {
        // Name what will really be written: the extension decides the format.
        const std::string written = extension == "csv" ? "comma delimited (.csv) file." : "data (.odm) file.";
        const int button = platform::Ui().MsgBox(
            "File name extension (" + FileNamePart(*answer) +
                ") does not match selected file type. File will be written as a " + written,
            platform::mb::OKCancel | platform::mb::Exclamation);
        if (button == platform::mb::IdCancel) return false;
    }
    chosen = *answer;
    return true;
}

// Returns 0 when nothing is unsaved or the user answers no, so the changes are then left unsaved.
// After a yes the result is that of the save, including 1129 if its dialog is cancelled.
std::int32_t SaveCommands::QueryOPDFileSaveAs() {
    return common::Trapped("QueryOPDFileSaveAs", [&]() -> std::int32_t {
        if (!analyst_.QueryODMasterRecDirtyState(0)) return 0;
        switch (QueryOPDFileSaveBeforeOpen()) {
            case platform::mb::IdYes: {
                bool allow = false;
                return SaveOPDFileAs(allow);
            }
            case platform::mb::IdCancel:
                return 1129;
            default:
                return 0;
        }
    });
}

int SaveCommands::QueryOPDFileSaveBeforeOpen() {
    return platform::Ui().MsgBox(
        "The data file being analyzed contains unsaved changes. \r\n\r\n\r\nSAVE before opening a new file?",
        platform::mb::YesNoCancel | platform::mb::Critical);
}

// Takes the new path as the preview path for the read and puts the previous one back if a nonzero
// status comes back. Such a status is returned without a message; an exception is shown in a box
// and its number returned.
std::int32_t SaveCommands::OpenOPDFileHeader(const std::string& path) {
    try {
        const std::string previous = previewPath_;
        previewPath_ = path;
        const std::int32_t status = opticaldata::modODFBufferMngr::ReadODDocRecHeader(path, preview_);
        if (status != 0) previewPath_ = previous;
        return status;
    } catch (const std::exception& e) {
        const common::FailureRecord f = common::FailureFrom(e, "OpenOPDFileHeader");
        platform::Ui().MsgBox(path + " could not be read.\r\nReturn code = " + std::to_string(f.number) +
                                  "\r\n" + f.description,
                              platform::mb::OKOnly);
        return f.number;
    }
}

}  // namespace analysis
