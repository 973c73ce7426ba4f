/*
 * Moves a protocol document between its in-memory records and a Kessrin library buffer named by a
 * 16-bit handle. Loading reads the header first, because its counts tell how many citations, stage
 * names and thermal rows to fetch. Saving sends all of these back into the buffer and only then
 * asks the library to write the file. Status 0 means success throughout, and the first nonzero
 * status ends a load or a save. Text comes back through caller-owned buffers of fixed capacity
 * together with a length.
 */
#include "protocol/to_buffer_mngr.h"

#include <algorithm>

#include "common/failure.h"
#include "kessrin/api.h"
#include "platform/ui_service.h"

namespace protocol::modTOBufferMngr {

using kessrin::Kessrin;

// The clamp matters before the cast: a capacity of -1 would otherwise become an enormous size_t.
// Zero or less gives an empty string.
std::string StarFilled(std::int32_t capacity) {
    return std::string(static_cast<std::size_t>(std::max(capacity, 0)), '*');
}

// A length beyond the buffer takes the whole buffer.
std::string ReturnedText(const char* buffer, std::int32_t capacity, std::int32_t length) {
    // Raises instead of returning, so a caller that can see a negative length needs a trap around
    // it or must clamp first, as LoadTexts does.
    if (length < 0) common::RaiseRunTime(5, "");
    // With capacity 10, a length of 14 yields 10 characters and a length of 4 yields 4.
    auto n = static_cast<std::size_t>(std::min(length, std::max(capacity, 0)));
    return buffer == nullptr ? std::string() : std::string(buffer, n);
}

// ---- buffers ----

std::int32_t OpenBuffer(std::int16_t& handle, std::int32_t bufferType) {
    std::int32_t status = Kessrin().TcbOpenBuffer(&handle, bufferType);
    if (status != 0) {
        // The user is told here, and the status still goes back so the caller can stop.
        platform::Ui().MsgBox("New buffer could not be opened.\r\nReturn code = " + std::to_string(status),
                              platform::mb::OKOnly);
    }
    return status;
}

std::int32_t CloseBuffer(std::int16_t& handle) {
    std::int32_t status = Kessrin().TcbCloseBuffer(handle);
    // Cleared even when the close reports an error, so the caller cannot reuse the old handle; the
    // returned status is the only trace of the failure.
    handle = 0;
    return status;
}

bool DoesExist(const std::string& path) {
    return Kessrin().TcbDoesExist(path.c_str()) != 0;
}

bool IsOpen(const std::string& path, bool showMessage) {
    bool open = Kessrin().TcbIsOpen(path.c_str()) != 0;
    if (open && showMessage)
        platform::Ui().MsgBox("The file " + path + " is already open.", platform::mb::OKOnly,
                              "Protocol Workshop");
    return open;
}

std::int32_t LoadString(std::string& text, std::int32_t length, std::int32_t stringId, std::int32_t option) {
    return common::Trapped("LoadString", [&]() -> std::int32_t {
        // Keeps the doubling below within 32 bits: 0x3FFFFFFF doubles to 2147483646, which fits,
        // while one more would overflow.
        if (length > 0x3FFFFFFF) common::RaiseRunTime(5, "LoadString");
        // Twice the room asked for, so the library's terminator never costs a character.
        std::int32_t capacity = length > 0 ? 2 * length : 0;
        std::string buffer = StarFilled(capacity);
        // Goes in as the room available and comes back as the text's length. A request for 5
        // characters offers 10.
        std::int32_t returned = capacity;
        std::int32_t status = Kessrin().TcbLoadString(buffer.data(), &returned, stringId, option);
        text = ReturnedText(buffer.data(), capacity, returned);
        return status;
    });
}

// Shared ending of both save paths. The document stays dirty on failure, so its edits still count
// as unsaved.
std::int32_t FinishSave(const std::string& path, bool& dirty, std::int32_t status) {
    if (status == 0) {
        dirty = false;
        return 0;
    }
    std::string text =
        status == kStatusReadOnly
            ? path + " could not be saved because it is Read Only.\r\n Save to a different file name."
            : path + " could not be saved.\r\nReturn code = " + std::to_string(status);
    platform::Ui().MsgBox(text, platform::mb::OKOnly);
    return status;
}

// ---- whole document ----

void InitializeTODocRec(TODocRec& doc) {
    // BufferHandle is left alone, so a buffer already attached to the document stays attached.
    doc.FilePath.clear();
    doc.Dirty = false;
    InitializeProtocolHeaderRecB(doc.Header);
    // Must follow the header reset, which replaces the whole record and would wipe this count.
    doc.Header.StageNameCount = LoadDefaultStageNames(doc.StageNames);
    doc.ThermalRows.assign(1, ThermalTableRec{});
    doc.Citations.assign(1, std::string());
}

void InitializeProtocolHeaderRecB(ProtocolHeaderRec& header) {
    common::TrappedVoid("InitializeProtocolHeaderRecB", [&] {
        std::string version;
        LoadString(version, 5, kProtocolVersionStringId, 0);
        // The reset comes before the two stamps because it clears them as well. Both versions
        // start equal; later saves restamp only Version, so OriginalVersion keeps the value given
        // here.
        header = ProtocolHeaderRec{};
        header.Version = version;
        header.OriginalVersion = version;
    });
}

// Index 0 is the empty name, which rows without a name refer to, so it must stay first. The result
// counts it too: nine entries.
std::int16_t LoadDefaultStageNames(std::vector<std::string>& names) {
    names = {"",         "Amplification", "Anneal",          "Anneal\\Extend",      "Cool",
             "Denature", "Extend",        "Final Extension", "Initial Denaturation"};
    return static_cast<std::int16_t>(names.size());
}

// Tells a bad document from other failures. False does not mean success, since 0 and every
// unlisted status give it as well.
bool IsDamagedDocumentStatus(std::int32_t status) {
    switch (status) {
        case 1013:  // a count out of range
        case 1031:  // an index past the end
        case 1061:  // a malformed image
        case 1105:  // cut short
        case 1124:  // not the document's tag
        case 1125:  // fewer rows than counted
        case 1126:  // a citation past the end
        case 1128:  // written by a newer version
        case 1278:  // a sample count out of range
        case 1279:  // a well record's tag
        case 1280:  // a sample record's tag
            return true;
        default:
            return false;
    }
}

// FilePath must be set beforehand. If the open succeeds and the load then fails, the buffer is not
// closed here and its handle stays in doc.
std::int32_t OpenProtocolFile(TODocRec& doc) {
    std::int32_t status = Kessrin().TcbOpenFile(&doc.BufferHandle, kProtocolBufferType, doc.FilePath.c_str());
    if (status != 0) return status;
    return LoadTODocRec(doc);
}

std::int32_t LoadTODocRec(TODocRec& doc) {
    // Every step counts: a record half read from a buffer is not a loaded protocol.
    std::int32_t status = LoadProtocolHeaderRecB(doc.BufferHandle, doc.Header);
    // The citation and stage-name counts go by reference and are lowered to the number actually
    // read, so the header matches the lists even after a failure partway.
    if (status == 0) status = LoadCitationList(doc.BufferHandle, doc.Citations, doc.Header.CitationCount);
    if (status == 0) status = LoadStageNameTable(doc.BufferHandle, doc.StageNames, doc.Header.StageNameCount);
    if (status == 0)
        status = LoadThermalTableB(doc.BufferHandle, doc.ThermalRows, doc.Header.ThermalRowCount);
    return status;
}

namespace {

// A count beyond what the record holds: the caller's trap reports it.
std::int32_t CountBeyondRecord() {
    common::CurrentFailure() = {9, "SetTODocRec", "Subscript out of range"};
    return 9;
}

}  // namespace

// Sends citations, header, stage names and thermal rows in turn. The text calls carry no index, so
// each list is cleared first and then sent in document order.
std::int32_t SetTODocRec(TODocRec& doc) {
    const std::int16_t handle = doc.BufferHandle;
    // A step that fails stops the transfer, so a save never follows a partial write.
    std::int32_t status = Kessrin().TcbClearCitationList(handle);
    for (std::int16_t i = 0; status == 0 && i < doc.Header.CitationCount; ++i) {
        // With a count of 3 and two citations held, two are sent and the third turn returns 9. The
        // buffer is then partly filled, but the save functions do not write it.
        if (static_cast<std::size_t>(i) >= doc.Citations.size()) return CountBeyondRecord();
        status = Kessrin().TcbSetCitation(handle, doc.Citations[static_cast<std::size_t>(i)].c_str());
    }
    if (status == 0) status = SetProtocolHeaderRecB(handle, doc.Header);
    if (status == 0) status = Kessrin().TcbClearStageNameTable(handle);
    for (std::int16_t i = 0; status == 0 && i < doc.Header.StageNameCount; ++i) {
        if (static_cast<std::size_t>(i) >= doc.StageNames.size()) return CountBeyondRecord();
        status = Kessrin().TcbSetStageNameTable(handle, doc.StageNames[static_cast<std::size_t>(i)].c_str());
    }
    if (status == 0) status = SetThermalTableB(handle, doc.ThermalRows, doc.Header.ThermalRowCount);
    return status;
}

std::int32_t SaveTODocRec(TODocRec& doc) {
    std::int32_t status = SetTODocRec(doc);
    if (status == 0) status = Kessrin().TcbSaveFile(doc.BufferHandle);
    return FinishSave(doc.FilePath, doc.Dirty, status);
}

// FilePath must already hold the new name, as it is both the target of the write and the name
// shown if it fails.
std::int32_t SaveTODocRecAs(TODocRec& doc) {
    std::int32_t status = SetTODocRec(doc);
    if (status == 0) status = Kessrin().TcbSaveFileAs(doc.BufferHandle, doc.FilePath.c_str());
    return FinishSave(doc.FilePath, doc.Dirty, status);
}

// ---- header ----

std::int32_t LoadProtocolHeaderRecB(std::int16_t handle, ProtocolHeaderRec& header) {
    return common::Trapped("LoadProtocolHeaderRecB", [&]() -> std::int32_t {
        std::string version = StarFilled(kVersionCapacity);
        std::string owner = StarFilled(kOwnerIdCapacity);
        std::string description = StarFilled(kDescriptionCapacity);
        std::string original = StarFilled(kVersionCapacity);
        // b only points into the four strings above, so they must outlive both the library call
        // and the copy after it. Each length goes in as a capacity and is read back as a text
        // length.
        ProtocolHeaderRecB b{};
        b.Version = version.data();
        b.VersionLength = kVersionCapacity;
        b.OwnerId = owner.data();
        b.OwnerIdLength = kOwnerIdCapacity;
        b.Description = description.data();
        b.DescriptionLength = kDescriptionCapacity;
        b.OriginalVersion = original.data();
        b.OriginalVersionLength = kVersionCapacity;
        std::int32_t status = Kessrin().TcbLoadProtocolHeaderRecB(handle, &b);
        CopyProtocolHeaderRecBRet(header, b);
        return status;
    });
}

void CopyProtocolHeaderRecBRet(ProtocolHeaderRec& header, const ProtocolHeaderRecB& b) {
    common::TrappedVoid("CopyProtocolHeaderRecBRet", [&] {
        // Filled on the side and moved in at the end, so a negative length that raises halfway
        // leaves the caller's header as it was.
        ProtocolHeaderRec h;
        h.Version = ReturnedText(b.Version, kVersionCapacity, b.VersionLength);
        h.ReservedWord = b.HeaderWord;
        h.OwnerID = ReturnedText(b.OwnerId, kOwnerIdCapacity, b.OwnerIdLength);
        h.Description = ReturnedText(b.Description, kDescriptionCapacity, b.DescriptionLength);
        h.StageNameCount = b.StageNameCount;
        h.ThermalRowCount = b.ThermalRowCount;
        h.ProtocolUsage = b.ProtocolUsage;
        h.CitationCount = b.CitationCount;
        h.OriginalVersion = ReturnedText(b.OriginalVersion, kVersionCapacity, b.OriginalVersionLength);
        header = std::move(h);
    });
}

std::int32_t SetProtocolHeaderRecB(std::int16_t handle, ProtocolHeaderRec& header) {
    return common::Trapped("SetProtocolHeaderRecB", [&]() -> std::int32_t {
        std::string version;
        std::int32_t status = LoadString(version, 5, kProtocolVersionStringId, 0);
        // Without the library's version text the header would be saved unstamped.
        if (status != 0) return status;
        header.Version = version;
        ::ProtocolHeaderRec rec{};
        // These pointers borrow the header's own strings, so the header must not change until the
        // library call returns.
        rec.Version = header.Version.c_str();
        rec.HeaderWord = header.ReservedWord;
        rec.OwnerId = header.OwnerID.c_str();
        rec.Description = header.Description.c_str();
        rec.StageNameCount = header.StageNameCount;
        rec.ThermalRowCount = header.ThermalRowCount;
        rec.ProtocolUsage = header.ProtocolUsage;
        rec.CitationCount = header.CitationCount;
        rec.OriginalVersion = header.OriginalVersion.c_str();
        return Kessrin().TcbSetProtocolHeaderRecB(handle, &rec);
    });
}

// ---- tables ----

namespace {

using LoadText = std::int32_t (*)(std::int32_t, TextEntryB*, std::int32_t);

// Reads up to count texts through the given library function. count is both input and output.
std::int32_t LoadTexts(LoadText load, std::int16_t handle, std::int32_t capacity,
                       std::vector<std::string>& texts, std::int16_t& count) {
    // One empty entry is there from the start, so the list has an index 0 even when count is zero
    // or negative. The list can therefore be longer than its count.
    texts.assign(1, std::string());
    std::int32_t status = 0;
    std::int16_t read = 0;
    for (std::int16_t i = 0; i < count; ++i) {
        std::string buffer = StarFilled(capacity);
        TextEntryB entry{buffer.data(), capacity};
        status = load(handle, &entry, i);
        if (status != 0) break;
        // A negative length becomes an empty text here instead of raising, as this function sets
        // no trap of its own.
        std::string text = ReturnedText(buffer.data(), capacity, std::max(entry.Length, 0));
        // The first text replaces the placeholder and later ones are appended, so three texts give
        // exactly three entries.
        if (static_cast<std::size_t>(i) < texts.size())
            texts[static_cast<std::size_t>(i)] = std::move(text);
        else
            texts.push_back(std::move(text));
        ++read;
    }
    // If the fourth of five reads fails, count becomes 3 and the three texts already read are
    // kept.
    count = read;
    return status;
}

}  // namespace

std::int32_t LoadCitationList(std::int16_t handle, std::vector<std::string>& citations, std::int16_t& count) {
    return LoadTexts(Kessrin().TcbLoadCitation, handle, kCitationCapacity, citations, count);
}

std::int32_t LoadStageNameTable(std::int16_t handle, std::vector<std::string>& names, std::int16_t& count) {
    return LoadTexts(Kessrin().TcbLoadStageNameTable, handle, kStageNameCapacity, names, count);
}

// Must stay the mirror of FromThermalTableB: a field missing here would reach the library as zero.
ThermalTableB ToThermalTableB(const ThermalTableRec& r) {
    ThermalTableB b{};
    b.Cycle = r.Cycle;
    b.CycleNameIndex = r.CycleNameIndex;
    b.Repeats = r.Repeats;
    b.Step = r.Step;
    b.StepNameIndex = r.StepNameIndex;
    b.Ramp = r.Ramp;
    b.Dwell = r.Dwell;
    b.Setpoint = r.Setpoint;
    b.TempIncrement = r.TempIncrement;
    b.TimeIncrement = r.TimeIncrement;
    b.HowOften = r.HowOften;
    b.BeginCycle = r.BeginCycle;
    b.Flags = r.Flags;
    b.CollectionFrequency = r.CollectionFrequency;
    return b;
}

ThermalTableRec FromThermalTableB(const ThermalTableB& b) {
    ThermalTableRec r;
    r.Cycle = b.Cycle;
    r.CycleNameIndex = b.CycleNameIndex;
    r.Repeats = b.Repeats;
    r.Step = b.Step;
    r.StepNameIndex = b.StepNameIndex;
    r.Ramp = b.Ramp;
    r.Dwell = b.Dwell;
    r.Setpoint = b.Setpoint;
    r.TempIncrement = b.TempIncrement;
    r.TimeIncrement = b.TimeIncrement;
    r.HowOften = b.HowOften;
    r.BeginCycle = b.BeginCycle;
    r.Flags = b.Flags;
    r.CollectionFrequency = b.CollectionFrequency;
    return r;
}

std::int32_t LoadThermalTableB(std::int16_t handle, std::vector<ThermalTableRec>& rows, std::int16_t count) {
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    // One element more than counted, so the array is not empty even for a count of 0. Three rows
    // therefore give four entries, and the header's count, not the vector's size, tells how many
    // are real.
    std::vector<ThermalTableB> raw(n + 1, ThermalTableB{});
    std::int32_t status = Kessrin().TcbLoadThermalTableB(handle, raw.data(), count);
    rows.clear();
    rows.reserve(raw.size());
    for (const ThermalTableB& b : raw) rows.push_back(FromThermalTableB(b));
    return status;
}

std::int32_t SetThermalTableB(std::int16_t handle, const std::vector<ThermalTableRec>& rows,
                              std::int16_t count) {
    // Never hand the library more rows than the record holds.
    if (count > 0 && static_cast<std::size_t>(count) > rows.size()) return CountBeyondRecord();
    std::vector<ThermalTableB> raw;
    raw.reserve(rows.size());
    // Spare rows beyond the count are converted too; count tells the library where to stop.
    for (const ThermalTableRec& r : rows) raw.push_back(ToThermalTableB(r));
    return Kessrin().TcbSetThermalTableB(handle, raw.empty() ? nullptr : raw.data(), count);
}

}  // namespace protocol::modTOBufferMngr
