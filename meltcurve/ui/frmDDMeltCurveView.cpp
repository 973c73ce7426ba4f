#include "frmDDMeltCurveView.h"

#include "picture_button_view.h"
#include "picture_images.h"
#include "qt_text.h"
#include "spread_view.h"
#include "tabstrip_binding.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

namespace meltcurve::ui {

using platform::qt::FromCp1252;

namespace {

const QColor kBack(192, 192, 192);

QWidget* Panel(QWidget* parent, QLayout* layout) {
    auto* w = new QWidget(parent);
    w->setLayout(layout);
    return w;
}

}  // namespace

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
    xAxis_ = new QValueAxis(chart_);
    yAxis_ = new QValueAxis(chart_);
    xAxis_->setTitleText("Temperature, Celsius");
    chart_->addAxis(xAxis_, Qt::AlignBottom);
    chart_->addAxis(yAxis_, Qt::AlignLeft);
    chartView_ = new QChartView(chart_, chartFrame_);
    chartView_->setToolTip("Right mouse click for context menu.");
    chartView_->setMinimumSize(480, 320);
    chartLayout->addWidget(chartView_);
    body->addWidget(chartFrame_, 3);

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
    for (QWidget* b : std::initializer_list<QWidget*>{apply_, undo_, report, select}) buttons->addWidget(b);
    side->addLayout(buttons);

    auto* fileLayout = new QVBoxLayout;
    fileName_ = new QLabel(this);
    fluor_ = new QLabel(this);
    fileLayout->addWidget(fileName_);
    fileLayout->addWidget(fluor_);
    side->addWidget(Panel(this, fileLayout));

    auto* wellLayout = new QHBoxLayout;
    wellId_ = new QLabel(this);
    wellId_->setToolTip("Row and column of well for the last data point you clicked.");
    ordinate_ = new QLabel(this);
    ordinate_->setToolTip("Chart ordinate for selected point");
    barTemperature_ = new QLabel(this);
    barTemperature_->setToolTip("Temperature of selected point");
    for (QLabel* l : {wellId_, ordinate_, barTemperature_}) wellLayout->addWidget(l);
    side->addWidget(Panel(this, wellLayout));

    threshold_ = new QLabel(this);
    side->addWidget(threshold_);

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

    peakFrame_ = new QWidget(this);
    auto* peakLayout = new QVBoxLayout(peakFrame_);
    peakLayout->setContentsMargins(0, 0, 0, 0);
    peakGrid_ = new platform::qt::SpreadView(form_.vaSpreadDDMCPeakID, peakFrame_);
    peakLayout->addWidget(peakGrid_);
    root->addWidget(peakFrame_);

    statusBar_ = new QStatusBar(this);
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

    connect(editPeak_, &QCheckBox::toggled, this, [this](bool on) {
        form_.chkbxEditPeak.checked = on;
        form_.ManageDisplayMCMPControls();
        Refresh();
    });
    connect(deletePeak_, &QCheckBox::toggled, this, [this](bool on) {
        form_.chkbxDeletePeak.checked = on;
        form_.ManageDisplayMCMPControls();
        Refresh();
    });
    changedId_ = form_.Changed.Connect([this] { Refresh(); });
    Refresh();
}

frmDDMeltCurveView::~frmDDMeltCurveView() {
    form_.Changed.Disconnect(changedId_);
}

void frmDDMeltCurveView::showControl(QWidget* widget, const ControlState& state) {
    widget->setVisible(state.visible);
    widget->setEnabled(state.enabled);
}

void frmDDMeltCurveView::Refresh() {
    const bool derivative = form_.QueryCurrentMeltCurvePlotType() == kPlotDerivative;
    const analysis::PlotScaleRec& scale = derivative ? form_.m_PlotScaleMP : form_.m_PlotScaleMC;
    xAxis_->setRange(scale.XBegin, scale.XEnd);
    yAxis_->setRange(scale.YBegin, scale.YEnd);
    yAxis_->setTitleText(FromCp1252(
        modDDMeltCurveUtils::MeltCurveYAxisTitle(derivative ? kPlotDerivative : kPlotFluorescence)));
    showControl(chartFrame_, form_.fraRFUvsTempGraph);
    showControl(peakFrame_, form_.fraPeakID);
    showControl(editDelete_, form_.picEditDelete);
    editPeak_->setText(FromCp1252(form_.chkbxEditPeak.text));
    deletePeak_->setText(FromCp1252(form_.chkbxDeletePeak.text));
    {
        const QSignalBlocker a(editPeak_), b(deletePeak_);
        editPeak_->setChecked(form_.chkbxEditPeak.checked);
        deletePeak_->setChecked(form_.chkbxDeletePeak.checked);
    }
    showControl(instructions_, form_.picEditDeleteInstructions);
    instructions_->setText(FromCp1252(form_.lblEditDeleteInstructions.text));
    showControl(threshold_, form_.picAutoPeakIDParams);
    threshold_->setText(FromCp1252(form_.lblPositiveThreshold.text));
    barTemperature_->setText(FromCp1252(form_.lblBarTemperature.text));
    wellId_->setText(FromCp1252(form_.lbltWellIdSelectedWell.text));
    ordinate_->setText(FromCp1252(form_.lbltWellIdOrdinate.text));
    fileName_->setText(FromCp1252(form_.lblMCOPDFileName.text));
    fluor_->setText(FromCp1252(form_.lblSelectedFluor.text));
    showControl(apply_, form_.picMCRecalculate);
    showControl(undo_, form_.picMPUndoOverrides);
    for (int i = 0; i < 3; ++i)
        panels_[i]->setText(FromCp1252(form_.StatusBarMC[static_cast<std::size_t>(i)]));
    setCursor(form_.MousePointer() == kPointerHourglass ? Qt::WaitCursor : Qt::ArrowCursor);
}

}  // namespace meltcurve::ui
