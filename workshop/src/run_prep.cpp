#include "workshop/run_prep.h"

#include "common/failure.h"
#include "common/frmDiagnosticsMngr.h"
#include "common/library_services.h"
#include "common/picture_keys.h"
#include "common/str_utils.h"
#include "kessrin/instrument_wait.h"
#include "platesetup/plate_grid.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "platform/vbdate.h"
#include "platform/vbnum.h"
#include "protocol/pcol_workshop.h"
#include "protocol/run_load.h"

#include <optional>

namespace workshop {

namespace {

namespace tu = protocol::modTOPcolUtils;
using run::wfmode::Dynamic;
using run::wfmode::External;
using run::wfmode::None;
using run::wfmode::Persistent;

constexpr int kDenied = 1;
constexpr std::int16_t kDataRunEndPoint = 4;
constexpr const char* kSampleVolume = "50";

// Statuses that say the instrument did not answer (the link's own error aside).
bool InstrumentDidNotAnswer(std::int32_t status) {
    return status == run::kStatusComPortFailure || status == run::kStatusNotInRemote ||
           status == run::kStatusHeadOutOfRange || status == run::kStatusLibraryException;
}

std::string DateAndTime(std::int64_t wallSeconds) {
    const platform::vb::DateParts now = platform::vb::LocalDateParts(wallSeconds);
    return platform::vb::FormatDate(now, "Medium Date") + " " + platform::vb::FormatDate(now, "hhmm");
}

std::string FilePart(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The sample volume for the algorithm method: a number that rounds (halves to
// even) to 15..100 microlitres.
bool SampleVolumeValid(const std::string& text) {
    double value = 0.0;
    if (!platform::vb::IsNumeric(text) || platform::vb::TryVal(text, value) != 0) return false;
    const double rounded = platform::vb::RoundHalfEven(value);
    return rounded >= 15.0 && rounded <= 100.0;
}

}  // namespace

std::string DefaultDataFileName(std::int64_t wallSeconds) {
    return "Data " + DateAndTime(wallSeconds);
}

RunPrepTab::RunPrepTab(protocol::ProtocolSession& session, run::RunState& run, platform::Clock& clock)
    : session_(session), run_(run), clock_(clock) {
    platesetup::modPSUtils::InitializePlateGrid(flxgrdSamplePlateRP);
    m_TBSampleVol.TextType = common::kTextWholeNumber;
    m_TBSampleVol.Min = common::FieldValue(std::int32_t{15});
    m_TBSampleVol.Max = common::FieldValue(std::int32_t{100});
    m_TBSampleVol.CancelOnValidationError = true;
    m_TBSampleVol.SetTextBox(&Form().txtRPSampleVol);
    Form().txtRPSampleVol.SetText(kSampleVolume);
    m_picBeginRun.SetPictureBox(&picRPBegin);
    // Until the window loads there is nothing to draw on: the state is kept, not drawn.
    m_picBeginRun.SetFormLoadInProcess(true);
    m_picBeginRun.Click.Connect([this] { m_picBeginRun_Click(); });
}

void RunPrepTab::changed() {
    if (onChanged) onChanged();
}

void RunPrepTab::Form_Load(const common::PictureImageList* images) {
    std::int32_t mode = 0;
    common::Library().QueryEmulationMode(mode);
    // Bit 0: the camera is emulated.
    const std::string word = (mode & 1) != 0 ? "beginemurun" : "beginrun";
    using common::PictureKey;
    using common::PictureState;
    common::modChartAutoScale::InitPictureBox(
        m_picBeginRun, PictureKey(word, PictureState::Normal), PictureKey(word, PictureState::MouseOver),
        PictureKey(word, PictureState::MouseDown), PictureKey(word, PictureState::Disabled), images, false,
        nullptr);
    Form().txtRPSampleVol.SetText(kSampleVolume);
    RPEnableRun(false);
    run_.WellFactorModes().SetPWFCollectionMode();
    Form().lblSelectedWellFactor.clear();
    changed();
}

void RunPrepTab::RPEnableRun(bool enable) {
    m_bRPRunEnabled = enable;
    m_picBeginRun.SetPictureEnabled(enable);
    // A run prepared afresh: what was said of the one before no longer holds.
    if (enable) {
        runWithdrawn_ = false;
        Form().lblBeginRun.clear();
    }
    changed();
}

void RunPrepTab::WithdrawRun(const std::string& why) {
    // Only a run prepared here, or one already taken away, has anything to be told.
    if (!m_bRPRunEnabled && !runWithdrawn_) return;
    // Begin Run goes off; the well-factor source stays the user's to choose, and the
    // choice is kept for the run prepared again.
    m_picBeginRun.SetPictureEnabled(false);
    runWithdrawn_ = true;
    // Each withdrawal says what is left to do now: an earlier line may ask for a step
    // already taken.
    Form().lblBeginRun = why;
    changed();
}

void RunPrepTab::ClearAnalysisForRunData() {
    windows_->ClearAnalysisForNewData();
    windows_->UpdateDataFileName(runDataFile_);
    analysisReplaced_ = true;
}

// ---- Initiating a run ----

std::int32_t RunPrepTab::InitiateRunFromWorkshop() {
    std::int32_t status = 0;
    common::TrappedVoid("InitiateRunFromWorkshop", [&] {
        status = tu::RunFromWorkshop(session_, "", protocol::runtype::Regular);
        if (status != 0) return;
        run_.rtuWellFactorLoadForRun();
        RPEnableRun(true);
    });
    changed();
    return status;
}

std::int32_t RunPrepTab::InitiateEPRunFromWorkshop() {
    return common::Trapped("InitiateEPRunFromWorkshop", [&]() -> std::int32_t {
        const std::string path =
            platform::paths::Join(platform::paths::UserFolder(), protocol::kEndPointProtocolFile);
        if (tu::RunFromWorkshop(session_, path, protocol::runtype::EndPoint) != 0) return 0;
        windows_->ShowWorkshopRunPrep();
        session_.windows.dataRunKind->SetDataRunType(kDataRunEndPoint);
        run_.WellFactorModes().ValidateWellFactorMode();
        RPEnableRun(true);
        return 0;
    });
}

// ---- Well factors ----

void RunPrepTab::chooseWellFactorMode(std::int16_t mode) {
    run::WellFactors& wf = run_.WellFactorModes();
    wf.SetWellFactorMode(mode);
    wf.SaveWellFactorMode(mode);
    changed();
}

void RunPrepTab::optRPWellFactors_Click(std::int16_t index) {
    common::TrappedVoid("optRPWellFactors_Click", [&] {
        if (!m_bRPRunEnabled || m_bRPWFControlsUpdating) return;
        if (index == 0) chooseWellFactorMode(Persistent);
        if (index == 1) chooseWellFactorMode(Dynamic);
    });
}

void RunPrepTab::mnuRPDynamic_Click() {
    common::TrappedVoid("mnuRPDynamic_Click", [&] {
        if (m_bRPRunEnabled) chooseWellFactorMode(Dynamic);
    });
}

void RunPrepTab::mnuRPExternal_Click() {
    common::TrappedVoid("mnuRPExternal_Click", [&] {
        if (m_bRPRunEnabled) chooseWellFactorMode(External);
    });
}

void RunPrepTab::mnuRPPersistent_Click() {
    common::TrappedVoid("mnuRPPersistent_Click", [&] {
        if (m_bRPRunEnabled) chooseWellFactorMode(Persistent);
    });
}

void RunPrepTab::ShowRPWellFactorCollectionMode(std::int16_t mode) {
    protocol::RunPrepForm& f = Form();
    m_bRPWFControlsUpdating = true;
    f.mnuRPDynamic.checked = f.mnuRPExternal.checked = f.mnuRPPersistent.checked = false;
    f.optRPWellFactors[1].value = false;
    f.optRPWellFactors[0].value = false;
    f.lblSelectedWellFactor.clear();
    switch (mode) {
        case Dynamic:
            f.mnuRPDynamic.checked = true;
            f.optRPWellFactors[1].value = true;
            f.lblSelectedWellFactor = "Well factors from experimental plate selected.";
            break;
        case External:
            f.mnuRPExternal.checked = true;
            f.lblSelectedWellFactor = "Well factors from external plate selected.";
            break;
        case None:
            if (run_.rtuQueryPcolRunType() == protocol::runtype::PersistentWellFactor)
                f.lblSelectedWellFactor =
                    "Collecting persistent well factors- insert well factor plate (see manual). "
                    "Click Begin Run when ready to proceed.";
            break;
        case Persistent:
            f.mnuRPPersistent.checked = true;
            f.optRPWellFactors[0].value = true;
            f.lblSelectedWellFactor = "Persistent well factors selected.";
            break;
        default:
            break;
    }
    m_bRPWFControlsUpdating = false;
    changed();
}

void RunPrepTab::SetRPWellFactorEnable(bool enable, std::int16_t mode) {
    protocol::RunPrepForm& f = Form();
    m_bRPWFControlsUpdating = true;
    switch (mode) {
        case Dynamic:
            f.mnuRPDynamic.enabled = f.optRPWellFactors[1].enabled = enable;
            break;
        case External:
            f.mnuRPExternal.enabled = enable;
            break;
        case None:
            f.mnuRPDynamic.enabled = f.mnuRPExternal.enabled = f.mnuRPPersistent.enabled = enable;
            f.optRPWellFactors[0].enabled = f.optRPWellFactors[1].enabled = enable;
            break;
        case Persistent:
            f.mnuRPPersistent.enabled = f.optRPWellFactors[0].enabled = enable;
            break;
        default:
            break;
    }
    m_bRPWFControlsUpdating = false;
    changed();
}

void RunPrepTab::RunOption_Click(const char* handler) {
    common::TrappedVoid(handler, [&] { run_.WellFactorModes().ValidateWellFactorMode(); });
    changed();
}

void RunPrepTab::chkRPHotStart_Click() {
    common::TrappedVoid("chkRPHotStart_Click", [&] { Form().hotStartTempVisible = Form().chkRPHotStart; });
    changed();
}

// ---- The checks before a run ----

bool RunPrepTab::ManageRPPlateSetupControls() {
    bool ok = true;
    common::TrappedVoid("ManageRPPlateSetupControls", [&] {
        const protocol::RunPrepForm& f = Form();
        std::string message;
        if (run_.IsProtocolRunning(0)) {
            ok = false;
        } else if (f.txtRPPcolFilename.empty() || !tu::IsFileNameValid(f.txtRPPcolFilename)) {
            ok = false;
            message = "Missing or Invalid Protocol File Name.  Unable to run.";
        } else if (f.txtRPPSFilename.empty()) {
            ok = false;
            message = "Missing or Invalid Plate Setup File Name.  Unable to run.";
        } else if (!tu::IsFileNameValid(f.txtRPPSFilename)) {
            ok = false;
            message = "Missing or Invalid Plate SetupFile Name.  Unable to run.";
        } else if (f.optRPAlgorithm.value && !SampleVolumeValid(f.txtRPSampleVol.Text())) {
            ok = false;
            message = "Algorithm volume must be between 15 and 100 ul.Please correct this value.";
        }
        if (!ok && !message.empty()) platform::Ui().ErrorBarMessage(message, kDenied, true);
    });
    return ok;
}

// ---- What the download reads ----

run::RunPrepChoices RunPrepTab::Choices() {
    const protocol::RunPrepForm& f = Form();
    run::RunPrepChoices c;
    c.pureDyeCalibration = f.optRPCalibration.value;
    c.pcrQuantification = f.optPCRQuantification.value;
    c.hotStart = f.chkRPHotStart;
    c.hotStartTemperature = f.txtRPHotStartTemp;
    c.blockMethod = f.optRPTempMonBlock.value;
    c.algorithmMethod = f.optRPAlgorithm.value;
    c.sampleProbeMethod = f.optRPSample.value;
    c.sampleVolume = f.txtRPSampleVol.Text();
    return c;
}

void RunPrepTab::DisplayProtocolRPGraph(const protocol::TODocRec& protocol) {
    common::TrappedVoid("rtuDisplayProtocolRPGraph", [&] {
        protocol_ = protocol;
        session_.graphs->DisplayProtocolGraphRP(protocol_);
    });
    changed();
}

void RunPrepTab::DisplaySamplesRPPlate(const platesetup::WellInfoArray& wells) {
    common::TrappedQuietly("rtuDisplaySamplesRPPlate", [&]() -> std::int32_t {
        wells_ = wells;
        platesetup::modPSUtils::DisplayWellSamplesForWholePlateMode(flxgrdSamplePlateRP, wells_);
        return 0;
    });
    changed();
}

// ---- Begin Run ----

void RunPrepTab::m_picBeginRun_Click() {
    common::TrappedVoid("m_picBeginRun_Click", [&] { BeginRun(); });
}

std::int32_t RunPrepTab::dataFileName(std::string& name) {
    const std::string stamp = DateAndTime(clock_.WallSeconds());
    if (run_.rtuQueryPcolRunType() == protocol::runtype::PersistentWellFactor) {
        // A collection run's data are kept aside without asking.
        const std::string folder = platform::paths::TempFolder();
        if (!platform::files::IsDirectory(folder)) platform::files::CreateDirectories(folder);
        name = platform::paths::Join(folder, "PWF " + stamp + ".odm");
        return 0;
    }
    std::string defaultName = "Data " + stamp;
    std::string chosen;
    if (!windows_->AskDataFileName(chosen, platform::paths::UserFolder(), defaultName))
        return protocol::kStatusRunDeclined;
    name = chosen;
    return 0;
}

void RunPrepTab::BeginRun() {
    common::TrappedVoid("BeginRun", [&] {
        // An instrument that does not answer is waited for once: the rest of the
        // start asks it nothing, and the start is refused as after any wait.
        std::optional<kessrin::ScopedStopAskingWhenSilent> oneWait(std::in_place);
        protocol::RunPrepForm& f = Form();
        if (!ManageRPPlateSetupControls()) return;
        std::int32_t status = 0;
        bool downloaded = false;
        const std::int32_t linkErrors = run_.LinkErrorCount();
        if (run_.WellFactorModes().GetWellFactorMode() == Persistent)
            status = run_.rtuValidatePWFForRun(true);
        if (status == 0) {
            std::string name;
            // A cancelled dialog ends Begin Run without a word.
            if (dataFileName(name) != 0) return;
            // The analysis shown stays until the download sets up the run's data
            // record: a run refused before that takes nothing away.
            runDataFile_ = FilePart(name);
            analysisReplaced_ = false;
            run_.rtuSetRunDataFileName(name);
            windows_->ReloadDiagnosticsWindow();
            common::InitDADiagnosticsRec();

            f.lblBeginRun = "Positioning Filter Wheel";
            changed();
            RPEnableRun(false);
            downloaded = true;
            status = run_.rtuDownLoadProtocols();
            f.lblBeginRun.clear();
        }
        if (status == 0) {
            f.lblBeginRun = "Performing Bias Optimization";
            common::BusyScope busy(*busyPointer_);
            changed();
            status = run::OptimizeBiasForRun(run_.Camera(), *imaging_);
            f.lblBeginRun.clear();
            // Not shown while the start waits for the instrument.
            changed();
        }
        if (status == 0) {
            windows_->SetRunDescription(common::modStrHandling::TrimSubstring(f.txtDataRunNotes, " "));
            f.runNotesEnabled = false;
            status = run_.rtuStartRun();
        }
        if (status != 0) {
            // The label says nothing more of the download while the run is taken back.
            changed();
            // A run stored on the instrument but never started must not stay there;
            // the run goes back to what was initiated, so that once the cause is
            // mended Begin Run can be pressed again here. An instrument that did not
            // answer is found again only by Initialize Instrument, which reads its
            // slots afresh: the run is then prepared again.
            const bool silent = run_.LinkErrorCount() != linkErrors || InstrumentDidNotAnswer(status);
            // Taking the run back off the instrument asks it again: one more wait at
            // most, the asks after an unanswered one not sent.
            oneWait.emplace();
            const bool loaded = run_.rtuClearFailedStart(silent);
            // Nothing of the refused run is data to keep; what it did not replace
            // stays as it was.
            if (analysisReplaced_) windows_->DiscardRunData();
            // Said once the program no longer waits.
            platform::Ui().ErrorBarMessage(
                run::BeginRunMessage(status, run_.WellFactorModes().GetWellFactorMode()), kDenied, true);
            run_.SetProtocolRunningFlag(false);
            run_.rtuEnableInitializeInstrumentMenu(true);
            if (downloaded && loaded && !silent) RPEnableRun(true);
            if (downloaded && silent) {
                runWithdrawn_ = true;
                f.lblBeginRun = run::kInstrumentDidNotAnswer;
            }
            changed();
            return;
        }
        tu::DisplayRunStart(session_);
        run_.rtuEnableInitializeInstrumentMenu(false);
        run_.rtuEnableRunButtons(false);
        windows_->ShowRunTimeCentral();
        windows_->PrepareAnalysisForRun(f.optRPCalibration.value);
        changed();
    });
}

}  // namespace workshop
