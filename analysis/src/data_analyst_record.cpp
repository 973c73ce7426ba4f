// The master record's open, save, auto-save test, queries and setters.
#include "analysis/data_analyst.h"
#include "analysis/user_settings.h"

#include "common/checked_index.h"
#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/platform_info.h"
#include "common/record_dumps.h"
#include "common/wells.h"
#include "opticaldata/file_checks.h"
#include "platform/files.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace analysis {

using opticaldata::ODDocRec;

namespace {

using common::detail::At;

// A list's upper index kept in 16 bits, as the callers' lists are dimensioned.
std::int16_t UpperIndex16(std::int64_t count) {
    // An empty list still has upper index 0. A count of 32768 gives 32767 and fits; 32769 throws.
    std::int64_t upper = std::max<std::int64_t>(0, count - 1);
    if (upper > std::numeric_limits<std::int16_t>::max()) throw std::overflow_error("overflow");
    return static_cast<std::int16_t>(upper);
}

// The first `n` entries into a list of at least one entry; nothing is given out
// when the count does not fit the list or the entries are not there.
template <class T, class Count>
void CopyCounted(const std::vector<T>& from, Count n, Count& count, std::vector<T>& list) {
    // The copy is filled apart from the caller's list, so a throw part way leaves list and count
    // as they were. With n = 0 the list still gets one default entry; callers must go by the
    // count, not the size.
    std::vector<T> copy(static_cast<std::size_t>(UpperIndex16(n)) + 1);
    for (std::int32_t i = 0; i < n; ++i) copy[static_cast<std::size_t>(i)] = At(from, i);
    list = std::move(copy);
    count = n;
}

// The plate setup versions come from the original setup, not from the working copy that edits may
// have changed.
common::modTCUtilities::ODFileVersions VersionsOf(const ODDocRec& rec) {
    common::modTCUtilities::ODFileVersions v;
    v.filePath = rec.FilePath;
    v.version = rec.Version;
    v.originalVersion = rec.OriginalFileVersion;
    v.plateSetupFileName = rec.PlateSetupFileName;
    v.plateSetupVersion = rec.PSDocOriginal.Header.Version;
    v.plateSetupOriginalVersion = rec.PSDocOriginal.Header.OriginalVersion;
    v.protocolFileName = rec.ProtocolFileName;
    v.protocolVersion = rec.TODoc.Header.Version;
    v.protocolOriginalVersion = rec.TODoc.Header.OriginalVersion;
    return v;
}

}  // namespace

// Only heads 0 and 1 exist; other numbers throw before the array is touched.
HeadRunState& DataAnalyst::HeadState(std::int16_t head) {
    if (head < 0 || head > 1) throw std::out_of_range("subscript");
    return heads_[static_cast<std::size_t>(head)];
}

// Offers the newer leftover of an unfinished save in place of the file at path. The result is
// false when there is no leftover, when it fails the checks, or when the user declines; rec is
// then untouched and the caller reads the normal file.
bool DataAnalyst::OpenRecoveredReadings(const std::string& path, ODDocRec& rec) {
    const std::string leftover = platform::files::NewerLeftoverSave(path);
    if (leftover.empty()) return false;
    ODDocRec candidate;
    candidate.FilePath = leftover;
    {
        // A leftover that does not read as a whole data file is not offered; what
        // the reader would say about it is no concern of the user's.
        platform::ScopedRecordingUi quiet;
        // Zero means success for both calls, and the partition is tested only once the record has
        // been read.
        if (files_->OpenODDocRec(candidate) != 0 ||
            opticaldata::modDAUtils2::TestForIllegalOPDFile(candidate.StagePartition, leftover, false) != 0)
            return false;
    }
    // With no slash in the path, npos + 1 wraps to 0 and the whole path is taken as the name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    const std::string question = "A save of " + name +
                                 " did not finish. Newer readings were kept beside it.\r\n\r\n"
                                 "Open the recovered readings?";
    if (platform::Ui().MsgBox(question, platform::mb::YesNo | platform::mb::Question) != platform::mb::IdYes)
        return false;
    // The candidate was read under the leftover's name. It takes the data file's path here, so
    // that a later save goes to the data file and not to the leftover.
    candidate.FilePath = path;
    rec = std::move(candidate);
    common::AddDiagnosticLine("Optical Data File: " + name + " opened with the recovered readings of " +
                              leftover.substr(leftover.find_last_of('/') + 1) + ".");
    return true;
}

// Reads and converts into the caller's ODFileRead without touching the open record.
// TakeODMasterRec installs the result, so a file that fails to read leaves the current data in
// place. An empty path returns 1058.
std::int32_t DataAnalyst::ReadODMasterRecFile(const std::string& path, ODFileRead& read) {
    read = {};
    if (path.empty()) return 1058;
    return common::TrappedFileBuffer("OpenODMasterRec", [&]() -> std::int32_t {
        ODDocRec& rec = read.rec;
        read.recovered = OpenRecoveredReadings(path, rec);
        std::int32_t status = 0;
        // Recovered readings have already been opened and tested, so the file itself is read only
        // without them.
        if (!read.recovered) {
            rec.FilePath = path;
            status = files_->OpenODDocRec(rec);
            if (status != 0) return status;
            status = opticaldata::modDAUtils2::TestForIllegalOPDFile(rec.StagePartition, path, true);
            if (status != 0) return status;
        }
        // Applies to recovered readings as well, since a leftover may also carry another version.
        if (rec.Version != "01.22") {
            // The conversion reads the plate setup's fluor count, which post-run edits never change.
            rec.PSDoc = rec.PSDocOriginal;
            bool converted = false;
            status = opticaldata::modDAUtils2::ConvertODFVersionToCurrent(converted, rec, true);
        }
        return status;
    });
}

// Installs a record read by ReadODMasterRecFile and must be called only after that returned 0. The
// read result is moved from and should not be used again.
void DataAnalyst::TakeODMasterRec(ODFileRead&& read) {
    common::TrappedVoid("OpenODMasterRec", [&] {
        odmr_ = std::move(read.rec);
        // The working plate setup starts again from the original before the update runs on it. In
        // the other order this copy would overwrite what the update had put there.
        odmr_.PSDoc = odmr_.PSDocOriginal;
        UpdatePSDocRecFromUDAR(*this);
        // Recovered readings are not in the file until the user saves them.
        odmr_.Dirty = read.recovered;
        common::modTCUtilities::LogFileVersions(VersionsOf(odmr_));
        // A text comparison, which orders these versions correctly because their digits are
        // zero-padded: "01.09" sorts before "01.17".
        if (odmr_.OriginalFileVersion >= "01.17") {
            common::modTCUtilities::LogPlatformInfoBlock(odmr_.PlatformInfo, 2);
        }
    });
}

std::int32_t DataAnalyst::OpenODMasterRec(std::int16_t /*head*/, const std::string& path) {
    ODFileRead read;
    const std::int32_t status = ReadODMasterRecFile(path, read);
    if (status == 0) TakeODMasterRec(std::move(read));
    return status;
}

std::int32_t DataAnalyst::SaveODMasterRec(std::int16_t /*head*/) {
    return common::Trapped("SaveODMasterRec", [&]() -> std::int32_t {
        std::int32_t status = files_->SaveODDocRec(odmr_, state_);
        // Only a successful save in the data file format clears the flag. After a CSV export the
        // data still count as unsaved.
        if (status == 0 && odmr_.FileFormat == opticaldata::kFormatODM) odmr_.Dirty = false;
        return status;
    });
}

std::int32_t DataAnalyst::SaveODMasterRecToFile(std::int16_t head, const std::string& path,
                                                std::int32_t format) {
    if (path.empty()) return 1058;
    if (format != opticaldata::kFormatCSV && format != opticaldata::kFormatODM) return 1082;
    return common::Trapped("SaveODMasterRecToFile", [&]() -> std::int32_t {
        // SaveODMasterRec takes its target from the record, so format and path must be set before
        // the call. A data file save keeps the new path, and later saves go there too.
        odmr_.FileFormat = format;
        const std::string previousPath = odmr_.FilePath;
        odmr_.FilePath = path;
        std::int32_t status = SaveODMasterRec(head);
        if (format == opticaldata::kFormatCSV) {
            // An export never changes which data file the data belong to.
            odmr_.FilePath = previousPath;
            odmr_.FileFormat = opticaldata::kFormatODM;
        }
        return status;
    });
}

// Puts both plate setups into the record before saving, because the save writes from the record.
// They replace the record's working and original setups and stay there afterwards.
std::int32_t DataAnalyst::SaveODMasterRecWithPSDocRecs(const opticaldata::PSDocRec& working,
                                                       const opticaldata::PSDocRec& original) {
    return common::Trapped("SaveODMasterRecWithPSDocRecs", [&]() -> std::int32_t {
        odmr_.PSDoc = working;
        odmr_.PSDocOriginal = original;
        return SaveODMasterRec(odmr_.Head);
    });
}

bool DataAnalyst::IsWellFactorCollectionEnabled(std::int16_t head) {
    bool enabled = false;
    common::TrappedVoid("IsWellFactorCollectionEnabled", [&] {
        const HeadRunState& h = HeadState(head);
        // True while the run is running (1), the step is dwelling (2), the step asks for well
        // factors and they have not been collected yet.
        enabled = h.Status.RunState == 1 && h.Status.StepState == 2 &&
                  (h.StepCollectionFlags & opticaldata::collect::kWellFactor) != 0 && !h.WellFactorsCollected;
    });
    return enabled;
}

bool DataAnalyst::IsODMRAutoSaveEnabled(std::int16_t head) {
    bool enabled = false;
    common::TrappedVoid("IsODMRAutoSaveEnabled", [&] {
        const HeadRunState& h = HeadState(head);
        // The dwell time is capped at 5999 before it is multiplied, so the result is at most
        // 59990.
        const std::int32_t remainingTenths = std::min<std::int32_t>(h.Status.DwellTimeRemaining, 5999) * 10;
        const std::int16_t use = h.RunPlateSetup.Header.PlateSetupUse;
        // The remaining time must be at least 5 tenths above LastAutoSaveTenths. With 100 stored
        // there, 11 remaining gives 110 and passes, while 10 gives 100 and does not. Steps that
        // collect readings are excluded.
        enabled = remainingTenths >= h.LastAutoSaveTenths + 5 && h.Status.RunState == 1 &&
                  h.Status.StepState == 2 &&
                  (use == opticaldata::kUseRegularPCR || use == opticaldata::kUsePureDyeCalibration) &&
                  (h.StepCollectionFlags & opticaldata::collect::kCollect) == 0;
        // A pending well factor collection from a separate plate also holds back the auto-save. It
        // clears itself once WellFactorsCollected is set.
        if (h.WellFactorsFromSeparatePlate && IsWellFactorCollectionEnabled(head)) enabled = false;
    });
    return enabled;
}

std::int32_t DataAnalyst::QueryODMasterRecTODocRec(opticaldata::TODocRec& doc, bool removeFlagged) const {
    return opticaldata::QueryODMasterRecTODocRec(odmr_, doc, removeFlagged);
}

// Count and list are given out together, so on failure the caller keeps its earlier pair.
void DataAnalyst::QueryODOpticalDataList(std::int32_t& count,
                                         std::vector<opticaldata::OpticalDataListEntry>& list) const {
    common::TrappedVoid("QueryODOpticalDataList",
                        [&] { CopyCounted(odmr_.OpticalDataList, odmr_.DataCount, count, list); });
}

void DataAnalyst::QueryODRMEListRecs(std::int16_t& count, std::vector<opticaldata::RMEListRec>& list) const {
    common::TrappedVoid("QueryODRMEListRecs",
                        [&] { CopyCounted(odmr_.RMEList, odmr_.RMEListCount, count, list); });
}

// Gives the plate's well index of each well info, in list order. Infos for wells 5 and 9 give 5, 9
// here, but 0, 1 from QueryODWellInfoIndexList.
void DataAnalyst::QueryODWellIndexList(std::int16_t& count, std::vector<std::int16_t>& list) const {
    common::TrappedVoid("QueryODWellIndexList", [&] {
        const std::int32_t n = odmr_.PSDoc.Header.WellInfoCount;
        std::vector<std::int16_t> out(static_cast<std::size_t>(UpperIndex16(n)) + 1, 0);
        for (std::int32_t i = 0; i < n; ++i)
            out[static_cast<std::size_t>(i)] = At(odmr_.PSDoc.WellInfos, i).WellIndex;
        list = std::move(out);
        count = static_cast<std::int16_t>(std::max(0, n));
    });
}

// Gives positions in the well info list, 0 to count - 1, not wells. An empty plate gives count 0
// and a list with a single zero.
void DataAnalyst::QueryODWellInfoIndexList(std::int16_t& count, std::vector<std::int16_t>& list) const {
    common::TrappedVoid("QueryODWellInfoIndexList", [&] {
        const std::int32_t n = odmr_.PSDoc.Header.WellInfoCount;
        std::vector<std::int16_t> out(static_cast<std::size_t>(UpperIndex16(n)) + 1, 0);
        for (std::int32_t i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
        list = std::move(out);
        count = static_cast<std::int16_t>(std::max(0, n));
    });
}

void DataAnalyst::QueryODClosedQCDCSCount(std::int32_t& count) const {
    common::TrappedVoid("QueryODClosedQCDCSCount", [&] {
        if (odmr_.QCDataCount == 0) {
            count = 0;
            return;
        }
        const std::int32_t repeat = At(odmr_.OpticalDataList, odmr_.QCDataCount - 1).Header.HeadStatus.Repeat;
        // The repeat of the last QC reading is taken as still open, so the closed ones are those
        // before it: repeat 7 gives 6, and repeat 0 or 1 gives 0.
        count = std::max(0, repeat - 1);
    });
}

// Changes the record in memory and marks it unsaved; nothing is written here.
void DataAnalyst::SetODMasterRecDescription(std::int16_t /*head*/, const std::string& text) {
    odmr_.Description = text;
    odmr_.Dirty = true;
}

}  // namespace analysis
