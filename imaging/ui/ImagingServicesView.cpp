/*
 * Puts the Imaging Services tab on screen: the constructor builds the widgets and ties them to the
 * tab's state, and Refresh copies that state into them. User input goes the other way, mostly
 * through forward, which calls the tab's handler and then refreshes. The tab holds the truth, and
 * the widgets are overwritten from it each time. Timer ticks and control events also lead to
 * Refresh. A guard held during Refresh keeps its own changes from being taken for user input.
 */
#include "ImagingServicesView.h"

#include "picture_button_view.h"
#include "qt_text.h"
#include "text_box_view.h"
#include "twips.h"

#include <QCursor>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>

#include <functional>

namespace imaging::ui {

using common::ui::Twips;
using platform::qt::FromCp1252;

// The tab and the control are kept by reference and must outlive the view. Widgets are made with a
// parent, so Qt deletes them along with it.
ImagingServicesView::ImagingServicesView(ImagingServices& tab, EmulatedAlivo& control, QWidget* parent)
    : QWidget(parent), tab_(tab), control_(control), images_(common::ui::PictureImages::Standard()) {
    setObjectName("fraImagingSvc");
    // Positions given through Twips are in the tab's own units and converted to pixels; the few
    // plain numbers, such as those of the text boxes, are already pixels.
    setMinimumSize(Twips(13695), Twips(9375));

    // The image viewport.
    container_ = new QWidget(this);
    container_->setObjectName("picContainer");
    container_->setAutoFillBackground(true);
    QPalette black = container_->palette();
    black.setColor(QPalette::Window, Qt::black);
    container_->setPalette(black);
    // The image sits in a carrier inside the viewport. Moving the carrier scrolls the image, and
    // the viewport clips what sticks out.
    carrier_ = new QWidget(container_);
    carrier_->setObjectName("picCamImage");
    alivo_ = new AlivoView(control_, carrier_);
    vsb_ = new QScrollBar(Qt::Vertical, container_);
    vsb_->setObjectName("vsbImage");
    hsb_ = new QScrollBar(Qt::Horizontal, container_);
    hsb_->setObjectName("hsbImage");
    filler_ = new QPushButton(container_);
    filler_->setObjectName("cmdFiller");
    // Refresh sets ranges and values itself, which also fires valueChanged. Without the guard
    // those would go back to the tab as scrolling by the user and start another Refresh.
    connect(hsb_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!refreshing_.Active()) forward([&] { tab_.hsbImage_Change(v); });
    });
    connect(vsb_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!refreshing_.Active()) forward([&] { tab_.vsbImage_Change(v); });
    });

    // Status.
    label(tab_.lblCameraStatus, 285, 8730, 2850, 375, this)
        ->setToolTip("If offline, check cable is plugged in and intensifier power is on.");
    label(tab_.lblDoorStatus, 2970, 8730, 2850, 375, this);
    // At this point labels_ holds only the camera and door labels, so just these two get the dark
    // status look. A label added above this loop would get it too; the ones added further down do
    // not.
    for (auto& [widget, state] : labels_) {
        widget->setAlignment(Qt::AlignCenter);
        widget->setStyleSheet("QLabel { background: #203040; color: white; font: bold 9.75pt \"Tahoma\"; }");
    }

    // Both wheels.
    auto* wheels = new QGroupBox("Shutters", this);
    wheels->setObjectName("fraBothFilters");
    wheels->setGeometry(Twips(10080), Twips(2535), Twips(3135), Twips(1245));
    wheels->setToolTip(
        "Click in shutter position radio button to position filter wheel(s).  On first positioning,  filter "
        "wheel(s) will be calibrated.");
    // One column, so the shutter positions stand below each other in the order of the group's
    // options.
    options(tab_.optBothFilter, bothFilter_, wheels, 10, 24, 1);
    picture(tab_.m_picHomeBothFilters, tab_.picHomeBothFilters, "calibrate", 1500, 300, wheels)
        ->setToolTip("Calibrate wheel position and move to Blank (Closed).");

    // Exposure.
    auto* exposure = new QGroupBox("Exposure Time", this);
    exposure->setObjectName("fraExpTime");
    exposure->setGeometry(Twips(10080), Twips(4020), Twips(3135), Twips(2175));
    exposure->setToolTip(
        "Decrease exposure time if well data is saturated (magenta in image). Increase exposure if image is "
        "too "
        "dim.");
    // Two columns: the first half of the exposure times goes on the left and the second half on
    // the right.
    options(tab_.optExpTime, expTime_, exposure, 10, 24, 2);
    auto* countLabel = new QLabel("Count:", exposure);
    countLabel->setGeometry(10, 112, 44, 22);
    auto* count = new common::ui::TextBoxView(tab_.m_TBExposureCount, tab_.txtExposureCount, exposure);
    count->setObjectName("txtExposureCount");
    count->setGeometry(58, 112, 40, 22);
    // Two characters are enough for the largest count, 10.
    count->setMaxLength(2);
    count->setToolTip(
        "Multiple (1 to 10)  exposures are accumulated and averaged before greyscale image is updated. This "
        "may "
        "take some time!");

    // Bias.
    auto* bias = new QGroupBox("Bias", this);
    bias->setObjectName("picBias");
    bias->setGeometry(Twips(10080), Twips(6300), Twips(3135), Twips(1400));
    auto* biasBox = new common::ui::TextBoxView(tab_.m_TBBias, tab_.txtBias, bias);
    biasBox->setObjectName("txtBias");
    biasBox->setGeometry(10, 24, 44, 22);
    biasBox->setMaxLength(3);
    biasBox->setToolTip("Use this field to adjust the camera's bias, or gain, setting.");
    // The position is relative to the group box, as it is for every widget that gets `bias` as its
    // parent.
    label(tab_.lblBiasCornerAvg, 900, 360, 700, 330, bias)
        ->setToolTip("Background luminance at selected bias (corner average).");
    picture(tab_.m_picOptimizeBias, tab_.picAutoBias, "optimizebias", 150, 750, bias)
        ->setToolTip("Calculate an optimal bias using current exposure time/ filter position.");
    picture(tab_.m_picSaveBias, tab_.picSaveBias, "savebias", 1650, 750, bias)
        ->setToolTip("Save bias for the current exposure");

    picture(tab_.m_picMakeExposure, tab_.picExpose, "makeexposure", 10080, 7800, this)
        ->setToolTip(
            "Ensure shutter is open. Click to take a camera exposure using current exposure time and bias.");
    picture(tab_.m_picCollectPersistentWellFactors, tab_.picCollectPWF, "collectwellfactors", 11700, 7800,
            this)
        ->setObjectName("picCollectPWF");

    // Masks.
    picture(tab_.m_picMasks, tab_.picShowHideMasks, "showmask", 7200, 330, this)
        ->setToolTip("Show/Hide overlay of current well masks on image.");
    // Each arrow pairs its button with the direction number that picMask_MouseDown expects: 1 up,
    // 2 down, 3 left, 4 right.
    const struct {
        common::CPictureBox* button;
        common::PictureBoxModel* box;
        const char* key;
        int left, top;
        std::int16_t direction;
    } arrows[] = {{&tab_.m_picMaskUp, &tab_.picMaskUp, "up", 8100, 1100, 1},
                  {&tab_.m_picMaskDown, &tab_.picMaskDown, "down", 8100, 1800, 2},
                  {&tab_.m_picMaskLeft, &tab_.picMaskLeft, "left", 7200, 1450, 3},
                  {&tab_.m_picMaskRight, &tab_.picMaskRight, "right", 9000, 1450, 4}};
    for (const auto& a : arrows) {
        QWidget* w = picture(*a.button, *a.box, a.key, a.left, a.top, this);
        // The arrows act on press and stop on release, which a plain click signal cannot tell
        // apart, so the view watches their mouse events in eventFilter.
        w->installEventFilter(this);
        arrows_.push_back({w, a.direction});
    }
    picture(tab_.m_picOptimizeMaskPos, tab_.picAutoInit, "optimizemaskpos", 7200, 2655, this)
        ->setToolTip(
            "Click to automatically initialize and align well masks. First position current masks by holding "
            "Shift "
            "key down and clicking on upper left well image.");
    picture(tab_.m_picSaveOptimizedMask, tab_.picWriteMasks, "saveoptimizedmask", 7200, 3300, this)
        ->setToolTip("Click to update well mask INI file with current well masks.");
    picture(tab_.m_picExpand, tab_.picExpand, "expand", 7200, 3945, this)
        ->setToolTip("Expand masks, increasing their spread.");
    picture(tab_.m_picContract, tab_.picContract, "contract", 7200, 4590, this)
        ->setToolTip("Contract masks, reducing their spread.");

    // Images and well factors.
    picture(tab_.m_picSavePlateImage, tab_.picWriteImageFile, "saveplateimage", 7200, 5400, this)
        ->setToolTip("Save the currently displayed greyscale camera image to a file");
    picture(tab_.m_picLoadPlateImage, tab_.picReadImageFile, "loadplateimage", 7200, 6045, this)
        ->setToolTip("Load a greyscale camera image from a file.");
    picture(tab_.m_picAddRemoveUniformityCorrection, tab_.picUniformityCorrection, "displayunifcorrectedimg",
            7200, 6690, this);
    // Kept as a member because Refresh shows, hides and enables the whole box; the buttons inside
    // follow their parent.
    wellFactors_ = new QGroupBox("Well Factors", this);
    wellFactors_->setObjectName("fraWellFactors");
    wellFactors_->setGeometry(Twips(10080), Twips(330), Twips(3135), Twips(1900));
    wellFactors_->setToolTip(
        "Well factors are used during data analysis to correct well readings for plate geometry. Calculate "
        "button "
        "is disabled until image file is loaded or an exposure is made. Well factors saved here are for "
        "diagnostic "
        "use only.");
    picture(tab_.m_picCalcWellFactors, tab_.picComputeWellFactors, "calcwellfactor", 150, 330, wellFactors_)
        ->setToolTip(
            "Calculate well factors for current image using wells defined by currently loaded masks. ");
    picture(tab_.m_picSaveWellFactors, tab_.picWriteWellFactors, "savewellfactor", 150, 1000, wellFactors_)
        ->setToolTip("Saves newly calculated well factors to a user selected file.");

    // The selected well.
    label(tab_.lblSelectedWell, 285, 7600, 3300, 270, this)->setToolTip("Name of currently selected well.");
    label(tab_.lblWellInner, 285, 7900, 3300, 270, this)
        ->setToolTip("Average luminence of currently selected well.");
    label(tab_.lblWellOuter, 3700, 7600, 3300, 270, this)
        ->setToolTip("Average background luminence of currently selected well.");
    label(tab_.lblWellSaturated, 3700, 7900, 3300, 270, this)
        ->setToolTip(
            "Number of saturated pixels in currently selected well (averaged over all wells, if all wells "
            "selected)");
    label(tab_.lblCornerAvg, 285, 8200, 3300, 270, this)
        ->setToolTip("Corner averages (average background luminescence)");

    // The right-click menu of the image.
    maskMenu_ = new QMenu("Masks", this);
    maskMenu_->setObjectName("mnuMasks");
    // The handler is captured by copy, since the connection outlives this constructor. Going
    // through forward means a menu choice updates the screen just like a button does.
    auto item = [this](const char* caption, std::function<void()> handler) {
        QAction* action = maskMenu_->addAction(caption);
        connect(action, &QAction::triggered, this, [this, handler] { forward(handler); });
        return action;
    };
    item("Load Current &Masks", [this] { tab_.ReadMasks(); });
    item("Load &Default Masks", [this] { tab_.ReadDefaultMasks(); });
    item("&Align Loaded Masks", [this] { tab_.AutoAlignMasks(); });
    // The two named entries are the ones Refresh enables and disables; it finds them by these
    // object names, so both places must agree.
    item("&Expand Loaded Masks", [this] { tab_.mnuExpandMasks_Click(); })->setObjectName("mnuExpandMasks");
    item("&Contract Loaded Masks", [this] {
        tab_.mnuContractMasks_Click();
    })->setObjectName("mnuContractMasks");
    // Qt hides the menu after a choice as well as when the user clicks elsewhere, so the tab hears
    // of the closing in both cases.
    connect(maskMenu_, &QMenu::aboutToHide, this, [this] { tab_.MaskMenuClosed(); });

    // These bindings drive the tab's timers for as long as the view holds them.
    statusTimer_ = std::make_unique<common::ui::TimerBinding>(tab_.tmrUpdateStatusLabels);
    maskTimer_ = std::make_unique<common::ui::TimerBinding>(tab_.MaskTimer);
    // A tick can change the tab without any input from the user, so the widgets are brought up to
    // date after it. The four connection numbers kept here are needed in the destructor.
    statusTick_ = tab_.tmrUpdateStatusLabels.Timer.Connect([this] { Refresh(); });
    maskTick_ = tab_.MaskTimer.Timer.Connect([this] { Refresh(); });
    wellSelected_ = control_.Events().WellSelected.Connect([this](std::int16_t, std::string&) { Refresh(); });
    // The tab decides whether a press asks for the menu, and must have set MaskMenuShown by the
    // time this slot runs. popup returns at once, so the mouse press being handled is not held up
    // while the menu is open.
    showMasks_ = control_.Events().MouseDown.Connect([this](std::int16_t&) {
        if (tab_.MaskMenuShown()) maskMenu_->popup(QCursor::pos());
    });
    // Until this first call the radio buttons have no captions and the scroll bars no place or
    // range.
    Refresh();
}

// The slots capture this view, while the tab and the control live on. A tick or event after this
// point would otherwise call into a destroyed object.
ImagingServicesView::~ImagingServicesView() {
    tab_.tmrUpdateStatusLabels.Timer.Disconnect(statusTick_);
    tab_.MaskTimer.Timer.Disconnect(maskTick_);
    control_.Events().WellSelected.Disconnect(wellSelected_);
    control_.Events().MouseDown.Disconnect(showMasks_);
}

// Brings the widgets up to date with whatever happened in the tab while the view was hidden.
void ImagingServicesView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
}

// Runs the handler first, so that Refresh shows its results. If the handler throws, the refresh
// does not take place.
template <class Handler>
void ImagingServicesView::forward(Handler handler) {
    handler();
    Refresh();
}

// Besides making the label, this records it with the address of its state. Text, visibility and
// enabling come later from Refresh, so the state object must stay where it is for the life of the
// view.
QLabel* ImagingServicesView::label(ControlState& state, int left, int top, int width, int height,
                                   QWidget* parent) {
    auto* widget = new QLabel(parent);
    widget->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
    labels_.push_back({widget, &state});
    return widget;
}

// The key names the picture's resting state: "up" becomes "up_normal". The returned widget lets
// the caller add a tooltip, an object name or an event filter.
QWidget* ImagingServicesView::picture(common::PictureButtonBase& button, common::PictureBoxModel& box,
                                      const std::string& key, int left, int top, QWidget* parent) {
    auto* view = new common::ui::PictureButtonView(button, box, images_, key + "_normal", parent);
    view->move(Twips(left), Twips(top));
    // The button's own click handling goes to the tab and not through forward, so the view
    // refreshes from the signal.
    button.Click.Connect([this] { Refresh(); });
    return view;
}

// Buttons are added in the order of the options, so button k always belongs to option k; Refresh
// depends on that.
void ImagingServicesView::options(OptionGroup& group, std::vector<QRadioButton*>& buttons, QWidget* parent,
                                  int left, int top, int columns) {
    // The group must already be filled with at least `columns` options, because rows is used as a
    // divisor. With 8 options in 2 columns there are 4 rows, and option 5 lands in column 1, row
    // 1: 96 pixels right and 22 down.
    const int rows = static_cast<int>(group.options.size()) / columns;
    for (std::size_t i = 0; i < group.options.size(); ++i) {
        auto* radio = new QRadioButton(parent);
        // The option group decides which button is on. With Qt's own exclusion, the checked button
        // could not be switched off by setChecked(false), and Refresh could not show a group with
        // nothing selected.
        radio->setAutoExclusive(false);
        const int column = static_cast<int>(i) / rows;
        const int row = static_cast<int>(i) % rows;
        radio->setGeometry(left + column * 96, top + row * 22, 92, 20);
        const auto index = static_cast<std::int16_t>(i);
        // The signal clicked comes from the user and not from setChecked. The index is captured by
        // value because it changes with each turn of the loop, and the group by reference, so it
        // must outlive the button.
        connect(radio, &QRadioButton::clicked, this, [this, &group, index] {
            if (!refreshing_.Active()) forward([&] { group.Select(index); });
        });
        buttons.push_back(radio);
    }
}

// Starts moving the masks when an arrow is pressed and stops when it is released. The event is
// then passed on as usual, so the button still sees it and can draw itself pressed.
bool ImagingServicesView::eventFilter(QObject* watched, QEvent* event) {
    for (const auto& [widget, direction] : arrows_) {
        if (watched != widget) continue;
        if (event->type() == QEvent::MouseButtonPress) tab_.picMask_MouseDown(direction);
        if (event->type() == QEvent::MouseButtonRelease) tab_.picMask_MouseUp();
    }
    return QWidget::eventFilter(watched, event);
}

void ImagingServicesView::Refresh() {
    // Held until the function ends, so that signals fired by the setters below do not reach the
    // tab.
    const auto hold = refreshing_.Hold();
    const Rect& c = tab_.picContainer;
    container_->setGeometry(Twips(c.left), Twips(c.top), Twips(c.width), Twips(c.height));
    // The carrier takes the tab's rectangle for the image, including the offset that scrolling
    // gives it.
    const Rect& i = tab_.picCamImage;
    carrier_->setGeometry(Twips(i.left), Twips(i.top), Twips(i.width), Twips(i.height));
    // The range must be set before the value, because Qt limits a value to the current range. With
    // an old maximum of 0, a value of 50 set first would end up as 0.
    auto bar = [](QScrollBar* widget, const ScrollBarState& s) {
        widget->setGeometry(Twips(s.left), Twips(s.top), Twips(s.width), Twips(s.height));
        widget->setRange(s.min, s.max);
        widget->setValue(s.value);
        widget->setSingleStep(s.smallChange);
        widget->setPageStep(s.largeChange);
        widget->setVisible(s.visible);
        widget->setEnabled(s.enabled);
    };
    bar(hsb_, tab_.hsbImage);
    bar(vsb_, tab_.vsbImage);
    const Rect& f = tab_.cmdFiller;
    filler_->setGeometry(Twips(f.left), Twips(f.top), Twips(f.width), Twips(f.height));
    filler_->setVisible(f.visible);
    // The image widget sizes itself from the control inside the carrier placed above.
    alivo_->Refresh();
    for (auto& [widget, state] : labels_) {
        // The tab's texts are in code page 1252 and must be converted, or characters beyond ASCII
        // would come out wrong.
        widget->setText(FromCp1252(state->text));
        widget->setVisible(state->visible);
        widget->setEnabled(state->enabled);
    }
    // Relies on the buttons having been made from this same group, so that the index fits both
    // lists. Setting every button anew also undoes a check mark that Qt set on a click the tab did
    // not accept.
    auto radios = [](std::vector<QRadioButton*>& buttons, const OptionGroup& group) {
        for (std::size_t k = 0; k < buttons.size(); ++k) {
            buttons[k]->setText(FromCp1252(group.options[k].caption));
            buttons[k]->setChecked(group.options[k].value);
            buttons[k]->setEnabled(group.options[k].enabled);
        }
    };
    radios(expTime_, tab_.optExpTime);
    radios(bothFilter_, tab_.optBothFilter);
    wellFactors_->setVisible(tab_.fraWellFactors.visible);
    wellFactors_->setEnabled(tab_.fraWellFactors.enabled);
    // Only the two named entries have a state of their own in the tab; the rest stay enabled.
    for (QAction* action : maskMenu_->actions()) {
        if (action->objectName() == "mnuExpandMasks") action->setEnabled(tab_.mnuExpandMasks.enabled);
        if (action->objectName() == "mnuContractMasks") action->setEnabled(tab_.mnuContractMasks.enabled);
    }
    // Set on the whole view, so child widgets without a cursor of their own show the hourglass as
    // well.
    setCursor(tab_.MousePointer() == kPointerHourglass ? Qt::WaitCursor : Qt::ArrowCursor);
}

}  // namespace imaging::ui
