/*
 * Drives the melt curve window through its Qt view and checks that view and form state stay in
 * step in both directions. Fake melt data feeds the form, Form_Load prepares it, CreateChartMC and
 * then UpdateChartMC fill the charts, and a view built on the form shows them. The tests then act
 * as the user would, by changing tabs, ticking boxes or opening dialogs, and read the outcome from
 * the form or the widgets. The data, hosts and form are held by reference, so they are declared
 * before the view and outlive it. Screenshots are saved in an artifacts folder under the build
 * directory.
 */
#include "frmDDMeltCurveView.h"

#include "analysis/odm_files.h"
#include "capture.h"
#include "dataanalysis/frmData.h"
#include "frmColorDefinitonView.h"
#include "frmSetDigitalFiltersView.h"
#include "melt_fixture.h"
#include "melt_page_host.h"
#include "picture_images.h"

#include "every_tab_shown.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPdfWriter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

namespace meltcurve {
namespace {

// Qt allows one application object per process and needs it before any widget exists, so each test
// calls this first and later calls return the same object. The argument count and array are static
// because QApplication keeps referring to them for as long as it lives.
QApplication& App() {
    if (auto* app = qobject_cast<QApplication*>(QApplication::instance())) return *app;
    static int argc = 1;
    static char name[] = "meltcurve_ui_tests";
    static char* argv[] = {name, nullptr};
    return *new QApplication(argc, argv);
}

TEST(MeltCurveView, ShowsTheStateAndForwardsTheUsersChoices) {
    App();
    common::testing::Capture capture;
    NoMeltSettingsWindow settings;
    NoMeltHostWindow host;
    NoWellFactorApplication wellFactors;
    frmDDMeltCurve form(settings, host, wellFactors);
    testing::FakeMeltData data;
    data.active = true;
    data.wells = {0, 1, 2};
    data.NextReadings(60, testing::TwoPeakCurve);
    form.SetDataSource(data);
    form.Form_Load();
    // Takes the first series, the number of series and their wells. The chart is created before
    // UpdateChartMC fills it, and both answer 0 on success.
    ASSERT_EQ(form.CreateChartMC(0, 3, data.wells), 0);
    ASSERT_EQ(form.UpdateChartMC(0, 3), 0);
    form.txtMCOPDFileName.text = "melt run.odm";
    // The change handler is called directly after the text is assigned, and before the view is
    // built, so the view has to pick up state that already exists.
    form.txtMCOPDFileName_Change();
    form.lblPositiveThreshold.text = "Threshold: 1.0";
    ui::frmDDMeltCurveView view(form);
    view.resize(1100, 760);
    view.show();

    auto* tabs = view.findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Fluorescence vs Temperature");
    // Changing the tab in the widget must reach the form, which then switches its plot type and
    // shows the peak frame. Nothing is set on the form directly here.
    tabs->setCurrentIndex(1);  // the user picks the -dF/dT chart
    EXPECT_EQ(form.QueryCurrentMeltCurvePlotType(), kPlotDerivative);
    EXPECT_TRUE(form.fraPeakID.visible);

    // The check box is found by its caption, so a change to that text makes the lookup fail at the
    // assertion below.
    QCheckBox* edit = nullptr;
    for (auto* box : view.findChildren<QCheckBox*>())
        if (box->text() == "Edit melt peak begin/end temps") edit = box;
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    edit->setChecked(true);
    EXPECT_TRUE(form.chkbxEditPeak.checked);
    EXPECT_TRUE(form.picEditDeleteInstructions.visible);
    // A Qt widget counts as visible only when its parents are shown too, so matching text in a
    // hidden label isn't enough.
    bool instructionsShown = false;
    for (auto* label : view.findChildren<QLabel*>())
        instructionsShown |= label->isVisible() && label->text() == kEditInstructions;
    EXPECT_TRUE(instructionsShown);

    // Only the text is compared here, so this doesn't prove that the label is on screen.
    bool fileShown = false;
    for (auto* label : view.findChildren<QLabel*>()) fileShown |= label->text() == "melt run.odm";
    EXPECT_TRUE(fileShown);
    auto* bar = view.findChild<QStatusBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList panels;
    for (auto* label : bar->findChildren<QLabel*>()) panels << label->text();
    EXPECT_TRUE(panels.contains("ACTION: "));

    // Saving a pixmap doesn't create missing folders, so the folder has to exist before the grab
    // is written.
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    const QString path = PARVEX_BINARY_DIR "/artifacts/melt_curve_window.png";
    ASSERT_TRUE(view.grab().save(path));
    // A message box during the steps above would mean something went wrong, so the test fails with
    // the box's own text.
    for (const auto& b : capture.boxes()) ADD_FAILURE() << b.text;

    tabs->setCurrentIndex(0);
    EXPECT_FALSE(form.fraPeakID.visible);
}

}  // namespace
}  // namespace meltcurve

namespace meltcurve {
namespace {

// Both charts of the real melt curves, as the analysis of an opened file leaves them.
// The modal dialog the window opened, saved as `png` and closed from its title bar.
template <class Dialog>
void GrabAndCloseModal(const QString& png, QString& title) {
    // A modal dialog blocks its caller, so this must be queued before the click that opens it. The
    // zero timer then fires inside the dialog's own event loop, and closing the dialog lets the
    // click return. The path is copied, but the title is written through a reference, so the
    // caller's string must live until then. If the active dialog isn't of the expected type, the
    // assertion leaves only this lambda, before the close.
    QTimer::singleShot(0, [png, &title] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        EXPECT_TRUE(dialog->grab().save(png));
        dialog->close();
    });
}

TEST(MeltCurveView, ThePopUpMenuOpensTheTraceStyleAndDigitalFilterDialogs) {
    App();
    common::testing::Capture capture;
    NoMeltSettingsWindow settings;
    NoMeltHostWindow host;
    NoWellFactorApplication wellFactors;
    charts::TraceStyleState styles;
    frmDDMeltCurve form(settings, host, wellFactors);
    testing::FakeMeltData data;
    analysis::ODMFiles files;
    analysis::DataAnalyst analyst{files};
    // The digital filter dialog opened below works with this analyst, which the fake data supplies
    // to the form.
    data.filterAnalyst = &analyst;
    data.active = true;
    data.wells = {0, 1, 2};
    data.NextReadings(60, testing::TwoPeakCurve);
    form.SetDataSource(data);
    form.SetTraceStyles(styles);
    form.Form_Load();
    ASSERT_EQ(form.CreateChartMC(0, 3, data.wells), 0);
    ASSERT_EQ(form.UpdateChartMC(0, 3), 0);
    ui::frmDDMeltCurveView view(form);
    view.show();
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");

    QString title;
    // Queued first; the menu call on the next statement returns only once the dialog has been
    // closed, so the title is already filled in when it is checked.
    GrabAndCloseModal<charts::frmColorDefinitonView>(
        PARVEX_BINARY_DIR "/artifacts/melt_trace_style_dialog.png", title);
    form.mnuAdjustColor_Click();
    EXPECT_EQ(title, "Define Trace Style");
    // Closing from the title bar must also clear the form's own record that the dialog is open.
    EXPECT_FALSE(form.IsColorDefnFormShown());

    // Cleared so that the title of the first dialog can't stand in for the second.
    title.clear();
    GrabAndCloseModal<charts::frmSetDigitalFiltersView>(
        PARVEX_BINARY_DIR "/artifacts/melt_digital_filter_dialog.png", title);
    form.mnuDataHDigitalFilter_Click();
    EXPECT_EQ(title, "Set Digital Filtering");
    // Closed without OK: nothing changed, the peaks stay.
    EXPECT_EQ(data.redraws, 0);
    EXPECT_GT(form.m_MeltPeakList[0].PeakCount, 0);
    EXPECT_TRUE(QFileInfo(PARVEX_BINARY_DIR "/artifacts/melt_trace_style_dialog.png").exists());
}

TEST(MeltCurveView, DrawsBothChartsOfTheRealMeltData) {
    App();
    common::testing::Capture capture;
    testing::FakeMeltData data;
    // The curves come from a data file that may be absent. In that case the absence is passed on
    // and the test ends before any window is built.
    if (!data.LoadRealCurves("cre_melt_50wells.csv")) {
        analysis::testing::RealDataMissing("real melt data");
        return;
    }
    data.active = true;
    data.smooth = 6;
    NoMeltSettingsWindow settings;
    NoMeltHostWindow host;
    NoWellFactorApplication wellFactors;
    charts::TraceStyleState styles;
    frmDDMeltCurve form(settings, host, wellFactors);
    form.SetDataSource(data);
    form.SetTraceStyles(styles);
    form.Form_Load();
    form.txtMCOPDFileName.text = "cre_melt_50wells.odm";
    form.txtMCOPDFileName_Change();
    ui::frmDDMeltCurveView view(form);
    view.resize(1200, 800);
    view.show();
    form.Visible = true;

    const std::int16_t wells = data.fresh.NmSer;
    ASSERT_EQ(form.CreateChartMC(0, wells, data.wells), 0);
    // Repainting is held back while the series are filled and released before DisplayChartMC,
    // which is what draws the finished chart.
    form.SetRepaintSuspendedMC(true);
    ASSERT_EQ(form.UpdateChartMC(0, wells), 0);
    form.SetRepaintSuspendedMC(false);
    ASSERT_EQ(form.DisplayChartMC(), 0);

    auto* chartView = view.findChild<QChartView*>();
    ASSERT_NE(chartView, nullptr);
    QChart* chart = chartView->chart();
    // One line per well plus the two markers; every well's curve is drawn whole.
    ASSERT_EQ(chart->series().size(), wells + 2);
    auto* first = qobject_cast<QLineSeries*>(chart->series().at(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->count(), form.m_MeltCurveData.PPSer);
    auto* list = view.findChild<QListWidget*>("lstvwTraces");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), wells);
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    ASSERT_TRUE(view.grab().save(PARVEX_BINARY_DIR "/artifacts/melt_curve_fluorescence.png"));

    auto* tabs = view.findChild<QTabBar*>();
    tabs->setCurrentIndex(1);
    EXPECT_EQ(form.QueryCurrentMeltCurvePlotType(), kPlotDerivative);
    // The pointer was taken before the tab change, so this relies on the view refilling its
    // existing series instead of replacing them. The same line now has to hold the derivative's
    // points.
    EXPECT_EQ(first->count(), form.m_MeltPeakData.PPSer);
    EXPECT_EQ(first->at(3).y(), form.m_MeltPeakData.Series[0].Points[3].Amp);
    ASSERT_TRUE(view.grab().save(PARVEX_BINARY_DIR "/artifacts/melt_curve_derivative.png"));
    EXPECT_TRUE(capture.boxes().empty());
}

}  // namespace
}  // namespace meltcurve

namespace meltcurve {
namespace {

// Each chart printed to a PDF file gets its page and its title; the pointer over the
// temperature bar turns into the west-east arrows.
TEST(MeltCurveView, PrintsEachChartWithItsTitleAndTracksTheMarkers) {
    App();
    common::testing::Capture capture;
    testing::FakeMeltData data;
    data.active = true;
    data.wells = {0, 1, 2};
    data.filePath = "/data/melt run.odm";
    data.NextReadings(80, testing::TwoPeakCurve);
    NoMeltSettingsWindow settings;
    NoMeltHostWindow host;
    NoWellFactorApplication wellFactors;
    frmDDMeltCurve form(settings, host, wellFactors);
    form.SetDataSource(data);
    form.Form_Load();
    ui::frmDDMeltCurveView view(form);
    view.resize(1100, 760);
    view.show();
    form.Visible = true;
    ASSERT_EQ(form.CreateChartMC(0, 3, data.wells), 0);
    ASSERT_EQ(form.UpdateChartMC(0, 3), 0);
    // Pixel positions depend on the size and layout of the plot, so the window must be on screen
    // before any conversion.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // The view's conversions agree both ways.
    std::int32_t px = 0, py = 0;
    // Goes from data to pixels and back. Pixels are whole numbers, so the temperature returns only
    // approximately, and 0.2 allows for the rounding.
    view.DataToPixel(70.0, 1000.0, px, py);
    double x = 0, y = 0;
    std::int32_t region = 0;
    view.PixelToData(px, py, x, y, region);
    EXPECT_NEAR(x, 70.0, 0.2);
    EXPECT_EQ(region, kRegionPlotArea);
    // Takes the pixel under the temperature marker from its current value, so the test holds
    // wherever the form has placed the marker.
    view.DataToPixel(form.oc2dMeltCurve.MarkerX.Value, 1000.0, px, py);
    QTest::mouseMove(view.ChartView()->viewport(), QPoint(px, py));
    // The form's handler is called with the same position, so the check doesn't depend on when Qt
    // delivers the simulated mouse move.
    form.oc2dMeltCurve_MouseMove(0, 0, px, py);
    EXPECT_EQ(form.MousePointer(), kPointerWestEast);

    QTemporaryDir dir;
    for (const auto& [tab, title] :
         {std::pair{0, "Melt Curve: melt run.odm"}, std::pair{1, "Melt Peak: melt run.odm"}}) {
        // Tabs are counted from 1 in the form's tab strip but from 0 in the table above, hence the
        // added 1.
        form.tabstripDDMCGraphs.Select(tab + 1);
        const QString path = dir.filePath(QString("chart%1.pdf").arg(tab));
        {
            // The writer lives in a block of its own because the PDF is completed when it is
            // destroyed; the file size is read only after that.
            QPdfWriter writer(path);
            EXPECT_EQ(view.PrintChart(writer), title);
        }
        EXPECT_GT(QFileInfo(path).size(), 1000);
        // The title belongs to the printout alone: afterwards both the form's header and the chart
        // on screen must be without one.
        EXPECT_EQ(form.oc2dMeltCurve.HeaderTitle, "");
        EXPECT_EQ(view.ChartView()->chart()->title(), "");
    }
    EXPECT_TRUE(capture.boxes().empty());
}

}  // namespace
}  // namespace meltcurve

namespace meltcurve {
namespace {

// The melt window on the Data Analysis window's "Melt Curve" tab.
TEST(MeltCurveView, IsThePageOfTheMeltCurveTab) {
    App();
    common::testing::Capture capture;
    analysis::ODMFiles files;
    analysis::DataAnalyst analyst(files);
    dataanalysis::frmData data(analyst);
    const auto& images = common::ui::PictureImages::Standard();
    data.Form_Load(&images);
    testing::FakeMeltData melt;
    melt.active = true;
    melt.wells = {0, 1, 2, 3};
    melt.NextReadings(80, testing::TwoPeakCurve);
    NoMeltSettingsWindow settings;
    NoWellFactorApplication wellFactors;
    SelectWellsHost host(data);
    frmDDMeltCurve form(settings, host, wellFactors);
    form.SetDataSource(melt);
    MeltCurvePage page(form);
    dataanalysis::testing::EveryTabShown tabs;
    data.SetTabServices(tabs);
    // The views go before the window states they show.
    dataanalysis::ui::frmDataView dataView(data, images);
    // The test doesn't call Form_Load on the melt form itself, so the form must be loaded by the
    // time this returns. It also registers the page with the data window and places the melt view
    // among the tab pages, which the next checks confirm.
    ui::frmDDMeltCurveView* view = ui::AddMeltCurvePage(data, dataView, form, page);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(form.Loaded());
    EXPECT_EQ(&data.MeltPage(), &page);
    EXPECT_EQ(dataView.PageView(dataanalysis::kTabMeltCurve), view);
    dataView.resize(1200, 820);
    dataView.show();
    ASSERT_EQ(form.CreateChartMC(0, 4, melt.wells), 0);
    ASSERT_EQ(form.UpdateChartMC(0, 4), 0);
    // The tab constant counts from 1 and Qt's tab bar from 0. Selecting the tab must both mark the
    // form visible and bring its view to the front of the page stack.
    dataView.TabBar()->setCurrentIndex(dataanalysis::kTabMeltCurve - 1);
    EXPECT_TRUE(form.Visible);
    EXPECT_EQ(dataView.Pages()->currentWidget(), view);
    ASSERT_EQ(form.DisplayChartMC(), 0);  // the coordinator's redraw of the tab shown
    form.tabstripDDMCGraphs_Click();
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    ASSERT_TRUE(dataView.grab().save(PARVEX_BINARY_DIR "/artifacts/data_analysis_melt_curve.png"));
}

}  // namespace
}  // namespace meltcurve
