// The calibration readers over any file text: a value they accept is a number the
// acquisition can divide by or invert (finite; a well factor above 0), a bad date
// never overflows, and reading leaves the file byte-identical.
#include <cmath>
#include <string>
#include <vector>

#include "ini_files.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "quiet.h"
#include "shared_routines.h"

// Each reader in turn runs on the same scratch file, and only results answered as accepted are
// checked, so a refusal is a normal outcome. The byte comparison at the end covers all of the
// calls together.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex_fuzz;
    using namespace kessrin;
    const std::string path = WriteScratch("calib.ini", data, size);
    const std::string before(reinterpret_cast<const char*>(data), size);
    platform::FakeClock clock{0, 1774915200};

    // Starting from 1.0 means an entry the reader leaves untouched also passes the check; only a
    // stored zero, negative, infinite or NaN value fails it.
    std::vector<float> factors(kWellCount, 1.0f);
    if (ReadFactor96(path, factors.data(), kWellCount) == status::kOk) {
        for (float f : factors) Require(std::isfinite(f) && f > 0, "an accepted Factor96 value is above 0");
    }
    // Values and date are made anew for each section, so nothing one section read can pass as the
    // result of the next.
    for (const char* section : {"WellFactor", "Run1", "490_!_520"}) {
        std::vector<float> values(kWellCount, 1.0f);
        std::string date;
        const Status s =
            ReadWellFactorTableSection(path, path, section, values.data(), kWellCount, date, clock);
        // This holds whatever the status is, so a refused section must not leave an overlong date
        // either.
        Require(date.size() <= 14, "the date fits the caller's buffer");
        // A table that is too old still hands its values over, so they must meet the same rule as
        // a current one.
        if (s == status::kOk || s == status::kWellFactorTooOld) {
            for (float f : values)
                Require(std::isfinite(f) && f > 0, "an accepted persistent factor is above 0");
        }
    }
    for (const char* dye : {"FAM", "ROX"}) {
        double value = 0;
        // Only finiteness is asked here: a zero or negative element is accepted, unlike a well
        // factor.
        if (ReadResponseMatrixElement(path, dye, "490", "520", value) == status::kOk)
            Require(std::isfinite(value), "an accepted response-matrix element is finite");
    }
    // The preferences and bias levels carry no check of their own; these calls must only survive
    // the text and leave the file alone.
    CameraPreferencesRec preferences{};
    ReadCameraPreferences(path, preferences);
    std::int32_t levels[kBiasLevelCount] = {};
    ReadBiasLevels(path, levels, kBiasLevelCount);
    WellFactorControlValues control;
    if (ReadWellFactorControlValues(path, control) == status::kOk) {
        Require(std::isfinite(control.MaxDynamicRatio) && std::isfinite(control.MaxPersistentRatio),
                "accepted ratio limits are finite");
    }
    std::string after;
    platform::files::ReadWholeFile(path, after);
    Require(after == before, "reading leaves the file as it was");
    return 0;
}
