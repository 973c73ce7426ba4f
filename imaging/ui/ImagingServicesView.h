// The Imaging Services tab on screen: the image viewport with its scroll bars,
// the status labels, the wheel, exposure and bias panels, the mask and image
// buttons and the selected well's values. Every widget shows its model in the
// tab's state and hands the user's events to the tab's handlers.
#pragma once

#include "AlivoView.h"
#include "imaging/imaging_services.h"
#include "picture_images.h"
#include "platform/echo_guard.h"
#include "timer_binding.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QRadioButton;
class QScrollBar;
class QGroupBox;
class QPushButton;
class QShowEvent;

namespace imaging::ui {

class ImagingServicesView : public QWidget {
public:
    ImagingServicesView(ImagingServices& tab, EmulatedAlivo& control, QWidget* parent = nullptr);
    ~ImagingServicesView() override;
    ImagingServicesView(const ImagingServicesView&) = delete;
    ImagingServicesView& operator=(const ImagingServicesView&) = delete;

    // Shows the tab's state again.
    void Refresh();
    AlivoView& Image() { return *alivo_; }
    QMenu& MaskMenu() { return *maskMenu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Run-Time Central's tab strip prepares the tab before it shows it.
    void showEvent(QShowEvent* event) override;

private:
    QLabel* label(ControlState& state, int left, int top, int width, int height, QWidget* parent);
    QWidget* picture(common::PictureButtonBase& button, common::PictureBoxModel& box, const std::string& key,
                     int left, int top, QWidget* parent);
    void options(OptionGroup& group, std::vector<QRadioButton*>& buttons, QWidget* parent, int left, int top,
                 int columns);
    template <class Handler>
    void forward(Handler handler);

    ImagingServices& tab_;
    EmulatedAlivo& control_;
    const common::ui::PictureImages& images_;
    QWidget* container_ = nullptr;
    QWidget* carrier_ = nullptr;
    AlivoView* alivo_ = nullptr;
    QScrollBar* hsb_ = nullptr;
    QScrollBar* vsb_ = nullptr;
    QPushButton* filler_ = nullptr;
    QMenu* maskMenu_ = nullptr;
    QGroupBox* wellFactors_ = nullptr;
    std::vector<std::pair<QLabel*, ControlState*>> labels_;
    std::vector<QRadioButton*> expTime_, bothFilter_;
    std::vector<std::pair<QWidget*, std::int16_t>> arrows_;
    std::unique_ptr<common::ui::TimerBinding> statusTimer_, maskTimer_;
    int statusTick_ = 0, maskTick_ = 0, wellSelected_ = 0, showMasks_ = 0;
    platform::EchoGuard refreshing_;
};

}  // namespace imaging::ui
