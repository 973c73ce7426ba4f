// The Imaging Services tab: the well masks, the selected well's values, the
// display magnification, the plate images, the well factors of an image and the
// start of the persistent well-factor collection run.
#include "imaging/imaging_services.h"

#include "common/diagnostics.h"
#include "common/failure.h"
#include "common/frmDiagnosticsMngr.h"
#include "common/messages.h"
#include "kessrin/api.h"
#include "tab_helpers.h"

namespace imaging {

using namespace tab;

namespace {
constexpr std::int16_t kRunTypePWFCollection = 5;
}  // namespace

// ---- Masks ----

void ImagingServices::loadMasks(bool defaults) {
    // Both public readers come through here; the flag picks the default or the current masks, and
    // the same path goes to either call and into the error text.
    std::int32_t status = 0;
    std::string path = maskFile();
    {
        // The inner block destroys the Hourglass before a message box can open.
        Hourglass busy(mousePointer_);
        status = defaults ? control_.LoadDefaultMaskFile(path) : control_.LoadMaskFile(path);
    }
    if (status != 0) {
        MsgBox(std::string(defaults ? "Error reading default masks from INI file"
                                    : "Error reading current masks from INI file") +
               path);
        return;
    }
    // Reached only after a good load; on failure the check box keeps its former state.
    m_picMasks.SetPictureChecked(true);
}

void ImagingServices::ReadMasks() {
    common::TrappedVoid("ReadMasks", [&] { loadMasks(false); });
}

void ImagingServices::ReadDefaultMasks() {
    common::TrappedVoid("ReadDefaultMasks", [&] { loadMasks(true); });
}

// Shared by the align and the initialise commands. Unlike loadMasks, it checks the show-masks box
// whatever the status, so the overlay box is on while the user reads the result.
void ImagingServices::alignMasks(bool initialise) {
    std::int32_t status = 0;
    std::string path = maskFile();
    {
        Hourglass busy(mousePointer_);
        status = initialise ? control_.AutoInitMaskArray(path) : control_.AutoAlignMaskArray(path);
    }
    m_picMasks.SetPictureChecked(true);
    MsgBox(status == 0 ? "Mask alignment complete" : "Mask alignment failed");
}

void ImagingServices::AutoAlignMasks() {
    common::TrappedVoid("AutoAlignMasks", [&] { alignMasks(false); });
}

void ImagingServices::AutoInit_Click() {
    common::TrappedVoid("AutoInit_Click", [&] { alignMasks(true); });
}

// Widens or narrows the mask spread through the control. A nonzero status from either call is
// reported to the user as the limit being reached.
void ImagingServices::spreadMasks(bool expand) {
    std::int32_t status = 0;
    std::string path = maskFile();
    {
        Hourglass busy(mousePointer_);
        status = expand ? control_.ExpandMaskSpread(path) : control_.ContractMaskSpread(path);
    }
    if (status != 0) MsgBox(expand ? "Mask expansion at limit." : "Mask contraction at limit.");
}

void ImagingServices::mnuExpandMasks_Click() {
    common::TrappedVoid("mnuExpandMasks_Click", [&] { spreadMasks(true); });
}

void ImagingServices::mnuContractMasks_Click() {
    common::TrappedVoid("mnuContractMasks_Click", [&] { spreadMasks(false); });
}

// One flag drives the overlay, both nudge bars, the two spread menu items and the four arrows, so
// the masks can be adjusted from these controls only while they are drawn. ISInitialize calls this
// as well, to bring them in line with the check box.
void ImagingServices::showMaskState(bool shown) {
    control_.SetMaskOverlay(shown);
    vsbMaskMove.enabled = shown;
    hsbMaskMove.enabled = shown;
    mnuExpandMasks.enabled = shown;
    mnuContractMasks.enabled = shown;
    for (common::CPictureBox* arrow : {&m_picMaskUp, &m_picMaskDown, &m_picMaskLeft, &m_picMaskRight})
        arrow->SetPictureEnabled(shown);
}

void ImagingServices::MaskButtonClick() {
    Hourglass busy(mousePointer_);
    common::TrappedVoid("MaskButtonClick", [&] { showMaskState(m_picMasks.PictureChecked()); });
}

void ImagingServices::AlivoCtrl_ShowMasks(bool show) {
    common::TrappedVoid("AlivoCtrl_ShowMasks", [&] {
        m_picMasks.SetPictureChecked(show);
        if (!show) picShowHideMasks.SetPicture("showmask_normal");
    });
}

// Moves the well last reported by AlivoCtrl_WellSelected, or the whole mask array when
// selectedWell_ is -1. A shift that the control refuses gives a beep and no message, which suits
// the repeated calls from a held arrow.
void ImagingServices::moveMasks(std::int16_t dx, std::int16_t dy) {
    std::int32_t status = 0;
    if (selectedWell_ == -1) {
        status = control_.ShiftAllMasks(dx, dy);
    } else {
        std::int16_t well = selectedWell_;
        status = control_.ShiftMask(well, dx, dy);
    }
    if (status != 0) platform::Ui().Beep();
}

// The bar works like a spring: its value is the step to move, and it returns to 0 afterwards. A
// change to 3 shifts by 3 and resets the bar, so a second 3 differs from 0 and shifts again.
void ImagingServices::HorizontalMaskMove() {
    const bool ok = common::TrappedVoid("HorizontalMaskMove", [&] {
        moveMasks(static_cast<std::int16_t>(hsbMaskMove.value), 0);
        hsbMaskMove.value = 0;
    });
    // A failure inside the trapped body skips the reset there. Without this one the bar would stay
    // at its step, and hsbMaskMove_Change would drop the next equal step as no change.
    if (!ok) hsbMaskMove.value = 0;
}

void ImagingServices::VerticalMaskMove() {
    const bool ok = common::TrappedVoid("VerticalMaskMove", [&] {
        moveMasks(0, static_cast<std::int16_t>(vsbMaskMove.value));
        vsbMaskMove.value = 0;
    });
    if (!ok) vsbMaskMove.value = 0;
}

// Scroll bar changes and arrow clicks both arrive here. The new value must be stored before
// HorizontalMaskMove, which takes its step from the bar and not from an argument. A value equal to
// the bar's own, such as 0 at rest, is ignored.
void ImagingServices::hsbMaskMove_Change(std::int32_t value) {
    if (value == hsbMaskMove.value) return;
    hsbMaskMove.value = value;
    HorizontalMaskMove();
}

// The vertical twin of hsbMaskMove_Change, with the same rule that the bar holds the step before
// the move.
void ImagingServices::vsbMaskMove_Change(std::int32_t value) {
    if (value == vsbMaskMove.value) return;
    vsbMaskMove.value = value;
    VerticalMaskMove();
}

// The arrows reuse the scroll bar path with a step of one. Up and left are negative, down and
// right positive.
void ImagingServices::m_picMaskUp_Click() {
    vsbMaskMove_Change(-1);
}

void ImagingServices::m_picMaskDown_Click() {
    vsbMaskMove_Change(1);
}

void ImagingServices::m_picMaskLeft_Click() {
    hsbMaskMove_Change(-1);
}

void ImagingServices::m_picMaskRight_Click() {
    hsbMaskMove_Change(1);
}

// Stores which arrow is held: 1 up, 2 down, 3 left, 4 right. MaskTimer_Timer repeats that arrow's
// click on its ticks until picMask_MouseUp puts back 0, which matches no case and so moves
// nothing.
void ImagingServices::picMask_MouseDown(std::int16_t direction) {
    maskMoveDirection_ = direction;
}

void ImagingServices::picMask_MouseUp() {
    maskMoveDirection_ = 0;
}

void ImagingServices::MaskTimer_Timer() {
    common::TrappedVoid("MaskTimer_Timer", [&] {
        switch (maskMoveDirection_) {
            case 1:
                m_picMaskUp_Click();
                break;
            case 2:
                m_picMaskDown_Click();
                break;
            case 3:
                m_picMaskLeft_Click();
                break;
            case 4:
                m_picMaskRight_Click();
                break;
            default:
                break;
        }
    });
}

// Saves the masks after up to two questions: one if the positions fail validation, one if either
// protocol is running. ISHideForm also calls this when moved masks are to be kept, and goes on
// hiding even if the user backs out here.
void ImagingServices::WriteMasks_Click() {
    Hourglass busy(mousePointer_);
    common::TrappedVoid("WriteMasks_Click", [&] {
        if (control_.ValidateMaskPositions() != 0) {
            // The Hourglass is still alive at this point, so the pointer is put back by hand
            // before the question appears.
            setPointer(kPointerDefault);
            if (MsgBox("Invalid mask alignment, save anyway?", platform::mb::YesNo) != platform::mb::IdYes)
                return;
        }
        if (roles_.run->IsProtocolRunning(0) || roles_.run->IsProtocolRunning(1)) {
            setPointer(kPointerDefault);
            // Here just Cancel stops the save, whereas the question above stops it on everything
            // but Yes.
            if (MsgBox("New mask alignment will affect the current run.",
                       platform::mb::OKCancel | platform::mb::Question) == platform::mb::IdCancel)
                return;
        }
        // Either question may have left the default pointer, so the hourglass is set again for the
        // write.
        setPointer(kPointerHourglass);
        std::string path = maskFile();
        const std::int32_t status = control_.SaveMaskFile(path);
        setPointer(kPointerDefault);
        if (status != 0) {
            MsgBox("Error writing mask INI file" + path);
            return;
        }
        logCamera("IS: Saved Well Masks, File=" + path);
        MsgBox("Masks updated successfully");
    });
}

// Remembers the well for later mask moves and fills the value labels. A well number shows that
// well's own readings; -1 shows averages over the wells, or question marks if they cannot be
// loaded.
void ImagingServices::AlivoCtrl_WellSelected(std::int16_t well, std::string& wellName) {
    common::TrappedVoid("AlivoCtrl_WellSelected", [&] {
        selectedWell_ = well;
        const std::string inner = "Average inner fluorescence: ";
        const std::string outer = "Average outer fluorescence: ";
        const std::string saturated = "Saturated pixel count: ";
        if (well != -1) {
            std::int16_t w = well;
            lblSelectedWell.text = "Well " + wellName;
            lblWellInner.text = inner + R(control_.WellInnerMean(w));
            lblWellOuter.text = outer + R(control_.WellOuterMean(w));
            lblWellSaturated.text = saturated + std::to_string(control_.WellSaturatedCount(w));
        } else if (ISLoadData(kWellCount) != 0) {
            lblSelectedWell.text = "ERROR";
            lblWellInner.text = inner + "?";
            lblWellOuter.text = outer + "?";
            lblWellSaturated.text = saturated + "?";
        } else {
            lblSelectedWell.text = "All Wells";
            lblWellInner.text = inner + R(allWellsInner_);
            lblWellOuter.text = outer + R(allWellsOuter_);
            lblWellSaturated.text = saturated + R(allWellsSaturated_);
        }
        // The background value belongs to the image and not to a well, so it is shown in all three
        // cases.
        lblCornerAvg.text = "Background fluorescence: " + R(control_.BackgroundMean());
    });
}

// Grows the display by a tenth of its present size; ISSetImageMagnification holds the result
// between 1 and 4. Expanding and contracting are not exact opposites: 2.0 grows to 2.2, which
// shrinks to 1.98.
void ImagingServices::m_picExpand_Click() {
    const float m = imageMagnification_;
    ISSetImageMagnification(m + 0.1f * m);
}

void ImagingServices::m_picContract_Click() {
    const float m = imageMagnification_;
    ISSetImageMagnification(m - 0.1f * m);
}

void ImagingServices::AlivoCtrl_MouseDown(std::int16_t& button) {
    if (button == 2) maskMenuShown_ = true;
}

// ---- Images and well factors ----

void ImagingServices::WriteImageFile_Click() {
    common::TrappedVoid("WriteImageFile_Click", [&] {
        platform::FileDialogRequest request;
        // The filter string pairs a label with a pattern, and index 2 selects the second pair, the
        // isi files.
        request.filter = "All files (*.*)|*.*|Image Files(*.isi)|*.isi";
        request.filterIndex = 2;
        request.defaultExt = "isi";
        request.overwritePrompt = true;
        request.title = "Select destination file";
        request.fileName = ProgramFile("User1\\image.isi");
        const std::optional<std::string> chosen = platform::Ui().SaveFileDialog(request);
        // A dismissed dialog gives no path and ends the command without a message.
        if (!chosen) return;
        std::string path = *chosen;
        std::int32_t status = 0;
        {
            Hourglass busy(mousePointer_);
            status = control_.SaveImageFile(path);
        }
        if (status != 0) MsgBox("Image failed write to file " + path);
    });
}

void ImagingServices::ReadImageFile_Click() {
    common::TrappedVoid("ReadImageFile_Click", [&] {
        platform::FileDialogRequest request;
        request.filter = "All files (*.*)|*.*|Image Files(*.isi)|*.isi";
        request.filterIndex = 2;
        request.defaultExt = "isi";
        request.fileMustExist = true;
        request.title = "Select source file";
        request.fileName = ProgramFile("User1\\image.isi");
        const std::optional<std::string> chosen = platform::Ui().OpenFileDialog(request);
        if (!chosen) return;
        std::string path = *chosen;
        std::int32_t status = 0;
        {
            Hourglass busy(mousePointer_);
            status = control_.LoadImageFile(path);
        }
        if (status == 0) {
            // Turns on the calculate button but leaves saving off, because factors computed
            // earlier belong to another image.
            ISEnableWellFactorButtons(true);
            control_.SetImageValid(true);
            return;
        }
        // A failed read also withdraws the valid mark from the image held before, and the
        // calculate button goes with it.
        control_.SetImageValid(false);
        ISEnableWellFactorButtons(false);
        MsgBox("Failed to read image file " + path);
    });
}

void ImagingServices::ShowRemoveUniformityfromImage_Click() {
    Hourglass busy(mousePointer_);
    common::TrappedVoid("ShowRemoveUniformityfromImage_Click", [&] {
        control_.SetUniformityCorrection(m_picAddRemoveUniformityCorrection.PictureChecked());
    });
}

void ImagingServices::ComputeWellFactors_Click() {
    common::TrappedVoid("ComputeWellFactors_Click", [&] {
        std::int32_t status = 0;
        {
            Hourglass busy(mousePointer_);
            // The order matters: ISLoadData fills the arrays from which the factors are computed.
            // If loading fails the computation is skipped, and the save button stays disabled for
            // that status.
            status = ISLoadData(kWellCount);
            if (status == 0) status = ISComputeWellFactors(kWellCount, true);
        }
        m_picSaveWellFactors.SetPictureEnabled(status == 0);
    });
}

// Computes factors from the arrays that ISLoadData filled and leaves them in wellFactors_ for
// WriteWellFactors_Click.
std::int32_t ImagingServices::ISComputeWellFactors(std::int16_t count, bool verbose) {
    return common::Trapped("ISComputeWellFactors", [&]() -> std::int32_t {
        // The call below gets bare array pointers and a count, so the count is checked first. Zero
        // passes this test.
        if (count < 0 || count > kWellCount) common::RaiseRunTime(9, "");
        const std::int32_t status = kessrin::Kessrin().TcbComputeWellFactors(
            wellFactors_.data(), count, wellInner_.data(), wellOuter_.data(), wellSaturated_.data());
        // A quiet caller gets the raw status, so saturated wells come back nonzero here but as 0
        // in the verbose path.
        if (!verbose) return status;
        setPointer(kPointerDefault);
        switch (status) {
            case 0:
                MsgBox("Well factors calculated.");
                return 0;
            case isstatus::WellDataNotValid:
                MsgBox("Well data not valid for well factor calculation.");
                return status;
            // Saturation is a warning: the factors still count as computed, and the 0 lets
            // ComputeWellFactors_Click enable saving.
            case isstatus::WellsSaturated:
                MsgBox("One or more wells contain saturated pixel data.");
                return 0;
            default:
                common::modTCUtilities::ShowErrorMessage(status);
                return status;
        }
    });
}

void ImagingServices::WriteWellFactors_Click() {
    common::TrappedVoid("WriteWellFactors_Click", [&] {
        platform::FileDialogRequest request;
        request.filter = "All files (*.*)|*.*|Ini Files|*.ini";
        request.filterIndex = 2;
        request.defaultExt = "ini";
        request.overwritePrompt = true;
        request.title = "Select destination file";
        request.fileName = ProgramFile(kFactorIniName);
        const std::optional<std::string> chosen = platform::Ui().SaveFileDialog(request);
        if (!chosen) return;
        const std::string path = *chosen;
        std::int32_t status = 0;
        {
            Hourglass busy(mousePointer_);
            // Writes the full table of kWellCount factors as last computed; nothing is recomputed
            // here.
            status =
                kessrin::Kessrin().TcbWriteWellFactorTable(wellFactors_.data(), kWellCount, path.c_str());
        }
        if (status != 0) {
            MsgBox("Error writing well factors to file " + path);
            return;
        }
        logCamera("IS: Saved Well Factors, File=" + path);
    });
}

// ---- Persistent well-factor collection ----

void ImagingServices::CollectPersistentWellFactorClick() {
    common::TrappedVoid("CollectPersistentWellFactorClick", [&] {
        // The tab is hidden before the run starts, which may first ask about moved masks. It comes
        // back only if the run could not be started.
        ISHideForm();
        if (InitiatePWFCollectionRun() != 0) ISShowForm();
    });
}

std::int32_t ImagingServices::InitiatePWFCollectionRun() {
    return common::Trapped("InitiatePWFCollectionRun", [&]() -> std::int32_t {
        const std::string protocol = ProgramFile("User1\\persistentwf.tmo");
        const std::string plate = ProgramFile("User1\\persistentwf.psm");
        // RunSpecial must succeed first. Its failure status is returned at once, so the factors
        // are not loaded and the run is not enabled.
        const std::int32_t status = roles_.pwfCollection->RunSpecial(protocol, kRunTypePWFCollection, plate);
        if (status != 0) return status;
        roles_.pwfCollection->WellFactorLoadForRun();
        roles_.pwfCollection->ShowWorkshopRunPrep();
        roles_.pwfCollection->EnableRun();
        return 0;
    });
}

}  // namespace imaging
