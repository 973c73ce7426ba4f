// System, time and interface-test exports and the version and time texts.
#include <cstdio>
#include <ctime>

#include "camera_emulator.h"
#include "export_guard.h"
#include "kessrin/kessrin.h"
#include "remote_api.h"
#include "shared_routines.h"

using namespace kessrin;

namespace {

// This build has no version records in its files; the versions are compiled in.
constexpr char kKessrinVersion[] = "1.0.0.214";
constexpr char kRemoteVersion[] = "2.0.0.46";
#ifdef KESSRIN_HOST_VERSION
// The macro has to expand to a string literal, since it initialises a char array.
constexpr char kHostVersion[] = KESSRIN_HOST_VERSION;
#else
constexpr char kHostVersion[] = "1.0.0.0";
#endif
// Longest version text handed out, without a terminator. The two fixed versions are far shorter;
// the limit matters for a host version supplied by the build.
constexpr std::size_t kVersionTextLimit = 29;

// The classic fixed form "Www Mmm dd hh:mm:ss yyyy" of a time, in local time.
std::string TimeText(int32_t seconds) {
    // Zero stands for "no time" and gives an empty text, which StringText still reports with kOk.
    if (seconds == 0) return {};
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t t = seconds;
    std::tm tm{};
    if (::localtime_r(&t, &tm) == nullptr) return {};
    char text[64];
    // The width in %3d supplies the blank between month and day: day 5 gives "Jan  5" and day 15
    // gives "Jan 15", so the text keeps its length. The names come from the tables above, which
    // keeps them English under any locale.
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[tm.tm_wday % 7],
                  kMonths[tm.tm_mon % 12], tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_year + 1900);
    return text;
}

// The text of a TcbLoadString id; false for an id without one.
Status StringText(int32_t id, int32_t time, std::string& text) {
    switch (id) {
        case 1:
            text = kProtocolFileVersion;
            return status::kOk;
        case 2:
            text = kPlateSetupFileVersion;
            return status::kOk;
        case 3: {
            // The remote entry points can be absent, so each is tested before it is called.
            if (!Remote().GetDLLName) return status::kException;
            char name[64] = {};
            Remote().GetDLLName(name);
            // Ends the name inside the array even if it filled all 64 bytes, so that the
            // assignment to text cannot read past it.
            name[sizeof name - 1] = 0;
            text = name;
            return status::kOk;
        }
        case 4:
        case 6:
        case 7:
        case 9: {
            // The version texts belong to files found through the document.
            if (DocumentOrNull() == nullptr) return status::kObjectMissing;
            // Ids 4 and 9 both fall through to the last choice and give the same text,
            // kKessrinVersion.
            text = id == 6 ? kRemoteVersion : id == 7 ? kHostVersion : kKessrinVersion;
            text.resize(std::min(text.size(), kVersionTextLimit));
            return status::kOk;
        }
        case 5:
            text = TimeText(time);
            return status::kOk;
        case 8: {
            // The firmware is asked even though this build always emulates the instrument.
            if (Remote().GetSlaveParameter) Remote().GetSlaveParameter(0, 0);
            // Only bit 1 of the mode decides. Without it the text is empty and the status is still
            // kOk, so an empty result is no error for this id.
            text = (kEmulationMode & 2) ? "Emulator" : "";
            return status::kOk;
        }
        default:
            return status::kArgument;
    }
}

}  // namespace

extern "C" {

int32_t TclGetSystemTime(int32_t* seconds) {
    return Guarded([&]() -> Status {
        if (!seconds) return status::kObjectMissing;
        KessrinApp* app = TheApp();
        // With an app object its own clock decides, so a substituted clock shows up here as well;
        // without one the system clock answers, and the call needs no app to exist.
        platform::Clock& clock = app ? *app->clock : platform::SystemClock::Instance();
        *seconds = static_cast<int32_t>(clock.WallSeconds());
        return status::kOk;
    });
}

int32_t TcsSetApplicationPath(const char* folder) {
    return WithDocument([&](TCDDoc& doc) {
        doc.SetApplicationPath(TextOf(folder));
        return status::kOk;
    });
}

// The library opens no window and registers no idle work: nothing to pre-translate.
int32_t TcsFilterDllMsg(void*) {
    return 0;
}

void TcsProcessDllIdle(void) {}

int32_t TcbLoadString(char* buffer, int32_t* length, int32_t id, int32_t time) {
    return Guarded([&]() -> Status {
        if (!length) return status::kObjectMissing;
        const int32_t capacity = *length;
        // Without room for a terminator nothing can be written.
        if (capacity <= 0 || buffer == nullptr) {
            *length = 0;
            return status::kArgument;
        }
        // An unknown id leaves the buffer as it was and zeroes the length. A failure inside
        // StringText goes further, since the emptied text is still copied to the buffer.
        if (id < 1 || id > 9) {
            *length = 0;
            return status::kArgument;
        }
        std::string text;
        Status s = StringText(id, time, text);
        // A failed id may have left part of a text; clearing it makes the copy empty and the
        // reported length 0.
        if (s != status::kOk) text.clear();
        CopyToFixedBuffer(buffer, static_cast<std::size_t>(capacity), text);
        *length =
            static_cast<int32_t>(std::min<std::size_t>(text.size(), static_cast<std::size_t>(capacity - 1)));
        return s;
    });
}

// ---- interface tests: they prove the passing of each kind of argument ----

int32_t TcsTest(int32_t value) {
    // Doubling as unsigned makes a large value wrap where signed arithmetic would be undefined:
    // 1073741824 comes back as -2147483648.
    return static_cast<int32_t>(2u * static_cast<uint32_t>(value));
}

// Returns the last element, which shows that both pointer and count arrived. A null array or a
// count of 0 or less gives 0.
int32_t TcsTestArrayOfInt(const int32_t* values, int32_t count) {
    int32_t last = 0;
    if (!values) return 0;
    for (int32_t i = 0; i < count; ++i) last = values[i];
    return last;
}

int32_t TcsTestDouble(double value, double* out) {
    if (out) *out = 2 * value;
    return 0;
}

int32_t TcsTestSetString(const char*) {
    return 0;
}

int32_t TcsTestSetArrayOfString(const char** texts, int32_t count) {
    return Guarded([&]() -> int32_t {
        if (!texts || count <= 0) return 0;
        std::string copy;
        for (int32_t i = 0; i < count; ++i) copy = TextOf(texts[i]);
        return count;
    });
}

// Steps through the array by the size of StringRecBCT, so a caller that lays the record out
// differently goes wrong from the second entry on. The count comes back once each text has been
// read.
int32_t TcsTestSetArrayOfStringRecBCT(const StringRecBCT* entries, int32_t count) {
    return Guarded([&]() -> int32_t {
        if (!entries || count <= 0) return 0;
        std::string copy;
        for (int32_t i = 0; i < count; ++i) copy = TextOf(entries[i].Text);
        return count;
    });
}

int32_t TcsTestWellSampleRecordBCTTable(const WellSampleRecordTable* entries, int32_t count) {
    return Guarded([&]() -> int32_t {
        if (!entries || count <= 0) return 0;
        std::string copy;
        for (int32_t i = 0; i < count; ++i) copy = TextOf(entries[i].Identifier);
        return count;
    });
}

namespace {

// Fills a test record for index; `wide` writes the replicate number and well-info
// position as 32-bit values across their padding.
int32_t FillTestRecord(WellSampleRecordTableB* rec, int32_t index, int32_t* total, bool wide) {
    return Guarded([&]() -> Status {
        if (!rec || !total) return status::kObjectMissing;
        char text[32];
        std::snprintf(text, sizeof text, "WSR number %d", index + 1);
        // IdentifierLength is read as the room in Identifier and then replaced by the result of
        // the copy, so the caller sets it before each call.
        rec->IdentifierLength = CopyByCapacity(rec->Identifier, rec->IdentifierLength, text);
        const auto number = static_cast<uint32_t>(index) + 1u;
        rec->ReplicateNumber = static_cast<int16_t>(number & 0xFFFF);
        rec->Quantity = static_cast<double>(index) + 1;
        rec->QuantityCode = 1;
        rec->SampleTypeId = 0x100000;
        rec->PSCDyeCode = 1;
        rec->WellInfoPosition = static_cast<int16_t>(index & 0xFFFF);
        // The upper halves go into the padding next to the 16-bit fields. For index 65536 the
        // number is 65537: ReplicateNumber and Padding both become 1, WellInfoPosition becomes 0
        // and Padding2 becomes 1. Without `wide` the padding keeps what the caller had there.
        if (wide) {
            rec->Padding = static_cast<int16_t>(number >> 16);
            rec->Padding2 = static_cast<int16_t>(static_cast<uint32_t>(index) >> 16);
        }
        *total = 10;
        return status::kOk;
    });
}

}  // namespace

int32_t TcsTestLoadWellSampleRecordBTLTable(WellSampleRecordTableB* rec, int32_t index, int32_t* total) {
    return FillTestRecord(rec, index, total, true);
}

int32_t TcsTestLoadWellSampleRecordTable(WellSampleRecordTableB* rec, int32_t index, int32_t* total) {
    return FillTestRecord(rec, index, total, false);
}

// ---- the serial link itself, without the command object ----

int32_t TcrInitRemoteComm(int32_t baud, int32_t portIndex) {
    return Guarded([&]() -> int32_t {
        if (!Remote().InitRemoteComm) return status::kException;
        // Keeps the low 16 bits, so a driver result of -1 reaches the caller as 65535. The
        // kException above is returned unmasked.
        return Remote().InitRemoteComm(baud, portIndex) & 0xFFFF;
    });
}

int32_t TcrGetRemoteError(void) {
    return Guarded([&]() -> int32_t {
        if (!Remote().GetRemoteError) return status::kException;
        return Remote().GetRemoteError() & 0xFFFF;
    });
}

int32_t TcrClearRemoteError(void) {
    return Guarded([&]() -> int32_t {
        if (!Remote().ClearRemoteError) return status::kException;
        // Nothing is taken back from the driver here: kOk says that the entry point was there and
        // was called.
        Remote().ClearRemoteError();
        return status::kOk;
    });
}

}  // extern "C"
