// Picture buttons and picture check boxes: a picture box of a window made into a push
// button (or a two-state button) that shows one of four images by key: normal, mouse
// over, mouse down and disabled.
//
// The state here is plain C++; the Qt view forwards the picture's mouse events and the
// pointer leaving it, and shows the image whose key the picture box model holds.
// Mouse buttons use the classic numbers: 1 left, 2 right, 4 middle.
#pragma once

#include "common/timer_model.h"
#include "platform/event.h"

#include <set>
#include <string>
#include <utility>

namespace common {

// The window's image list, as the buttons need it: whether a key is there.
class PictureImageList {
public:
    virtual ~PictureImageList() = default;
    virtual bool HasImage(const std::string& key) const = 0;
};

// An image list of known keys, for code and tests without images.
class PictureKeyList : public PictureImageList {
public:
    PictureKeyList() = default;
    explicit PictureKeyList(std::set<std::string> keys) : keys_(std::move(keys)) {}
    bool HasImage(const std::string& key) const override { return keys_.count(key) != 0; }

private:
    std::set<std::string> keys_;
};

// The window's picture box: the key of the image it shows. Empty until the first
// redraw, which leaves the picture it was given when the window was built.
class PictureBoxModel {
public:
    const std::string& Picture() const { return picture_; }
    void SetPicture(const std::string& key) {
        picture_ = key;
        PictureChanged.Raise();
    }
    platform::Event<> PictureChanged;

private:
    std::string picture_;
};

inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

// What both kinds of button share: enabling, the pointer inside, the press.
class PictureButtonBase {
public:
    virtual ~PictureButtonBase() = default;

    PictureBoxModel* PictureBox() const { return pictureBox_; }
    void SetPictureBox(PictureBoxModel* box) { pictureBox_ = box; }
    void SetImageList(const PictureImageList* list) { imageList_ = list; }
    // Redraws unless the window is loading, also when the value does not change.
    void SetPictureEnabled(bool enabled);
    bool PictureEnabled() const { return enabled_; }
    // While true, enabling and disabling are stored but not drawn.
    void SetFormLoadInProcess(bool loading) { formLoadInProcess_ = loading; }
    bool FormLoadInProcess() const { return formLoadInProcess_; }
    bool MouseInside() const { return mouseInside_; }
    // True from the first move inside until the pointer leaves.
    bool TrackingLeave() const { return trackingLeave_; }

    // Events of the wrapped picture box.
    void PictureBox_MouseDown(int button);
    void PictureBox_MouseMove(int button);
    void PictureBox_MouseUp(int button);
    virtual void PictureBox_Click() = 0;
    // The pointer left the picture after a move inside it.
    void PictureBox_MouseLeave();

    platform::Event<> Click;

protected:
    // The name a procedure reports its failures under.
    virtual std::string procedure(const char* name) const = 0;
    virtual std::string normalKey() const = 0;
    virtual std::string overKey() const = 0;
    virtual std::string downKey() const = 0;
    virtual std::string disabledKey() const = 0;
    // The auto-repeat of a held button.
    virtual void startRepeat() = 0;
    virtual void stopRepeat() = 0;

    // Shows the disabled, mouse-over or normal image; raises 91 without an image
    // list and 35601 for a key the list does not hold.
    void refreshPicture();
    void showImage(const std::string& key);

    int lastMouseButton_ = 0;

private:
    PictureBoxModel* pictureBox_ = nullptr;
    const PictureImageList* imageList_ = nullptr;
    bool enabled_ = false;
    bool formLoadInProcess_ = false;
    bool mouseInside_ = false;
    bool trackingLeave_ = false;
};

class CPictureBox : public PictureButtonBase {
public:
    void SetMouseNormalBitmap(const std::string& key) { normal_ = key; }
    void SetMouseOverBitmap(const std::string& key) { over_ = key; }
    void SetMouseDownBitmap(const std::string& key) { down_ = key; }
    void SetMouseDiabledBitmap(const std::string& key) { disabled_ = key; }
    void SetHasTimer(bool hasTimer) { hasTimer_ = hasTimer; }
    // The window's auto-repeat timer, run while the left button is held.
    void SetPicTimer(TimerModel* timer) { timer_ = timer; }

    void PictureBox_Click() override;

protected:
    std::string procedure(const char* name) const override { return std::string("CPictureBox.") + name; }
    std::string normalKey() const override { return normal_; }
    std::string overKey() const override { return over_; }
    std::string downKey() const override { return down_; }
    std::string disabledKey() const override { return disabled_; }
    void startRepeat() override;
    void stopRepeat() override;

private:
    std::string normal_, over_, down_, disabled_;
    bool hasTimer_ = false;
    TimerModel* timer_ = nullptr;
};

class CPictureCheckBox : public PictureButtonBase {
public:
    // A new value redraws and raises Click, as a user's click does; the same value,
    // or any value while the window loads, raises nothing.
    void SetPictureChecked(bool checked);
    bool PictureChecked() const { return checked_; }

    void SetCheckedMouseNormalBitmap(const std::string& key) { checkedNormal_ = key; }
    void SetCheckedMouseOverBitmap(const std::string& key) { checkedOver_ = key; }
    void SetCheckedMouseDownBitmap(const std::string& key) { checkedDown_ = key; }
    void SetCheckedMouseDiabledBitmap(const std::string& key) { checkedDisabled_ = key; }
    void SetUnCheckedMouseNormalBitmap(const std::string& key) { uncheckedNormal_ = key; }
    void SetUnCheckedMouseOverBitmap(const std::string& key) { uncheckedOver_ = key; }
    void SetUnCheckedMouseDownBitmap(const std::string& key) { uncheckedDown_ = key; }
    void SetUnCheckedMouseDiabledBitmap(const std::string& key) { uncheckedDisabled_ = key; }

    void PictureBox_Click() override;

protected:
    std::string procedure(const char* name) const override { return name; }
    std::string normalKey() const override { return checked_ ? checkedNormal_ : uncheckedNormal_; }
    std::string overKey() const override { return checked_ ? checkedOver_ : uncheckedOver_; }
    std::string downKey() const override { return checked_ ? checkedDown_ : uncheckedDown_; }
    std::string disabledKey() const override { return checked_ ? checkedDisabled_ : uncheckedDisabled_; }
    // A check box does not repeat while held.
    void startRepeat() override {}
    void stopRepeat() override {}

private:
    bool checked_ = false;
    std::string checkedNormal_, checkedOver_, checkedDown_, checkedDisabled_;
    std::string uncheckedNormal_, uncheckedOver_, uncheckedDown_, uncheckedDisabled_;
};

namespace modChartAutoScale {

// Wires a new button to its keys, image list and optional timer; draws nothing.
void InitPictureBox(CPictureBox& button, const std::string& normalKey, const std::string& overKey,
                    const std::string& downKey, const std::string& disabledKey,
                    const PictureImageList* imageList, bool hasTimer, TimerModel* timer);

// The same for a check box, left unchecked; raises no Click.
void InitPictureCheckBox(CPictureCheckBox& box, const std::string& uncheckedNormal,
                         const std::string& uncheckedOver, const std::string& uncheckedDown,
                         const std::string& uncheckedDisabled, const std::string& checkedNormal,
                         const std::string& checkedOver, const std::string& checkedDown,
                         const std::string& checkedDisabled, const PictureImageList* imageList);

}  // namespace modChartAutoScale

}  // namespace common
