/*
 * Moves whole files between disk and memory through the platform layer and turns its errno results
 * into Status values. Both directions end in MapFileError, so a given error has the same status
 * for reading and writing.
 */
#include "status.h"

#include <cerrno>

#include "platform/files.h"

namespace kessrin {

Status MapFileError(int error) {
    switch (error) {
        case 0:
            return status::kOk;
        case ENOENT:
            return status::kFileNotFound;
        case ENAMETOOLONG:
        case ENOTDIR:
        case ELOOP:
        case EINVAL:
            return status::kBadPath;
        case EMFILE:
        // Running out of file descriptors has a status of its own, apart from the missing file
        // above.
        case ENFILE:
            return status::kDocumentNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return status::kAccessDenied;
        case EBADF:
            return status::kBadHandle;
        case EMLINK:
            return status::kDirectoryFull;
        case ESPIPE:
            return status::kBadSeek;
        case EIO:
            return status::kHardwareIo;
        case EBUSY:
        case ETXTBSY:
            return status::kSharingViolation;
        case EDEADLK:
        case ENOLCK:
            return status::kLockViolation;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return status::kDiskFull;
        default:
            return status::kException;
    }
}

Status ReadFileImage(const std::string& path, std::vector<std::uint8_t>& image) {
    int error = platform::files::ReadWholeFile(path, image);
    // A failed read may leave some bytes behind; clearing them keeps a caller from taking a
    // partial image for a file.
    if (error != 0) image.clear();
    return MapFileError(error);
}

Status WriteFileImage(const std::string& path, std::span<const std::uint8_t> image) {
    return MapFileError(platform::files::WriteFileAtomic(path, image.data(), image.size()));
}

}  // namespace kessrin
