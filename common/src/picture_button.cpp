/*
 * Turns mouse events into the picture that a button or check box shows. The base class keeps the
 * enabled, mouse-inside and leave-tracking flags and picks an image key from them, while a press
 * draws the down image directly. The derived classes add the click: the button drives a repeat
 * timer, the check box flips its state. An image list and a picture box must be attached before
 * anything is drawn, so the setup functions hold the loading flag on while they set the state.
 */
#include "common/picture_button.h"

#include "common/failure.h"

namespace common {

void PictureButtonBase::showImage(const std::string& key) {
    // Both faults are raised before the picture changes, so a failed call leaves the old image up.
    if (!imageList_ || !pictureBox_) Raise(91, "", "Object variable or With block variable not set");
    if (!imageList_->HasImage(key)) Raise(35601, "", "Element not found");
    pictureBox_->SetPicture(key);
}

void PictureButtonBase::refreshPicture() {
    // Disabled wins over mouse-inside, which wins over normal. The down image is not among the
    // choices, so a refresh during a press replaces it.
    if (!enabled_)
        showImage(disabledKey());
    else if (mouseInside_)
        showImage(overKey());
    else
        showImage(normalKey());
}

void PictureButtonBase::SetPictureEnabled(bool enabled) {
    TrappedVoid(procedure("PictureEnabled"), [&] {
        enabled_ = enabled;
        if (!formLoadInProcess_) refreshPicture();
    });
}

void PictureButtonBase::PictureBox_MouseDown(int button) {
    TrappedVoid(procedure("PictureBox_MouseDown"), [&] {
        if (!enabled_) return;
        // Stored before the left-button test because the click handlers receive no button and read
        // this field to ignore clicks of other buttons.
        lastMouseButton_ = button;
        if (button != kLeftButton) return;
        showImage(downKey());
        startRepeat();
    });
}

void PictureButtonBase::PictureBox_MouseMove(int /*button*/) {
    TrappedVoid(procedure("picturebox_MouseMove"), [&] {
        if (!enabled_) return;
        if (mouseInside_) return;  // a pressed button keeps its down image
        mouseInside_ = true;
        refreshPicture();
        trackingLeave_ = true;
    });
}

void PictureButtonBase::PictureBox_MouseUp(int /*button*/) {
    TrappedVoid(procedure("PictureBox_MouseUp"), [&] {
        // The repeat stops first, so that a failed redraw cannot leave it running.
        stopRepeat();
        // If the pointer is still inside, this brings back the over image, otherwise the normal
        // one.
        refreshPicture();
    });
}

void PictureButtonBase::PictureBox_MouseLeave() {
    TrappedVoid(procedure("AfterMessage"), [&] {
        // A leave counts only after a move has entered the picture, so a repeated leave changes
        // nothing.
        if (!trackingLeave_) return;
        trackingLeave_ = false;
        mouseInside_ = false;
        stopRepeat();
        refreshPicture();
    });
}

void CPictureBox::PictureBox_Click() {
    TrappedVoid(procedure("PictureBox_Click"), [&] {
        if (PictureEnabled() && lastMouseButton_ == kLeftButton) Click.Raise();
    });
}

void CPictureBox::startRepeat() {
    if (hasTimer_ && timer_) timer_->SetEnabled(true);
}

void CPictureBox::stopRepeat() {
    if (hasTimer_ && timer_) timer_->SetEnabled(false);
}

void CPictureCheckBox::SetPictureChecked(bool checked) {
    TrappedVoid(procedure("PictureChecked"), [&] {
        // Setting the current value again neither redraws nor raises Click. A real change from
        // code does raise it, just as a user's click would, except while the form is loading.
        if (checked == checked_) return;
        checked_ = checked;
        if (FormLoadInProcess()) return;
        refreshPicture();
        Click.Raise();
    });
}

void CPictureCheckBox::PictureBox_Click() {
    TrappedVoid(procedure("PictureBox_Click"), [&] {
        if (!PictureEnabled() || lastMouseButton_ != kLeftButton) return;
        // Flipped directly instead of through SetPictureChecked, so the loading flag plays no part
        // and Click is raised once.
        checked_ = !checked_;
        refreshPicture();
        Click.Raise();
    });
}

namespace modChartAutoScale {

void InitPictureBox(CPictureBox& button, const std::string& normalKey, const std::string& overKey,
                    const std::string& downKey, const std::string& disabledKey,
                    const PictureImageList* imageList, bool hasTimer, TimerModel* timer) {
    TrappedVoid("InitPictureBox", [&] {
        button.SetMouseDownBitmap(downKey);
        button.SetMouseNormalBitmap(normalKey);
        button.SetMouseOverBitmap(overKey);
        button.SetMouseDiabledBitmap(disabledKey);
        // Enabled before the image list is set: the loading flag keeps it from drawing.
        button.SetFormLoadInProcess(true);
        button.SetPictureEnabled(true);
        button.SetFormLoadInProcess(false);
        button.SetImageList(imageList);
        // Without hasTimer the timer argument is ignored.
        if (hasTimer) {
            button.SetHasTimer(true);
            button.SetPicTimer(timer);
        }
    });
}

void InitPictureCheckBox(CPictureCheckBox& box, const std::string& uncheckedNormal,
                         const std::string& uncheckedOver, const std::string& uncheckedDown,
                         const std::string& uncheckedDisabled, const std::string& checkedNormal,
                         const std::string& checkedOver, const std::string& checkedDown,
                         const std::string& checkedDisabled, const PictureImageList* imageList) {
    TrappedVoid("InitPictureCheckBox", [&] {
        box.SetUnCheckedMouseDownBitmap(uncheckedDown);
        box.SetUnCheckedMouseNormalBitmap(uncheckedNormal);
        box.SetUnCheckedMouseOverBitmap(uncheckedOver);
        box.SetUnCheckedMouseDiabledBitmap(uncheckedDisabled);
        box.SetCheckedMouseDownBitmap(checkedDown);
        box.SetCheckedMouseNormalBitmap(checkedNormal);
        box.SetCheckedMouseOverBitmap(checkedOver);
        box.SetCheckedMouseDiabledBitmap(checkedDisabled);
        // Under the loading flag, clearing a box that was checked neither draws nor raises Click,
        // so the image list can safely follow last.
        box.SetFormLoadInProcess(true);
        box.SetPictureEnabled(true);
        box.SetPictureChecked(false);
        box.SetFormLoadInProcess(false);
        box.SetImageList(imageList);
    });
}

}  // namespace modChartAutoScale

}  // namespace common
