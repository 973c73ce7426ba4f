// Calibration exports: the settings and calibration INI files, the acquisition
// settings object and the well factors.
#include <cstring>

#include "acquisition_exec.h"
#include "export_guard.h"
#include "ini_files.h"
#include "kessrin/kessrin.h"
#include "shared_routines.h"

using namespace kessrin;

namespace {

// Gives a reference the caller does not own. The fallback to the system clock matters only without
// an app; the exports below call this inside WithDocument, where the app was already found.
platform::Clock& ClockOf() {
    KessrinApp* app = TheApp();
    return app ? *app->clock : platform::SystemClock::Instance();
}

// A null array is accepted when count is zero or negative; that count then goes on to the called
// routine, which has to deal with it.
bool Missing(const void* p, int32_t count) {
    return p == nullptr && count > 0;
}

// A well-factor file named by the caller, or Factor96.ini when none is named.
std::string WellFactorFile(const TCDDoc& doc, const char* path) {
    // Null and an empty string both mean no name.
    return path && path[0] ? std::string(path) : doc.IniFile(kFactor96Ini);
}

}  // namespace

extern "C" {

// ---- the acquisition settings object ----

int32_t TcbLoadCameraBiasLevels(int32_t* levels) {
    // No length is passed, so the caller's array must have room for as many levels as the
    // acquisition object writes.
    return WithAcquisition([&](AcquisitionExec& a) -> Status {
        if (!levels) return status::kObjectMissing;
        return a.LoadCameraBiasLevels(levels);
    });
}

int32_t TcbLoadCameraPreferencesRec(CameraPreferencesRec* rec) {
    return WithAcquisition([&](AcquisitionExec& a) -> Status {
        if (!rec) return status::kObjectMissing;
        return a.LoadCameraPreferences(*rec);
    });
}

int32_t TcbLoadWellFactorTable(float* values, int32_t count) {
    return WithAcquisition([&](AcquisitionExec& a) -> Status {
        if (Missing(values, count)) return status::kObjectMissing;
        return a.LoadWellFactorTable(values, count);
    });
}

int32_t TcbStoreWellFactorTable(const float* values, int32_t count) {
    return WithAcquisition([&](AcquisitionExec& a) -> Status {
        if (Missing(values, count)) return status::kObjectMissing;
        return a.StoreWellFactorTable(values, count);
    });
}

// The acquisition object is not used in the calculation, but the call still returns 1000 without
// one.
int32_t TcbComputeWellFactors(float* out, int32_t count, const float* reading, const float* background,
                              const int16_t* saturated) {
    return WithAcquisition([&](AcquisitionExec&) -> Status {
        // The saturated array is not part of this test; a null one goes on to ComputeWellFactors
        // as it is.
        if (Missing(out, count) || Missing(reading, count) || Missing(background, count))
            return status::kObjectMissing;
        return ComputeWellFactors(out, count, reading, background, saturated);
    });
}

int32_t TcbReadCameraBiasLevels(void) {
    return WithAcquisition([](AcquisitionExec& a) { return a.ReloadBiasLevels(); });
}

int32_t TcbReadWellFactorTable(void) {
    return WithAcquisition([](AcquisitionExec& a) { return a.ReloadWellFactors(); });
}

// ---- the settings file ----

int32_t TcbReadWellFactorControlValues2(int16_t* selection, float* maxPersistentRatio, float* maxDynamicRatio,
                                        int16_t* applyPersistentOnDynamicFail) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (!selection || !maxPersistentRatio || !maxDynamicRatio || !applyPersistentOnDynamicFail)
            return status::kObjectMissing;
        WellFactorControlValues v;
        // The outputs are copied whatever the status, from v as the read left it, so the caller
        // must look at the status before using them.
        Status s = ReadWellFactorControlValues(doc.IniFile(kRuxoIni), v);
        *selection = v.Selection;
        *maxPersistentRatio = v.MaxPersistentRatio;
        *maxDynamicRatio = v.MaxDynamicRatio;
        *applyPersistentOnDynamicFail = v.ApplyPersistentOnDynamicFail;
        return s;
    });
}

// Works like TcbReadWellFactorControlValues2 but does not hand out ApplyPersistentOnDynamicFail;
// in this form three outputs are just set to 0.
int32_t TcbReadWellFactorControlValues(int16_t* selection, int16_t* zero1, float* maxPersistentRatio,
                                       int16_t* zero2, float* maxDynamicRatio, int16_t* zero3) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        // The three zero outputs are written too, so none of the six pointers may be null.
        if (!selection || !zero1 || !maxPersistentRatio || !zero2 || !maxDynamicRatio || !zero3)
            return status::kObjectMissing;
        *zero1 = *zero2 = *zero3 = 0;
        WellFactorControlValues v;
        Status s = ReadWellFactorControlValues(doc.IniFile(kRuxoIni), v);
        *selection = v.Selection;
        *maxPersistentRatio = v.MaxPersistentRatio;
        *maxDynamicRatio = v.MaxDynamicRatio;
        return s;
    });
}

int32_t TcsReadEndingBaselineCycle(int32_t* cycle) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (!cycle) return status::kObjectMissing;
        Status s = ReadEndingBaselineCycle(doc.IniFile(kRuxoIni), *cycle);
        // A missing or unreadable entry gives the usable default 10, yet the status still reports
        // the problem. After other failures the cycle is whatever the read left there.
        if (s == status::kIniKeyMissing || s == status::kIniParse) *cycle = 10;
        return s;
    });
}

int32_t TcbWriteBiastoIniFile(int32_t bias) {
    return WithDocument([&](TCDDoc& doc) {
        // Keeps the low 16 bits as a signed value: 65535 is written as -1 and 70000 as 4464.
        return WriteBiasInit(doc.IniFile(kRuxoIni), static_cast<int16_t>(bias & 0xFFFF));
    });
}

int32_t TcbWriteBiasLevelsToIniFile(const int32_t* levels) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        // As with loading, no count is given; the array must hold all the levels that
        // WriteBiasLevels reads.
        if (!levels) return status::kObjectMissing;
        return WriteBiasLevels(doc.IniFile(kRuxoIni), levels);
    });
}

int32_t TcbWriteWellFactorSelectiontoIniFile(int32_t selection) {
    return WithDocument(
        [&](TCDDoc& doc) { return WriteWellFactorSelection(doc.IniFile(kRuxoIni), selection); });
}

int32_t TcsIniFileCheck(void) {
    return WithDocument([](TCDDoc& doc) { return IniFileCheck(doc); });
}

// ---- the response matrix ----

int32_t TcbReadResponseMatrixElement(ResponseMatrixElementRecB* rec, double* value) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (!rec || !value) return status::kObjectMissing;
        // Both values are cleared before the read. The result goes out through value alone;
        // rec->Value stays 0 even on success.
        rec->Value = 0;
        *value = 0;
        // Reading into a local keeps the caller's value at 0 when the read fails, whatever was put
        // in v by then.
        double v = 0;
        Status s = ReadResponseMatrixElement(doc.IniFile(kRmeIni), TextOf(rec->DyeName),
                                             TextOf(rec->ExcitationName), TextOf(rec->EmissionName), v);
        if (s == status::kOk) *value = v;
        return s;
    });
}

int32_t TcbWriteResponseMatrixElementRecB(const ResponseMatrixElementRecB* rec, double value,
                                          int32_t overwrite) {
    // Only the low 16 bits of overwrite count, so 1 allows it and 65536 does not.
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (!rec) return status::kObjectMissing;
        return WriteResponseMatrixElement(doc.IniFile(kRmeIni), TextOf(rec->DyeName),
                                          TextOf(rec->ExcitationName), TextOf(rec->EmissionName), value,
                                          (overwrite & 0xFFFF) != 0);
    });
}

// ---- well-factor files ----

int32_t TcbReadWellFactorTableSection(float* values, int32_t count, const char* path, const char* section,
                                      char** date) {
    // The date is copied whatever the status, into a buffer the caller owns and reaches through
    // the double pointer. Null at either level skips it.
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (Missing(values, count)) return status::kObjectMissing;
        std::string dateText;
        // The settings file goes along with the caller's path and section, and the choice between
        // them is made inside the read.
        Status s = ReadWellFactorTableSection(doc.IniFile(kRuxoIni), TextOf(path), TextOf(section), values,
                                              count, dateText, ClockOf());
        // The caller's date buffer holds at least 15 characters.
        if (date && *date) CopyToFixedBuffer(*date, 15, dateText);
        return s;
    });
}

int32_t TcbWriteWellFactorTable(const float* values, int32_t count, const char* path) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (Missing(values, count)) return status::kObjectMissing;
        // The null section pointer means no section was named; TcbWriteWellFactorTableSection
        // passes the same when its section is null.
        return WriteWellFactorSection(WellFactorFile(doc, path), nullptr, values, count, ClockOf());
    });
}

int32_t TcbWriteWellFactorTableSection(const float* values, int32_t count, const char* path,
                                       const char* section) {
    return WithDocument([&](TCDDoc& doc) -> Status {
        if (Missing(values, count)) return status::kObjectMissing;
        // Kept in a local because the write receives its address, which must stay valid during the
        // call. An empty section still passes a pointer, so it is not the same as null.
        const std::string name = TextOf(section);
        return WriteWellFactorSection(WellFactorFile(doc, path), section ? &name : nullptr, values, count,
                                      ClockOf());
    });
}

}  // extern "C"
