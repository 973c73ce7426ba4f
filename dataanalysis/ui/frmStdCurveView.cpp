/*
 * Puts the standard-curve page on screen and turns Qt input into calls on its page model. Mouse
 * and key events on the chart go to the model's handlers, which get button, shift and key values
 * as 16-bit numbers; a long enough left drag becomes axis limits. In the other direction, the
 * change events of the model and of the data form refresh the footer and header labels. The frame
 * also serves as the model's output for copying and printing, so both models must outlive it.
 */
#include "frmStdCurveView.h"

#include "chart_output.h"
#include "frmDataView.h"
#include "mouse_button.h"
#include "picture_button_view.h"
#include "picture_images.h"
#include "qt_text.h"
#include "spread_print.h"
#include "spread_view.h"

#include <QChart>
#include <QFont>
#include <QFrame>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRubberBand>
#include <QVBoxLayout>

#include <algorithm>

namespace dataanalysis::ui {

namespace {

using platform::qt::FromCp1252;

// Shift 1, Ctrl 2, Alt 4.
std::int16_t ShiftBits(Qt::KeyboardModifiers mods) {
    // The bits add up, so Shift with Ctrl gives 1 | 2 = 3; other modifiers, such as the keypad
    // flag, are dropped.
    return static_cast<std::int16_t>(((mods & Qt::ShiftModifier) ? 1 : 0) |
                                     ((mods & Qt::ControlModifier) ? 2 : 0) |
                                     ((mods & Qt::AltModifier) ? 4 : 0));
}

// A drag shorter than this is a click.
constexpr int kDragPixels = 4;

}  // namespace

StdCurveChartView::StdCurveChartView(modDDPCRStdCurveFrm& page, QWidget* parent)
    : charts::ChartGroupView(page.oc2dPCRStdCurve, parent), page_(page) {
    setObjectName("oc2dPCRStdCurve");
    // The chart must be able to take the focus by click or Tab, or the key handlers below would
    // get no events.
    setFocusPolicy(Qt::StrongFocus);
    band_ = new QRubberBand(QRubberBand::Rectangle, this);
    // As a child of the chart, the footer is placed in the chart's coordinates and drawn together
    // with it.
    footer_ = new QGraphicsSimpleTextItem(chart());
    connection_ = page_.Changed.Connect([this] { showFooter(); });
    showFooter();
}

StdCurveChartView::~StdCurveChartView() {
    // The handler holds this view's pointer, so a later change of the page would call into a
    // destroyed object.
    page_.Changed.Disconnect(connection_);
}

void StdCurveChartView::showFooter() {
    QFont font = footer_->font();
    // Qt accepts only point sizes above 0, so a size of 0 is raised to 1.
    font.setPointSize(std::max(page_.footer.FontSize, 1));
    footer_->setFont(font);
    footer_->setText(FromCp1252(page_.footer.Text));
    footer_->setVisible(page_.footer.Shown);
    const QRectF area = chart()->rect();
    // Comes after font and text are set because it uses their height: with a chart bottom at 400
    // and a text 16 high, the top lies at 382.
    footer_->setPos(area.left() + 8, area.bottom() - footer_->boundingRect().height() - 2);
}

void StdCurveChartView::FillPopupMenu(QMenu& menu) {
    // Runs before the entries are added, so they are built from the menu state it leaves.
    page_.mnuDataQ_Click();
    charts::AddMenuItem(menu, "Copy Graph", page_.mnuDataQCopyGraph, [this] { page_.CopyStdCurveGraph(); });
    charts::AddMenuItem(menu, "Print Data", page_.mnuDataQPrintData, [this] { page_.PrintStdCurveData(); });
    charts::AddMenuItem(menu, "Print Graph", page_.mnuDataQPrintGraph,
                        [this] { page_.PrintStdCurveGraph(); });
    charts::AddMenuItem(menu, "Restore Graph", page_.mnuDataQRestoreGraph,
                        [this] { page_.RestoreStdCurveGraph(); });
}

void StdCurveChartView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const std::int16_t shift = ShiftBits(event->modifiers());
    page_.oc2dPCRStdCurve_MouseDown(
        static_cast<std::int16_t>(common::ui::ClassicMouseButton(event->button())), shift, at.x(), at.y());
    if (event->button() == Qt::RightButton) {
        QMenu menu(this);
        menu.setTitle("Data: Standard Curve");
        FillPopupMenu(menu);
        menu.exec(event->globalPosition().toPoint());
        return;
    }
    // Tested after the page has handled the press. With Ctrl held (bit 2) no band starts unless
    // ctrlLeftZooms is set, and the release then counts as a click.
    if (event->button() == Qt::LeftButton && ((shift & 2) == 0 || page_.ctrlLeftZooms)) {
        dragging_ = true;
        bandStart_ = at;
        band_->setGeometry(QRect(at, QSize()));
        band_->show();
    }
}

void StdCurveChartView::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) band_->setGeometry(QRect(bandStart_, event->position().toPoint()).normalized());
}

void StdCurveChartView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QRect dragged = QRect(bandStart_, event->position().toPoint()).normalized();
    // Both sides must reach the limit, so a band of 200 by 2 pixels is still a click. QRect counts
    // both end pixels: from x = 100 to 103 is 4 wide.
    const bool zoom = dragging_ && dragged.width() >= kDragPixels && dragged.height() >= kDragPixels;
    dragging_ = false;
    band_->hide();
    if (!zoom) {
        page_.oc2dPCRStdCurve_Click();
        return;
    }
    // Pixel y grows downwards, so the bottom left corner normally gives the lower values; the min
    // and max below keep the limits ordered whichever way an axis runs.
    const charts::ChartPoint a = DataFromPixel({double(dragged.left()), double(dragged.bottom())});
    const charts::ChartPoint b = DataFromPixel({double(dragged.right()), double(dragged.top())});
    page_.oc2dPCRStdCurve_PlotAreaModify(false);
    page_.oc2dPCRStdCurve_ZoomAxisModify(std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y),
                                         std::max(a.y, b.y));
}

void StdCurveChartView::keyPressEvent(QKeyEvent* event) {
    const std::int16_t shift = ShiftBits(event->modifiers());
    page_.oc2dPCRStdCurve_KeyDown(static_cast<std::int16_t>(event->key() & 0xFFFF), shift);
    const QString text = event->text();
    // Keys without a single ASCII character, such as the arrows, give a KeyDown but no KeyPress.
    if (text.size() == 1 && text[0].unicode() < 128) {
        page_.oc2dPCRStdCurve_KeyPress(static_cast<std::int16_t>(text[0].unicode()));
    }
}

void StdCurveChartView::keyReleaseEvent(QKeyEvent* event) {
    // Qt also sends releases while a key repeats; skipping them leaves one KeyUp, when the key is
    // really let go.
    if (event->isAutoRepeat()) return;
    page_.oc2dPCRStdCurve_KeyUp(static_cast<std::int16_t>(event->key() & 0xFFFF),
                                ShiftBits(event->modifiers()));
}

frmStdCurveView::frmStdCurveView(modDDPCRStdCurveFrm& page, frmData& data,
                                 const common::ui::PictureImages& images, QWidget* parent)
    : QWidget(parent), page_(page), data_(data) {
    setObjectName("fraPCRStdCurve");
    setAutoFillBackground(true);
    // The name selector keeps the grey on this frame, so the child widgets do not inherit it.
    setStyleSheet("QWidget#fraPCRStdCurve { background-color: #C0C0C0; }");
    auto* column = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* header = new QFrame(this);
    header->setObjectName("picStdCurveDataFiles");
    header->setStyleSheet("background-color: #003366;");
    auto* texts = new QVBoxLayout(header);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(WhiteLabel("Data File:", header));
    fileName_ = WhiteLabel({}, header);
    fileName_->setObjectName("lblPCRStdCurveDataFile");
    fileRow->addWidget(fileName_, 1);
    texts->addLayout(fileRow);
    auto* fluorRow = new QHBoxLayout;
    fluorRow->addWidget(WhiteLabel("Fluorophore:", header));
    fluor_ = WhiteLabel({}, header);
    fluor_->setObjectName("lblStdCurvSelFluor");
    fluorRow->addWidget(fluor_, 1);
    texts->addLayout(fluorRow);
    top->addWidget(header, 1);
    top->addStretch(1);
    auto* report = new common::ui::PictureButtonView(
        data_.m_picStandardCurveReports, data_.picReportViewerStdCurve, images, "reports_normal", this);
    report->setObjectName("picReportViewerStdCurve");
    top->addWidget(report);
    column->addLayout(top);

    chart_ = new StdCurveChartView(page_, this);
    column->addWidget(chart_, 3);

    grid_ = new platform::qt::SpreadView(page_.vaspreadPCRStdCurve, this);
    grid_->setObjectName("vaspreadPCRStdCurve");
    grid_->setToolTip("Displays data points plotted in graph.");
    // Chart and grid share the height 3 to 2: of 500 spare pixels, about 300 go to the chart and
    // 200 to the grid, size limits aside.
    column->addWidget(grid_, 2);

    // Registered only once chart and grid exist, since copying and printing use the chart through
    // this object.
    page_.SetOutput(*this);
    page_.SetChartCoordinates(*chart_);
    changedConnection_ = data_.Changed.Connect([this] { showTexts(); });
    // The connection reports later changes only, so the current texts are filled in here.
    showTexts();
}

frmStdCurveView::~frmStdCurveView() {
    data_.Changed.Disconnect(changedConnection_);
    // The child widgets are deleted after this body, so the chart still exists while the page lets
    // go of the view.
    page_.DetachView();
}

void frmStdCurveView::showTexts() {
    fileName_->setText(FromCp1252(data_.txtPCRStdCurveDataFile));
    fluor_->setText(FromCp1252(data_.txtStdCurvSelFluor));
}

void frmStdCurveView::CopyGraph() {
    charts::CopyChartToClipboard(*chart_);
}

platform::PrintOutcome frmStdCurveView::Print(charts::PrintJob job) {
    const bool data = job == charts::PrintJob::Data;
    return charts::PrintChartJob(job, page_.PrintoutName(job), data ? &page_.vaspreadPCRStdCurve : nullptr,
                                 this, [&](QPagedPaintDevice& device) { return PrintTo(job, device); });
}

bool frmStdCurveView::PrintTo(charts::PrintJob job, QPagedPaintDevice& device) {
    // A negative result means failure; 0 still counts as success.
    if (job == charts::PrintJob::Data)
        return platform::qt::PrintSpread(page_.vaspreadPCRStdCurve, device) >= 0;
    chart_->Refresh();
    return charts::PrintChartPage(*chart_->chart(), device);
}

}  // namespace dataanalysis::ui
