// The diagnostics log: lines kept in memory and appended to the diagnostics file
// as they come; the list starts afresh every 1000 lines, after every fault, on Save
// and when the program ends. Each
// list starts with a header (a time stamp and the platform lines) and each flush
// ends with a closing time stamp; every entry is followed by an empty line. About
// once a week the file is moved into the backup folder under a dated name; a
// write that would take the file past its size limit first moves it aside as the
// previous file.
#pragma once

#include "common/diagnostics.h"
#include "common/platform_info.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {
class Clock;
}

namespace common {

namespace modDiags {
// Appends (or, without `append`, rewrites) the text and CR LF; false when the
// file cannot be written.
bool WriteStringToFile(const std::string& path, const std::string& text, bool append);
// The same for every element, each followed by CR LF, in one open of the file.
bool WriteStringArrayToFile(const std::string& path, const std::vector<std::string>& texts, bool append);
}  // namespace modDiags

class DiagnosticsLog : public DiagnosticsSink {
public:
    static constexpr std::uint64_t kDiagnosticsRotateBytes = 8u * 1024u * 1024u;
    struct Options {
        std::string file;                  // the diagnostics file
        std::string backupFolder;          // where weekly backups go
        platform::Clock* clock = nullptr;  // time stamps (local time); the system clock when null
        // The block of every header; LoadPlatformInfoBlock when empty.
        std::function<PlatformInfoBlock()> platformInfo;
        // A write that would take the file past this size first moves it aside
        // as the previous file (replacing the one before), so runs cannot fill the disk.
        std::uint64_t rotateBytes = kDiagnosticsRotateBytes;
    };
    // "ParvexDiags.txt" keeps its previous part as "ParvexDiags previous.txt".
    static std::string PreviousFile(const std::string& file);

    explicit DiagnosticsLog(Options options);
    // The program's log: the diagnostics file in the program folder, backups in
    // its Diags folder, the system clock and the platform information of the day.
    static Options ProgramOptions();

    // Appends a line; at 1000 lines the list is written and started afresh.
    void AddString(const std::string& line) override;
    void Flush() override;

    // label + " " + "dddd, mmm d yyyy" + " " + "hh:mm:ss"; not counted, not selected.
    void AddTimeStamp(const std::string& label);
    // The current time as "h:m:s" without leading zeros.
    std::string FormatTimeOnly() const;
    // Writes the list and starts a new one with the header.
    std::int32_t FlushAndClear();
    // Adds the closing time stamp, which ends the list's block in the file. Lines
    // that cannot be written are kept and go with the next write.
    std::int32_t WriteListBoxContents();
    // Empties the list and starts it with the header; Clear and Save are disabled.
    void ClearListBox();
    void AddHeader();
    // Moves a file whose first header is at least seven days old into the backup
    // folder as "ZeltDiags <dd-Mmm-yy>.txt" (at most one a day).
    void AutoBackup();

    const std::vector<std::string>& lines() const { return lines_; }
    // The selected line, -1 for none; AddString selects the new last line.
    int selected() const { return selected_; }
    void setSelected(int index);
    // Inserts a manual line before `index` (appends when index is -1); not counted.
    // In the file it follows the lines already written.
    void insertLine(int index, const std::string& text);
    bool clearEnabled() const { return clearEnabled_; }
    bool saveEnabled() const { return saveEnabled_; }
    void setSaveEnabled(bool enabled);
    void setClearEnabled(bool enabled);
    // Bytes still waiting for a write that succeeds.
    const std::string& unwritten() const { return unwritten_; }
    const std::string& file() const { return options_.file; }
    const std::string& backupFolder() const { return options_.backupFolder; }

    // Called after every change of the list or the button states (the view listens).
    std::function<void()> onChanged;

private:
    std::int64_t now() const;
    void changed();
    // True when the file was moved aside.
    bool rotateBefore(std::size_t bytes);
    // A line added to the list and written to the file.
    void append(std::string line);
    void writeOut(const std::string& bytes);

    Options options_;
    std::vector<std::string> lines_;
    int selected_ = -1;
    bool clearEnabled_ = false;
    bool saveEnabled_ = false;
    std::string unwritten_;
    // Set while the list is written or restarted: a fault reported from inside (a
    // header that cannot be read) adds its lines but does not flush again.
    bool busy_ = false;
};

// The texts of the time stamps, in local time: "Sunday, Dec 13 2026", "18:05:09",
// the backup date "13-Dec-26", and the date of a header line (false when the line
// is no header).
namespace diagnostics_time {
std::string LongDate(std::int64_t seconds);
std::string Time(std::int64_t seconds);
std::string MediumDate(std::int64_t seconds);
bool HeaderDate(const std::string& headerLine, int& year, int& month, int& day);
}  // namespace diagnostics_time

namespace modTCUtilities {
// Adds text + " at " + the library clock in seconds; the caller's text becomes that line.
void AddDiagnosticLineWithTime(std::string& text);
}  // namespace modTCUtilities

// The header label of every list.
inline constexpr const char* kDiagnosticsHeaderLabel = "Parvex Diagnostics for ";

}  // namespace common
