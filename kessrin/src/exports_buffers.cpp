// Buffer exports: open, save, close and the file queries.
#include "export_guard.h"
#include "kessrin/kessrin.h"
#include "shared_routines.h"

using namespace kessrin;

extern "C" {

// A null handle pointer gives the same 1000 as a missing document, so the caller cannot tell the
// two apart by status.
int32_t TcbOpenBuffer(int16_t* handle, int32_t type) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (!handle) return status::kObjectMissing;
        return doc.OpenBuffer(*handle, type);
    });
}

int32_t TcbOpenFile(int16_t* handle, int32_t type, const char* path) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (!handle) return status::kObjectMissing;
        return doc.OpenFile(*handle, type, TextOf(path));
    });
}

// Only the low 16 bits of the handle count, read as signed: 65535 means -1.
int32_t TcbCloseBuffer(int32_t handle) {
    return WithDocument([&](TCDDoc& doc) { return doc.CloseBuffer(HandleOf(handle)); });
}

int32_t TcbSaveFile(int32_t handle) {
    return WithDocument([&](TCDDoc& doc) { return doc.SaveFile(HandleOf(handle)); });
}

int32_t TcbSaveFileAs(int32_t handle, const char* path) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        // The path is tested here, whereas TcbOpenFile passes its path through TextOf without a
        // test.
        if (!path) return status::kObjectMissing;
        return doc.SaveFileAs(HandleOf(handle), path);
    });
}

int32_t TcbIsDirty(int32_t handle) {
    // The answer shares the return value with the statuses, so check for 1000 (no document) and
    // 1009 (exception) before reading it as a yes or no.
    return WithDocument([&](TCDDoc& doc) { return doc.IsDirty(HandleOf(handle)); });
}

// A null path names no file: 0, so that a caller testing for non-zero never takes
// it for an open or existing one.
int32_t TcbIsOpen(const char* path) {
    return WithDocument([&](TCDDoc& doc) { return path ? doc.IsOpen(path) : 0; });
}

int32_t TcbDoesExist(const char* path) {
    // DoesExist is static and uses no document, yet one must be present or the call returns 1000.
    return WithDocument([&](TCDDoc&) { return path ? TCDDoc::DoesExist(path) : 0; });
}

int32_t TcbQueryOpenBufferCount(int16_t* count, int32_t type) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (!count) return status::kObjectMissing;
        return doc.QueryOpenBufferCount(*count, type);
    });
}

}  // extern "C"
