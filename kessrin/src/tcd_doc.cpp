/*
 * Manages a fixed set of document buffers, each holding a plate setup or a protocol, and moves
 * their content between memory and files. A slot is free while its Handle is 0; callers name a
 * taken one by a handle that is its index plus 1. OpenBuffer and OpenFile both claim a slot
 * through OpenSlot, later calls look the handle up again, and CloseBuffer frees the slot for
 * reuse. The application and INI folders are worked out here too.
 */
#include "tcd_doc.h"

#include "platform/files.h"

#include <unistd.h>
#include <climits>

namespace kessrin {

namespace {

// The part of the file name after its last dot; empty when there is none.
std::string ExtensionOf(const std::string& path) {
    // The folder part is dropped first, so "/a.b/plate" has no extension instead of "b/plate".
    std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

Status AppendSeparator(std::string& text) {
    if (!text.empty() && text.back() == '/') return status::kBackslashPresent;
    text += '/';
    return status::kOk;
}

std::string ExecutableFolder() {
    char buffer[PATH_MAX];
    // readlink writes no terminator, so the string below is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "./";
    std::string path = platform::files::FromSystemPath(std::string(buffer, static_cast<std::size_t>(n)));
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string TCDDoc::GetApplicationPath() const {
    return applicationFolder_.empty() ? ExecutableFolder() : applicationFolder_;
}

std::string TCDDoc::GetIniFolder() const {
    std::string folder = GetApplicationPath();
    // The status can be ignored: "/opt/app" and "/opt/app/" both end up as "/opt/app/Ini".
    AppendSeparator(folder);
    return folder + "Ini";
}

std::string TCDDoc::IniFile(const std::string& name) const {
    std::string folder = GetIniFolder();
    AppendSeparator(folder);
    return folder + name;
}

bool TCDDoc::AllOpen() const {
    for (const auto& s : slots_)
        if (s.Handle == 0) return false;
    return true;
}

Status TCDDoc::OpenSlot(std::int32_t type, const std::string& path, std::int16_t& handle) {
    int index = -1;
    for (int i = 0; i < kBufferSlots; ++i) {
        if (slots_[static_cast<std::size_t>(i)].Handle == 0) {
            index = i;
            break;
        }
    }
    if (index < 0) return status::kAllBuffersOpen;
    // The type is checked before the slot is touched, so a refused type leaves it free.
    if (type != kPlateSetupBuffer && type != kProtocolBuffer) return status::kArgument;
    ProtocolDocRec& slot = slots_[static_cast<std::size_t>(index)];
    slot.Handle = index + 1;
    slot.Path = path;
    slot.Type = type;
    slot.Dirty = 0;
    slot.StoredOnInstrument = slot.Head = slot.Slot = 0;
    if (type == kPlateSetupBuffer) {
        slot.PlateSetup = std::make_unique<PlateSetupDoc>();
    } else {
        slot.Protocol = std::make_unique<ProtocolDoc>();
    }
    handle = static_cast<std::int16_t>(slot.Handle);
    return status::kOk;
}

Status TCDDoc::OpenBuffer(std::int16_t& handle, std::int32_t type) {
    handle = 0;
    // This comes before the file checks, so with every slot taken even a missing path answers
    // kAllBuffersOpen.
    if (AllOpen()) return status::kAllBuffersOpen;
    return OpenSlot(type, std::string(), handle);
}

Status TCDDoc::OpenFile(std::int16_t& handle, std::int32_t type, const std::string& path) {
    handle = 0;
    if (AllOpen()) return status::kAllBuffersOpen;
    if (!platform::files::Exists(path)) return status::kDocumentNotFound;
    std::vector<std::uint8_t> image;
    // Reading before a slot is claimed means a failed read has nothing to undo.
    Status s = ReadFileImage(path, image);
    if (s != status::kOk) return s;
    std::int16_t taken = 0;
    s = OpenSlot(type, path, taken);
    if (s == status::kOk) {
        ProtocolDocRec& slot = slots_[static_cast<std::size_t>(taken - 1)];
        s = type == kPlateSetupBuffer ? slot.PlateSetup->ReadImage(image, ExtensionOf(path))
                                      : slot.Protocol->ReadImage(image);
    }
    if (s != status::kOk) {
        // Refused content gives its slot back here; taken is still 0 when OpenSlot itself refused.
        // The caller's handle stays 0 either way.
        if (taken != 0) CloseBuffer(taken);
        return s;
    }
    handle = taken;
    return status::kOk;
}

int TCDDoc::FindBuffer(std::int16_t handle) const {
    for (int i = 0; i < kBufferSlots; ++i) {
        const auto& s = slots_[static_cast<std::size_t>(i)];
        // Free slots are skipped, so handle 0 never finds one.
        if (s.Handle != 0 && static_cast<std::int16_t>(s.Handle) == handle) return i;
    }
    return -1;
}

ProtocolDocRec* TCDDoc::Buffer(std::int16_t handle) {
    int i = FindBuffer(handle);
    return i < 0 ? nullptr : &slots_[static_cast<std::size_t>(i)];
}

Status TCDDoc::CloseBuffer(std::int16_t handle) {
    ProtocolDocRec* slot = Buffer(handle);
    if (!slot) return status::kBadHandle;
    // Dirty is not consulted: unsaved changes are dropped, and pointers obtained from PlateSetupOf
    // or ProtocolOf for this buffer dangle once the content is reset below.
    slot->Handle = 0;
    slot->Path.clear();
    slot->Type = 0;
    slot->Dirty = 0;
    slot->StoredOnInstrument = slot->Head = slot->Slot = 0;
    slot->PlateSetup.reset();
    slot->Protocol.reset();
    return status::kOk;
}

Status TCDDoc::SaveFile(std::int16_t handle) {
    ProtocolDocRec* slot = Buffer(handle);
    if (!slot) return status::kBadHandle;
    if (slot->Path.empty()) return status::kNoPath;
    std::vector<std::uint8_t> image;
    Status s;
    if (slot->Type == kPlateSetupBuffer && slot->PlateSetup) {
        s = slot->PlateSetup->WriteImage(image);
    } else if (slot->Type == kProtocolBuffer && slot->Protocol) {
        s = slot->Protocol->WriteImage(image);
    } else {
        return status::kNoContent;
    }
    if (s == status::kOk) s = WriteFileImage(slot->Path, image);
    // The flag is cleared only after the write succeeded, so a failed save still shows unsaved
    // changes.
    if (s == status::kOk) slot->Dirty = 0;
    return s;
}

Status TCDDoc::SaveFileAs(std::int16_t handle, const std::string& path) {
    ProtocolDocRec* slot = Buffer(handle);
    if (!slot) return status::kBadHandle;
    // The new path is kept even if the save fails, so IsOpen then matches it and a later SaveFile
    // writes there.
    slot->Path = path;
    return SaveFile(handle);
}

std::int32_t TCDDoc::IsDirty(std::int16_t handle) const {
    int i = FindBuffer(handle);
    return i < 0 ? 0 : slots_[static_cast<std::size_t>(i)].Dirty;
}

std::int32_t TCDDoc::IsOpen(const std::string& path) const {
    // An empty text names no file: it must not match free slots or unnamed buffers.
    if (path.empty()) return 0;
    // Paths are compared as exact text, so another spelling or letter case of the same file does
    // not match.
    for (const auto& s : slots_)
        if (s.Handle != 0 && s.Path == path) return 1;
    return 0;
}

std::int32_t TCDDoc::DoesExist(const std::string& path) {
    return platform::files::Exists(path) ? 1 : 0;
}

Status TCDDoc::QueryOpenBufferCount(std::int16_t& count, std::int32_t type) const {
    std::int16_t n = 0;
    // Free slots have Type 0, so asking for type 0 counts the free ones.
    for (const auto& s : slots_)
        if (s.Type == type) ++n;
    count = n;
    return status::kOk;
}

Status TCDDoc::GetBufferPath(std::int16_t handle, std::string& path) const {
    int i = FindBuffer(handle);
    if (i < 0) return status::kBadHandle;
    path = slots_[static_cast<std::size_t>(i)].Path;
    return status::kOk;
}

Status TCDDoc::PlateSetupOf(std::int16_t handle, PlateSetupDoc*& doc, bool markDirty) {
    doc = nullptr;
    ProtocolDocRec* slot = Buffer(handle);
    if (!slot) return status::kBadHandle;
    // Marking comes before the kind check, so a call for the wrong kind answers kNoContent and
    // still leaves the buffer dirty.
    if (markDirty) slot->Dirty = 1;
    if (slot->Type != kPlateSetupBuffer || !slot->PlateSetup) return status::kNoContent;
    // The slot keeps ownership; the pointer is good only until the buffer is closed.
    doc = slot->PlateSetup.get();
    return status::kOk;
}

Status TCDDoc::ProtocolOf(std::int16_t handle, ProtocolDoc*& doc, bool markDirty) {
    doc = nullptr;
    ProtocolDocRec* slot = Buffer(handle);
    if (!slot) return status::kBadHandle;
    if (markDirty) slot->Dirty = 1;
    if (slot->Type != kProtocolBuffer || !slot->Protocol) return status::kNoContent;
    doc = slot->Protocol.get();
    return status::kOk;
}

Status TCDDoc::SetStoredRunProtocol(std::int16_t handle, std::int32_t head, std::int32_t slot) {
    ProtocolDocRec* buffer = Buffer(handle);
    if (!buffer) return status::kBadHandle;
    // Dirty is left alone, since this records where a protocol is stored and does not change the
    // document.
    buffer->StoredOnInstrument = 1;
    buffer->Head = head;
    buffer->Slot = slot;
    return status::kOk;
}

Status TCDDoc::QueryStoredRunProtocol(std::int16_t handle, std::int32_t& stored, std::int32_t& head,
                                      std::int32_t& slot) const {
    int i = FindBuffer(handle);
    if (i < 0) return status::kBadHandle;
    const auto& b = slots_[static_cast<std::size_t>(i)];
    stored = b.StoredOnInstrument;
    head = b.Head;
    slot = b.Slot;
    return status::kOk;
}

Status TCDDoc::ForgetStoredRunProtocol(std::int32_t head, std::int32_t slot) {
    bool matched = false;
    // The loop does not stop at the first match, because several buffers can be recorded at the
    // same head and slot.
    for (auto& b : slots_) {
        if (b.Head == head && b.Slot == slot) {
            b.StoredOnInstrument = b.Head = b.Slot = 0;
            matched = true;
        }
    }
    return matched ? status::kOk : status::kNoStoredProtocol;
}

}  // namespace kessrin
