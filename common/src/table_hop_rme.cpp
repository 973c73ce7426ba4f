// Response-matrix elements, kept by the instrument library in its calibration file.
#include "common/failure.h"
#include "common/table_hop.h"

namespace modTableHop {

namespace {

ResponseMatrixCalls*& Calls() {
    static ResponseMatrixCalls* calls = nullptr;
    return calls;
}

// Sections that instrument tests leave behind, in the order they are removed.
constexpr const char* kTestSections[] = {
    "RmeCheckFluor", "RmeCheck10Fluor",     "1234",
    "1234_RmeCheck", "1234_RmeCheck*Probe", "1234_RmeCheck*Probe!@#$%^&()",
};

}  // namespace

ResponseMatrixCalls* SetResponseMatrixCalls(ResponseMatrixCalls* calls) {
    ResponseMatrixCalls* previous = Calls();
    Calls() = calls;
    return previous;
}

std::int32_t ReadResponseMatrixElementRecB(ResponseMatrixElementRecB& rec, bool skip) {
    return common::Trapped("ReadResponseMatrixElementRecB", [&]() -> std::int32_t {
        if (skip) return kSkipped;
        if (!Calls()) return kNoLibrary;
        double value = 0.0;
        std::int32_t s = Calls()->TcbReadResponseMatrixElement(rec, value);
        rec.Value = value;
        return s;
    });
}

std::int32_t WriteResponseMatrixElementRecB(const ResponseMatrixElementRecB& rec, bool overwrite) {
    if (!Calls()) return kNoLibrary;
    return Calls()->TcbWriteResponseMatrixElementRecB(rec, rec.Value, overwrite ? 1 : 0);
}

std::int32_t DeleteRMETestSections() {
    return common::Trapped("DeleteRMETestSections", [&]() -> std::int32_t {
        for (const char* section : kTestSections) {
            // An empty excitation filter removes the whole section.
            ResponseMatrixElementRecB rec{section, "", "", 0, 0.0};
            if (std::int32_t s = WriteResponseMatrixElementRecB(rec, true)) return s;
        }
        return 0;
    });
}

}  // namespace modTableHop
