/*
 * Keeps the diagnostics log both as a list of lines in memory and as a file on disk. An added line
 * goes into the list and straight on to the file; bytes that could not be written wait for the
 * next attempt. When AddString brings the list to 1000 lines, it is closed with a time stamp,
 * cleared and begun again with a header, while the file is moved aside once it would outgrow its
 * size limit. The weekly backup takes the file's age from the header on its first line, so the
 * code that writes that line and the code that reads it must agree.
 */
#include "common/diagnostics_log.h"

#include "common/failure.h"
#include "common/library_clock.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>

namespace common {

namespace {

const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::tm local(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    ::localtime_r(&t, &parts);
    return parts;
}

std::string twoDigits(int value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

// Days since 1970-01-01 of a civil date.
std::int64_t dayNumber(int year, int month, int day) {
    // January and February count as months of the year before, which puts the leap day at the end
    // of the year. For 1970-01-01 this gives year 1969, era 4, year of era 369 and day of year
    // 306, and 584388 + 135080 - 719468 is 0.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

bool appendToFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(platform::files::SystemPath(path).c_str(), "ab");
    if (f == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and a failure that shows only when closing
    // flushes the buffer counts too.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace

namespace diagnostics_time {

// HeaderDate reads this layout back, for example "Sunday, Jan 4 1970", so the order of the fields
// must not change here alone.
std::string LongDate(std::int64_t seconds) {
    std::tm t = local(seconds);
    return std::string(kDays[t.tm_wday]) + ", " + kMonths[t.tm_mon] + " " + std::to_string(t.tm_mday) + " " +
           std::to_string(t.tm_year + 1900);
}

std::string Time(std::int64_t seconds) {
    std::tm t = local(seconds);
    return twoDigits(t.tm_hour) + ":" + twoDigits(t.tm_min) + ":" + twoDigits(t.tm_sec);
}

std::string MediumDate(std::int64_t seconds) {
    std::tm t = local(seconds);
    return twoDigits(t.tm_mday) + "-" + kMonths[t.tm_mon] + "-" + twoDigits(t.tm_year % 100);
}

bool HeaderDate(const std::string& headerLine, int& year, int& month, int& day) {
    const std::string label = kDiagnosticsHeaderLabel;
    if (headerLine.compare(0, label.size(), label) != 0) return false;
    std::istringstream fields(headerLine.substr(label.size()));
    std::string weekday, monthName;
    if (!(fields >> weekday >> monthName >> day >> year)) return false;
    month = 0;
    for (int i = 0; i < 12; ++i) {
        if (monthName == kMonths[i]) month = i + 1;
    }
    return month != 0 && day >= 1 && day <= 31 && year >= 1970 && year <= 9999;
}

}  // namespace diagnostics_time

namespace modDiags {

bool WriteStringToFile(const std::string& path, const std::string& text, bool append) {
    return WriteStringArrayToFile(path, {text}, append);
}

bool WriteStringArrayToFile(const std::string& path, const std::vector<std::string>& texts, bool append) {
    std::string bytes;
    for (const std::string& text : texts) bytes += text + "\r\n";
    if (!append) return platform::files::WriteFileAtomic(path, bytes) == 0;
    return appendToFile(path, bytes);
}

}  // namespace modDiags

DiagnosticsLog::DiagnosticsLog(Options options) : options_(std::move(options)) {}

DiagnosticsLog::Options DiagnosticsLog::ProgramOptions() {
    Options o;
    o.file = platform::paths::DiagnosticsFile();
    o.backupFolder = platform::paths::DiagsFolder();
    return o;
}

std::int64_t DiagnosticsLog::now() const {
    return options_.clock ? options_.clock->WallSeconds() : platform::SystemClock::Instance().WallSeconds();
}

void DiagnosticsLog::changed() {
    if (onChanged) onChanged();
}

void DiagnosticsLog::append(std::string line) {
    lines_.push_back(std::move(line));
    // Each line reaches the file as it comes, so a program that dies keeps what it logged.
    writeOut(lines_.back() + "\r\n" + "\r\n");
}

void DiagnosticsLog::writeOut(const std::string& bytes) {
    // A failed write keeps the bytes for the next one rather than losing them.
    unwritten_ += bytes;
    Silently([&] {
        // The limit is tested against everything pending, not just the newest line. Bytes that
        // already begin with the header label get no second header.
        if (rotateBefore(unwritten_.size()) && unwritten_.rfind(kDiagnosticsHeaderLabel, 0) != 0) {
            // The new file starts with a header line, so the weekly backup can still date it.
            const std::int64_t t = now();
            unwritten_ = std::string(kDiagnosticsHeaderLabel) + " " + diagnostics_time::LongDate(t) + " " +
                         diagnostics_time::Time(t) + "\r\n\r\n" + unwritten_;
        }
        // The pending bytes are dropped only after the whole write succeeded, so lines keep their
        // order across failures.
        if (appendToFile(options_.file, unwritten_)) unwritten_.clear();
    });
}

void DiagnosticsLog::AddString(const std::string& line) {
    append(line);
    selected_ = static_cast<int>(lines_.size()) - 1;
    // While busy_ is set the list may pass 1000 lines, because header lines arriving here during a
    // clear would otherwise start another clear inside it.
    if (lines_.size() < 1000 || busy_) {
        clearEnabled_ = true;
        saveEnabled_ = true;
        changed();
    } else {
        FlushAndClear();
    }
}

void DiagnosticsLog::AddTimeStamp(const std::string& label) {
    const std::int64_t t = now();
    append(label + " " + diagnostics_time::LongDate(t) + " " + diagnostics_time::Time(t));
    changed();
}

// The parts are not padded: five past nine and seven seconds gives "9:5:7".
std::string DiagnosticsLog::FormatTimeOnly() const {
    std::tm t = local(now());
    return std::to_string(t.tm_hour) + ":" + std::to_string(t.tm_min) + ":" + std::to_string(t.tm_sec);
}

void DiagnosticsLog::Flush() {
    if (!busy_) FlushAndClear();
}

std::int32_t DiagnosticsLog::FlushAndClear() {
    WriteListBoxContents();
    ClearListBox();
    return 0;
}

std::int32_t DiagnosticsLog::WriteListBoxContents() {
    // The earlier state is put back rather than false, so a call made while busy does not lift the
    // outer guard.
    const bool wasBusy = busy_;
    busy_ = true;
    // The lines are in the file already: the closing time stamp ends the block.
    Silently([&] { AddTimeStamp(""); });
    busy_ = wasBusy;
    return 0;
}

// "logs/diag.txt" becomes "logs/diag previous.txt", in the same folder.
std::string DiagnosticsLog::PreviousFile(const std::string& file) {
    const std::filesystem::path path(file);
    return (path.parent_path() / (path.stem().string() + " previous" + path.extension().string())).string();
}

bool DiagnosticsLog::rotateBefore(std::size_t bytes) {
    std::error_code ec;
    const std::string file = platform::files::SystemPath(options_.file);
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // A missing or empty file is not moved, so one write larger than the limit still goes into it.
    // With a limit of 1000, a file of 900 bytes takes 100 more, but 101 move it aside first.
    if (ec || size == 0 || size + bytes <= options_.rotateBytes) return false;
    // The rename replaces an earlier previous file, so one older generation is kept.
    std::filesystem::rename(file, platform::files::SystemPath(PreviousFile(options_.file)), ec);
    return !ec;
}

void DiagnosticsLog::ClearListBox() {
    lines_.clear();
    selected_ = -1;
    const bool wasBusy = busy_;
    busy_ = true;
    Silently([&] { AddHeader(); });
    busy_ = wasBusy;
    // This must follow the header, since a header line added through AddString turns both flags
    // on.
    clearEnabled_ = false;
    saveEnabled_ = false;
    changed();
}

void DiagnosticsLog::AddHeader() {
    AddTimeStamp(kDiagnosticsHeaderLabel);
    PlatformInfoBlock block;
    if (options_.platformInfo) {
        block = options_.platformInfo();
    } else {
        modTCUtilities::LoadPlatformInfoBlock(block);
    }
    modTCUtilities::LogPlatformInfoBlock(block, 1, *this);
}

void DiagnosticsLog::AutoBackup() {
    Silently([&] {
        std::string text;
        if (platform::files::ReadWholeFile(options_.file, text) != 0) return;
        const std::string firstLine = text.substr(0, text.find_first_of("\r\n"));
        int year = 0, month = 0, day = 0;
        // A file that does not open with a readable header has no known age and is left alone.
        if (!diagnostics_time::HeaderDate(firstLine, year, month, day)) return;
        const std::int64_t t = now();
        std::tm today = local(t);
        // Calendar days are compared, not hours: a file with a header of Jan 1 is due from Jan 8
        // on.
        if (dayNumber(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday) - dayNumber(year, month, day) <
            7) {
            return;
        }
        const std::string backup =
            options_.backupFolder + "/ZeltDiags " + diagnostics_time::MediumDate(t) + ".txt";
        // The rename below would replace an existing backup of the same day.
        if (platform::files::Exists(backup)) return;
        // The closing stamp has to reach the file before it is moved; the header written by
        // ClearListBox then starts a new file under the old name.
        WriteListBoxContents();
        std::error_code ec;
        std::filesystem::rename(platform::files::SystemPath(options_.file),
                                platform::files::SystemPath(backup), ec);
        // The list has been written either way; keeping it would write it twice.
        ClearListBox();
        if (!ec) AddString("ZeltDiags.txt saved to file: " + backup);
    });
}

void DiagnosticsLog::setSelected(int index) {
    selected_ = (index >= 0 && index < static_cast<int>(lines_.size())) ? index : -1;
    changed();
}

void DiagnosticsLog::insertLine(int index, const std::string& text) {
    if (index < 0 || index >= static_cast<int>(lines_.size())) {
        append(text);
    } else {
        lines_.insert(lines_.begin() + index, text);
        // The lines after it are in the file already: the note follows them there.
        writeOut(text + "\r\n" + "\r\n");
    }
    changed();
}

void DiagnosticsLog::setSaveEnabled(bool enabled) {
    saveEnabled_ = enabled;
    changed();
}

void DiagnosticsLog::setClearEnabled(bool enabled) {
    clearEnabled_ = enabled;
    changed();
}

namespace modTCUtilities {

// The caller's text itself is lengthened, so passing the same string again adds a second time to
// it.
void AddDiagnosticLineWithTime(std::string& text) {
    text += " at " + std::to_string(LibrarySystemTime());
    AddDiagnosticLine(text);
}

}  // namespace modTCUtilities

}  // namespace common
