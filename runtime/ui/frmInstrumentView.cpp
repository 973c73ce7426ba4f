/*
 * Builds the run-time window in code and ties it to a frmInstrument, which holds the state and
 * decides what happens. Input travels one way: the buttons, toggles, tab bar and check box are
 * bound to the form's models or call its handlers. Output travels the other way: the form raises
 * Changed, and Refresh copies its texts, captions and visibility flags into the widgets. The
 * constructor creates the widgets first, then subscribes, then refreshes once, because Refresh
 * uses nearly all the member pointers without checking them. The view keeps only a reference to
 * the form, so the form must outlive it.
 */
#include "frmInstrumentView.h"

#include "flexgrid_view.h"
#include "grey_face.h"
#include "picture_button_view.h"
#include "picture_images.h"
#include "qt_text.h"
#include "realtime_graph_view.h"
#include "tabstrip_binding.h"
#include "timer_binding.h"
#include "well_images.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QVBoxLayout>

namespace runtime::ui {

using platform::qt::FromCp1252;

namespace {

// One of the two display toggles: shows its picture and hands the mouse to the window.
class ToggleView final : public QLabel {
public:
    // Shows the current picture at once, then follows PictureChanged for later ones. The handler
    // captures this, which is why the destructor has to disconnect it; the model is held by
    // reference and must outlive the label.
    ToggleView(common::PictureBoxModel& box, std::function<void(int)> down, std::function<void()> click,
               QWidget* parent)
        : QLabel(parent), box_(box), down_(std::move(down)), click_(std::move(click)) {
        show(box_.Picture());
        connection_ = box_.PictureChanged.Connect([this] { show(box_.Picture()); });
    }
    ~ToggleView() override { box_.PictureChanged.Disconnect(connection_); }

protected:
    // Reports the press straight away, before any click is known. Whatever is neither left nor
    // right is passed on as the middle button.
    void mousePressEvent(QMouseEvent* event) override {
        down_(event->button() == Qt::LeftButton    ? common::kLeftButton
              : event->button() == Qt::RightButton ? common::kRightButton
                                                   : common::kMiddleButton);
    }
    // The click comes on release and only while the pointer is still over the label, so a press
    // that is dragged off reaches down_ but not click_.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (rect().contains(event->position().toPoint())) click_();
    }

private:
    // Takes a picture key and hides QWidget::show() inside this class. Fixing the size to the
    // image keeps the layout from stretching the label, so the area tested on release matches the
    // picture. A null image leaves the earlier size in place.
    void show(const std::string& key) {
        QPixmap image = common::ui::PictureImages::Standard().Image(key);
        setPixmap(image);
        if (!image.isNull()) setFixedSize(image.size());
    }
    common::PictureBoxModel& box_;
    std::function<void(int)> down_;
    std::function<void()> click_;
    int connection_ = 0;
};

// Joins a button object and its picture box model in one view owned by the parent widget. The
// object name matters beyond styling: the tests find the buttons by it with findChild.
QWidget* Button(common::CPictureBox& button, common::PictureBoxModel& box, const char* name,
                QWidget* parent) {
    auto* view = new common::ui::PictureButtonView(button, box, common::ui::PictureImages::Standard(),
                                                   box.Picture(), parent);
    view->setObjectName(name);
    return view;
}

// Fills two grid columns, the caption at column and the box at column + 1, so callers advance by
// two: 0, 2, 4. The caption label is made without a parent and gets one when the grid becomes part
// of a widget's layout.
void Labelled(QGridLayout* grid, int row, int column, const char* caption, QWidget* box) {
    grid->addWidget(new QLabel(caption), row, column);
    grid->addWidget(box, row, column + 1);
}

}  // namespace

// Makes a display-only field: the user can't type in it, and its text comes from Refresh. The
// parent widget owns it, so the raw pointer kept by the view needs no delete.
QLineEdit* frmInstrumentView::box(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setMaximumWidth(140);
    return edit;
}

frmInstrumentView::frmInstrumentView(frmInstrument& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName("frmInstrument");
    // Held in a member so that the head-status timer stays bound for as long as the view lives.
    timer_ = std::make_unique<common::ui::TimerBinding>(form_.tmrGetHeadStatus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName("tabstripInstrument");
    // The form has the last word on a tab change: during a run, selecting index 1 leaves the bar
    // at index 0.
    platform::qt::BindTabBar(tabs_, form_.tabstripInstrument);
    layout->addWidget(tabs_);

    thermal_ = new QWidget(this);
    thermal_->setObjectName("fraRunningProtocolB1");
    common::ui::PaintGreyFace(*thermal_);
    // Both panels share the space below the tabs with the same stretch. A hidden widget takes no
    // room in a layout, so when Refresh shows just one of them it fills the whole area.
    layout->addWidget(thermal_, 1);
    imaging_ = new QWidget(this);
    imaging_->setObjectName("fraImagingSvc");
    common::ui::PaintGreyFace(*imaging_);
    // Passing the panel to the constructor installs the layout, so no pointer is kept. It stays
    // empty here, ready for content added through ImagingPanel().
    new QVBoxLayout(imaging_);
    layout->addWidget(imaging_, 1);

    auto* column = new QVBoxLayout(thermal_);
    auto* top = new QHBoxLayout;
    column->addLayout(top);

    // Run-time protocol editing.
    auto* editing = new QGroupBox("Run-Time Protocol Editing", thermal_);
    editing->setObjectName("picRuntimeProtocolEditing");
    auto* editColumn = new QVBoxLayout(editing);
    editEnable_ = new QCheckBox("Enable", editing);
    editEnable_->setObjectName("chkEditEnable");
    editEnable_->setToolTip("Click to enable/disable run-time protocol editing.");
    // Uses clicked rather than toggled because Refresh calls setChecked, which emits toggled but
    // not clicked; otherwise a redraw would call back into the form. The new value is stored
    // before the handler runs, so the handler sees the state the user chose.
    connect(editEnable_, &QCheckBox::clicked, this, [this](bool checked) {
        form_.chkEditEnable = checked;
        form_.chkEditEnable_Click();
    });
    editColumn->addWidget(editEnable_);
    QWidget* skipStep = Button(form_.m_picSkipStep, form_.picCancelStep, "picCancelStep", editing);
    skipStep->setToolTip("Cancel remaining dwell time this step. Rejected if ramping.");
    QWidget* skipCycle = Button(form_.m_picSkipCycle, form_.picCancelCycle, "picCancelCycle", editing);
    skipCycle->setToolTip(
        "Cancel remaining repeats for current cycle. Will advance to next cycle at the end of current "
        "repeat. "
        "See instrument panel for confirmation of modified repeat count.");
    QWidget* addRepeats = Button(form_.m_picAddRepeats, form_.picExtendRepeats, "picExtendRepeats", editing);
    addRepeats->setToolTip(
        "Extend current cycle by 10 repeats. Can be clicked multiple times. See instrument panel for "
        "confirmation of updated repeat count.");
    for (QWidget* w : {skipStep, skipCycle, addRepeats}) editColumn->addWidget(w);
    top->addWidget(editing);

    // Times and the current step.
    auto* middle = new QVBoxLayout;
    auto* times = new QGridLayout;
    start_ = box(thermal_, "txtRTEStartTime");
    stop_ = box(thermal_, "txtRTEStopTime");
    Labelled(times, 0, 0, "Start Time:", start_);
    Labelled(times, 0, 2, "Est. Stop Time:", stop_);
    middle->addLayout(times);
    auto* current = new QGroupBox("Current Step", thermal_);
    current->setObjectName("picCurrentDwellTime");
    auto* steps = new QGridLayout(current);
    stage_ = box(current, "txtHSCSStageB1");
    step_ = box(current, "txtHSCSStepB1");
    iteration_ = box(current, "txtHSCSIterationB1");
    dwell_ = box(current, "txtHSPVDwellTimeB1");
    remaining_ = box(current, "txtHSCVDwellTimeRemainingB1");
    Labelled(steps, 0, 0, "Stage:", stage_);
    Labelled(steps, 0, 2, "Step:", step_);
    Labelled(steps, 0, 4, "Repeat:", iteration_);
    Labelled(steps, 1, 0, "Dwell Time:", dwell_);
    Labelled(steps, 1, 2, "Time Left:", remaining_);
    marker_ = new QLabel(current);
    marker_->setObjectName("imgDataCollection");
    // Row 1 has captioned boxes in columns 0 to 3, so the marker and the holding label take 4 and
    // 5, under the Repeat pair. The cycle status below spans all six columns.
    steps->addWidget(marker_, 1, 4);
    holding_ = new QLabel(current);
    holding_->setObjectName("lblHoldingB1");
    holding_->setStyleSheet("QLabel { color: #c00000; font-weight: bold; }");
    steps->addWidget(holding_, 1, 5);
    cycleStatus_ = new QLabel(current);
    cycleStatus_->setObjectName("lblCycleStatus");
    cycleStatus_->setWordWrap(true);
    steps->addWidget(cycleStatus_, 2, 0, 1, 6);
    middle->addWidget(current);
    top->addLayout(middle, 1);

    // Pause, and the options after a pause.
    auto* right = new QVBoxLayout;
    right->addWidget(Button(form_.m_picPauseStop, form_.picRunPcolStopB1, "picRunPcolStopB1", thermal_));
    // Both option groups are built up front and shown or hidden by Refresh. After a pause, for
    // example, the stop options appear, and continuing the run hides them again.
    stopOptions_ = new QGroupBox("Stop Options", thermal_);
    stopOptions_->setObjectName("fraStopOptionsB1");
    auto* stopColumn = new QVBoxLayout(stopOptions_);
    stopColumn->addWidget(
        Button(form_.m_picEndProtocol, form_.picStopAbortB1, "picStopAbortB1", stopOptions_));
    stopColumn->addWidget(
        Button(form_.m_picContinueProtocolRun, form_.picStopContinueB1, "picStopContinueB1", stopOptions_));
    right->addWidget(stopOptions_);
    pauseOptions_ = new QGroupBox("Protocol Paused", thermal_);
    pauseOptions_->setObjectName("fraPauseOptionsB1");
    auto* pauseColumn = new QVBoxLayout(pauseOptions_);
    // This continue button has its own button object and picture box, separate from the one in the
    // stop options, so the two can change independently.
    pauseColumn->addWidget(
        Button(form_.m_picContinueProtocolRun1, form_.picEndPauseB1, "picEndPauseB1", pauseOptions_));
    right->addWidget(pauseOptions_);
    // Takes up the spare height, so the pause button stays at the top whether or not a group below
    // it is showing.
    right->addStretch(1);
    top->addLayout(right);

    // The names of the running protocol and plate setup.
    auto* names = new QHBoxLayout;
    protocolName_ = new QLabel(thermal_);
    protocolName_->setObjectName("lblB1RteProtocol");
    plateName_ = new QLabel(thermal_);
    plateName_->setObjectName("lblB1RtePlateSetup");
    names->addWidget(new QLabel("Protocol:"));
    names->addWidget(protocolName_, 1);
    names->addWidget(new QLabel("Plate Setup:"));
    names->addWidget(plateName_, 1);
    pwfUpdated_ = new QLabel(thermal_);
    pwfUpdated_->setObjectName("lblPWFUpdated");
    names->addWidget(pwfUpdated_);
    column->addLayout(names);

    // The two display toggles.
    auto* toggles = new QHBoxLayout;
    // Each toggle forwards the press and the click separately, so the form gets MouseDown with the
    // button first and Click afterwards, if the release is over the picture.
    auto* graphToggle = new ToggleView(
        form_.picProtocolGraph, [this](int b) { form_.picProtocolGraph_MouseDown(b); },
        [this] { form_.picProtocolGraph_Click(); }, thermal_);
    graphToggle->setObjectName("picProtocolGraph");
    auto* plateToggle = new ToggleView(
        form_.picPlateSetupGrid, [this](int b) { form_.picPlateSetupGrid_MouseDown(b); },
        [this] { form_.picPlateSetupGrid_Click(); }, thermal_);
    plateToggle->setObjectName("picPlateSetupGrid");
    toggles->addWidget(graphToggle);
    toggles->addWidget(plateToggle);
    toggles->addStretch(1);
    column->addLayout(toggles);

    // The protocol-graph display: the run's state above the temperature graph.
    graphFrame_ = new QWidget(thermal_);
    graphFrame_->setObjectName("fraRunningPcolGraphB1");
    auto* graphColumn = new QVBoxLayout(graphFrame_);
    auto* info = new QGridLayout;
    setPoint_ = box(graphFrame_, "txtHSPVSetPointB1");
    temperature_ = box(graphFrame_, "txtSampleTempB1");
    runState_ = box(graphFrame_, "txtRunStateB1");
    stepState_ = box(graphFrame_, "txtHSCSStateB1");
    returnCode_ = box(graphFrame_, "txtRTEReturn");
    Labelled(info, 0, 0, "Set Point:", setPoint_);
    Labelled(info, 0, 2, "Temperature:", temperature_);
    Labelled(info, 1, 0, "Run State:", runState_);
    Labelled(info, 1, 2, "Step State:", stepState_);
    info->addWidget(returnCode_, 1, 4);
    graphColumn->addLayout(info);
    graph_ = new charts::RealTimeGraphView(form_.graph, 0, graphFrame_);
    graph_->setObjectName("picRunningProtocolB1");
    graph_->setMinimumHeight(220);
    graphColumn->addWidget(graph_, 1);
    column->addWidget(graphFrame_, 1);

    // The plate display.
    plateFrame_ = new QWidget(thermal_);
    plateFrame_->setObjectName("fraRealTimeDisplayB1");
    auto* plateRow = new QHBoxLayout(plateFrame_);
    // One list serves every view in the process and is filled by the first one, at that view's
    // device pixel ratio. Being static, it also outlives the grid that is given its address.
    static platform::qt::ImageList wells;
    if (wells.count() == 0) platesetup::ui::LoadWellPictures(wells, devicePixelRatioF());
    auto* plate = new platform::qt::FlexGridView(form_.flxgrdRunTimePlateB1, &wells, plateFrame_);
    plate->setObjectName("flxgrdRunTimePlateB1");
    plateRow->addWidget(plate, 1);
    selectedFluor_ = new QLabel(plateFrame_);
    selectedFluor_->setObjectName("lblSelectedFluor");
    plateRow->addWidget(selectedFluor_, 0, Qt::AlignTop);
    column->addWidget(plateFrame_, 1);

    // Subscribes only once the widgets exist, since a change arriving earlier would make Refresh
    // use null pointers. The direct call that follows shows the state the form already has,
    // without waiting for its next change.
    connection_ = form_.Changed.Connect([this] { Refresh(); });
    Refresh();
}

// Disconnects before the child widgets are destroyed, so a form that lives on can't call Refresh
// on a dead view.
frmInstrumentView::~frmInstrumentView() {
    form_.Changed.Disconnect(connection_);
}

// Copies the whole state on each call instead of tracking what changed, so it can be called at any
// time after construction and repeated calls give the same result. A new widget that mirrors the
// form needs its line here.
void frmInstrumentView::Refresh() {
    thermal_->setVisible(form_.fraRunningProtocolB1);
    imaging_->setVisible(form_.fraImagingSvc);
    editEnable_->setChecked(form_.chkEditEnable);
    // Pairs each box with the address of the form's string, so nothing is copied before the
    // conversion from code page 1252 to QString.
    const std::pair<QLineEdit*, const std::string*> texts[] = {
        {start_, &form_.txtRTEStartTime},
        {stop_, &form_.txtRTEStopTime},
        {stage_, &form_.txtHSCSStageB1},
        {step_, &form_.txtHSCSStepB1},
        {iteration_, &form_.txtHSCSIterationB1},
        {dwell_, &form_.txtHSPVDwellTimeB1},
        {remaining_, &form_.txtHSCVDwellTimeRemainingB1},
        {setPoint_, &form_.txtHSPVSetPointB1},
        {temperature_, &form_.txtSampleTempB1},
        {runState_, &form_.txtRunStateB1},
        {stepState_, &form_.txtHSCSStateB1},
        {returnCode_, &form_.txtRTEReturn},
    };
    for (const auto& [edit, text] : texts) edit->setText(FromCp1252(*text));
    returnCode_->setVisible(form_.txtRTEReturnVisible);
    // Text and visibility are separate: continuing a run hides this label, while ending the
    // protocol sets it to "TERMINATED".
    holding_->setText(FromCp1252(form_.lblHoldingB1.caption));
    holding_->setVisible(form_.lblHoldingB1.visible);
    cycleStatus_->setText(FromCp1252(form_.lblCycleStatus.caption));
    protocolName_->setText(FromCp1252(form_.lblB1RteProtocol.caption));
    plateName_->setText(FromCp1252(form_.lblB1RtePlateSetup.caption));
    pwfUpdated_->setText(FromCp1252(form_.lblPWFUpdated.caption));
    pwfUpdated_->setVisible(form_.lblPWFUpdated.visible);
    selectedFluor_->setText(FromCp1252(form_.lblSelectedFluor.caption));
    stopOptions_->setVisible(form_.fraStopOptionsB1);
    pauseOptions_->setVisible(form_.fraPauseOptionsB1);
    graphFrame_->setVisible(form_.fraRunningPcolGraphB1);
    plateFrame_->setVisible(form_.fraRealTimeDisplayB1);
    const QString path = FromCp1252(form_.imgDataCollection.path);
    // Refresh runs on every change of the form, so the picture is loaded again only when its path
    // differs from the last one used.
    if (path != markerPath_) {
        markerPath_ = path;
        marker_->setPixmap(QPixmap(path));
    }
    // Kept outside the path check, because the marker can be shown or hidden while its picture
    // stays the same.
    marker_->setVisible(form_.imgDataCollection.visible);
    graph_->Refresh();
}

}  // namespace runtime::ui
