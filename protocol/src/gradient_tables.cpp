/*
 * Keeps one program-wide set of gradient tables and builds gradient steps from them.
 * InitGradientTables loads slot 0 from the calibration file, and CreateGradientTempObject then
 * builds steps on whichever slot it is given. A table that is not loaded yields a null step while
 * rc stays 0, so callers have to test both the code and the pointer.
 */
#include "protocol/gradient_tables.h"

#include "common/failure.h"
#include "common/messages.h"

namespace protocol {

namespace {

// LoadTable answers with one number for two things: a verdict on the file, listed here, or the
// number of a raised run-time error.
bool isLoadStatus(std::int32_t status) {
    return status == 0 || status == kGradientInvalidHeadType || status == kGradientIniCorrupt ||
           status == kGradientIniWrongVersion;
}

}  // namespace

GradientTableSet& GradientTables() {
    static GradientTableSet set;
    return set;
}

namespace modTOPcolUtils {

std::int32_t InitGradientTables(bool showError, GradientTableSet& set) {
    return common::Trapped("InitGradientTables", [&]() -> std::int32_t {
        if (!set.tables[0]) set.tables[0] = CGradientTable::New();
        std::string fileName = "\\Ini\\Gradient.ini";
        // LoadTable replaces fileName with the full path under the program folder, hence a local
        // string.
        std::int32_t status = set.tables[0]->LoadTable(fileName, kGradientTable96);
        if (!isLoadStatus(status)) {
            // A run-time failure of the load goes to the trap, not to the box.
            common::FailureRecord f = common::CurrentFailure();
            common::Raise(status, f.source, f.description);
        }
        if (showError && status != 0) {
            common::modTCUtilities::ShowErrorMessage(status);
        }
        return status;
    });
}

std::unique_ptr<CGradientTemp> CreateGradientTempObject(std::int32_t& rc, float baseTemp, float span,
                                                        std::int16_t tableIndex, GradientTableSet& set) {
    rc = 0;
    std::unique_ptr<CGradientTemp> result;
    std::int32_t failed = common::Trapped("CreateGradientTempObject", [&]() -> std::int32_t {
        if (tableIndex < 0 || static_cast<std::size_t>(tableIndex) >= set.tables.size()) {
            rc = kGradientInvalidHeadType;
            return 0;
        }
        auto& table = set.tables[tableIndex];
        // Left unloaded, so no step can be built on it.
        if (!table) table = CGradientTable::New();
        // A negative base or span asks for the table's lowest value.
        if (baseTemp < 0) baseTemp = table->MinBaseTemp();
        if (span < 0) span = table->MinSpan();
        result = table->CreateGradientTemp(baseTemp, span, rc);
        return 0;
    });
    // A trapped failure overrides any rc set inside, and a half-made result is dropped.
    if (failed != 0) {
        rc = failed;
        result.reset();
    }
    return result;
}

}  // namespace modTOPcolUtils
}  // namespace protocol
