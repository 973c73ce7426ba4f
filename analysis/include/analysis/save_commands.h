// The program's commands that save the optical data to a file, ask about unsaved
// changes, and preview the header of a data file for the Library.
#pragma once

#include "analysis/analysis_roles.h"
#include "analysis/data_analyst.h"
#include "opticaldata/odf_file.h"
#include "platform/clock.h"

#include <cstdint>
#include <functional>
#include <string>

namespace analysis {

// What the save commands need of the windows around them; the windows install it.
struct SaveCommandWindows {
    // The data file name box of the Data Analysis window's View/Save tab.
    std::function<std::string()> dataFileNameBox;
    // Refreshes the Library's post-run data file list.
    std::function<void()> refreshLibraryList;
    // Shows the master record's file name in the analysis windows.
    std::function<void()> updateDataFileName;
};

class SaveCommands {
public:
    SaveCommands(DataAnalyst& analyst, platform::Clock& clock) : analyst_(analyst), clock_(clock) {}

    void SetWindows(SaveCommandWindows windows) { windows_ = std::move(windows); }
    // The diagnostics menu's "OPD File Save Enable".
    void SetSaveLogEnabled(bool enabled) { saveLog_ = enabled; }

    // Saves under `path` (empty: the record's own file as ".odm"); exactly "csv"
    // as extension writes the comma-delimited export. 1058 when there is no name.
    std::int32_t SaveOPDFile(std::string& path);
    // Asks for a name (data files only); 1129 when the user cancels.
    std::int32_t SaveOPDFileAs(bool& allowCommaDelimited);
    bool OPDFileSaveDialog(std::string& chosen, const std::string& folder, std::string& defaultName,
                           bool allowCommaDelimited, const std::string& title);
    std::int32_t QueryOPDFileSaveAs();
    int QueryOPDFileSaveBeforeOpen();
    std::int32_t OpenOPDFileHeader(const std::string& path);
    std::string QueryOPDFileHeaderPath() const { return previewPath_; }
    const opticaldata::ODFHeader& PreviewHeader() const { return preview_; }

private:
    std::string DateTimeText();

    DataAnalyst& analyst_;
    platform::Clock& clock_;
    SaveCommandWindows windows_;
    bool saveLog_ = true;
    int filterIndex_ = 1;  // the save dialog's last file type
    std::string previewPath_;
    opticaldata::ODFHeader preview_;
};

// Saving for the analysis passes: the record's own file, through the save command.
class SaveCommandsFileSaver final : public DataFileSaver {
public:
    explicit SaveCommandsFileSaver(SaveCommands& save) : save_(&save) {}
    std::int32_t SaveOPDFile() override {
        std::string path;
        return save_->SaveOPDFile(path);
    }

private:
    SaveCommands* save_;
};

}  // namespace analysis
