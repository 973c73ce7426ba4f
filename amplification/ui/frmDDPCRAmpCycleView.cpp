/*
 * Puts the amplification window on screen: it lays out the panels, chart, trace list and grids and
 * keeps them in step with the form, which holds the state. Input reaches the form through bound
 * controls, button handlers and eventFilter(); changes come back through the form's Changed event,
 * which runs Refresh(). The view also serves the form as its chart output and dialog host, so the
 * form calls it to print, copy or open a dialog. Both roles are taken at the end of the
 * constructor and given up in the destructor, since the form can outlive the view.
 */
#include "frmDDPCRAmpCycleView.h"

#include "chart_group_view.h"
#include "chart_output.h"
#include "chart_zoom_band.h"
#include "frmAdjustChartView.h"
#include "frmAxesRangeDefinitionView.h"
#include "frmColorDefinitonView.h"
#include "frmDDPCRACSetMeanWindowView.h"
#include "frmSetDigitalFiltersView.h"
#include "image_list.h"
#include "list_binding.h"
#include "picture_button_view.h"
#include "picture_images.h"
#include "qt_text.h"
#include "spread_print.h"
#include "spread_view.h"
#include "text_box_view.h"
#include "timer_binding.h"
#include "twips.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace amplification::ui {

using common::ui::Twips;
using platform::qt::FromCp1252;

namespace {

using common::ui::Place;

const QColor kGrey(192, 192, 192);
const QColor kPanel(0, 93, 139);

// The chart and, beside it, its trace list (twips).
constexpr int kChartLeft = 240;
// The chart ends at 240 + 8775 = 9015 twips and the trace list begins at 9000, so they overlap by
// 15 twips, one pixel at 96 dots to the inch.
constexpr int kChartTop = 3615;
constexpr int kChartWidth = 8775;
constexpr int kChartHeight = 5055;
// The list's right edge, 9000 + 855 = 9855 twips, is what fitTraceList() holds fixed while the
// list grows to the left.
constexpr int kTraceListLeft = 9000;
constexpr int kTraceListWidth = 855;
// The computed threshold (twips).
constexpr int kThresholdLeft = 1575;
// Refresh() starts from this rectangle each time, so the width taken for a long value does not
// stay behind for a short one.
constexpr int kThresholdTop = 1725;
constexpr int kThresholdWidth = 870;
constexpr int kThresholdHeight = 345;

// Without autoFillBackground a child widget lets its parent show through, whatever its palette
// says.
void Fill(QWidget* w, const QColor& color) {
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
}

// Only the text colour is set, so the panel's own colour stays visible behind the label. The
// parent owns it.
QLabel* WhiteLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    return label;
}

// The rectangle with its one-pixel outline covers pixels 1 to 11 both ways, which leaves the top
// row and the left column transparent.
QPixmap Square(const QColor& color) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(color);
    painter.drawRect(1, 1, 10, 10);
    return pixmap;
}

// The chart's button codes: 1 left, 2 right (the pop-up menu), 4 middle.
std::int16_t ButtonOf(Qt::MouseButton button) {
    // A button that is neither left nor right counts as middle, side buttons included.
    return button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : 4;
}

// Bit 1 Shift, bit 2 Ctrl.
void ShiftState(std::int16_t& shift, Qt::KeyboardModifiers mods) {
    // Shift gives 1, Ctrl 2 and both together 3; Alt and the other modifiers are dropped. A test
    // for == 2 therefore means Ctrl without Shift, and a test of & 2 means Ctrl with or without
    // it.
    shift = static_cast<std::int16_t>(((mods & Qt::ShiftModifier) ? 1 : 0) |
                                      ((mods & Qt::ControlModifier) ? 2 : 0));
}

}  // namespace

// Built at the first call and shared by the later ones. That call needs a running application,
// because Qt cannot make pixmaps without one.
const platform::qt::ImageList& TraceIcons() {
    static const platform::qt::ImageList icons = [] {
        platform::qt::ImageList list;
        for (std::int16_t c = 1; c <= charts::kTraceColorCount; ++c) {
            const QColor color = platform::qt::ToQColor(charts::TraceColor(c));
            list.add(TraceIconKey(c), Square(color));
            // A colour is stored under two keys, the one from TraceIconKey() and "TraceColor1",
            // "TraceColor2" and so on, so either name finds the same square.
            list.add("TraceColor" + std::to_string(c), Square(color));
        }
        return list;
    }();
    return icons;
}

ChartPoint ChartViewCoordinates::DataFromPixel(ChartPoint pixel) const {
    const QPointF v =
        view_.ToValue(view_.mapToScene(QPoint(static_cast<int>(pixel.x), static_cast<int>(pixel.y))));
    return {v.x(), v.y()};
}

// The way back, from chart value through the scene to the viewport. The result is a whole pixel,
// so a value sent there and back returns only as exact as one pixel allows.
ChartPoint ChartViewCoordinates::PixelFromData(ChartPoint value) const {
    const QPoint p = view_.mapFromScene(view_.ToPosition(QPointF(value.x, value.y)));
    return {static_cast<double>(p.x()), static_cast<double>(p.y())};
}

// The search gets the chart model for the points and this object for the mapping, so it can
// compare distances in pixels whatever the scales of the axes.
NearestPoint ChartViewCoordinates::NearestPointTo(ChartPoint pixel) const {
    return charts::FindNearestPoint(model_, *this, pixel);
}

// Builds the widgets first and ties the form to the view last, because Refresh() and the form's
// calls need them all in place. The order of creation also counts on screen: among children of one
// parent, a later one lies over an earlier one. The form is held by reference and must outlive the
// view.
frmDDPCRAmpCycleView::frmDDPCRAmpCycleView(frmDDPCRAmpCycle& form, const common::ui::PictureImages& images,
                                           QWidget* parent)
    : QWidget(parent), form_(form) {
    setWindowTitle(frmDDPCRAmpCycle::kCaption);
    Fill(this, kGrey);
    resize(Twips(13815), Twips(9450));

    // Header: data file and fluorophore.
    auto* header = new QWidget(this);
    Place(header, 120, 195, 9840, 660);
    Fill(header, kPanel);
    auto* fileCaption = WhiteLabel("Data File:", header);
    Place(fileCaption, 120, 60, 1500, 255);
    fileName_ = WhiteLabel({}, header);
    Place(fileName_, 1665, 60, 3885, 255);
    fileName_->setToolTip("Name of data file currently selected for analysis.");
    auto* fluorCaption = WhiteLabel("Fluorophore:", header);
    Place(fluorCaption, 120, 330, 1500, 255);
    fluor_ = WhiteLabel({}, header);
    Place(fluor_, 1665, 330, 3885, 255);

    // Baseline and threshold inputs.
    dataAndTCC_ = new QWidget(this);
    Place(dataAndTCC_, 120, 930, 9870, 2460);
    Fill(dataAndTCC_, kPanel);
    auto* baseCaption = WhiteLabel("Base Line Cycles:", dataAndTCC_);
    Place(baseCaption, 105, 450, 2500, 255);
    auto* begin = new common::ui::TextBoxView(form_.m_TCCBaseLineCyclesBegin, form_.txtTCCBaseLineCyclesBegin,
                                              dataAndTCC_);
    Place(begin, 525, 780, 615, 330);
    begin->setToolTip("Enter beginning cycle for baseline normalization.");
    begin->setObjectName("txtTCCBaseLineCyclesBegin");
    begin_ = begin;
    to_ = WhiteLabel("to", dataAndTCC_);
    to_->setObjectName("lblTCCBaseLineCyclesTo");
    Place(to_, 1400, 810, 500, 255);
    auto* end =
        new common::ui::TextBoxView(form_.m_TCCBaseLineCyclesEnd, form_.txtTCCBaseLineCyclesEnd, dataAndTCC_);
    Place(end, 2100, 780, 615, 330);
    end->setToolTip("Enter ending cycle for baseline normalization.");
    end->setObjectName("txtTCCBaseLineCyclesEnd");
    end_ = end;
    const char* options[2] = {"Auto Calculated", "User Defined"};
    // The four radio buttons have one parent, and Qt would treat them as a single exclusive set.
    // The two groups keep the baseline choice and the threshold choice independent.
    auto* baselineGroup = new QButtonGroup(this);
    auto* thresholdGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        baseline_[i] = new QRadioButton(options[i], dataAndTCC_);
        baseline_[i]->setObjectName(QString("optBaseline%1").arg(i));
        Place(baseline_[i], 3135, 630 + 300 * i, 2200, 255);
        baselineGroup->addButton(baseline_[i]);
        // clicked is not raised by setChecked(), so Refresh() can set the buttons without calling
        // back into the form.
        QObject::connect(baseline_[i], &QRadioButton::clicked, this,
                         [this, i] { form_.optBaseline_Click(i); });
        threshold_[i] = new QRadioButton(options[i], dataAndTCC_);
        threshold_[i]->setObjectName(QString("optThreshold%1").arg(i));
        Place(threshold_[i], 3120, 1575 + 300 * i, 2200, 255);
        thresholdGroup->addButton(threshold_[i]);
        QObject::connect(threshold_[i], &QRadioButton::clicked, this,
                         [this, i] { form_.optThreshold_Click(i); });
        for (QRadioButton* r : {baseline_[i], threshold_[i]}) {
            QPalette pal = r->palette();
            pal.setColor(QPalette::WindowText, Qt::white);
            r->setPalette(pal);
        }
    }
    auto* thresholdCaption = WhiteLabel("Threshold (RFU):", dataAndTCC_);
    Place(thresholdCaption, 105, 1400, 2500, 255);
    auto* override =
        new common::ui::TextBoxView(form_.m_TCCThresholdOverride, form_.txtTCCThresholdOverride, dataAndTCC_);
    Place(override, 1575, 1725, 870, 360);
    override->setAlignment(Qt::AlignCenter);
    override->setToolTip("Fluorescence this far above base line defines override Ct (user selected).");
    override->setObjectName("txtTCCThresholdOverride");
    override_ = override;
    computedThreshold_ = WhiteLabel({}, dataAndTCC_);
    computedThreshold_->setObjectName("lblTCCComputedThreshold");
    Place(computedThreshold_, kThresholdLeft, kThresholdTop, kThresholdWidth, kThresholdHeight);
    computedThreshold_->setAlignment(Qt::AlignCenter);
    // The override box, the computed threshold and this grey field share one spot, and the form's
    // visible flags decide which of them show. The grey field is made last and so covers the other
    // two when it is visible.
    dummy_ = new QWidget(dataAndTCC_);
    Place(dummy_, 1575, 1725, 870, 360);
    Fill(dummy_, kGrey);
    auto* recalc = new common::ui::PictureButtonView(form_.m_picRecalcThresholdCycle, form_.picTCCRecalculate,
                                                     images, "recalcthresholdcycle_normal", dataAndTCC_);
    Place(recalc, 6270, 105, 3555, 540);
    recalc->setObjectName("picTCCRecalculate");
    recalc_ = recalc;

    // Data grid, shown on request, over the inputs panel.
    dataDisplay_ = new QWidget(this);
    Place(dataDisplay_, 180, 1320, 6180, 1935);
    auto* dataGrid = new platform::qt::SpreadView(form_.vaspreadDD, dataDisplay_);
    dataGrid->setObjectName("vaspreadDD");
    Place(dataGrid, 15, 15, 6135, 1905);
    dataGrid->setToolTip("Displays data points plotted in graph.");

    // Made after dataAndTCC_ so that it lies over its right part: it spans 6435 to 9900 twips of
    // the panel's 120 to 9990, which takes in most of the recalculate button.
    setDataWindow_ = new QWidget(this);
    Place(setDataWindow_, 6435, 930, 3465, 2430);
    Fill(setDataWindow_, kPanel);
    const char* steps[4] = {"1. Select a typical well.",
                            "2. Zoom any cycle until all data points are visible.",
                            "3. Select center of window by clicking on a data point within the cycle.",
                            "4. Click Set to establish data window:"};
    for (int i = 0; i < 4; ++i) {
        auto* step = WhiteLabel(steps[i], setDataWindow_);
        step->setWordWrap(true);
        Place(step, 210, 345 + 400 * i, 3100, 400);
    }
    auto* set = new common::ui::PictureButtonView(form_.m_picSet, form_.picSDWSet, images, "set_normal",
                                                  setDataWindow_);
    Place(set, 2160, 1845, 1245, 570);

    // Buttons of the right column.
    auto* report = new common::ui::PictureButtonView(form_.m_picPCRAmpCycleReport, form_.picReportViewerPCRQC,
                                                     images, "pcrreport_normal", this);
    report->setObjectName("picReportViewerPCRQC");
    Place(report, 10050, 180, 2925, 1050);
    auto* wells = new common::ui::PictureButtonView(form_.m_picPCRSelectWell, form_.picSelectWells, images,
                                                    "selectwell_normal", this);
    wells->setObjectName("picSelectWells");
    Place(wells, 10050, 1335, 2895, 570);
    auto* toggle = new common::ui::PictureButtonView(form_.m_picToggleChartView, form_.picToggleChartView,
                                                     images, "logview_normal", this);
    toggle->setObjectName("picToggleChartView");
    Place(toggle, 8055, 2760, 1695, 570);
    toggle_ = toggle;

    readingLabel_ = new QLabel("Select data set:", this);
    Place(readingLabel_, 10080, 2160, 1455, 255);
    reading_ = new QComboBox(this);
    reading_->setObjectName("cbDataSelectReading");
    // Makes the size hint follow the entries, which is what fitRightColumn() measures for both
    // combo boxes.
    reading_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Place(reading_, 10080, 2400, 3465, 315);
    platform::qt::BindComboBox(reading_, form_.cbDataSelectReading);
    reading_->setToolTip(
        "If data is collected at more than one step, select the step for which to analyze collected data.");
    modeLabel_ = new QLabel("Select analysis mode:", this);
    Place(modeLabel_, 10080, 2800, 1935, 255);
    mode_ = new QComboBox(this);
    mode_->setObjectName("cbNoiseReductionBaseLine");
    mode_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Place(mode_, 10080, 3050, 3465, 315);
    platform::qt::BindComboBox(mode_, form_.cbNoiseReductionBaseLine);
    mode_->setToolTip("Select baseline analysis to normalize data for threshold cycle calculation.");
    // The list's opening remembers the mode shown before a new one is picked.
    mode_->view()->installEventFilter(this);

    auto* tcc = new platform::qt::SpreadView(form_.vaspreadTCC, this);
    Place(tcc, 10080, 3465, 3525, 5310);
    tcc->setToolTip("PCR threshold cycle and well identifier.");
    tcc->setObjectName("vaspreadTCC");
    // fitRightColumn() casts tcc_ back to a SpreadView, so it must not point to another kind of
    // widget.
    tcc_ = tcc;

    // The chart and its trace list.
    chart_ = new charts::ChartGroupView(form_.oc2dPCRAmpCycle, this);
    chart_->setObjectName("oc2dPCRAmpCycle");
    Place(chart_, kChartLeft, kChartTop, kChartWidth, kChartHeight);
    chart_->setToolTip("Right mouse click for context menu.");
    // Without tracking, Qt reports moves only while a button is held, and the pointer could not
    // change over the threshold line.
    chart_->setMouseTracking(true);
    chart_->viewport()->setMouseTracking(true);
    // Mouse events arrive at the viewport and keys at the chart widget itself, so the filter is
    // installed on both.
    chart_->viewport()->installEventFilter(this);
    chart_->installEventFilter(this);
    chart_->setFocusPolicy(Qt::StrongFocus);
    // Made before the zoom band, whose callback goes through coordinates_ whenever it turns a
    // pixel into a chart value. The form gets the same object, so both agree on where a pixel
    // lies.
    coordinates_ = std::make_unique<ChartViewCoordinates>(*chart_, form_.oc2dPCRAmpCycle);
    form_.SetChartCoordinates(*coordinates_);
    zoom_ = std::make_unique<
        charts::ChartZoomBand>(*chart_->viewport(), form_.oc2dPCRAmpCycle, [this](const QPoint& pixel) {
        return coordinates_->DataFromPixel({static_cast<double>(pixel.x()), static_cast<double>(pixel.y())});
    });
    traces_ = new QListView(this);
    traces_->setObjectName("lstvwTraces");
    Place(traces_, kTraceListLeft, kChartTop, kTraceListWidth, kChartHeight);
    auto* traceModel = platform::qt::BindListView(traces_, form_.lstvwTraces, &TraceIcons());
    traces_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // New or changed names can need more room, so both a refill of the list and a change of its
    // items lead to a new fit.
    connect(traceModel, &QAbstractItemModel::modelReset, this, [this] { fitTraceList(); });
    connect(traceModel, &QAbstractItemModel::dataChanged, this, [this] { fitTraceList(); });
    traces_->viewport()->installEventFilter(this);
    traces_->installEventFilter(this);

    // Status bar.
    const int widths[4] = {4000, 3400, 3000, 2935};
    // The panels sit edge to edge, each starting where the one before it ends: 120, 4120, 7520 and
    // 10520 twips, with the last ending at 13455.
    int left = 120;
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        Place(panels_[i], left, 8880, widths[i], 375);
        left += widths[i];
    }

    timer_ = std::make_unique<common::ui::TimerBinding>(form_.tmrPCRQuantification);
    // The ids are kept for the destructor, because both callbacks hold `this` and must not be
    // called once the view is gone.
    changedId_ = form_.Changed.Connect([this] { Refresh(); });
    popupId_ = form_.PopupMenuRequested.Connect([this] { showPopupMenu(); });
    // From here on the form can call the view for output and dialogs.
    form_.SetChartWindowOutput(*this);
    form_.SetMeanWindowDialogHost(*this);
    // Changed tells only of later changes, so the state the form already has is shown once by
    // hand.
    Refresh();
}

// The form goes on without this view, so its output and dialog host are switched to static
// objects, which outlive any one view and can serve several forms in turn. Both callbacks are
// disconnected for the same reason.
frmDDPCRAmpCycleView::~frmDDPCRAmpCycleView() {
    static charts::NoChartWindowOutput none;
    form_.SetChartWindowOutput(none);
    static NoMeanWindowDialog noDialog;
    form_.SetMeanWindowDialogHost(noDialog);
    form_.PopupMenuRequested.Disconnect(popupId_);
    form_.Changed.Disconnect(changedId_);
}

// Builds the menu anew at each request, so the entries follow the form's menu records as they
// stand now. An entry pairs such a record with the form's click handler.
void frmDDPCRAmpCycleView::showPopupMenu() {
    QMenu menu(this);
    menu.setTitle("DataHandling");
    const DataHandlingMenu& m = form_.mnuDataH;
    // The handlers capture the form itself and so depend on neither the menu nor this local name's
    // scope.
    frmDDPCRAmpCycle& f = form_;
    charts::AddMenuItem(menu, "S&et Data Analysis Window...", m.mnuDataHSetDataAnalysisWindow,
                        [&f] { f.mnuDataHSetDataAnalysisWindow_Click(); });
    charts::AddMenuItem(menu, "Di&gital Filter...", m.mnuDataHDigitalFilter,
                        [&f] { f.mnuDataHDigitalFilter_Click(); });
    menu.addSeparator();
    charts::AddMenuItem(menu, "S&ingle Point", m.mnuDisplaySinglePoint,
                        [&f] { f.mnuDisplaySinglePoint_Click(); });
    charts::AddMenuItem(menu, "A&ll Candidates", m.mnuDisplayAllCandidates,
                        [&f] { f.mnuDisplayAllCandidates_Click(); });
    menu.addSeparator();
    charts::AddMenuItem(menu, "&Adjust Graph...", m.mnuDataHAdjustGraph,
                        [&f] { f.mnuDataHAdjustGraph_Click(); });
    // Differs from the entry above by the dots alone, but has its own record and runs
    // mnuDataHScaleChart_Click().
    charts::AddMenuItem(menu, "&Adjust Graph", m.mnuDataHScaleChart, [&f] { f.mnuDataHScaleChart_Click(); });
    charts::AddMenuItem(menu, "&Define Trace Style", m.mnuAdjustColor, [&f] { f.mnuAdjustColor_Click(); });
    charts::AddMenuItem(menu, "&Display Data", m.mnuDataHDisplay, [&f] { f.mnuDataHDisplay_Click(); });
    charts::AddMenuItem(menu, "&Restore Graph", m.mnuDataHRestoreGraph,
                        [&f] { f.mnuDataHRestoreGraph_Click(); });
    charts::AddMenuItem(menu, "&Show All Traces", m.mnuDataHShowAllTraces,
                        [&f] { f.mnuDataHShowAllTraces_Click(); });
    menu.addSeparator();
    charts::AddMenuItem(menu, "&Copy Graph", m.mnuDataHCopyGraph, [&f] { f.mnuDataHCopyGraph_Click(); });
    charts::AddMenuItem(menu, "&Print Data", m.mnuDataHPrintData, [&f] { f.mnuDataHPrintData_Click(); });
    charts::AddMenuItem(menu, "Print &Form", m.mnuDataHPrintForm, [&f] { f.mnuDataHPrintForm_Click(); });
    charts::AddMenuItem(menu, "Pri&nt Graph", m.mnuDataHPrintGraph, [&f] { f.mnuDataHPrintGraph_Click(); });
    charts::AddMenuItem(menu, "Print &Threshold Results", m.mnuDataHPrintThresholdResults,
                        [&f] { f.mnuDataHPrintThresholdResults_Click(); });
    // Opens at the pointer, in screen coordinates. The chosen handler runs before exec() returns,
    // so the menu on the stack is still alive while a handler has a dialog open.
    menu.exec(QCursor::pos());
}

// This function and the four after it build a view on the stack for a single showing and block
// until it closes. What the user entered lives in the form's dialog object, so nothing is lost
// when the view goes.
void frmDDPCRAmpCycleView::ShowMeanWindowDialog(frmDDPCRACSetMeanWindow& dialog) {
    frmDDPCRACSetMeanWindowView view(dialog, this);
    view.ShowModal();
}

void frmDDPCRAmpCycleView::ShowAxesRange(charts::frmAxesRangeDefinition& dialog) {
    charts::frmAxesRangeDefinitionView view(dialog, this);
    view.ShowModal();
}

void frmDDPCRAmpCycleView::ShowAdjustChart(charts::frmAdjustChart& dialog) {
    charts::frmAdjustChartView view(dialog, this);
    view.ShowModal();
}

void frmDDPCRAmpCycleView::ShowDigitalFilters(charts::frmSetDigitalFilters& dialog) {
    charts::frmSetDigitalFiltersView view(dialog, this);
    view.exec();
}

void frmDDPCRAmpCycleView::ShowTraceStyle(charts::frmColorDefiniton& dialog) {
    charts::frmColorDefinitonView view(dialog, this);
    view.exec();
}

// The chart is brought up to date first, so that the copy shows the model as it stands at this
// moment.
void frmDDPCRAmpCycleView::CopyGraph() {
    chart_->Refresh();
    charts::CopyChartToClipboard(*chart_);
}

// Only the data and threshold jobs have a grid to hand over; for the graph and the form the sheet
// is null. PrintTo() is passed as a callback, because the device to draw on is not known until the
// job has been set up.
platform::PrintOutcome frmDDPCRAmpCycleView::Print(charts::PrintJob job) {
    const platform::SpreadModel* sheet = job == charts::PrintJob::Data               ? &form_.vaspreadDD
                                         : job == charts::PrintJob::ThresholdResults ? &form_.vaspreadTCC
                                                                                     : nullptr;
    return charts::PrintChartJob(job, form_.PrintoutName(job), sheet, this,
                                 [&](QPagedPaintDevice& device) { return PrintTo(job, device); });
}

// Draws one job on whatever paged device it is given, so a printer and a PDF writer take the same
// path. The result tells whether the job was drawn.
bool frmDDPCRAmpCycleView::PrintTo(charts::PrintJob job, QPagedPaintDevice& device) {
    switch (job) {
        case charts::PrintJob::Graph:
            chart_->Refresh();
            return charts::PrintChartPage(*chart_->chart(), device);
        case charts::PrintJob::Data:
            // A negative result from PrintSpread means failure; zero counts as success.
            return platform::qt::PrintSpread(form_.vaspreadDD, device) >= 0;
        case charts::PrintJob::ThresholdResults:
            return platform::qt::PrintSpread(form_.vaspreadTCC, device) >= 0;
        case charts::PrintJob::Form:
            return charts::PrintWidgetPage(*this, device);
    }
    return false;
}

// Sees the events of the chart, the trace list and the mode list before those widgets do, and
// turns them into the form's terms: twips, button codes and shift bits. The widget then handles
// the event as usual, except for the press that cancels a zoom drag, which is swallowed.
bool frmDDPCRAmpCycleView::eventFilter(QObject* watched, QEvent* event) {
    std::int16_t shift = 0;
    if (watched == chart_->viewport()) {
        auto twips = [](const QPointF& p, float& x, float& y) {
            // The form's mouse handlers expect twips, while Qt reports pixels.
            x = static_cast<float>(p.x() * kTwipsPerPixel);
            y = static_cast<float>(p.y() * kTwipsPerPixel);
        };
        float x = 0.0f;
        float y = 0.0f;
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                // The left button is still down at this point, so its release comes later and is
                // picked out by TakeCancelledRelease() below.
                if (zoom_->Dragging() && mouse->button() != Qt::LeftButton) {
                    // Another button during a zoom drag cancels the drag and does nothing else.
                    zoom_->Cancel();
                    return true;
                }
                // If the release after a cancelled zoom never arrived, its mark would still be set
                // and would swallow the release of this press.
                if (mouse->button() == Qt::LeftButton) zoom_->TakeCancelledRelease();  // a new press
                ShiftState(shift, mouse->modifiers());
                twips(mouse->position(), x, y);
                // The form goes first, because it decides whether the press takes hold of the
                // threshold line; the zoom condition below reads m_bDraggingThreshold as this call
                // leaves it.
                form_.oc2dPCRAmpCycle_MouseDown(ButtonOf(mouse->button()), shift, x, y);
                chart_->setFocus();
                // A press that took no threshold line zooms when dragged; Ctrl never zooms.
                if (mouse->button() == Qt::LeftButton && (shift & 2) == 0 && !form_.m_bDraggingThreshold &&
                    !form_.g_bFreezeAmpCycleChart)
                    zoom_->Begin(mouse->position().toPoint());
                break;
            }
            case QEvent::MouseMove: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                // During a zoom drag the form hears of no moves, so neither the threshold line nor
                // the pointer reacts to them.
                if (zoom_->Dragging()) {
                    zoom_->Move(mouse->position().toPoint());
                    break;
                }
                ShiftState(shift, mouse->modifiers());
                twips(mouse->position(), x, y);
                // The button is given as 0 even while the threshold line is dragged; the form
                // knows of that drag from the press.
                form_.oc2dPCRAmpCycle_MouseMove(0, shift, x, y);
                // Read after the call above, in which the form sets the pointer for the new
                // position.
                chart_->viewport()->setCursor(form_.MousePointer() == kPointerSizeNS ? Qt::SizeVerCursor
                                                                                     : Qt::ArrowCursor);
                break;
            }
            case QEvent::MouseButtonRelease: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                charts::ZoomRangeRec range;
                // The order matters: first the release left over from a cancelled zoom, then the
                // end of a real zoom, and only then an ordinary release. When End() returns false
                // the release goes on to the form, which needs it to finish a threshold drag.
                if (mouse->button() == Qt::LeftButton && zoom_->TakeCancelledRelease()) break;
                if (mouse->button() == Qt::LeftButton && zoom_->End(mouse->position().toPoint(), range)) {
                    form_.oc2dPCRAmpCycle_ZoomAxisModify(range.XMin, range.XMax, range.YMin, range.YMax);
                    break;
                }
                ShiftState(shift, mouse->modifiers());
                twips(mouse->position(), x, y);
                form_.oc2dPCRAmpCycle_MouseUp(ButtonOf(mouse->button()), shift, x, y);
                break;
            }
            case QEvent::MouseButtonDblClick:
                // Qt sends this event in place of the second press, so the form gets no MouseDown
                // for it, though the release still follows.
                form_.oc2dPCRAmpCycle_DblClick();
                break;
            default:
                break;
        }
    } else if (watched == chart_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        ShiftState(shift, key->modifiers());
        // Ctrl+Z counts only without Shift, since Ctrl and Shift together give 3. The form takes
        // the key as its code, 90 for Z.
        if (key->key() == Qt::Key_Z && shift == 2) form_.oc2dPCRAmpCycle_KeyDown(90, shift);
        // Keys such as the arrows carry no text and are not passed on as characters.
        if (key->text().size() == 1)
            form_.oc2dPCRAmpCycle_KeyPress(static_cast<std::int16_t>(key->text().at(0).unicode()));
    } else if (watched == chart_ && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        ShiftState(shift, key->modifiers());
        // Qt's codes for letters and digits are their ASCII codes, so the low byte keeps them
        // whole: Z stays 90. Special keys have codes above 0x01000000, too large for the 16-bit
        // parameter.
        form_.oc2dPCRAmpCycle_KeyUp(static_cast<std::int16_t>(key->key() & 0xFF), shift);
    }
    // A combo box has no signal for the opening of its list, so the Show event of the list's view
    // is used.
    if (watched == mode_->view() && event->type() == QEvent::Show) form_.cbNoiseReductionBaseLine_DropDown();
    if (watched == traces_->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        ShiftState(shift, mouse->modifiers());
        // The filter runs before the list handles the press, so the form hears of it while the
        // list's own selection is still the old one. Any button but the left counts as 2.
        form_.lstvwTraces_MouseDown(mouse->button() == Qt::LeftButton ? 1 : 2, shift);
    } else if (watched == traces_ && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        ShiftState(shift, key->modifiers());
        // 17 and 16 are the Windows virtual key codes of Ctrl and Shift. Other keys give 0, and
        // their release leaves the selection alone.
        const int code = key->key() == Qt::Key_Control ? 17 : key->key() == Qt::Key_Shift ? 16 : 0;
        if (code != 0) {
            // The list's own selection is the model's before the release applies it.
            for (int i = 0; i < form_.lstvwTraces.ListCount(); ++i) {
                form_.lstvwTraces.SetSelected(i, traces_->selectionModel()->isRowSelected(i));
            }
            form_.lstvwTraces_KeyUp(static_cast<std::int16_t>(code), shift);
        }
    } else if (watched == traces_ && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Only keys with exactly one character reach the form, such as the "s" that brings back
        // all traces.
        if (text.size() == 1) form_.lstvwTraces_KeyPress(static_cast<std::int16_t>(text.at(0).unicode()));
    }
    // Events that were only looked at go on to their widget, because the base class does not hold
    // them back.
    return QWidget::eventFilter(watched, event);
}

void frmDDPCRAmpCycleView::fitTraceList() {
    // The list keeps its right edge and widens over the chart's side until every well
    // name shows whole beside its scroll bar; it never narrows again, so the chart
    // keeps its size while traces are picked.
    const int designed = Twips(kTraceListWidth);
    // With 15 twips to the pixel the designed width is 57. Names that need 80 move the list's left
    // edge 23 pixels to the left and shrink the chart from 585 to 562. On the next call the
    // current width of 80 is the lower limit, which is why the list never narrows.
    const int width = std::max(traces_->width(), platform::qt::WholeItemsWidth(*traces_));
    // The common case once the names fit; without it the chart would be resized at every change of
    // the list.
    if (width == traces_->width()) return;
    const int right = Twips(kTraceListLeft) + designed;
    traces_->setGeometry(right - width, Twips(kChartTop), width, Twips(kChartHeight));
    chart_->resize(Twips(kChartWidth) - (width - designed), chart_->height());
}

// Copies the whole state from the form each time, whatever has changed, so the form needs only one
// Changed event. It runs at each of those and once from the constructor.
void frmDDPCRAmpCycleView::Refresh() {
    fileName_->setText(FromCp1252(form_.lblQuantOPDFileName));
    fluor_->setText(FromCp1252(form_.lblSelectedFluor));
    computedThreshold_->setText(FromCp1252(form_.lblTCCComputedThreshold.text));
    // A threshold of many digits widens the label about its centre so that it shows whole.
    const QRect designed(Twips(kThresholdLeft), Twips(kThresholdTop), Twips(kThresholdWidth),
                         Twips(kThresholdHeight));
    // The text's own width plus what the label's frame and margins take, found as the label's
    // width less that of its contents.
    const int needed = computedThreshold_->fontMetrics().horizontalAdvance(computedThreshold_->text()) +
                       computedThreshold_->width() - computedThreshold_->contentsRect().width();
    QRect shown = designed;
    // With a designed width of 58 and 71 needed, (71 - 58 + 1) / 2 = 7 pixels go on each side,
    // which gives 72. The added 1 rounds an odd difference up, so the text is not cut by a pixel.
    if (needed > designed.width())
        shown.adjust(-(needed - designed.width() + 1) / 2, 0, (needed - designed.width() + 1) / 2, 0);
    computedThreshold_->setGeometry(shown);
    computedThreshold_->setVisible(form_.lblTCCComputedThreshold.visible);
    dummy_->setVisible(form_.txtdummy.visible);
    // In an exclusive group Qt ignores the unchecking of the checked button, but checking the
    // other one clears it. Going through both therefore ends right as long as one of the pair is
    // true.
    for (int i = 0; i < 2; ++i) {
        baseline_[i]->setChecked(form_.optBaseline[static_cast<std::size_t>(i)]);
        threshold_[i]->setChecked(form_.optThreshold[static_cast<std::size_t>(i)]);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        baseline_[i]->setEnabled(form_.optBaselineState[i].enabled);
        threshold_[i]->setEnabled(form_.optThresholdState[i].enabled);
        threshold_[i]->setVisible(form_.optThresholdState[i].visible);
    }
    begin_->setVisible(form_.txtBeginState.visible);
    begin_->setEnabled(form_.txtBeginState.enabled);
    end_->setVisible(form_.txtEndState.visible);
    // The word stands between the two boxes and is shown only when both of them are.
    to_->setVisible(form_.txtBeginState.visible && form_.txtEndState.visible);
    end_->setEnabled(form_.txtEndState.enabled);
    override_->setVisible(form_.txtOverrideState.visible);
    override_->setEnabled(form_.txtOverrideState.enabled);
    recalc_->setVisible(form_.picTCCRecalculateState.visible);
    // Hiding this panel hides the controls inside it whatever their own flags say; those flags
    // count again once the panel is shown.
    dataAndTCC_->setVisible(form_.picDataAndTCC.visible);
    toggle_->setVisible(form_.picToggleChartViewState.visible);
    tcc_->setVisible(form_.fraTC.visible);
    mode_->setEnabled(form_.cbNoiseReductionBaseLineState.enabled);
    readingLabel_->setVisible(form_.lblDataSelectReading.visible);
    reading_->setVisible(form_.cbDataSelectReadingState.visible);
    reading_->setEnabled(form_.cbDataSelectReadingState.enabled);
    dataDisplay_->setVisible(form_.fraDataDisplay.visible);
    setDataWindow_->setVisible(form_.picSetDataWindow.visible);
    for (std::size_t i = 0; i < 4; ++i) {
        panels_[i]->setText(FromCp1252(form_.StatusBarDA[i]));
        panels_[i]->setEnabled(form_.StatusBarDAEnabled[i]);
    }
    // Comes last, when the texts and grid columns it measures are up to date.
    fitRightColumn();
}

void frmDDPCRAmpCycleView::fitRightColumn() {
    // The boxes and the threshold-cycle grid keep their left edges and grow to the
    // right, as far as the window reaches, until their texts and columns show whole.
    const int reach = std::max(0, width() - Twips(60));
    // The labels only ever grow, and unlike the boxes below they are not held back by the window's
    // edge.
    for (QLabel* label : {readingLabel_, modeLabel_})
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    for (QComboBox* box : {reading_, mode_}) {
        // In a window 921 pixels wide, at 15 twips to the pixel, the reach is 921 - 4 = 917 and
        // the box starts at 672, so it may take 245. A hint of 260 is cut to 245, and one of 200
        // gives the designed 231. In a narrower window the inner maximum keeps the 231 even past
        // the edge.
        const int wanted = std::max(Twips(3465), box->sizeHint().width());
        box->resize(std::min(wanted, std::max(Twips(3465), reach - box->x())), box->height());
    }
    auto* grid = static_cast<platform::qt::SpreadView*>(tcc_);
    // What the grid needs around its columns: the frame on both sides, the row header and the
    // scroll bar. The bar's hint is used, so its room is reserved even while it is hidden.
    int columns = 2 * grid->frameWidth() + grid->verticalHeader()->width() +
                  grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c)) columns += grid->columnWidth(c);
    // Starts from the designed width and not from the present one, so the grid becomes narrower
    // again when its columns or the window do.
    const int wanted = std::max(Twips(3525), columns);
    grid->resize(std::min(wanted, std::max(Twips(3525), reach - grid->x())), grid->height());
}

// The room on the right depends on the window's width, so the column is fitted again after each
// resize. Only children are resized there, never the view itself, so no further resize of the view
// follows.
void frmDDPCRAmpCycleView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitRightColumn();
}

}  // namespace amplification::ui
