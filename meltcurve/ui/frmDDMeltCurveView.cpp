/*
 * Draws the melt curve window and passes user input to the form object that holds its state. When
 * the form signals Changed, Refresh copies the form's fields back into the widgets. Mouse and key
 * events on the chart and the trace list come in through one event filter, which lets a running
 * zoom drag take moves and the left release before the form sees them. The form also calls back
 * into the view to convert between pixels and data values, to open dialogs, and to print or copy.
 * The constructor registers these callbacks and the destructor replaces them, because the form is
 * held by reference and can outlive the view.
 */
#include "frmDDMeltCurveView.h"

#include "chart_group_view.h"
#include "chart_output.h"
#include "chart_zoom_band.h"
#include "frmAdjustChartView.h"
#include "frmAxesRangeDefinitionView.h"
#include "frmColorDefinitonView.h"
#include "frmSetDigitalFiltersView.h"
#include "list_binding.h"
#include "picture_button_view.h"
#include "picture_images.h"
#include "qt_text.h"
#include "spread_print.h"
#include "spread_view.h"
#include "tabstrip_binding.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <functional>

namespace meltcurve::ui {

using platform::qt::FromCp1252;

namespace {

const QColor kBack(192, 192, 192);

// The trace list's swatches, one per default trace colour.
QIcon TraceSwatch(int image) {
    QPixmap swatch(12, 12);
    // `image` counts from 1, matching the loop in showTraceList that picks the swatch.
    swatch.fill(platform::qt::ToQColor(charts::TraceColor(image)));
    return QIcon(swatch);
}

// Translates Qt's modifier flags into the bit mask the form's handlers take. Ctrl and Shift held
// together give both bits, Alt is dropped, and no modifier gives 0.
std::int16_t ShiftBits(Qt::KeyboardModifiers modifiers) {
    std::int16_t bits = 0;
    if (modifiers & Qt::ShiftModifier) bits |= kShiftMask;
    if (modifiers & Qt::ControlModifier) bits |= kCtrlMask;
    return bits;
}

// Wraps a layout in a widget of its own, so that one showControl call can hide or disable the
// whole group. Setting the layout also moves the widgets already in it under the new panel,
// although they were created as children of the window.
QWidget* Panel(QWidget* parent, QLayout* layout) {
    auto* w = new QWidget(parent);
    w->setLayout(layout);
    return w;
}

}  // namespace

// Builds the widgets first, then connects the form's signals, and ends with a Refresh, which needs
// the widget pointers set. The form must outlive the view, because the destructor still calls it.
frmDDMeltCurveView::frmDDMeltCurveView(frmDDMeltCurve& form, QWidget* parent) : QWidget(parent), form_(form) {
    setWindowTitle(frmDDMeltCurve::kCaption);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBack);
    setPalette(pal);

    auto* root = new QVBoxLayout(this);
    tabs_ = new QTabBar(this);
    platform::qt::BindTabBar(tabs_, form_.tabstripDDMCGraphs);
    root->addWidget(tabs_);

    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    // The chart frame: the axes follow the plot scale of the chart shown.
    chartFrame_ = new QWidget(this);
    auto* chartLayout = new QVBoxLayout(chartFrame_);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chart_ = new QChart;
    chart_->legend()->hide();
    form_.oc2dMeltCurve.SetAxisTitle(charts::ChartAxis::X, "Temperature, Celsius");
    // The painter holds on to the chart model and the QChart, so both must exist first. On
    // destruction the smart pointers go before QWidget deletes its children, so the painter and
    // the zoom band are gone before the chart view.
    painter_ = std::make_unique<charts::ChartGroupPainter>(form_.oc2dMeltCurve, *chart_);
    // The chart view takes ownership of chart_, which is why the destructor does not delete it.
    chartView_ = new QChartView(chart_, chartFrame_);
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setToolTip("Right mouse click for context menu.");
    chartView_->setMinimumSize(480, 320);
    chartLayout->addWidget(chartView_);
    body->addWidget(chartFrame_, 3);
    // Without tracking, Qt reports moves only while a button is held; the form also wants plain
    // hovering, which chartEvent passes on with button 0.
    chartView_->setMouseTracking(true);
    chartView_->viewport()->setMouseTracking(true);
    // Mouse events arrive at the viewport and key events at the view itself, so the filter is
    // installed on both.
    chartView_->viewport()->installEventFilter(this);
    chartView_->installEventFilter(this);
    chartView_->setFocusPolicy(Qt::StrongFocus);
    form_.SetChartCoordinates(*this);
    // The zoom band works in viewport pixels and gets its data values through PixelToData. The
    // region is dropped, so a corner dragged outside the plot area still yields a point.
    zoom_ = std::make_unique<charts::ChartZoomBand>(*chartView_->viewport(), form_.oc2dMeltCurve,
                                                    [this](const QPoint& pixel) -> charts::ChartPoint {
                                                        double x = 0.0, y = 0.0;
                                                        std::int32_t region = 0;
                                                        PixelToData(pixel.x(), pixel.y(), x, y, region);
                                                        return {x, y};
                                                    });

    // The trace list: a plain click isolates a trace; a selection made with Ctrl
    // or Shift held takes effect when the key is let go; "s" shows all traces.
    traces_ = new QListWidget(this);
    traces_->setObjectName("lstvwTraces");
    traces_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    traces_->setFixedWidth(platform::qt::WholeItemsWidth(*traces_));
    traces_->viewport()->installEventFilter(this);
    traces_->installEventFilter(this);
    connect(traces_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        takeTraceSelection();
        // Qt counts rows from 0 and the handler from 1, so a click on the third row, row 2, is
        // passed as 3.
        form_.lstvwTraces_ItemClick(traces_->row(item) + 1);
    });
    body->addWidget(traces_);

    // Side panels.
    auto* side = new QVBoxLayout;
    body->addLayout(side, 1);
    const auto& images = common::ui::PictureImages::Standard();
    auto* buttons = new QHBoxLayout;
    apply_ = new common::ui::PictureButtonView(*form_.m_picApplyMeltPeakChanges, form_.picMCRecalculateImage,
                                               images, "applympchanges_normal", this);
    apply_->setToolTip("Recalculate Peak values/Save peak names.");
    undo_ = new common::ui::PictureButtonView(*form_.m_picUndoMeltPeakChanges, form_.picMPUndoOverridesImage,
                                              images, "undompchanges_normal", this);
    undo_->setToolTip("Undo all Peak Edits and Deletes/Delete peak names.");
    auto* report = new common::ui::PictureButtonView(
        *form_.m_picMeltCurveReports, form_.picReportViewerMCImage, images, "meltcurvereport_normal", this);
    auto* select = new common::ui::PictureButtonView(*form_.m_picMCSelectWell, form_.picSelectWellsImage,
                                                     images, "selectwell_normal", this);
    // The element type is spelled out because the list mixes QWidget and PictureButtonView
    // pointers, from which no common type could be deduced.
    for (QWidget* b : std::initializer_list<QWidget*>{apply_, undo_, report, select}) buttons->addWidget(b);
    side->addLayout(buttons);

    auto* fileLayout = new QVBoxLayout;
    fileName_ = new QLabel(this);
    fluor_ = new QLabel(this);
    fileLayout->addWidget(fileName_);
    fileLayout->addWidget(fluor_);
    side->addWidget(Panel(this, fileLayout));

    // Each value beside the caption that says what it is.
    auto* wellLayout = new QGridLayout;
    wellId_ = new QLabel(this);
    wellId_->setToolTip("Row and column of well for the last data point you clicked.");
    ordinate_ = new QLabel(this);
    ordinate_->setToolTip("Chart ordinate for selected point");
    // Left empty here because Refresh chooses between the RFU and -dF/dT captions.
    ordinateCaption_ = new QLabel(this);
    barTemperature_ = new QLabel(this);
    barTemperature_->setToolTip("Temperature of selected point");
    wellLayout->addWidget(new QLabel("Selected well:", this), 0, 0);
    wellLayout->addWidget(wellId_, 0, 1);
    wellLayout->addWidget(ordinateCaption_, 1, 0);
    wellLayout->addWidget(ordinate_, 1, 1);
    wellLayout->addWidget(new QLabel("Temperature bar:", this), 2, 0);
    wellLayout->addWidget(barTemperature_, 2, 1);
    wellLayout->setColumnStretch(1, 1);
    side->addWidget(Panel(this, wellLayout));

    auto* thresholdLayout = new QHBoxLayout;
    threshold_ = new QLabel(this);
    thresholdLayout->addWidget(new QLabel("Peak threshold:", this));
    thresholdLayout->addWidget(threshold_, 1);
    thresholdPanel_ = Panel(this, thresholdLayout);
    side->addWidget(thresholdPanel_);

    auto* editLayout = new QVBoxLayout;
    editPeak_ = new QCheckBox(this);
    editPeak_->setToolTip("Click to start Edit mode.");
    deletePeak_ = new QCheckBox(this);
    deletePeak_->setToolTip("Click to start delete peaks mode.  Then click peak row to delete.");
    editLayout->addWidget(editPeak_);
    editLayout->addWidget(deletePeak_);
    editDelete_ = Panel(this, editLayout);
    side->addWidget(editDelete_);
    instructions_ = new QLabel(this);
    instructions_->setWordWrap(true);
    side->addWidget(instructions_);
    side->addStretch(1);

    // The peak grid and the data sheet both sit below the body. Whether they show is decided
    // separately in Refresh, from fraPeakID and fraDataDisplay.
    peakFrame_ = new QWidget(this);
    auto* peakLayout = new QVBoxLayout(peakFrame_);
    peakLayout->setContentsMargins(0, 0, 0, 0);
    peakGrid_ = new platform::qt::SpreadView(form_.vaSpreadDDMCPeakID, peakFrame_);
    peakLayout->addWidget(peakGrid_);
    root->addWidget(peakFrame_);
    dataFrame_ = new platform::qt::SpreadView(form_.vaspreadDD, this);
    dataFrame_->setToolTip("Displays data points plotted in graph.");
    root->addWidget(dataFrame_);

    statusBar_ = new QStatusBar(this);
    // The loop variable is a reference to the pointer, so the new labels land in panels_ itself,
    // where Refresh looks them up by index.
    for (QLabel*& p : panels_) {
        p = new QLabel(statusBar_);
        statusBar_->addWidget(p, 1);
    }
    root->addWidget(statusBar_);

    // The status bar's reset timer runs on Qt's clock.
    statusTimer_ = new QTimer(this);
    connect(statusTimer_, &QTimer::timeout, this, [this] { form_.tmrMeltCurveStatusBar.Tick(); });
    form_.tmrMeltCurveStatusBar.StateChanged.Connect([this] {
        statusTimer_->setInterval(form_.tmrMeltCurveStatusBar.Interval());
        if (form_.tmrMeltCurveStatusBar.Enabled()) {
            statusTimer_->start();
        } else {
            statusTimer_->stop();
        }
    });

    // The model's flag is set before the click handler runs, so the handler sees the new state.
    // ManageDisplayMCMPControls then runs on the outcome, and Refresh shows it. The signal also
    // fires for changes made by code, which is why Refresh blocks it.
    connect(editPeak_, &QCheckBox::toggled, this, [this](bool on) {
        form_.chkbxEditPeak.checked = on;
        form_.chkbxEditPeak_Click();
        form_.ManageDisplayMCMPControls();
        Refresh();
    });
    connect(deletePeak_, &QCheckBox::toggled, this, [this](bool on) {
        form_.chkbxDeletePeak.checked = on;
        form_.chkbxDeletePeak_Click();
        form_.ManageDisplayMCMPControls();
        Refresh();
    });
    // The connection ids are kept so that the destructor can disconnect these handlers, which
    // capture `this`.
    changedId_ = form_.Changed.Connect([this] { Refresh(); });
    // A change of the chart model alone repaints the chart and leaves the lists and labels
    // untouched.
    chartChangedId_ = form_.oc2dMeltCurve.Changed.Connect([this] { painter_->Paint(); });
    // The menu opens at the form's request and not on Qt's context menu event, so the form decides
    // whether a right click leads to a menu.
    popupId_ = form_.PopupMenuRequested.Connect([this] { showPopupMenu(); });
    form_.SetChartWindowOutput(*this);
    painter_->Paint();
    Refresh();
}

frmDDMeltCurveView::~frmDDMeltCurveView() {
    form_.Changed.Disconnect(changedId_);
    form_.oc2dMeltCurve.Changed.Disconnect(chartChangedId_);
    form_.PopupMenuRequested.Disconnect(popupId_);
    // The form needs some object to call once this view is gone. The two substitutes are static so
    // that a reference kept by the form stays valid after the destructor returns.
    static NoChartCoordinates none;
    form_.SetChartCoordinates(none);
    static charts::NoChartWindowOutput noOutput;
    form_.SetChartWindowOutput(noOutput);
}

// Maps a viewport pixel to scene, then chart, then axis coordinates. x and y are set even for a
// pixel outside the plot area; callers that care must test region, which is then 0.
void frmDDMeltCurveView::PixelToData(std::int32_t px, std::int32_t py, double& x, double& y,
                                     std::int32_t& region) {
    const QPointF scene = chartView_->mapToScene(QPoint(px, py));
    const QPointF inChart = chart_->mapFromScene(scene);
    const QPointF value = chart_->mapToValue(inChart);
    x = value.x();
    y = value.y();
    region = chart_->plotArea().contains(inChart) ? kRegionPlotArea : 0;
}

// Runs the steps of PixelToData backwards. The result is rounded to whole pixels, so converting
// there and back can shift a value by a fraction of a pixel.
void frmDDMeltCurveView::DataToPixel(double x, double y, std::int32_t& px, std::int32_t& py) {
    const QPointF inChart = chart_->mapToPosition(QPointF(x, y));
    const QPoint view = chartView_->mapFromScene(chart_->mapToScene(inChart));
    px = view.x();
    py = view.y();
}

// Handles the chart's mouse and key events, called from eventFilter. True consumes the event, so
// the chart view's own handling does not run; other event types answer false and go on to Qt.
bool frmDDMeltCurveView::chartEvent(QEvent* event) {
    // Buttons other than left and right, such as the middle one, are reported as 4.
    const auto button = [](Qt::MouseButton b) -> std::int16_t {
        return b == Qt::LeftButton ? kLeftButton : b == Qt::RightButton ? kRightButton : 4;
    };
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* m = static_cast<QMouseEvent*>(event);
            if (zoom_->Dragging() && m->button() != Qt::LeftButton) {
                // Another button during a zoom drag cancels the drag and does nothing else.
                zoom_->Cancel();
                return true;
            }
            // Drops a cancelled release that is still pending, since it would otherwise swallow
            // the release belonging to this press.
            if (m->button() == Qt::LeftButton) zoom_->TakeCancelledRelease();  // a new press
            // The Z key and the other chart keys reach the filter only while the chart view has
            // the focus.
            chartView_->setFocus();
            // The form must see the press first, because MarkerDragStarted below is asked about
            // the outcome of this very call.
            form_.oc2dMeltCurve_MouseDown(button(m->button()), ShiftBits(m->modifiers()), m->pos().x(),
                                          m->pos().y());
            // A press that took no marker zooms when dragged; Ctrl never zooms.
            if (m->button() == Qt::LeftButton && !(m->modifiers() & Qt::ControlModifier) &&
                !form_.MarkerDragStarted())
                zoom_->Begin(m->pos());
            return true;
        }
        case QEvent::MouseMove: {
            const auto* m = static_cast<QMouseEvent*>(event);
            // While the band is being dragged the form gets no moves, so it cannot track the
            // pointer at the same time.
            if (zoom_->Dragging()) {
                zoom_->Move(m->pos());
                return true;
            }
            // buttons() is the set of buttons held down; button() would be empty for a move event.
            form_.oc2dMeltCurve_MouseMove(m->buttons() & Qt::LeftButton ? kLeftButton : 0,
                                          ShiftBits(m->modifiers()), m->pos().x(), m->pos().y());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const auto* m = static_cast<QMouseEvent*>(event);
            charts::ZoomRangeRec range;
            // The left button is still down after another button cancelled a zoom, and its release
            // must not count as a click. This test therefore comes before the zoom and click
            // handling.
            if (m->button() == Qt::LeftButton && zoom_->TakeCancelledRelease()) return true;
            // End fills the range and answers true for a completed zoom, which uses up the
            // release. Otherwise it is passed on as MouseUp, followed by Click for the left
            // button.
            if (m->button() == Qt::LeftButton && zoom_->End(m->pos(), range)) {
                form_.oc2dMeltCurve_ZoomAxisModify(range.XMin, range.XMax, range.YMin, range.YMax);
                return true;
            }
            form_.oc2dMeltCurve_MouseUp(button(m->button()), ShiftBits(m->modifiers()), m->pos().x(),
                                        m->pos().y());
            if (m->button() == Qt::LeftButton) form_.oc2dMeltCurve_Click();
            return true;
        }
        // Qt sends this in place of the second press, so no zoom begins from it, but the release
        // that follows still goes through the release case.
        case QEvent::MouseButtonDblClick:
            form_.oc2dMeltCurve_DblClick();
            return true;
        case QEvent::KeyPress: {
            const auto* k = static_cast<QKeyEvent*>(event);
            // Z is the one key passed by code; other keys arrive as 0, with their modifiers still
            // set.
            form_.oc2dMeltCurve_KeyDown(static_cast<std::int16_t>(k->key() == Qt::Key_Z ? 'Z' : 0),
                                        ShiftBits(k->modifiers()));
            // Keys without text, such as the arrows, are skipped. A character outside Latin-1 is
            // passed as 0.
            if (k->text().size() == 1) form_.oc2dMeltCurve_KeyPress(k->text().at(0).toLatin1());
            return true;
        }
        case QEvent::KeyRelease: {
            const auto* k = static_cast<QKeyEvent*>(event);
            form_.oc2dMeltCurve_KeyUp(0, ShiftBits(k->modifiers()));
            return true;
        }
        default:
            return false;
    }
}

// Builds the menu afresh at each request, pairing each entry with its item in the form, so the
// entries are made from the form's present state.
void frmDDMeltCurveView::showPopupMenu() {
    QMenu menu(this);
    menu.setTitle("DataHandling");
    frmDDMeltCurve& f = form_;
    charts::AddMenuItem(menu, "Di&gital Filter...", f.mnuDataHDigitalFilter,
                        [&f] { f.mnuDataHDigitalFilter_Click(); });
    menu.addSeparator();
    charts::AddMenuItem(menu, "&Adjust Graph...", f.mnuDataHAdjustGraph,
                        [&f] { f.mnuDataHAdjustGraph_Click(); });
    // Differs from the entry above by its missing dots, and runs mnuDataHScaleChart instead of
    // mnuDataHAdjustGraph.
    charts::AddMenuItem(menu, "&Adjust Graph", f.mnuDataHScaleChart, [&f] { f.mnuDataHScaleChart_Click(); });
    charts::AddMenuItem(menu, "&Define Trace Style", f.mnuAdjustColor, [&f] { f.mnuAdjustColor_Click(); });
    charts::AddMenuItem(menu, "&Display Data", f.mnuDataHDisplay, [&f] { f.mnuDataHDisplay_Click(); });
    charts::AddMenuItem(menu, "&Restore Graph", f.mnuDataHRestoreGraph,
                        [&f] { f.mnuDataHRestoreGraph_Click(); });
    charts::AddMenuItem(menu, "&Show All Traces", f.mnuDataHShowAllTraces,
                        [&f] { f.mnuDataHShowAllTraces_Click(); });
    menu.addSeparator();
    charts::AddMenuItem(menu, "&Copy Graph", f.mnuDataHCopyGraph, [&f] { f.mnuDataHCopyGraph_Click(); });
    charts::AddMenuItem(menu, "&Print Data", f.mnuDataHPrintData, [&f] { f.mnuDataHPrintData_Click(); });
    charts::AddMenuItem(menu, "Print &Form", f.mnuDataHPrintForm, [&f] { f.mnuDataHPrintForm_Click(); });
    charts::AddMenuItem(menu, "Pri&nt Graph", f.mnuDataHPrintGraph, [&f] { f.mnuDataHPrintGraph_Click(); });
    // exec returns once the menu has closed, so the menu can live on the stack.
    menu.exec(QCursor::pos());
}

std::string frmDDMeltCurveView::PrintChart(QPagedPaintDevice& device) {
    form_.UpdateChartPrinterTitle(true);
    // Copied before the second title call, so the answer is the title used for printing even if
    // that call changes HeaderTitle.
    const std::string title = form_.oc2dMeltCurve.HeaderTitle;
    PrintTo(charts::PrintJob::Graph, device);
    form_.UpdateChartPrinterTitle(false);
    return title;
}

bool frmDDMeltCurveView::PrintTo(charts::PrintJob job, QPagedPaintDevice& device) {
    switch (job) {
        case charts::PrintJob::Graph: {
            const QString oldTitle = chart_->title();
            // The title is set on the screen chart just for the page and put back whether or not
            // painting succeeded.
            chart_->setTitle(FromCp1252(form_.oc2dMeltCurve.HeaderTitle));
            const bool painted = charts::PrintChartPage(*chart_, device);
            chart_->setTitle(oldTitle);
            return painted;
        }
        // Both jobs print the same sheet, vaspreadDD; a negative result from PrintSpread counts as
        // failure.
        case charts::PrintJob::Data:
        case charts::PrintJob::ThresholdResults:
            return platform::qt::PrintSpread(form_.vaspreadDD, device) >= 0;
        case charts::PrintJob::Form:
            return charts::PrintWidgetPage(*this, device);
    }
    return false;
}

// The view exists for the length of the call, while the dialog state belongs to the caller and
// remains afterwards. The other Show methods follow the same pattern.
void frmDDMeltCurveView::ShowAxesRange(charts::frmAxesRangeDefinition& dialog) {
    charts::frmAxesRangeDefinitionView view(dialog, this);
    view.ShowModal();
}

void frmDDMeltCurveView::ShowAdjustChart(charts::frmAdjustChart& dialog) {
    charts::frmAdjustChartView view(dialog, this);
    view.ShowModal();
}

void frmDDMeltCurveView::ShowDigitalFilters(charts::frmSetDigitalFilters& dialog) {
    charts::frmSetDigitalFiltersView view(dialog, this);
    view.exec();
}

void frmDDMeltCurveView::ShowTraceStyle(charts::frmColorDefiniton& dialog) {
    charts::frmColorDefinitonView view(dialog, this);
    view.exec();
}

// Borrows the chart title as the Graph case of PrintTo does, so the copied picture carries the
// header title while the window's own title comes back afterwards.
void frmDDMeltCurveView::CopyGraph() {
    const QString oldTitle = chart_->title();
    chart_->setTitle(FromCp1252(form_.oc2dMeltCurve.HeaderTitle));
    charts::CopyChartToClipboard(*chartView_);
    chart_->setTitle(oldTitle);
}

// The sheet is handed over for the Data job alone; other jobs pass null. The callback captures
// `job` by reference, so it must be run before this method returns.
platform::PrintOutcome frmDDMeltCurveView::Print(charts::PrintJob job) {
    const bool data = job == charts::PrintJob::Data;
    return charts::PrintChartJob(job, form_.PrintoutName(job), data ? &form_.vaspreadDD : nullptr, this,
                                 [&](QPagedPaintDevice& device) { return PrintTo(job, device); });
}

void frmDDMeltCurveView::takeTraceSelection() {
    // Stops at the shorter list, so entries without a counterpart keep their selection.
    for (int i = 0; i < form_.lstvwTraces.ListCount() && i < traces_->count(); ++i)
        form_.lstvwTraces.SetSelected(i, traces_->item(i)->isSelected());
}

// Chart events are offered to chartEvent first. Events of the trace list are reported to the form
// and then still passed on, so Qt's own selection handling goes ahead.
bool frmDDMeltCurveView::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == chartView_->viewport() || watched == chartView_) && chartEvent(event)) return true;
    if (watched == traces_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Any button but the left one is reported as 2.
        const std::int16_t button = mouse->button() == Qt::LeftButton ? kLeftButton : 2;
        form_.lstvwTraces_MouseDown(button, ShiftBits(mouse->modifiers()));
    } else if (watched == traces_ && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const std::int16_t code = key->key() == Qt::Key_Control ? kKeyControl
                                  : key->key() == Qt::Key_Shift ? kKeyShift
                                                                : static_cast<std::int16_t>(0);
        // Releasing a key other than Ctrl or Shift gives 0 and is ignored. For those two, the
        // selection is copied into the model first, because the handler works from the model.
        if (code != 0) {
            takeTraceSelection();
            form_.lstvwTraces_KeyUp(code, ShiftBits(key->modifiers()));
        }
    } else if (watched == traces_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The comparison is case sensitive, so Shift+S does nothing here.
        if (key->text() == "s") form_.lstvwTraces_KeyPress('s');
    }
    return QWidget::eventFilter(watched, event);
}

// Rebuilds the rows from the model, including their selection. Signals are blocked so that
// clearing and reselecting are not announced as changes to listeners of the list.
void frmDDMeltCurveView::showTraceList() {
    const QSignalBlocker block(traces_);
    traces_->clear();
    for (int i = 0; i < form_.lstvwTraces.ListCount(); ++i) {
        const platform::ListItem* item = form_.lstvwTraces.Item(i);
        auto* row = new QListWidgetItem(FromCp1252(item->text), traces_);
        // Images count from 1 and the keys from 0, so the key at index 2 gives swatch 3. An entry
        // whose key matches none stays without an icon.
        for (int image = 1; image <= static_cast<int>(std::size(kTraceImageKeys)); ++image) {
            if (item->icon == kTraceImageKeys[image - 1]) row->setIcon(TraceSwatch(image));
        }
        row->setSelected(item->selected);
    }
    // Every well name shows whole beside the scroll bar; the list never narrows again,
    // so the chart keeps its size while traces are picked.
    traces_->setFixedWidth(std::max(traces_->minimumWidth(), platform::qt::WholeItemsWidth(*traces_)));
}

void frmDDMeltCurveView::showControl(QWidget* widget, const ControlState& state) {
    widget->setVisible(state.visible);
    widget->setEnabled(state.enabled);
}

// Copies the form's state into the widgets, and runs on each Changed signal. It must not trigger
// user handlers on the way, or they would change the form again.
void frmDDMeltCurveView::Refresh() {
    painter_->Paint();
    showTraceList();
    showControl(chartFrame_, form_.fraRFUvsTempGraph);
    showControl(peakFrame_, form_.fraPeakID);
    showControl(dataFrame_, form_.fraDataDisplay);
    showControl(editDelete_, form_.picEditDelete);
    editPeak_->setText(FromCp1252(form_.chkbxEditPeak.text));
    deletePeak_->setText(FromCp1252(form_.chkbxDeletePeak.text));
    {
        // setChecked would emit toggled when the value differs, which would run the click handler
        // and call Refresh again from inside itself. The blockers end with this scope.
        const QSignalBlocker a(editPeak_), b(deletePeak_);
        editPeak_->setChecked(form_.chkbxEditPeak.checked);
        deletePeak_->setChecked(form_.chkbxDeletePeak.checked);
    }
    showControl(instructions_, form_.picEditDeleteInstructions);
    instructions_->setText(FromCp1252(form_.lblEditDeleteInstructions.text));
    showControl(thresholdPanel_, form_.picAutoPeakIDParams);
    // The caption follows the picture chosen by the form, since the same label shows either a peak
    // ordinate or a fluorescence reading.
    ordinateCaption_->setText(form_.picWellId.picture == "selectedwellpeak" ? "-dF/dT:" : "RFU:");
    threshold_->setText(FromCp1252(form_.lblPositiveThreshold.text));
    barTemperature_->setText(FromCp1252(form_.lblBarTemperature.text));
    wellId_->setText(FromCp1252(form_.lbltWellIdSelectedWell.text));
    ordinate_->setText(FromCp1252(form_.lbltWellIdOrdinate.text));
    fileName_->setText(FromCp1252(form_.lblMCOPDFileName.text));
    fluor_->setText(FromCp1252(form_.lblSelectedFluor.text));
    showControl(apply_, form_.picMCRecalculate);
    showControl(undo_, form_.picMPUndoOverrides);
    // panels_ has four labels, so StatusBarMC must not hold more than four entries, and
    // StatusBarMCEnabled needs one flag for each.
    for (std::size_t i = 0; i < form_.StatusBarMC.size(); ++i) {
        panels_[i]->setText(FromCp1252(form_.StatusBarMC[i]));
        panels_[i]->setEnabled(form_.StatusBarMCEnabled[i]);
    }
    const std::int32_t pointer = form_.MousePointer();
    setCursor(pointer == kPointerHourglass ? Qt::WaitCursor : Qt::ArrowCursor);
    // The viewport gets its own cursor, which overrides the window's. The two sizing shapes thus
    // appear over the chart alone, while the hourglass is set in both places.
    chartView_->viewport()->setCursor(pointer == kPointerWestEast     ? Qt::SizeHorCursor
                                      : pointer == kPointerNorthSouth ? Qt::SizeVerCursor
                                      : pointer == kPointerHourglass  ? Qt::WaitCursor
                                                                      : Qt::ArrowCursor);
}

}  // namespace meltcurve::ui
