// The Imaging Services tab of Run-Time Central (frmInstrument): its preparation and
// status labels, the image carrier with its scroll bars, the camera, wheel and
// exposure controls, the bias panel, the well masks and the per-well values, the
// plate images and well factors and the persistent well-factor collection button.
// All camera and wheel work goes through the mask-alignment control.
//
// The tab is a plain form state: controls are small models, the Qt view draws them
// and forwards the user's events to the handlers named as the window names them.
#pragma once

#include "common/optical_records.h"
#include "common/picture_button.h"
#include "common/roles.h"
#include "common/text_box.h"
#include "common/timer_model.h"
#include "imaging/alivo_control.h"
#include "imaging/imaging_roles.h"
#include "kessrin/records.h"
#include "platform/event.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace imaging {

// Message numbers of the tab.
namespace isstatus {
inline constexpr std::int32_t WheelPosition = 1050;
inline constexpr std::int32_t CameraPort = 1131;
inline constexpr std::int32_t CameraDriver = 1132;
inline constexpr std::int32_t BiasRefused = 1134;
inline constexpr std::int32_t ExposureRefused = 1135;
inline constexpr std::int32_t Homing = 1142;
inline constexpr std::int32_t Unknown = 1009;
inline constexpr std::int32_t DriverBusy = 1210;
inline constexpr std::int32_t Acquire = 1211;
inline constexpr std::int32_t WellDataNotValid = 1234;
inline constexpr std::int32_t WellsSaturated = 1235;
}  // namespace isstatus

inline constexpr std::int32_t kPointerDefault = 0;
inline constexpr std::int32_t kPointerHourglass = 11;
// Twips per screen pixel at the design resolution.
inline constexpr int kTwipsPerPixel = 15;

// A label, frame or plain button: what the view shows of it.
struct ControlState {
    bool visible = true;
    bool enabled = true;
    std::string text;
};

// A group of option buttons sharing one index (optExpTime(0 to 7) ...).
struct OptionGroup {
    struct Option {
        bool value = false;
        bool enabled = true;
        std::string caption;
    };
    std::vector<Option> options;
    // Selecting in code runs the click handler, as a user's click does.
    platform::Event<std::int16_t> Click;

    void Select(std::int16_t index);
    void Clear(std::int16_t index);
    void SetEnabled(bool enabled);
};

// A scroll bar with its place in its container (twips).
struct ScrollBarState {
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::int32_t value = 0;
    std::int32_t smallChange = 1;
    std::int32_t largeChange = 1;
    bool visible = true;
    bool enabled = true;
    std::int32_t left = 0, top = 0, width = 0, height = 0;
};

// A box in its container (twips): picContainer, picCamImage, cmdFiller.
struct Rect {
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
};

class ImagingServices {
public:
    ImagingServices(AlivoControl& control, ImagingServicesRoles roles);
    ~ImagingServices();
    ImagingServices(const ImagingServices&) = delete;
    ImagingServices& operator=(const ImagingServices&) = delete;

    // ---- Tab (entry, exit, status) ----
    void ISInitialize();
    void ISShowForm();
    void ISHideForm();
    void ISUpdateStatusLabels();
    void tmrUpdateStatusLabels_Timer();
    void AlivoCtrl_Resized(std::int32_t width, std::int32_t height);
    void ISUpdateAlivoContainerScrolling();
    void hsbImage_Change(std::int32_t value);
    void vsbImage_Change(std::int32_t value);
    void MoveImage();
    void ISLoadCameraPreferencesRec();
    // The window load clears both flags (Run-Time Central's load).
    void ResetForWindowLoad();

    // ---- Camera, wheels and exposure ----
    std::int32_t ISSetWheels(std::int16_t camera, std::int16_t lamp, bool verbose);
    std::int32_t ISSetCameraWheel(std::int16_t position, bool verbose);
    std::int32_t ISSetLampWheel(std::int16_t position, bool verbose);
    std::int32_t ISHomeCameraWheel(bool verbose);
    std::int32_t ISHomeLampWheel(bool verbose);
    std::int32_t ISSetCameraPort(std::int32_t address, std::string& driverPath, bool verbose);
    std::int32_t ISExpose(bool verbose);
    void ISBlankWheels();
    void ISSetImageMagnification(float magnification);
    std::int32_t ISLoadData(std::int16_t count);
    void ISEnableFilterControls(bool enabled);
    void ISEnableExposureButtons(bool enabled);
    void ISEnableWellFactorButtons(bool enabled);
    void optBothFilter_Click(std::int16_t index);
    void optEmFilter_Click(std::int16_t index);
    void optExFilter_Click(std::int16_t index);
    void optExpTime_Click(std::int16_t index);
    void m_TBBias_Changed(bool& cancel);
    void m_TBExposureCount_Changed(bool& cancel);
    void HomeBothFilters_Click();
    void HomeExFilter_Click();
    void HomeEmFilter_Click();
    void Expose_Click();

    // ---- Bias ----
    std::int32_t ISAutoBias(bool verbose, std::int16_t& bias, std::int16_t exposureCode);
    std::int32_t ISWriteBiasLevelsToIniFile(bool verbose);
    std::int32_t ISSaveBias(bool verbose, std::int16_t bias);
    void AutoBias_Click();
    void SaveBias_Click();

    // ---- Masks ----
    void ReadMasks();
    void ReadDefaultMasks();
    void AutoAlignMasks();
    void AutoInit_Click();
    void mnuExpandMasks_Click();
    void mnuContractMasks_Click();
    void MaskButtonClick();
    void AlivoCtrl_ShowMasks(bool show);
    void HorizontalMaskMove();
    void VerticalMaskMove();
    // A change of a hidden mask bar (the arrow buttons set them).
    void hsbMaskMove_Change(std::int32_t value);
    void vsbMaskMove_Change(std::int32_t value);
    void m_picMaskUp_Click();
    void m_picMaskDown_Click();
    void m_picMaskLeft_Click();
    void m_picMaskRight_Click();
    // MouseDown and MouseUp of an arrow's picture; direction 1 up, 2 down, 3 left, 4 right.
    void picMask_MouseDown(std::int16_t direction);
    void picMask_MouseUp();
    void MaskTimer_Timer();
    void WriteMasks_Click();
    void AlivoCtrl_WellSelected(std::int16_t well, std::string& wellName);
    void m_picExpand_Click();
    void m_picContract_Click();
    void AlivoCtrl_MouseDown(std::int16_t& button);

    // ---- Images and well factors ----
    void WriteImageFile_Click();
    void ReadImageFile_Click();
    void ShowRemoveUniformityfromImage_Click();
    void ComputeWellFactors_Click();
    std::int32_t ISComputeWellFactors(std::int16_t count, bool verbose);
    void WriteWellFactors_Click();

    // ---- Persistent well-factor collection ----
    void CollectPersistentWellFactorClick();
    std::int32_t InitiatePWFCollectionRun();

    // ---- State ----
    bool Initialized() const { return initialized_; }
    bool Showing() const { return showing_; }
    std::int32_t EmulationMode() const { return emulationMode_; }
    std::int16_t ExposureCodeState() const { return exposureCode_; }
    std::int16_t BiasState() const { return bias_; }
    std::int16_t ExposureCountState() const { return exposureCount_; }
    std::int16_t CameraWheelPosition() const { return cameraWheelPosition_; }
    std::int16_t LampWheelPosition() const { return lampWheelPosition_; }
    std::int16_t SelectedWell() const { return selectedWell_; }
    std::int16_t MaskMoveDirection() const { return maskMoveDirection_; }
    float ImageMagnification() const { return imageMagnification_; }
    bool CameraOnline() const { return cameraOnline_; }
    bool DoorClosed() const { return doorClosed_; }
    bool ExposureAllowed() const { return exposureAllowed_; }
    std::int32_t CameraModel() const { return cameraModel_; }
    const ::CameraPreferencesRec& CameraPreferences() const { return cameraPreferences_; }
    const FilterWheelSetupRec& FilterWheelSetup() const { return filterWheelSetup_; }
    const std::array<float, kWellCount>& WellInner() const { return wellInner_; }
    const std::array<float, kWellCount>& WellOuter() const { return wellOuter_; }
    const std::array<std::int16_t, kWellCount>& WellSaturated() const { return wellSaturated_; }
    float AllWellsInner() const { return allWellsInner_; }
    float AllWellsOuter() const { return allWellsOuter_; }
    float AllWellsSaturated() const { return allWellsSaturated_; }
    const std::array<float, kWellCount>& WellFactors() const { return wellFactors_; }
    std::int32_t MousePointer() const { return mousePointer_; }
    // The window's integer display setting: 1 while the tab shows.
    std::int32_t DisplaySetting() const { return displaySetting_; }
    // fraImagingSvc in front of the Thermal Cycler frame.
    bool FrameInFront() const { return frameInFront_; }
    // The mask menu popped up at the mouse (a right click on the image).
    bool MaskMenuShown() const { return maskMenuShown_; }
    void MaskMenuClosed() { maskMenuShown_ = false; }
    AlivoControl& Control() { return control_; }
    // The roles in use; the program binds its own.
    ImagingServicesRoles& Roles() { return roles_; }

    // ---- Controls ----
    OptionGroup optExpTime, optBothFilter, optEmFilter, optExFilter;
    common::TextBoxModel txtBias, txtExposureCount;
    common::CTextBox m_TBBias, m_TBExposureCount;
    ControlState fraWellFactors, fraEmFilter, fraExFilter, fraBothFilters, fraExpTime;
    ControlState lblCameraStatus, lblDoorStatus, lblIntensifierStatus;
    ControlState picCameraStatus, picDoorStatus, picIntensifierStatus;
    ControlState lblBiasCornerAvg, lblCornerAvg, lblSelectedWell, lblWellInner, lblWellOuter,
        lblWellSaturated;
    ControlState mnuExpandMasks, mnuContractMasks;
    Rect picContainer, picCamImage, cmdFiller;
    ScrollBarState hsbImage, vsbImage, hsbMaskMove, vsbMaskMove;
    common::TimerModel tmrUpdateStatusLabels, MaskTimer;

    // Picture buttons and check boxes with their picture boxes.
    common::PictureBoxModel picHomeBothFilters, picHomeExFilter, picHomeEmFilter, picExpose, picAutoBias,
        picSaveBias, picShowHideMasks, picMaskUp, picMaskDown, picMaskLeft, picMaskRight, picAutoInit,
        picWriteMasks, picExpand, picContract, picWriteImageFile, picReadImageFile, picUniformityCorrection,
        picComputeWellFactors, picWriteWellFactors, picCollectPWF;
    common::CPictureBox m_picHomeBothFilters, m_picHomeExFilter, m_picHomeEmFilter, m_picMakeExposure,
        m_picOptimizeBias, m_picSaveBias, m_picMaskUp, m_picMaskDown, m_picMaskLeft, m_picMaskRight,
        m_picOptimizeMaskPos, m_picSaveOptimizedMask, m_picExpand, m_picContract, m_picSavePlateImage,
        m_picLoadPlateImage, m_picCalcWellFactors, m_picSaveWellFactors, m_picCollectPersistentWellFactors;
    common::CPictureCheckBox m_picMasks, m_picAddRemoveUniformityCorrection;

    // Creates the picture buttons over their boxes with the window's image list,
    // as Run-Time Central's load does; call once before the first entry.
    void CreatePictureButtons(const common::PictureImageList& images);

private:
    void setPointer(std::int32_t pointer) { mousePointer_ = pointer; }
    void logCamera(const std::string& line) const;
    std::string maskFile() const;
    void showMaskState(bool shown);
    void loadMasks(bool defaults);
    void alignMasks(bool initialise);
    void spreadMasks(bool expand);
    void moveMasks(std::int16_t dx, std::int16_t dy);
    std::int32_t wheelCall(const char* procedure, std::int32_t result, std::int32_t minusTwo, bool verbose,
                           const std::vector<std::string>& lines);
    void wheelsFailed();
    void settingChanged(const char* procedure, const common::TextBoxModel& box,
                        void (AlivoControl::*set)(std::int16_t), std::int16_t (AlivoControl::*get)() const,
                        std::int16_t& state, bool& cancel);
    void selectSeparate(std::int16_t camera, std::int16_t lamp);
    void setExposureCaptions(std::int32_t model);
    std::int32_t twipsX(std::int32_t pixels) const { return pixels * kTwipsPerPixel; }

    AlivoControl& control_;
    ImagingServicesRoles roles_;
    std::vector<int> connections_;

    bool initialized_ = false;
    bool showing_ = false;
    std::int32_t emulationMode_ = 0;
    FilterWheelSetupRec filterWheelSetup_;
    ::CameraPreferencesRec cameraPreferences_{};
    std::int16_t exposureCode_ = 0;
    std::int16_t bias_ = 0;
    std::int16_t exposureCount_ = 0;
    std::int16_t cameraWheelPosition_ = 0;
    std::int16_t lampWheelPosition_ = 0;
    std::int16_t selectedWell_ = 0;
    std::int16_t maskMoveDirection_ = 0;
    float imageMagnification_ = 0.0f;
    bool cameraOnline_ = false;
    bool doorClosed_ = false;
    bool exposureAllowed_ = false;
    std::int32_t cameraModel_ = 0;
    bool statusRefreshPending_ = false;
    std::array<float, kWellCount> wellInner_{};
    std::array<float, kWellCount> wellOuter_{};
    std::array<std::int16_t, kWellCount> wellSaturated_{};
    float allWellsInner_ = 0.0f;
    float allWellsOuter_ = 0.0f;
    float allWellsSaturated_ = 0.0f;
    std::array<float, kWellCount> wellFactors_{};
    std::int32_t mousePointer_ = kPointerDefault;
    std::int32_t displaySetting_ = 0;
    bool frameInFront_ = false;
    bool maskMenuShown_ = false;
};

// The module's entry points for other windows: the navigation bar and the tab
// strip enter and leave the tab, Begin Run optimises and saves the bias.
class modImagingServices {
public:
    explicit modImagingServices(ImagingServices& tab) : tab_(tab) {}
    void ISShow();
    void ISHide();
    std::int32_t ISAutoBias(bool verbose, std::int16_t& bias, std::int16_t exposureCode);
    // The eight levels (their status unused), then the initial bias.
    std::int32_t ISSaveBias(bool verbose, std::int16_t bias);

private:
    ImagingServices& tab_;
};

}  // namespace imaging
