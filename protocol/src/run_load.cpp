// Starting a run: INI files, the protocol for run slot 0, then the plate setup.
#include "protocol/run_load.h"

#include "common/failure.h"
#include "common/fault_services.h"
#include "path_parts.h"
#include "platform/ui_service.h"
#include "protocol/data_collection.h"
#include "protocol/pcol_grid.h"
#include "protocol/pcol_lookups.h"
#include "protocol/pcol_timing.h"
#include "protocol/pcol_validation.h"
#include "protocol/pcol_workshop.h"
#include "protocol/startup_checks.h"
#include "protocol/to_buffer_mngr.h"

namespace protocol::modTOPcolUtils {

namespace {

namespace mb = platform::mb;

// The run slot whose state decides whether the start routines may load a plate setup.
constexpr std::int16_t kRunHead = 0;

// A refused start says why on the error bar.
void ShowRefusal(std::int32_t status, const std::string& message) {
    // A refusal without a message stays silent, as when the user answers No in
    // LoadPcolForRunLibrary: nobody needs telling about their own choice.
    if (status != 0 && !message.empty()) platform::Ui().ErrorBarMessage(message, 1, true);
}

void EnableRunNotes(ProtocolSession& session) {
    session.runPrep.txtDataRunNotes.clear();
    session.runPrep.runNotesEnabled = true;
}

bool IsProtocolRunning() {
    return common::RunServices().IsProtocolRunning(kRunHead);
}

// Any other status, 0 included, gives an empty text, so VerifyOpticalRun can call this without
// testing the status first.
std::string OpticalRunMessage(std::int32_t status) {
    switch (status) {
        case kStatusNoDataAnalysis:
            return "Unable to run - Protocol has no data analysis defined.";
        case kStatusMeltBeforePCR:
            return " Unable to run - Melt Curve occurs before PCR Quantification. ";
        case kStatusNoRepeats:
            return " Unable to run - No repeats in PCR or Melt Curve step.";
        case kStatusMeltWithOtherSteps:
            return " Unable to run - Melt Curve in stage with multiple steps.";
        case kStatusSeveralMeltCycles:
            return " Unable to run - Multiple melt curve cycles defined. ";
        default:
            return {};
    }
}

}  // namespace

// Runs a chain in which each step needs status 0 from the one before: plate check, unsaved optical
// data, INI files, protocol, plate setup. The first failure skips the rest, and its status is both
// shown and answered.
std::int32_t RunFromWorkshop(ProtocolSession& session, const std::string& path, std::int16_t runType) {
    return common::Trapped(" RunFromWorkshop", [&]() -> std::int32_t {
        ProtocolWindows& windows = session.windows;
        std::string message;
        std::int32_t status = 0;
        if (windows.plateSetup->IsPSPlateEmpty()) {
            message = " Unable to run - no fluors loaded or plate is empty.";
            status = kStatusPlateEmpty;
        } else {
            status = windows.data->QueryOPDFileSaveAs();
        }
        if (status == 0) status = VerifyIniFilesForRun(message);
        // An empty path means the protocol in the editor. runType matters only when a file is
        // named; the other branch runs as runtype::Regular.
        if (status == 0)
            status = path.empty() ? LoadPColForRunWorkshop(session, message)
                                  : LoadPcolForRunFilename(session, path, message, runType);
        // While slot 0 is running its plate setup is left alone; the notes and the Run Prep tab
        // below still follow.
        if (status == 0 && !IsProtocolRunning()) status = windows.runPlate->LoadPSForRunWorkshop(message);
        if (status == 0) {
            EnableRunNotes(session);
            windows.workshopTabs->ShowWorkshopTab(4);  // Run Prep
        }
        ShowRefusal(status, message);
        return status;
    });
}

// Same chain as RunFromWorkshop but without the plate check up front and without a change of tab.
std::int32_t RunFromLibrary(ProtocolSession& session, const std::string& path, std::int16_t runType) {
    std::int32_t status = 0;
    common::TrappedVoid(" RunFromLibrary", [&] {
        ProtocolWindows& windows = session.windows;
        std::string message;
        status = windows.data->QueryOPDFileSaveAs();
        if (status == 0) status = VerifyIniFilesForRun(message);
        if (status == 0)
            status = path.empty() ? LoadPcolForRunLibrary(session, message)
                                  : LoadPcolForRunFilename(session, path, message, runType);
        if (status == 0 && !IsProtocolRunning()) {
            // The notes are cleared before the plate setup loads, so they are empty even if that
            // load fails; RunFromWorkshop clears them only after its whole chain has succeeded.
            EnableRunNotes(session);
            status = windows.runPlate->LoadPSForRunLibrary(message);
        }
        ShowRefusal(status, message);
    });
    return status;
}

// Takes both protocol and plate setup from named files, so neither the Workshop's nor the
// Library's protocol is used, and the run notes are not touched.
std::int32_t RunSpecial(ProtocolSession& session, const std::string& protocolPath, std::int16_t runType,
                        const std::string& plateSetupPath) {
    std::int32_t status = 0;
    common::TrappedVoid(" RunSpecial", [&] {
        ProtocolWindows& windows = session.windows;
        std::string message;
        status = windows.data->QueryOPDFileSaveAs();
        if (status == 0) status = VerifyIniFilesForRun(message);
        if (status == 0) status = LoadPcolForRunFilename(session, protocolPath, message, runType);
        if (status == 0 && !IsProtocolRunning())
            status = windows.runPlate->LoadPSForRunFilename(plateSetupPath, message);
        ShowRefusal(status, message);
    });
    return status;
}

// Validates the grid as it stands and then runs session.ep. If the editor is unchanged the record
// is used as loaded; if not, it is rebuilt from the grid first.
std::int32_t LoadPColForRunWorkshop(ProtocolSession& session, std::string& message) {
    return common::Trapped("LoadPColForRunWorkshop", [&]() -> std::int32_t {
        platform::SpreadModel& grid = session.workshop.vaSpreadEdit.grid;
        std::string validation;
        if (!ValidateProtocol(session, grid, validation, kWorkshopValidation, false)) {
            message = "Unable to run!  " + validation;
            return kStatusProtocolInvalid;
        }
        // A copy, so that the "(M) " mark put on below does not get into the editor's own name
        // field.
        std::string name = session.workshop.txtEditTOPcolName;
        if (session.workshop.tmoDirty) {
            // The grid's content runs as it stands; the file is not saved.
            RebuildTODocRecFromGrid(session.ep, grid);
            CopyDataCollectionInfoToDoc(session, session.ep);
            // The rebuilt record is handed to the buffer manager before the run uses it; if that
            // fails, no run is loaded.
            const std::int32_t status = modTOBufferMngr::SetTODocRec(session.ep);
            if (status != 0) return status;
            // Marks a run of modified content: "a.tmo" is displayed as "(M) a.tmo".
            name = "(M) " + name;
        }
        return LoadPcolForRun(session, session.ep, name, ComputeTotalTime(grid), true, message,
                              runtype::Regular);
    });
}

std::int32_t LoadPcolForRunLibrary(ProtocolSession& session, std::string& message) {
    return common::Trapped("LoadPcolForRunLibrary", [&]() -> std::int32_t {
        // The question is the last operand, so it appears only if the Workshop holds this same
        // protocol with unsaved edits. Yes goes on with session.vp, the Library's copy, without
        // those edits.
        if (IsLibraryPcolInWorkshop(session) && session.workshop.tmoDirty &&
            platform::Ui().MsgBox(
                " This protocol has been modified in the Workshop.  Proceed with  running this version?",
                mb::YesNo) == mb::IdNo)
            return kStatusRunDeclined;
        platform::SpreadModel& grid = session.library.vaSpreadView.grid;
        std::string validation;
        if (!ValidateProtocol(session, grid, validation, kLibraryValidation, false)) {
            message = "Unable to run!  " + validation;
            return kStatusProtocolInvalid;
        }
        return LoadPcolForRun(session, session.vp, session.library.txtViewTOPcolName.text,
                              ComputeTotalTime(grid), true, message, runtype::Regular);
    });
}

// Uses a record of its own, session.runFile, so the protocols shown in the Library and the
// Workshop are not disturbed.
std::int32_t LoadPcolForRunFilename(ProtocolSession& session, const std::string& path, std::string& message,
                                    std::int16_t runType) {
    return common::Trapped("LoadPcolForRunFilename", [&]() -> std::int32_t {
        TODocRec& doc = session.runFile;
        // The record may still hold the buffer of an earlier run file, which is closed before the
        // path changes.
        if (doc.BufferHandle != 0) modTOBufferMngr::CloseBuffer(doc.BufferHandle);
        doc.FilePath = path;
        const std::string fileName = detail::FileNamePart(path);
        // The open status itself is not passed on: each failure here becomes kStatusCannotOpen,
        // with the file's name in the message.
        if (modTOBufferMngr::OpenProtocolFile(doc) != 0) {
            doc.FilePath.clear();
            message = "Unable to open protocol file " + fileName;
            return kStatusCannotOpen;
        }
        std::string name = fileName;
        // End-point and well-factor runs are displayed under a fixed title; other types keep the
        // file name.
        if (runType == runtype::EndPoint) name = "END POINT";
        if (runType == runtype::PersistentWellFactor) name = "WELL FACTOR";
        // No grid is filled for a file opened this way, so a fixed duration stands in for
        // ComputeTotalTime.
        return LoadPcolForRun(session, doc, name, kFileRunDuration, true, message, runType);
    });
}

// Common end of the three loaders above. Checks the data collection, loads the run list, readies
// the instrument and only then updates the Run Prep display. Each failure returns at once, so a
// protocol refused by the check never reaches the run list.
std::int32_t LoadPcolForRun(ProtocolSession& session, const TODocRec& doc, const std::string& displayName,
                            std::int32_t durationSeconds, bool verify, std::string& message,
                            std::int16_t runType) {
    return common::Trapped(" LoadPcolForRun", [&]() -> std::int32_t {
        if (verify) {
            const std::int32_t status = VerifyOpticalRun(session, doc, message);
            if (status != 0) return status;
        }
        common::RunFaultServices& run = common::RunServices();
        std::int32_t status = run.rtuLoadRunListPcol(doc, displayName, durationSeconds, runType);
        if (status != 0) return status;
        status = run.rtuGetInstReadyForRun();
        if (status != 0) {
            // The protocol is loaded but the instrument is not ready: starting is blocked and the
            // initialize menu is opened up instead.
            session.windows.mainWindow->SetStatusPanelText(kRunStatusPanel, "Running: Instrument Error ");
            run.rtuEnableRunButtons(false);
            run.rtuEnableInitializeInstrumentMenu(true);
            return status;
        }
        // Set only once the instrument is ready; DisplayRunStart later reads the protocol's name
        // from this field.
        session.runPrep.txtRPPcolFilename = displayName;
        run.rtuDisplayProtocolRPGraph();
        return 0;
    });
}

// Walks the rows that collect data, notes the last PCR row and the last melt row, and judges their
// order afterwards. On success it also sets the data run type, so it is more than a test. The
// status lives outside the lambda so that it survives a trapped failure.
std::int32_t VerifyOpticalRun(ProtocolSession& session, const TODocRec& doc, std::string& message) {
    std::int32_t status = 0;
    const bool completed = common::TrappedVoid(" VerifyOpticalRun", [&] {
        message.clear();
        const std::vector<ThermalTableRec>& rows = doc.ThermalRows;
        const std::int16_t count = doc.Header.ThermalRowCount;
        // The loop indexes rows by the header's count, so a negative count or one beyond the
        // vector is raised as failure 9 before any row is read.
        if (count < 0 || static_cast<std::size_t>(count) > rows.size()) common::RaiseRunTime(9, "");
        // Here -1 stands for none found, as row 0 is a valid position.
        std::int32_t lastPcrRow = -1;
        std::int32_t meltRow = -1;
        for (std::int16_t i = 0; i < count && status == 0; ++i) {
            const ThermalTableRec& row = rows[static_cast<std::size_t>(i)];
            const auto flags = static_cast<std::uint16_t>(row.Flags);
            // Rows without any of the three collection flags have no say in these checks.
            if ((flags & (dcflag::RealTime | dcflag::MeltCurve | dcflag::Collect)) == 0) continue;
            // Repeats are read from the row GetRowCycle puts into first, not from row i, which may
            // be a later step of the cycle. A count of 1 is refused, 2 is the least that passes.
            std::int16_t first = i;
            GetRowCycle(i, rows, first);
            if (rows[static_cast<std::size_t>(first)].Repeats < 2) {
                status = kStatusNoRepeats;
            } else if ((flags & dcflag::RealTime) == 0 && (flags & dcflag::MeltCurve) != 0) {
                // A row with both flags counts as PCR; only melt without real-time gets here. A
                // melt curve must be alone in its cycle, and a row whose Cycle is kNotGiven16
                // continues the one above. With Cycle values 1, kNotGiven16, a melt on the first
                // row fails through nextContinues and on the second through its own Cycle.
                const bool nextContinues =
                    i + 1 < count && rows[static_cast<std::size_t>(i) + 1].Cycle == kNotGiven16;
                if (row.Cycle == kNotGiven16 || nextContinues) status = kStatusMeltWithOtherSteps;
                meltRow = i;
            } else {
                lastPcrRow = i;
            }
        }
        if (status == 0) {
            // These checks need the whole table, so they wait until no single row has failed.
            // Several melt cycles are reported ahead of a wrong order. With the last PCR row at 4,
            // a melt at row 2 is refused and one at row 6 passes.
            std::int16_t meltCycles = 0;
            GetMeltCurveStageCount(meltCycles, rows, count);
            if (meltCycles > 1)
                status = kStatusSeveralMeltCycles;
            else if (meltRow >= 0 && meltRow < lastPcrRow)
                status = kStatusMeltBeforePCR;
            else if (meltRow < 0 && lastPcrRow < 0)
                status = kStatusNoDataAnalysis;
        }
        message = OpticalRunMessage(status);
        if (status == 0) {
            // With status 0 at least one of the two was found, so neither PCR nor both leaves melt
            // alone as the last choice.
            const bool pcr = lastPcrRow >= 0;
            const bool melt = meltRow >= 0;
            session.windows.dataRunKind->SetDataRunType(pcr && melt ? datarun::PCRAndMeltCurve
                                                        : pcr       ? datarun::PCR
                                                                    : datarun::MeltCurve);
        }
    });
    // A check that broke down has passed nothing.
    if (!completed && status == 0) status = common::CurrentFailure().number;
    return status;
}

}  // namespace protocol::modTOPcolUtils
