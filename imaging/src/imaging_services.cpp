/*
 * Drives the camera through AlivoControl: filter wheels, exposure, bias and magnification are sent
 * to it, and the screen shows what it reports back. The constructor wires control events, option
 * groups, text boxes and timers to their handlers, and CreatePictureButtons wires the picture
 * buttons. ISInitialize has a part that runs once per window load and a part that reapplies the
 * settings on each call; ISShow runs it before ISShowForm because it tests whether the tab is
 * already showing. A repeating timer follows camera and door state and enables controls to match.
 * A wheel position of -1 means unknown.
 */
#include "imaging/imaging_services.h"

#include "tab_helpers.h"

#include "analysis/da_diagnostics.h"
#include "analysis/exposure_codes.h"
#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/frmDiagnosticsMngr.h"
#include "common/messages.h"
#include "common/table_hop.h"
#include "kessrin/api.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "platform/vbnum.h"

#include <cmath>

namespace imaging {
using namespace tab;

// ---- Option groups ----

void OptionGroup::Select(std::int16_t index) {
    // Selecting raises Click even when the option was already chosen. Handlers that call Select on
    // their own group therefore need a test that ends the recursion, as optBothFilter_Click has
    // with its position check.
    if (index < 0 || static_cast<std::size_t>(index) >= options.size()) common::RaiseRunTime(9, "");
    // Rewrites the whole group, so exactly one option is set afterwards.
    for (std::size_t i = 0; i < options.size(); ++i) options[i].value = static_cast<std::int16_t>(i) == index;
    Click.Raise(index);
}

// Clears one option without raising Click, so no handler runs and the group may be left with
// nothing chosen. An index outside the group, including the -1 used for an unknown wheel, raises a
// failure.
void OptionGroup::Clear(std::int16_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= options.size()) common::RaiseRunTime(9, "");
    options[static_cast<std::size_t>(index)].value = false;
}

void OptionGroup::SetEnabled(bool enabled) {
    for (Option& o : options) o.enabled = enabled;
}

// ---- Construction ----

ImagingServices::ImagingServices(AlivoControl& control, ImagingServicesRoles roles)
    : control_(control), roles_(roles) {
    // The option index is the exposure code, 0 to 7. These captions double from 10 ms, so code 3
    // reads 80 ms; setExposureCaptions later replaces them with texts for the camera model.
    optExpTime.options.resize(8);
    const char* designed[8] = {"10 ms", "20 ms", "40 ms", "80 ms", "160 ms", "320 ms", "640 ms", "1280 ms"};
    for (std::size_t i = 0; i < 8; ++i) optExpTime.options[i].caption = designed[i];
    // Set directly and not through Select, so no Click is raised during construction.
    optExpTime.options[3].value = true;
    for (OptionGroup* g : {&optBothFilter, &optEmFilter, &optExFilter}) {
        g->options.resize(2);
        g->options[0].caption = "Closed";
        g->options[1].caption = "Open";
    }
    txtBias.SetText("80");
    txtExposureCount.SetText("10");
    lblCameraStatus.text = "Camera Status";
    lblDoorStatus.text = "Door Status";
    lblIntensifierStatus.text = "Intensifer Status";
    picIntensifierStatus.visible = false;
    lblBiasCornerAvg.text = "(60)";
    // The nudge bars rest at 0 in the middle of their range, because their value is a step in
    // either direction: one change moves the masks by up to 10.
    for (ScrollBarState* bar : {&hsbMaskMove, &vsbMaskMove}) {
        bar->min = -10;
        bar->max = 10;
        bar->value = 0;
        bar->visible = false;
    }
    picContainer = {kContainerLeft, kContainerTop, kContainerWidth, 4845, true};
    picCamImage = {0, -120, 5610, 3855, true};
    vsbImage = {0, 0, 0, 1, 1, true, true, 0, -30, kScrollBarSide, 3855};
    hsbImage = {0, 0, 0, 1, 1, true, true, 240, 3810, 5655, kScrollBarSide};
    cmdFiller = {0, 3810, kScrollBarSide, kScrollBarSide, true};
    tmrUpdateStatusLabels.SetInterval(1000);
    MaskTimer.SetInterval(100);

    // The handlers below capture this, so the object must stay at one address and must not receive
    // events after its destruction.
    AlivoEvents& events = control_.Events();
    events.Resized.Connect([this](std::int32_t w, std::int32_t h) { AlivoCtrl_Resized(w, h); });
    events.WellSelected.Connect(
        [this](std::int16_t well, std::string& name) { AlivoCtrl_WellSelected(well, name); });
    events.ShowMasks.Connect([this](bool show) { AlivoCtrl_ShowMasks(show); });
    events.MouseDown.Connect([this](std::int16_t& button) { AlivoCtrl_MouseDown(button); });
    optBothFilter.Click.Connect([this](std::int16_t i) { optBothFilter_Click(i); });
    optEmFilter.Click.Connect([this](std::int16_t i) { optEmFilter_Click(i); });
    optExFilter.Click.Connect([this](std::int16_t i) { optExFilter_Click(i); });
    optExpTime.Click.Connect([this](std::int16_t i) { optExpTime_Click(i); });
    tmrUpdateStatusLabels.Timer.Connect([this] { tmrUpdateStatusLabels_Timer(); });
    MaskTimer.Timer.Connect([this] { MaskTimer_Timer(); });
    m_TBBias.Changed.Connect([this](bool& cancel) { m_TBBias_Changed(cancel); });
    m_TBExposureCount.Changed.Connect([this](bool& cancel) { m_TBExposureCount_Changed(cancel); });
}

ImagingServices::~ImagingServices() = default;

void ImagingServices::CreatePictureButtons(const common::PictureImageList& images) {
    using common::modChartAutoScale::InitPictureBox;
    using common::modChartAutoScale::InitPictureCheckBox;
    // Ties one button to its picture box, its four state pictures and a member function. The
    // pictures share a prefix: "up" gives up_normal, up_mouseover, up_mousedown and up_disabled.
    // The mask arrows pass MaskTimer, the others no timer.
    auto button = [&](common::CPictureBox& b, common::PictureBoxModel& box, const std::string& word,
                      const char* handler, void (ImagingServices::*operation)(), common::TimerModel* timer) {
        b.SetPictureBox(&box);
        InitPictureBox(b, word + "_normal", word + "_mouseover", word + "_mousedown", word + "_disabled",
                       &images, timer != nullptr, timer);
        // A string of its own is captured by the closure, along with the member function pointer,
        // because both are used long after this helper returns.
        std::string name = handler;
        b.Click.Connect(
            [this, name, operation] { common::TrappedVoid(name, [&] { (this->*operation)(); }); });
    };
    button(m_picHomeBothFilters, picHomeBothFilters, "calibrate", "m_picHomeBothFilters_Click",
           &ImagingServices::HomeBothFilters_Click, nullptr);
    button(m_picHomeExFilter, picHomeExFilter, "calibrate", "m_picHomeExFilter_Click",
           &ImagingServices::HomeExFilter_Click, nullptr);
    button(m_picHomeEmFilter, picHomeEmFilter, "calibrate", "m_picHomeEmFilter_Click",
           &ImagingServices::HomeEmFilter_Click, nullptr);
    button(m_picMakeExposure, picExpose, "makeexposure", "m_picMakeExposure_Click",
           &ImagingServices::Expose_Click, nullptr);
    button(m_picOptimizeBias, picAutoBias, "optimizebias", "m_picOptimizeBias_Click",
           &ImagingServices::AutoBias_Click, nullptr);
    button(m_picSaveBias, picSaveBias, "savebias", "m_picSaveBias_Click", &ImagingServices::SaveBias_Click,
           nullptr);
    button(m_picMaskUp, picMaskUp, "up", "m_picMaskUp_Click", &ImagingServices::m_picMaskUp_Click,
           &MaskTimer);
    button(m_picMaskDown, picMaskDown, "down", "m_picMaskDown_Click", &ImagingServices::m_picMaskDown_Click,
           &MaskTimer);
    button(m_picMaskLeft, picMaskLeft, "left", "m_picMaskLeft_Click", &ImagingServices::m_picMaskLeft_Click,
           &MaskTimer);
    button(m_picMaskRight, picMaskRight, "right", "m_picMaskRight_Click",
           &ImagingServices::m_picMaskRight_Click, &MaskTimer);
    button(m_picOptimizeMaskPos, picAutoInit, "optimizemaskpos", "m_picOptimizeMaskPos_Click",
           &ImagingServices::AutoInit_Click, nullptr);
    button(m_picSaveOptimizedMask, picWriteMasks, "saveoptimizedmask", "m_picSaveOptimizedMask_Click",
           &ImagingServices::WriteMasks_Click, nullptr);
    button(m_picExpand, picExpand, "expand", "m_picExpand_Click", &ImagingServices::m_picExpand_Click,
           nullptr);
    button(m_picContract, picContract, "contract", "m_picContract_Click",
           &ImagingServices::m_picContract_Click, nullptr);
    button(m_picSavePlateImage, picWriteImageFile, "saveplateimage", "m_picSavePlateImage_Click",
           &ImagingServices::WriteImageFile_Click, nullptr);
    button(m_picLoadPlateImage, picReadImageFile, "loadplateimage", "m_picLoadPlateImage_Click",
           &ImagingServices::ReadImageFile_Click, nullptr);
    button(m_picCalcWellFactors, picComputeWellFactors, "calcwellfactor", "m_picCalcWellFactors_Click",
           &ImagingServices::ComputeWellFactors_Click, nullptr);
    button(m_picSaveWellFactors, picWriteWellFactors, "savewellfactor", "m_picSaveWellFactors_Click",
           &ImagingServices::WriteWellFactors_Click, nullptr);
    button(m_picCollectPersistentWellFactors, picCollectPWF, "collectwellfactors",
           "m_picCollectPersistentWellFactors_Click", &ImagingServices::CollectPersistentWellFactorClick,
           nullptr);

    m_picMasks.SetPictureBox(&picShowHideMasks);
    InitPictureCheckBox(m_picMasks, "showmask_normal", "showmask_mouseover", "showmask_mousedown",
                        "showmask_disabled", "hidemask_normal", "hidemask_mouseover", "hidemask_mousedown",
                        "hidemask_disabled", &images);
    m_picMasks.SetPictureEnabled(true);
    // The check boxes are connected by hand, since the helper above covers just the plain buttons
    // with four pictures.
    m_picMasks.Click.Connect([this] { common::TrappedVoid("m_picMasks_Click", [&] { MaskButtonClick(); }); });
    m_picAddRemoveUniformityCorrection.SetPictureBox(&picUniformityCorrection);
    InitPictureCheckBox(m_picAddRemoveUniformityCorrection, "displayunifcorrectedimg_normal",
                        "displayunifcorrectedimg_mouseover", "displayunifcorrectedimg_mousedown",
                        "displayunifcorrectedimg_disabled", "removeunifcorrectedimg_normal",
                        "removeunifcorrectedimg_mouseover", "removeunifcorrectedimg_mousedown",
                        "removeunifcorrectedimg_disabled", &images);
    m_picAddRemoveUniformityCorrection.SetPictureEnabled(true);
    m_picAddRemoveUniformityCorrection.Click.Connect([this] {
        common::TrappedVoid("m_picAddRemoveUniformityCorrection_Click",
                            [&] { ShowRemoveUniformityfromImage_Click(); });
    });
    // The nudge controls follow the masks' check box, unchecked at load.
    for (common::CPictureBox* b : {&m_picMaskUp, &m_picMaskDown, &m_picMaskLeft, &m_picMaskRight})
        b->SetPictureEnabled(false);
}

// Makes the next ISInitialize run its once-only part again. Clearing showing_ also makes that call
// reload the masks from file, and keeps ISHideForm from moving wheels for a tab that is not on
// screen.
void ImagingServices::ResetForWindowLoad() {
    initialized_ = false;
    showing_ = false;
}

// Writes to the diagnostic log only while camera settings diagnostics are switched on, so callers
// need no test of their own.
void ImagingServices::logCamera(const std::string& line) const {
    if (common::DADiagnostics().CameraSettings) common::AddDiagnosticLine(line);
}

std::string ImagingServices::maskFile() const {
    return ProgramFile(kMaskIniName);
}

// ---- Tab ----

void ImagingServices::setExposureCaptions(std::int32_t model) {
    // Builds the eight captions for a camera model. ISInitialize passes kAskCameraModel because
    // cameraModel_ is not yet known; ISUpdateStatusLabels passes the model it has read.
    for (std::int16_t code = 0; code < 8; ++code)
        optExpTime.options[static_cast<std::size_t>(code)].caption = ExposureText(code, model);
}

void ImagingServices::ISInitialize() {
    common::TrappedVoid("ISInitialize", [&] {
        // This block runs once per window load. The flag is set at its end, so a failure on the
        // way leaves it clear and the next call starts the block over.
        if (!initialized_) {
            // Hiding and disabling these frames has effects elsewhere: ISEnableWellFactorButtons
            // returns at once while its frame is hidden, and the wheel handlers leave the separate
            // emission and excitation groups alone while fraEmFilter is disabled.
            for (ControlState* frame : {&fraWellFactors, &fraEmFilter, &fraExFilter}) {
                frame->visible = false;
                frame->enabled = false;
            }
            lblCornerAvg.visible = false;
            lblBiasCornerAvg.visible = false;
            std::int32_t mode = 0;
            kessrin::Kessrin().TcdQueryEmulationMode(&mode);
            emulationMode_ = mode;
            common::InitDADiagnosticsRec();
            ISEnableExposureButtons(false);
            ISEnableFilterControls(false);
            ISEnableWellFactorButtons(false);
            cameraOnline_ = false;
            // Forces the first ISUpdateStatusLabels to write the labels even if the camera state
            // turns out the same as these starting values.
            statusRefreshPending_ = true;
            // No model has been read yet. The first real model then differs from -1, which makes
            // ISUpdateStatusLabels refresh the exposure captions.
            cameraModel_ = -1;
            setExposureCaptions(analysis::modDAUtils::kAskCameraModel);
            for (auto& o : optExpTime.options) {
                o.value = false;
                o.enabled = true;
            }
            for (OptionGroup* g : {&optEmFilter, &optExFilter})
                for (auto& o : g->options) o.value = false;
            // Must come before the exposure and bias are set below, since both start from this
            // record.
            ISLoadCameraPreferencesRec();
            // The bias box takes whole numbers from 0 to 255 and the exposure count box from 1 to
            // 10; input that fails validation cancels the change.
            m_TBBias.Min = common::FieldValue(std::int32_t{0});
            m_TBBias.Max = common::FieldValue(std::int32_t{255});
            m_TBBias.TextType = common::kTextWholeNumber;
            m_TBBias.CancelOnValidationError = true;
            m_TBBias.SetTextBox(&txtBias);
            m_TBExposureCount.Min = common::FieldValue(std::int32_t{1});
            m_TBExposureCount.Max = common::FieldValue(std::int32_t{10});
            m_TBExposureCount.TextType = common::kTextWholeNumber;
            m_TBExposureCount.CancelOnValidationError = true;
            m_TBExposureCount.SetTextBox(&txtExposureCount);
            control_.SetExposureCode(cameraPreferences_.ExposureInit);
            // The value is read back after setting, so the tab keeps what the control took and not
            // what was asked for. Bias follows the same pattern, while the exposure count is taken
            // from the control as it stands.
            exposureCode_ = control_.ExposureCode();
            control_.SetBias(cameraPreferences_.BiasInit);
            bias_ = control_.Bias();
            txtBias.SetText(std::to_string(bias_));
            lblBiasCornerAvg.text.clear();
            exposureCount_ = control_.ExposureCount();
            txtExposureCount.SetText(std::to_string(exposureCount_));
            // Unknown positions make ISBlankWheels do nothing until the tab has moved a wheel, and
            // make the first filter click reach the hardware.
            cameraWheelPosition_ = -1;
            lampWheelPosition_ = -1;
            selectedWell_ = -1;
            for (ControlState* label :
                 {&lblSelectedWell, &lblWellInner, &lblWellOuter, &lblWellSaturated, &lblCornerAvg})
                label->text.clear();
            // Keeps the container at 342 to 250. The multiplication comes first, so the integer
            // division loses less than one unit: a width of 3420 gives 2500.
            // ISSetImageMagnification below sizes the image from this height.
            picContainer.height = picContainer.width * 250 / 342;
            hsbImage.value = RoundInt(hsbImage.max / 2.0);
            vsbImage.value = RoundInt(vsbImage.max / 2.0);
            ISSetImageMagnification(1.0f);
            control_.SetLiveUpdate(true);
            control_.SetExposureTimeoutMs(1000);
            control_.SetImageFileName(kImageName);
            control_.SetMaskIniFile(kMaskIniName);
            control_.SetWellFactorIniFile(kFactorIniName);
            filterWheelSetup_ = FilterWheelSetupRec{};
            // The id is the lookup key and must be set before the read, which receives nothing but
            // the record.
            filterWheelSetup_.id = 4;
            modTableHop::ReadFilterWheelSetupRecById(filterWheelSetup_);
            initialized_ = true;
        }
        // Off unless protocol 0 is idle and the instrument status has kRemoteBit set; this is
        // worked out afresh on each call.
        m_picCollectPersistentWellFactors.SetPictureEnabled(false);
        if (!roles_.run->IsProtocolRunning(0) && (roles_.run->InstStatus() & kRemoteBit) != 0)
            m_picCollectPersistentWellFactors.SetPictureEnabled(true);
        // Masks are reloaded only when the tab is coming into view. A repeated ISShow on a visible
        // tab thus keeps moves that have not been saved yet.
        if (!showing_) {
            std::string path = maskFile();
            if (control_.LoadMaskFile(path) != 0) MsgBox("Error reading current masks from INI file" + path);
        }
        control_.SetUniformityCorrection(m_picAddRemoveUniformityCorrection.PictureChecked());
        // Bit 0 of the emulation mode picks the file: mode 3 uses the EMV file, mode 2 the plain
        // one.
        std::string pwfPath =
            ProgramFile((emulationMode_ & 1) != 0 ? "Ini\\EMVPersistentWF.ini" : "Ini\\PersistentWF.ini");
        // The section name joins the two filter names, so filters A and B give A_!_B.
        std::string section = filterWheelSetup_.ex[1].filterName + "_!_" + filterWheelSetup_.em[1].filterName;
        control_.SetPersistentWellFactorSource(pwfPath, section);
        control_.SetImageValid(true);
        showMaskState(m_picMasks.PictureChecked());
        ISBlankWheels();
        // Select raises Click, so optExpTime_Click also sends the code and reads it back. A code
        // outside 0 to 7 raises a failure and the remaining steps are skipped.
        optExpTime.Select(exposureCode_);
        // The settings are sent again because ISAutoBias can be called from outside the tab and
        // change the control without touching bias_ or exposureCode_. This puts the tab's own
        // values back in force.
        control_.SetExposureCode(exposureCode_);
        control_.SetBias(bias_);
        txtBias.SetText(std::to_string(bias_));
        control_.SetExposureCount(exposureCount_);
        txtExposureCount.SetText(std::to_string(exposureCount_));
        // A first update runs directly, so the labels are right before the first timer tick.
        ISUpdateStatusLabels();
        tmrUpdateStatusLabels.SetEnabled(true);
    });
}

void ImagingServices::ISShowForm() {
    common::TrappedVoid("ISShowForm", [&] {
        // From here ISInitialize skips the mask reload, and ISHideForm may ask about moved masks
        // and blank the wheels.
        showing_ = true;
        displaySetting_ = 1;
        frameInFront_ = true;
    });
}

void ImagingServices::ISHideForm() {
    common::TrappedVoid("ISHideForm", [&] {
        // The question is put only for a visible tab. WriteMasks_Click may ask further questions,
        // and hiding continues whatever the answers.
        if (control_.MasksMoved() && showing_) {
            const int answer = MsgBox(
                "Mask positions were changed in Imaging Services. Do you want to save the updated masks, "
                "replacing "
                "current masks?",
                platform::mb::YesNo);
            if (answer == platform::mb::IdYes) WriteMasks_Click();
        }
        tmrUpdateStatusLabels.SetEnabled(false);
        // Reads showing_, which is why the flag is cleared afterwards: a hide call for a tab that
        // is not showing moves no wheels.
        if (showing_) ISBlankWheels();
        showing_ = false;
        frameInFront_ = false;
        displaySetting_ = 0;
    });
}

void ImagingServices::ISUpdateStatusLabels() {
    common::TrappedVoid("ISUpdateStatusLabels", [&] {
        // The former state is kept so that labels and controls are touched only on a change.
        const bool online0 = cameraOnline_;
        const bool exposure0 = exposureAllowed_;
        const bool door0 = doorClosed_;
        const std::int32_t model0 = cameraModel_;
        std::int32_t mode = 0;
        kessrin::Kessrin().TcdQueryEmulationMode(&mode);
        // With bit 0 of the emulation mode set there is no camera to ask, so the three states are
        // false and the tab shows it offline.
        if ((mode & 1) != 0) {
            cameraOnline_ = false;
            doorClosed_ = false;
            exposureAllowed_ = false;
        } else {
            // State and model are queried only until the camera is online and may expose; after
            // that just the flags are read. wheelsFailed clears cameraOnline_, which brings the
            // full query back on the next update.
            if (!cameraOnline_ || !exposureAllowed_) {
                cameraOnline_ = control_.CameraState() == 0;
                std::int32_t model = 0;
                // A zero result here overrides a good CameraState and makes the camera count as
                // offline.
                if (kessrin::Kessrin().TcdIsZeltCamera(&model) == 0) cameraOnline_ = false;
                cameraModel_ = model;
            }
            if (cameraOnline_) {
                const auto flags = static_cast<std::int16_t>(control_.HardwareFlags());
                // Both flags report an obstacle, so a clear bit means the door is closed or that
                // exposure is allowed.
                doorClosed_ = (flags & kDoorOpenFlag) == 0;
                exposureAllowed_ = (flags & kNoExposureFlag) == 0;
            } else {
                doorClosed_ = false;
                exposureAllowed_ = false;
            }
        }
        // Leaving here on an unchanged state keeps the timer from rewriting labels and setting
        // controls on each tick. A pending refresh gets past the test once.
        if (cameraOnline_ == online0 && exposureAllowed_ == exposure0 && doorClosed_ == door0 &&
            !statusRefreshPending_)
            return;
        if (cameraOnline_) {
            lblCameraStatus.text = "Camera ONLINE";
            picDoorStatus.visible = true;
            if (doorClosed_) {
                lblDoorStatus.text = "Door CLOSED";
            } else {
                lblDoorStatus.text = "Door OPEN";
                // An opened door sends both wheels to position 0, captioned Closed. This happens
                // on the change of state and is not repeated on later ticks with the door still
                // open.
                ISBlankWheels();
            }
        } else {
            lblCameraStatus.text = "Camera OFFLINE";
            lblDoorStatus.text.clear();
            lblIntensifierStatus.text.clear();
            picDoorStatus.visible = false;
            picIntensifierStatus.visible = false;
        }
        if (cameraModel_ != model0 && cameraOnline_) setExposureCaptions(cameraModel_);
        // The conditions build up: moving the filters needs a camera that is online and a closed
        // door, and exposing also needs the camera to allow it.
        ISEnableFilterControls(cameraOnline_ && doorClosed_);
        ISEnableExposureButtons(cameraOnline_ && doorClosed_ && exposureAllowed_);
        statusRefreshPending_ = false;
    });
}

void ImagingServices::tmrUpdateStatusLabels_Timer() {
    common::TrappedVoid("tmrUpdateStatusLabels_Timer", [&] {
        // The timer is off while the update runs, so a slow hardware query cannot be overtaken by
        // another tick. ISUpdateStatusLabels traps its own failures, so the restart is still
        // reached after one.
        tmrUpdateStatusLabels.SetEnabled(false);
        ISUpdateStatusLabels();
        tmrUpdateStatusLabels.SetEnabled(true);
    });
}

void ImagingServices::AlivoCtrl_Resized(std::int32_t width, std::int32_t height) {
    common::TrappedVoid("AlivoCtrl_Resized", [&] {
        // The control reports its new size in pixels, while this layout is in twips. The scroll
        // ranges depend on the picture size and are recomputed right after it.
        picCamImage.width = twipsX(width);
        picCamImage.height = twipsX(height);
        ISUpdateAlivoContainerScrolling();
    });
}

void ImagingServices::ISUpdateAlivoContainerScrolling() {
    common::TrappedVoid("ISUpdateAlivoContainerScrolling", [&] {
        // Lays out the vertical bar along the left edge and the horizontal bar along the bottom,
        // each shortened by the other's thickness. The filler covers the corner at the bottom left
        // where they would meet.
        const std::int32_t W = picContainer.width;
        const std::int32_t H = picContainer.height;
        const std::int32_t v = vsbImage.width;
        const std::int32_t h = hsbImage.height;
        vsbImage.left = 0;
        vsbImage.top = 0;
        vsbImage.height = H - h;
        hsbImage.left = v;
        hsbImage.top = H - h;
        hsbImage.width = W - v;
        cmdFiller = {0, H - h, v, h, cmdFiller.visible};
        hsbImage.enabled = true;
        vsbImage.enabled = true;
        hsbImage.smallChange = kTwipsPerPixel;
        vsbImage.smallChange = kTwipsPerPixel;
        hsbImage.largeChange = 10 * kTwipsPerPixel;
        vsbImage.largeChange = 10 * kTwipsPerPixel;
        // Hidden first, then shown again by follow if at least one bar is needed.
        cmdFiller.visible = false;
        // Fits one bar to its axis. A picture larger than the view gets a range equal to the part
        // that does not fit; one of equal or smaller size hides the bar and goes back to offset 0.
        auto follow = [&](ScrollBarState& bar, std::int32_t image, std::int32_t view) {
            if (image > view) {
                bar.visible = true;
                cmdFiller.visible = true;
                const std::int32_t oldMax = bar.max;
                const std::int32_t oldValue = bar.value;
                bar.max = image - view;
                // Keeps the same relative position when the range changes: value 250 of 1000
                // becomes 500 of 2000. With no former range there is nothing to scale, so the view
                // starts in the middle. The double keeps the product from overflowing 32 bits.
                bar.value = oldMax != 0 ? RoundInt(static_cast<double>(bar.max) * oldValue / oldMax)
                                        : RoundInt(bar.max / 2.0);
            } else {
                bar.value = 0;
                bar.max = 0;
                bar.visible = false;
            }
        };
        follow(hsbImage, picCamImage.width, W);
        follow(vsbImage, picCamImage.height, H);
        // The picture must be placed after both bars have their new values.
        MoveImage();
    });
}

void ImagingServices::hsbImage_Change(std::int32_t value) {
    common::TrappedVoid("hsbImage_Change", [&] {
        hsbImage.value = value;
        MoveImage();
    });
}

void ImagingServices::vsbImage_Change(std::int32_t value) {
    common::TrappedVoid("vsbImage_Change", [&] {
        vsbImage.value = value;
        MoveImage();
    });
}

void ImagingServices::MoveImage() {
    common::TrappedVoid("MoveImage", [&] {
        // The picture moves against the bars: a bar value of 300 puts its edge 300 twips outside
        // the view.
        picCamImage.left = -hsbImage.value;
        picCamImage.top = -vsbImage.value;
    });
}

void ImagingServices::ISLoadCameraPreferencesRec() {
    // Reads the camera preferences into the tab and writes them to the diagnostic log, without the
    // camera settings test that logCamera makes.
    common::TrappedVoid("ISLoadCameraPreferencesRec", [&] {
        ::CameraPreferencesRec rec{};
        kessrin::Kessrin().TcbLoadCameraPreferencesRec(&rec);
        cameraPreferences_ = rec;
        std::vector<std::string> lines;
        analysis::modDAUtils::FormatCameraPreferencesRecDiagnostic(lines, cameraPreferences_);
        for (const std::string& line : lines) common::AddDiagnosticLine(line);
    });
}

// ---- Camera, wheels and exposure ----

std::int32_t ImagingServices::wheelCall(const char* procedure, std::int32_t result, std::int32_t minusTwo,
                                        bool verbose, const std::vector<std::string>& lines) {
    // Turns the result of a finished wheel call into a tab status. The caller has already moved
    // the wheel; 0 logs the given lines, -1 means the camera port, and the meaning of -2 comes
    // from the caller. So -2 becomes WheelPosition after a move but Homing after homing, and other
    // values become Unknown.
    return common::Trapped(procedure, [&]() -> std::int32_t {
        if (result == 0) {
            for (const std::string& line : lines) logCamera(line);
            return 0;
        }
        const std::int32_t status = result == -2   ? minusTwo
                                    : result == -1 ? isstatus::CameraPort
                                                   : isstatus::Unknown;
        // The message is shown only on request, while the status goes back either way.
        if (verbose) common::modTCUtilities::ShowErrorMessage(status);
        return status;
    });
}

std::int32_t ImagingServices::ISSetWheels(std::int16_t camera, std::int16_t lamp, bool verbose) {
    // The control works on copies, so the log lines below state the requested positions whatever
    // the call does with its arguments.
    std::int16_t c = camera, l = lamp;
    const std::int32_t result = control_.PositionWheels(c, l);
    return wheelCall("ISSetWheels", result, isstatus::WheelPosition, verbose,
                     {"IS: Lamp wheel set to index=" + std::to_string(lamp),
                      "IS: Cam wheel set to index=" + std::to_string(camera)});
}

std::int32_t ImagingServices::ISSetCameraWheel(std::int16_t position, bool verbose) {
    std::int16_t p = position;
    const std::int32_t result = control_.PositionCameraWheel(p);
    return wheelCall("ISSetCameraWheel", result, isstatus::WheelPosition, verbose,
                     {"IS: Camera wheel set to index=" + std::to_string(position)});
}

std::int32_t ImagingServices::ISSetLampWheel(std::int16_t position, bool verbose) {
    std::int16_t p = position;
    const std::int32_t result = control_.PositionLampWheel(p);
    return wheelCall("ISSetLampWheel", result, isstatus::WheelPosition, verbose,
                     {"IS: Lamp wheel set to index=" + std::to_string(position)});
}

// Homing uses the same mapping as a move, with Homing as the meaning of -2. The tab's recorded
// position is left to the caller, which sets it once the wheel is at a known place.
std::int32_t ImagingServices::ISHomeCameraWheel(bool verbose) {
    return wheelCall("ISHomeCameraWheel", control_.HomeCameraFilterWheel(), isstatus::Homing, verbose,
                     {"IS: Camera Wheel Homed"});
}

std::int32_t ImagingServices::ISHomeLampWheel(bool verbose) {
    return wheelCall("ISHomeLampWheel", control_.HomeLampFilterWheel(), isstatus::Homing, verbose,
                     {"IS: Lamp Wheel Homed"});
}

std::int32_t ImagingServices::ISSetCameraPort(std::int32_t address, std::string& driverPath, bool verbose) {
    return common::Trapped("ISSetCameraPort", [&]() -> std::int32_t {
        // The path is logged after the call, with the value it has then.
        const std::int32_t result = control_.OpenCameraPort(address, driverPath);
        if (result == 0) {
            logCamera("IS: Set Camera Port Address=" + std::to_string(address) + ", Path=" + driverPath);
            return 0;
        }
        std::int32_t status = isstatus::Unknown;
        // These codes differ from those of the wheel calls: -1 means the driver here, but the port
        // in wheelCall. Results -1 to -4 give CameraDriver, -5 and -6 DriverBusy, -7 CameraPort,
        // and the rest stay Unknown.
        if (result >= -4 && result <= -1)
            status = isstatus::CameraDriver;
        else if (result == -5 || result == -6)
            status = isstatus::DriverBusy;
        else if (result == -7)
            status = isstatus::CameraPort;
        if (verbose) common::modTCUtilities::ShowErrorMessage(status);
        return status;
    });
}

std::int32_t ImagingServices::ISExpose(bool verbose) {
    return common::Trapped("ISExpose", [&]() -> std::int32_t {
        if (control_.TakeExposure() != 0) {
            // A failed exposure withdraws the valid mark, so the image held before is not taken
            // for the new one.
            control_.SetImageValid(false);
            // Expose_Click still holds its Hourglass here, so the pointer is reset before the
            // message.
            setPointer(kPointerDefault);
            if (verbose) common::modTCUtilities::ShowErrorMessage(isstatus::Acquire);
            return isstatus::Acquire;
        }
        control_.SetImageValid(true);
        return 0;
    });
}

void ImagingServices::ISBlankWheels() {
    common::TrappedVoid("ISBlankWheels", [&] {
        // With both positions unknown the tab has no placed wheel to close, and the hardware is
        // left alone. One known position is enough to go on.
        if (cameraWheelPosition_ == -1 && lampWheelPosition_ == -1) return;
        // Select does the actual move, because its Click runs optBothFilter_Click.
        optBothFilter.Select(0);
    });
}

void ImagingServices::ISSetImageMagnification(float magnification) {
    common::TrappedVoid("ISSetImageMagnification", [&] {
        float m = magnification;
        // The negated test also catches a value that is not a number, which would pass a plain
        // less-than test. So 0.9 becomes 1 and 4.4 becomes 4.
        if (!(m >= 1.0f)) m = 1.0f;
        if (m > 4.0f) m = 4.0f;
        const std::int32_t wpx = picContainer.width / kTwipsPerPixel;
        const std::int32_t hpx = picContainer.height / kTwipsPerPixel;
        // The limited value is stored, so repeated expand clicks at the top do not build up a
        // hidden excess.
        imageMagnification_ = m;
        // The control is placed in pixels: a container 300 pixels wide at 1.5 gives an image 450
        // wide.
        control_.Place(0, 0, RoundInt(static_cast<double>(wpx) * m), RoundInt(static_cast<double>(hpx) * m));
    });
}

std::int32_t ImagingServices::ISLoadData(std::int16_t count) {
    return common::Trapped("ISLoadData", [&]() -> std::int32_t {
        // Reads the per-well values into the arrays for ISComputeWellFactors and adds them up in
        // double; the averages are stored as float. A failure part way leaves the averages as they
        // were, while the wells already read hold new values.
        double inner = 0.0, outer = 0.0, saturated = 0.0;
        for (std::int16_t w = 0; w < count; ++w) {
            // Guards the fixed arrays in case a caller asks for more wells than there are.
            if (w >= kWellCount) common::RaiseRunTime(9, "");
            std::int16_t well = w;
            wellInner_[static_cast<std::size_t>(w)] = control_.WellInnerMean(well);
            wellOuter_[static_cast<std::size_t>(w)] = control_.WellOuterMean(well);
            wellSaturated_[static_cast<std::size_t>(w)] = control_.WellSaturatedCount(well);
            inner += wellInner_[static_cast<std::size_t>(w)];
            outer += wellOuter_[static_cast<std::size_t>(w)];
            saturated += wellSaturated_[static_cast<std::size_t>(w)];
        }
        // The loop does nothing for a count of zero or less, so this stops the divisions that
        // follow.
        if (count <= 0) common::RaiseRunTime(11, "");
        allWellsInner_ = static_cast<float>(inner / count);
        allWellsOuter_ = static_cast<float>(outer / count);
        // This is an average per well and not a total: counts of 0 and 6 in two wells give 3.
        allWellsSaturated_ = static_cast<float>(saturated / count);
        return 0;
    });
}

void ImagingServices::ISEnableFilterControls(bool enabled) {
    // The separate groups follow only while their frame is in use; the home buttons and the
    // combined group follow in both cases.
    if (fraEmFilter.enabled) {
        optEmFilter.SetEnabled(enabled);
        optExFilter.SetEnabled(enabled);
    }
    m_picHomeBothFilters.SetPictureEnabled(enabled);
    m_picHomeEmFilter.SetPictureEnabled(enabled);
    m_picHomeExFilter.SetPictureEnabled(enabled);
    optBothFilter.SetEnabled(enabled);
}

void ImagingServices::ISEnableExposureButtons(bool enabled) {
    m_picMakeExposure.SetPictureEnabled(enabled);
    m_picOptimizeBias.SetPictureEnabled(enabled);
}

// Called when the image changes or becomes invalid. Saving is switched off even for a good image,
// because it has no factors until ComputeWellFactors_Click has run.
void ImagingServices::ISEnableWellFactorButtons(bool enabled) {
    if (!fraWellFactors.visible) return;
    m_picCalcWellFactors.SetPictureEnabled(enabled);
    m_picSaveWellFactors.SetPictureEnabled(false);
}

// After a failed move the real positions are uncertain. With -1 stored, the next click on the same
// option is not mistaken for a wheel already in place, and clearing cameraOnline_ makes the next
// status update query the camera again.
void ImagingServices::wheelsFailed() {
    cameraWheelPosition_ = -1;
    lampWheelPosition_ = -1;
    cameraOnline_ = false;
}

void ImagingServices::optBothFilter_Click(std::int16_t index) {
    Hourglass busy(mousePointer_);
    common::TrappedVoid("optBothFilter_Click", [&] {
        // Ends the recursion: the Select calls below raise Click and enter this handler again, now
        // with both positions equal to the index.
        if (cameraWheelPosition_ == index && lampWheelPosition_ == index) return;
        if (fraEmFilter.enabled) {
            // Takes the marks off the old positions. The test is needed because Clear raises a
            // failure for -1.
            if (cameraWheelPosition_ != -1) optEmFilter.Clear(cameraWheelPosition_);
            if (lampWheelPosition_ != -1) optExFilter.Clear(lampWheelPosition_);
        }
        // The positions are recorded before the move and before the Select calls, so that the
        // clicks those calls raise find the wheels in place and send no second command.
        cameraWheelPosition_ = index;
        lampWheelPosition_ = index;
        if (ISSetWheels(index, index, true) != 0) {
            wheelsFailed();
            return;
        }
        optBothFilter.Select(index);
        if (fraEmFilter.enabled) {
            optEmFilter.Select(index);
            optExFilter.Select(index);
        }
    });
}

void ImagingServices::HomeBothFilters_Click() {
    Hourglass busy(mousePointer_);
    common::TrappedVoid("HomeBothFilters_Click", [&] {
        // Both wheels go to 0 before homing starts. The result is not used, since the homing and
        // the last move below decide the outcome.
        ISSetWheels(0, 0, true);
        for (std::int16_t i = 0; i < 2; ++i) {
            optBothFilter.Clear(i);
            if (fraEmFilter.enabled) {
                optEmFilter.Clear(i);
                optExFilter.Clear(i);
            }
        }
        // Both wheels are homed even if the first one fails. When both fail, the lamp's status is
        // the one kept.
        const std::int32_t lamp = ISHomeLampWheel(true);
        const std::int32_t camera = ISHomeCameraWheel(true);
        std::int32_t status = lamp != 0 ? lamp : camera;
        // Homing is followed by an explicit move to 0, so the recorded position matches a
        // commanded one.
        if (status == 0) status = ISSetWheels(0, 0, true);
        if (status != 0) {
            wheelsFailed();
            return;
        }
        // Stored ahead of the Select calls, whose handlers would otherwise move the wheels again.
        cameraWheelPosition_ = 0;
        lampWheelPosition_ = 0;
        optBothFilter.Select(0);
        if (fraEmFilter.enabled) {
            optExFilter.Select(0);
            optEmFilter.Select(0);
        }
    });
}

void ImagingServices::selectSeparate(std::int16_t camera, std::int16_t lamp) {
    // The combined group shows a position only when the wheels agree: 1 and 1 marks Open there, 1
    // and 0 leaves it unmarked. The caller must have stored both positions already, or these
    // Select calls would start new moves.
    if (camera == lamp) optBothFilter.Select(camera);
    optEmFilter.Select(camera);
    optExFilter.Select(lamp);
}

void ImagingServices::optEmFilter_Click(std::int16_t index) {
    Hourglass busy(mousePointer_);
    common::TrappedVoid("optEmFilter_Click", [&] {
        if (cameraWheelPosition_ == index) return;
        // Both wheels are sent together, so an unknown lamp position has to become a real one; 0
        // is the closed side.
        if (lampWheelPosition_ == -1) lampWheelPosition_ = 0;
        optExFilter.Clear(lampWheelPosition_);
        // If the wheels agreed until now, the combined mark sits at the lamp's index. It is
        // removed here and comes back in selectSeparate if they agree again.
        optBothFilter.Clear(lampWheelPosition_);
        // Recorded before the move, so the click raised by selectSeparate ends at the test above.
        cameraWheelPosition_ = index;
        if (ISSetWheels(index, lampWheelPosition_, true) != 0) {
            wheelsFailed();
            return;
        }
        selectSeparate(index, lampWheelPosition_);
    });
}

// The mirror of optEmFilter_Click: the lamp wheel moves and the camera wheel keeps its position,
// or takes 0 if it was unknown.
void ImagingServices::optExFilter_Click(std::int16_t index) {
    Hourglass busy(mousePointer_);
    common::TrappedVoid("optExFilter_Click", [&] {
        if (lampWheelPosition_ == index) return;
        if (cameraWheelPosition_ == -1) cameraWheelPosition_ = 0;
        optEmFilter.Clear(cameraWheelPosition_);
        optBothFilter.Clear(cameraWheelPosition_);
        lampWheelPosition_ = index;
        if (ISSetWheels(cameraWheelPosition_, index, true) != 0) {
            wheelsFailed();
            return;
        }
        selectSeparate(cameraWheelPosition_, index);
    });
}

void ImagingServices::HomeExFilter_Click() {
    Hourglass busy(mousePointer_);
    common::TrappedVoid("HomeExFilter_Click", [&] {
        for (std::int16_t i = 0; i < 2; ++i) {
            optExFilter.Clear(i);
            optBothFilter.Clear(i);
        }
        std::int32_t status = ISHomeLampWheel(true);
        // Both positions are made real before the joint move below. If homing or the move fails,
        // wheelsFailed turns them back to unknown.
        lampWheelPosition_ = 0;
        if (cameraWheelPosition_ == -1) cameraWheelPosition_ = 0;
        if (status == 0) status = ISSetWheels(cameraWheelPosition_, 0, true);
        if (status != 0) {
            wheelsFailed();
            return;
        }
        optEmFilter.Select(cameraWheelPosition_);
        optExFilter.Select(0);
        // The combined group is marked only if the camera wheel is at 0 too; with the camera wheel
        // at 1 it stays empty.
        if (cameraWheelPosition_ == lampWheelPosition_) optBothFilter.Select(0);
    });
}

// The mirror of HomeExFilter_Click: the camera wheel is homed, and the lamp wheel returns to its
// recorded position, or to 0 if that was unknown.
void ImagingServices::HomeEmFilter_Click() {
    Hourglass busy(mousePointer_);
    common::TrappedVoid("HomeEmFilter_Click", [&] {
        for (std::int16_t i = 0; i < 2; ++i) {
            optEmFilter.Clear(i);
            optBothFilter.Clear(i);
        }
        std::int32_t status = ISHomeCameraWheel(true);
        cameraWheelPosition_ = 0;
        if (lampWheelPosition_ == -1) lampWheelPosition_ = 0;
        if (status == 0) status = ISSetWheels(0, lampWheelPosition_, true);
        if (status != 0) {
            wheelsFailed();
            return;
        }
        optExFilter.Select(lampWheelPosition_);
        optEmFilter.Select(0);
        if (cameraWheelPosition_ == lampWheelPosition_) optBothFilter.Select(0);
    });
}

void ImagingServices::optExpTime_Click(std::int16_t index) {
    common::TrappedVoid("optExpTime_Click", [&] {
        control_.SetExposureCode(index);
        // The control has the last word on the code. If 6 is asked for and it stays at 3,
        // exposureCode_ becomes 3 and the mark moves from 6 back to 3.
        exposureCode_ = control_.ExposureCode();
        if (exposureCode_ != index) {
            optExpTime.Clear(index);
            // Shown without running the handler again.
            for (std::size_t i = 0; i < optExpTime.options.size(); ++i)
                optExpTime.options[i].value = static_cast<std::int16_t>(i) == exposureCode_;
        }
    });
}

// A changed box: the control takes the number, its read-back is in force; a value
// it does not take beeps and keeps the focus in the box.
void ImagingServices::settingChanged(const char* procedure, const common::TextBoxModel& box,
                                     void (AlivoControl::*set)(std::int16_t),
                                     std::int16_t (AlivoControl::*get)() const, std::int16_t& state,
                                     bool& cancel) {
    const bool ok = common::TrappedVoid(procedure, [&] {
        const auto wanted = static_cast<std::int16_t>(platform::vb::CInt(platform::vb::Val(box.Text())));
        (control_.*set)(wanted);
        // The read-back is stored even when it differs. If 200 is typed and the control stays at
        // 180, the setting is 180, the user hears a beep and the change is cancelled.
        state = (control_.*get)();
        if (state == wanted) {
            // The average shown beside the bias was measured under the former setting and no
            // longer applies.
            lblBiasCornerAvg.text.clear();
        } else {
            platform::Ui().Beep();
            cancel = true;
        }
    });
    // A failure while reading the number or setting it counts as a refused value, so the focus
    // stays in the box.
    if (!ok) {
        cancel = true;
        lblBiasCornerAvg.text.clear();
    }
}

void ImagingServices::m_TBBias_Changed(bool& cancel) {
    settingChanged("m_TBBias_Changed", txtBias, &AlivoControl::SetBias, &AlivoControl::Bias, bias_, cancel);
}

void ImagingServices::m_TBExposureCount_Changed(bool& cancel) {
    settingChanged("m_TBExposureCount_Changed", txtExposureCount, &AlivoControl::SetExposureCount,
                   &AlivoControl::ExposureCount, exposureCount_, cancel);
}

void ImagingServices::Expose_Click() {
    Hourglass busy(mousePointer_);
    // The calculate button follows the outcome of the exposure, and ISExpose has already shown a
    // message if it failed.
    common::TrappedVoid("Expose_Click", [&] { ISEnableWellFactorButtons(ISExpose(true) == 0); });
}

// ---- Bias ----

std::int32_t ImagingServices::ISAutoBias(bool verbose, std::int16_t& bias, std::int16_t exposureCode) {
    return common::Trapped("ISAutoBias", [&]() -> std::int32_t {
        std::int32_t status = 0;
        // For both bias and exposure code, -1 means keep what the control has. Other values are
        // set and read back, and a difference is a refusal that keeps the automatic run from
        // starting. If both are refused, the exposure status is returned.
        if (bias != -1) {
            control_.SetBias(bias);
            if (control_.Bias() != bias) status = isstatus::BiasRefused;
        }
        if (exposureCode != -1) {
            control_.SetExposureCode(exposureCode);
            if (control_.ExposureCode() != exposureCode) status = isstatus::ExposureRefused;
        }
        if (status == 0 && control_.RunAutoBias() != 0) {
            status = isstatus::Acquire;
            if (verbose) {
                setPointer(kPointerDefault);
                platform::Ui().Beep();
                MsgBox("Automatic bias calculation failed.");
            }
        }
        // The caller's variable receives the bias in force whether or not the run succeeded, so it
        // cannot be used afterwards to recover the value passed in.
        bias = control_.Bias();
        // Tested here and not left to logCamera, so the texts and the background reading are
        // gathered only when they will be logged.
        if (common::DADiagnostics().CameraSettings) {
            const std::string exposure =
                ExposureText(control_.ExposureCode(), analysis::modDAUtils::kAskCameraModel);
            if (status == 0)
                common::AddDiagnosticLine("IS: AutoBias, Bias=" + std::to_string(bias) + ", Exposure=" +
                                          exposure + ", CornerAvg=" + R(control_.BiasBackgroundMean()));
            else
                common::AddDiagnosticLine("IS: AutoBias FAILED - Exposure =" + exposure);
        }
        return status;
    });
}

std::int32_t ImagingServices::ISWriteBiasLevelsToIniFile(bool verbose) {
    return common::Trapped("ISBiasLevelsToIniFile", [&]() -> std::int32_t {
        // Takes one level for each of the eight exposure codes from the shared holder, so a
        // changed level must be stored there before this call.
        const std::array<std::int32_t, 8> levels = roles_.biasLevels->BiasLevels();
        const std::int32_t status = kessrin::Kessrin().TcbWriteBiasLevelsToIniFile(levels.data());
        if (verbose && status != 0) {
            setPointer(kPointerDefault);
            common::modTCUtilities::ShowErrorMessage(status);
        }
        return status;
    });
}

std::int32_t ImagingServices::ISSaveBias(bool verbose, std::int16_t bias) {
    return common::Trapped("ISSaveBias", [&]() -> std::int32_t {
        // The file is written first. If that fails, the control keeps its present bias and the
        // status goes back to the caller.
        const std::int32_t status = kessrin::Kessrin().TcbWriteBiastoIniFile(bias);
        if (status != 0) {
            if (verbose) {
                setPointer(kPointerDefault);
                common::modTCUtilities::ShowErrorMessage(status);
            }
            return status;
        }
        control_.SetBias(bias);
        txtBias.SetText(std::to_string(bias_));
        logCamera("IS: Saved Initial Bias, Bias=" + std::to_string(bias));
        return 0;
    });
}

void ImagingServices::AutoBias_Click() {
    Hourglass busy(mousePointer_);
    common::TrappedVoid("AutoBias_Click", [&] {
        // With -1 for both values the run starts from the bias and exposure now in force.
        std::int16_t bias = -1;
        const std::int32_t status = ISAutoBias(true, bias, -1);
        if (status != 0) {
            // A failed run may have left another bias in the control, so the tab's last good value
            // is put back.
            control_.SetBias(bias_);
            lblBiasCornerAvg.text.clear();
            return;
        }
        bias_ = control_.Bias();
        txtBias.SetText(std::to_string(control_.Bias()));
        lblBiasCornerAvg.text = "(" + R(control_.BiasBackgroundMean()) + ")";
    });
}

void ImagingServices::SaveBias_Click() {
    // Starting at -1 means that a failure raised inside the trapped body cannot lead to the
    // success message.
    std::int32_t s1 = -1, s2 = -1;
    {
        Hourglass busy(mousePointer_);
        common::TrappedVoid("SaveBias_Click", [&] {
            const std::int16_t code = control_.ExposureCode();
            if (code < 0 || code > 7) common::RaiseRunTime(9, "");
            // The level for the current exposure code is stored before ISWriteBiasLevelsToIniFile
            // collects the eight levels, or the file would get the old one. Both writes are
            // attempted, and each reports its own error.
            roles_.biasLevels->SetBiasLevel(code, bias_);
            s1 = ISSaveBias(true, bias_);
            s2 = ISWriteBiasLevelsToIniFile(true);
        });
    }
    if (s1 == 0 && s2 == 0) MsgBox("Initial bias updated successully");
}

// ---- Module ----

void modImagingServices::ISShow() {
    // The order is required: ISInitialize reloads the masks only while showing_ is still false,
    // and ISShowForm sets it.
    tab_.ISInitialize();
    tab_.ISShowForm();
}

void modImagingServices::ISHide() {
    tab_.ISHideForm();
}

// Lets other modules run the automatic bias. The tab's own bias_ and exposureCode_ stay as they
// are, and ISInitialize sends them to the control again when the tab is next shown.
std::int32_t modImagingServices::ISAutoBias(bool verbose, std::int16_t& bias, std::int16_t exposureCode) {
    return tab_.ISAutoBias(verbose, bias, exposureCode);
}

std::int32_t modImagingServices::ISSaveBias(bool verbose, std::int16_t bias) {
    // The levels go to the file before the initial bias; the status returned is that of ISSaveBias
    // alone.
    tab_.ISWriteBiasLevelsToIniFile(verbose);
    return tab_.ISSaveBias(verbose, bias);
}

}  // namespace imaging
