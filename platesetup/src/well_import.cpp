#include "platesetup/well_import.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "common/failure.h"
#include "platesetup/ps_codes.h"
#include "platesetup/ps_utils2.h"
#include "platform/files.h"

namespace platesetup {

namespace modWellSampleFileImport {

namespace {

// Classic run-time numbers of file access.
std::int32_t FileErrorNumber(int error) {
    switch (error) {
        case ENOENT:
            return 53;  // File not found
        case EACCES:
        case EPERM:
            return 70;  // Permission denied
        default:
            return 75;  // Path/File access error
    }
}

// More of a line than this is never needed: anything past the stored width is refused.
constexpr std::size_t kKeptLineLength = 1024;

}  // namespace

std::int32_t ReadWellSampleFile(const std::string& path, WellIdentifiers& identifiers) {
    // A device or a pipe may never end (or block the open itself): only a plain file is read.
    std::error_code ec;
    const std::string systemPath = platform::files::SystemPath(path);
    const auto type = std::filesystem::status(systemPath, ec).type();
    if (!ec && type != std::filesystem::file_type::regular && type != std::filesystem::file_type::not_found)
        return FileErrorNumber(EIO);
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(systemPath.c_str(), "rb"), &std::fclose);
    if (!file) return FileErrorNumber(errno);
    identifiers.fill(std::string());
    std::size_t line = 0;
    std::size_t read = 0;
    std::string text;
    bool pending = false;  // characters read since the last line break
    int c = 0;
    while (line < identifiers.size() && (c = std::getc(file.get())) != EOF) {
        if (++read > kMaxImportBytes) return kImportFileUnexpectedFormat;
        if (c == '\n') {
            if (!text.empty() && text.back() == '\r') text.pop_back();
            identifiers[line++] = std::move(text);
            text.clear();
            pending = false;
            continue;
        }
        pending = true;
        // Keeps one character past the limit so a cut line still ends in what was read.
        if (text.size() <= kKeptLineLength) text.push_back(static_cast<char>(c));
    }
    if (std::ferror(file.get())) return FileErrorNumber(EIO);
    // A last line without a line break.
    if (pending && line < identifiers.size()) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        identifiers[line] = std::move(text);
    }
    return 0;
}

}  // namespace modWellSampleFileImport

namespace modPSUtils {

bool CheckImportedReplicateIdentifier(ReplicateIdentifierDictionary& dictionary,
                                      const std::string& identifier, std::int32_t sampleType,
                                      std::int16_t replicateNumber) {
    bool accepted = false;
    common::TrappedVoid("CheckImportedReplicateIdentifier", [&] {
        if (sampleType != kSampleTypeStandard && sampleType != kSampleTypeUnknown) {
            accepted = true;
            return;
        }
        const std::string key = std::to_string(replicateNumber) + ":" + std::to_string(sampleType);
        auto [at, added] = dictionary.emplace(key, identifier);
        accepted = added || at->second == identifier;
    });
    return accepted;
}

std::int32_t ApplyImportedWellIdentifiersToWells(WellInfoArray& wells, std::int32_t dyeCode,
                                                 const WellIdentifiers& identifiers) {
    return common::Trapped("ApplyImportedWellIdentifiersToWells", [&]() -> std::int32_t {
        ReplicateIdentifierDictionary dictionary;
        bool unreadable = false, conflict = false, withoutSample = false, tooLong = false;
        for (std::size_t i = 0; i < wells.size() && !conflict; ++i) {
            const std::string& id = identifiers[i];
            if (modPSUtils2::IsWellInDyeLayer(wells[i], dyeCode)) {
                WellSampleRecord sample;
                if (modPSUtils2::LoadWellSampleRecordPerDyeLayer(wells[i], dyeCode, sample) != 0) {
                    unreadable = true;
                    continue;
                }
                if (!CheckImportedReplicateIdentifier(dictionary, id, sample.SampleTypeId,
                                                      sample.ReplicateNumber))
                    conflict = true;
                // A longer identifier would be cut without a word when the plate is saved.
                if (id.size() > kStoredSampleIdLength) tooLong = true;
            } else if (!id.empty()) {
                withoutSample = true;
            }
        }
        if (unreadable) return kImportSampleUnreadable;
        if (conflict) return kImportReplicateConflict;
        if (withoutSample) return kImportIdentifierWithoutSample;
        if (tooLong) return kImportIdentifierTooLong;

        for (std::size_t i = 0; i < wells.size(); ++i) {
            if (modPSUtils2::IsWellInDyeLayer(wells[i], dyeCode)) {
                std::int32_t status =
                    modPSUtils2::SetWellSampleIdForDyeLayer(wells[i], dyeCode, identifiers[i]);
                if (status != 0) return status;
            }
        }
        return 0;
    });
}

std::int32_t ApplyImportedWellIdentifiers(std::int32_t dyeCode, const WellIdentifiers& identifiers,
                                          PlateSetupDocuments& docs) {
    return ApplyImportedWellIdentifiersToWells(docs.EPSWellInfo, dyeCode, identifiers);
}

}  // namespace modPSUtils
}  // namespace platesetup
