// The run's side of the well factors: the mode of a run being set up, the
// well-factor cycles of a download and the age of the persistent factors.
#include "analysis/data_analyst.h"
#include "common/checked_index.h"
#include "common/failure.h"
#include "common/table_hop.h"
#include "common/wells.h"
#include "platesetup/ps_utils2.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "platform/vbdate.h"
#include "protocol/run_load.h"
#include "protocol/to_buffer_mngr.h"
#include "run/run_state.h"

#include <array>
#include <cstdio>

namespace run {

namespace {

// "mm/dd/yy" as a date serial; false when it is not three numbers of a date.
bool parseWellFactorDate(const std::string& text, double& serial) {
    int month = 0;
    int day = 0;
    int year = 0;
    char tail = 0;
    // The extra %c catches trailing text: "03/15/07" converts three items and passes, while
    // "03/15/07x" converts four and is refused.
    if (std::sscanf(text.c_str(), "%d/%d/%d%c", &month, &day, &year, &tail) != 3) return false;
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 0 || year > 99) return false;
    platform::vb::DateParts parts;
    // Two-digit years split at 30: 29 becomes 2029 and 30 becomes 1930.
    parts.year = year < 30 ? 2000 + year : 1900 + year;
    parts.month = month;
    parts.day = day;
    serial = platform::vb::DateSerial(parts);
    // The range test lets through days a month does not have. Such a date rolls into the next
    // month, so 02/30/07 reads back as day 2 rather than 30 and is refused. The serial has been
    // written by then, so callers must go by the return value.
    return platform::vb::FromDateSerial(serial).day == day;
}

}  // namespace

// The order matters. The plate check and the step search store the facts that the mode validation
// reads, so both come before it. InitWellFactorMode then picks the mode from the run type or the
// stored selection and validates once more with the same facts.
void RunState::rtuWellFactorLoadForRun() {
    common::TrappedVoid(" rtuWellFactorLoadForRun", [&] {
        wellFactors_.CheckWFPlateFluors(runPlate_);
        ::CameraPreferencesRec prefs{};
        Bound(kessrin::Kessrin().TcbLoadCameraPreferencesRec, "TcbLoadCameraPreferencesRec")(&prefs);
        // The search covers the protocol in slot 0 only, with the minimum setpoint just loaded
        // from the camera preferences.
        wellFactors_.FindWFCollectionStep(slots_[0].Protocol, prefs.WellFactorMinimumSetpoint);
        wellFactors_.ValidateWellFactorMode();
        wellFactors_.InitWellFactorMode();
    });
}

// Works on a copy of the well-factor record and stores it back only when the rows went in. After a
// failure the member record keeps the state InitWellFactorRec gave it, without a half-set
// collection cycle or step.
std::int32_t RunState::rtuPrepareForWFCollection(protocol::TODocRec& protocol) {
    return common::Trapped(" rtuPrepareForWFCollection", [&]() -> std::int32_t {
        wellFactors_.InitWellFactorRec();
        WellFactorRec rec = wellFactors_.QueryWellFactorRec();
        // The external plate's fluorophores overwrite those of the run plate, so the plate is
        // saved first. The test for run index 0 keeps a later run from saving the already altered
        // plate over the saved one.
        if (rec.Mode == wfmode::External && currentRunIndex_ == 0) {
            savedRunPlate_ = runPlate_;
            rtuLoadExternalWFFluors();
        }
        const std::int32_t rc = rtuInsertWellFactorStages(rec, protocol);
        if (rc == 0) wellFactors_.UpdateWellFactorRec(rec);
        return rc;
    });
}

// Failure travels by two routes: status carries refusals and library results, while trapped is
// nonzero only when something was raised inside the block, since the block itself returns 0 on
// every path. The dynamic and external modes open a well-factor protocol from the user folder and
// merge its rows into the run's protocol.
std::int32_t RunState::rtuInsertWellFactorStages(WellFactorRec& rec, protocol::TODocRec& protocol) {
    protocol::TODocRec wf;
    std::int32_t status = 0;
    const std::int32_t trapped = common::Trapped(" rtuInsertWellFactorStages", [&]() -> std::int32_t {
        // Zero in both means no cycles were inserted, which is what rtuGetWFInsertedCycles reports
        // after a mode that adds none or a failed download.
        wfFirstCycle_ = 0;
        wfLastCycle_ = 0;
        const char* file = nullptr;
        switch (rec.Mode) {
            // Persistent factors already exist on file, so the protocol stays as it is.
            case wfmode::Persistent:
                return 0;
            case wfmode::None:
                // With mode None, only a run that collects persistent factors is accepted. It
                // gains no rows; its own collecting rows are marked instead.
                if (protocol.Header.ProtocolUsage != protocol::runtype::PersistentWellFactor) {
                    status = kStatusWellFactorModeRefused;
                    return 0;
                }
                MarkPersistentCollectionRows(rec, protocol);
                return 0;
            case wfmode::Dynamic:
                file = kDynamicWFProtocol;
                break;
            case wfmode::External:
                file = kExternalWFProtocol;
                break;
            default:
                status = kStatusWellFactorModeRefused;
                return 0;
        }
        wf.FilePath = platform::paths::Join(platform::paths::UserFolder(), file);
        if (protocol::modTOBufferMngr::OpenProtocolFile(wf) != 0) {
            status = kStatusWellFactorProtocolMissing;
            return 0;
        }
        status = InsertWellFactorRows(rec, protocol, wf, wfFirstCycle_, wfLastCycle_);
        if (status == 0) status = protocol::modTOBufferMngr::CloseBuffer(wf.BufferHandle);
        return 0;
    });
    // Every way out gives the well-factor protocol's buffer back: a download that
    // fails again and again must not use up the library's buffers.
    if (wf.BufferHandle != 0) protocol::modTOBufferMngr::CloseBuffer(wf.BufferHandle);
    // A raised failure takes precedence, because status may still be 0 from before the raise.
    return trapped != 0 ? trapped : status;
}

void RunState::rtuLoadExternalWFFluors() {
    common::TrappedVoid(" rtuLoadExternalWFFluors", [&] {
        // The list is chosen by fluorophore count, and each code is a separate bit: three selected
        // fluorophores give 1, 2 and 4.
        static const std::vector<std::int32_t> kCodes[] = {{1}, {1, 2}, {1, 2, 4}, {1, 2, 4, 8}};
        std::vector<std::int32_t> codes;
        const std::int32_t n = runPlate_.Header.SelFluorCount;
        // A count outside 1 to 4 leaves the list empty, and the wells are then set with that empty
        // list.
        if (n >= 1 && n <= 4) codes = kCodes[n - 1];
        for (std::int32_t w = 0; w < runPlate_.Header.WellInfoCount; ++w) {
            platesetup::modPSUtils2::SetWellFluorsForExternalWellFactors(
                common::detail::At(runPlate_.WellInfos, w), codes);
        }
    });
}

void RunState::rtuGetWFInsertedCycles(std::int16_t& first, std::int16_t& last) const {
    first = wfFirstCycle_;
    last = wfLastCycle_;
}

// Goes from dye layer to position among the plate's selected fluorophores, then to the master
// record, whose two filter names form the section to read. fluorName and date are filled only when
// the result is kStatusPWFOutOfDate; any other status, success included, leaves them untouched.
std::int32_t RunState::rtuValidatePWFForPCRDyeLayer(const platesetup::PSDocRec& plate, std::int16_t dyeLayer,
                                                    std::string& fluorName, double& date) {
    return common::Trapped("rtuValidatePWFForPCRDyeLayer", [&]() -> std::int32_t {
        const std::string file = PersistentWFIniPath();
        std::int16_t position = 0;
        MasterFluorophoreRec fluor;
        // The position is used as an index into SelFluors below, so it must lie from 0 to one less
        // than the selected count.
        if (analysis::modDAUtils::DyeLayerToSelectedFluorTableIndex(position, dyeLayer) != 0 ||
            position < 0 || position >= plate.Header.SelFluorCount) {
            common::Raise(kStatusInvalidFilterPosition, "rtuValidatePWFForPCRDyeLayer",
                          "Invalid filter position value");
        }
        fluor.id = common::detail::At(plate.SelFluors, position).FluorId;
        if (modTableHop::ReadMasterFluorophoreRecById(fluor) != 0)
            common::Raise(kStatusInvalidFilterPosition, "rtuValidatePWFForPCRDyeLayer",
                          "Invalid filter position value");
        const std::string section = fluor.exFilter + "_!_" + fluor.emFilter;
        std::array<float, 96> factors{};
        // The library writes up to 14 characters and a zero; the date is the first 8.
        std::array<char, 16> buffer{};
        // The library takes the address of a char pointer, so a separate variable pointing at the
        // buffer is needed.
        char* dateText = buffer.data();
        const std::int32_t status =
            Bound(kessrin::Kessrin().TcbReadWellFactorTableSection, "TcbReadWellFactorTableSection")(
                factors.data(), 96, file.c_str(), section.c_str(), &dateText);
        common::modTCUtilities::LogRefusedWellFactor("rtuValidatePWFForPCRDyeLayer", status, file, section,
                                                     factors.data(), 96);
        if (status != kStatusPWFOutOfDate) return status;
        const std::string text(buffer.data(),
                               std::min<std::size_t>(8, std::char_traits<char>::length(buffer.data())));
        double serial = 0.0;
        // An out-of-date section whose date cannot be read is reported as not a file, since the
        // caller has no date to show.
        if (!parseWellFactorDate(text, serial)) return kStatusPWFNotAFile;
        date = serial;
        fluorName = fluor.name;
        return kStatusPWFOutOfDate;
    });
}

// Checks the selected fluorophores in order and stops at the first failure. With ask set, an
// out-of-date section becomes a question: Yes cancels by returning the status, No moves on to the
// next fluorophore, so one run may ask several times. Without ask, out of date is returned like
// any other failure.
std::int32_t RunState::rtuValidatePWFForRun(bool ask) {
    return common::Trapped("rtuValidatePWFForRun", [&]() -> std::int32_t {
        for (std::int16_t i = 0; i < runPlate_.Header.SelFluorCount; ++i) {
            std::int32_t dyeLayer = 0;
            common::modTCUtilities::SelFluorIndexToDyeLayer(dyeLayer, i);
            std::string name;
            double date = 0.0;
            const std::int32_t status =
                rtuValidatePWFForPCRDyeLayer(runPlate_, static_cast<std::int16_t>(dyeLayer), name, date);
            if (status == kStatusPWFOutOfDate && ask) {
                const std::string text =
                    "Persistent well factors were last collected " +
                    platform::vb::FormatDate(platform::vb::FromDateSerial(date), "Medium Date") +
                    " and are out of date.\r\n Do you want to cancel this run?";
                const int answer =
                    platform::Ui().MsgBox(text, platform::mb::YesNo | platform::mb::Exclamation);
                if (answer == platform::mb::IdYes) return kStatusPWFOutOfDate;
                continue;
            }
            if (status != 0) return status;
        }
        return 0;
    });
}

}  // namespace run
