/*
 * Drives the amplification window's views with real Qt events and checks both the widgets and the
 * window model behind them. The tests share the application object from App() and build a
 * WindowFixture for a given number of wells, declared before the view so that it outlives it;
 * OpenFinished then loads the data. Modal dialogs are answered by timers queued before the call
 * that opens them, because that call does not return until the dialog is closed. Pictures and PDF
 * files go to the artifacts folder under the build directory.
 */
#include "frmDDPCRAmpCycleView.h"
#include "frmColorDefinitonView.h"
#include "frmDDPCRACSetMeanWindowView.h"

#include "amp_page_host.h"
#include "frmDataView.h"

#include "amp_window_fixture.h"
#include "chart_group_view.h"
#include "common/messages.h"
#include "picture_images.h"

#include "every_tab_shown.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListView>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QtCharts/QAbstractAxis>
#include <memory>

namespace amplification {
namespace {

// Returns the running QApplication, or makes one on first use, so a test can run alone or after
// others. argc, argv and the name are static because QApplication keeps referring to them for as
// long as it lives.
QApplication& App() {
    if (auto* app = qobject_cast<QApplication*>(QApplication::instance())) return *app;
    static int argc = 1;
    static char name[] = "amplification_ui_tests";
    static char* argv[] = {name, nullptr};
    return *new QApplication(argc, argv);
}

TEST(AmpWindowView, ShowsA96WellChartWithItsTraceListAndForwardsClicks) {
    App();
    testing::WindowFixture f(96);
    f.window.ShowDataFileName("amplification run.opd");
    ASSERT_EQ(f.OpenFinished(40), 0);
    // The file's load ends with the threshold of the baseline mode.
    f.window.ComputeThreshold();
    f.window.InitializeStatusBarDA(opticaldata::kUseRegularPCR);
    f.window.UpdateStatusBarDA(0, 3);
    ui::frmDDPCRAmpCycleView view(f.window, common::ui::PictureImages::Standard());
    view.show();

    QChart* chart = view.Chart()->chart();
    int lines = 0;
    for (QAbstractSeries* s : chart->series()) lines += s->isVisible() ? 1 : 0;
    // The threshold marker can be a visible series of the chart as well, hence at least 96 and not
    // exactly 96.
    EXPECT_GE(lines, 96);
    auto* list = view.findChild<QListView*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rowCount(), 96);
    bool fileShown = false;
    bool postRun = false;
    for (auto* label : view.findChildren<QLabel*>()) {
        // The labels are found by their text, so the check does not depend on where the view puts
        // them.
        fileShown |= label->text() == "amplification run.opd";
        postRun |= label->text() == "Analysis: Post-Run";
    }
    EXPECT_TRUE(fileShown);
    EXPECT_TRUE(f.window.oc2dPCRAmpCycle.MarkerY.Shown);
    EXPECT_EQ(f.window.vaspreadTCC.MaxRows(), 96);
    EXPECT_TRUE(postRun);

    // save() does not make missing folders, so the folder is made first; mkpath also succeeds when
    // it is already there.
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    ASSERT_TRUE(view.grab().save(PARVEX_BINARY_DIR "/artifacts/amplification_window.png"));

    // A click on the fifth trace leaves that trace alone.
    const QRect item = list->visualRect(list->model()->index(4, 0));
    // Row 4 of the list counts from zero and the window's series count from one, so series 5 is
    // the one expected. The click goes to the viewport, where an item view gets its mouse input.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(f.window.m_aiVisibleSeries, (std::vector<std::int16_t>{5}));
    EXPECT_EQ(list->model()->rowCount(), 1);
    lines = 0;
    for (QAbstractSeries* s : chart->series()) lines += s->isVisible() ? 1 : 0;
    // One trace is left, plus the threshold line if it is shown: 1 + 1 = 2, or 1 + 0 = 1.
    EXPECT_EQ(lines, 1 + (f.window.oc2dPCRAmpCycle.MarkerY.Shown ? 1 : 0));
    // "s" shows them all again.
    QTest::keyClick(list, Qt::Key_S);
    EXPECT_EQ(list->model()->rowCount(), 96);
    EXPECT_TRUE(f.ui.ui.boxes.empty());

    // The threshold line is grabbed on screen and dragged up.
    auto* plot = view.Chart()->viewport();
    const double threshold = f.window.oc2dPCRAmpCycle.MarkerY.Value;
    // The point at cycle 20 on the threshold goes from chart values through the scene to viewport
    // pixels. The line is level, so another cycle inside the plot would hit it just as well.
    const QPoint line = view.Chart()->mapFromScene(view.Chart()->ToPosition(QPointF(20.0, threshold)));
    QTest::mouseMove(plot, line);
    EXPECT_EQ(f.window.MousePointer(), kPointerSizeNS);
    QTest::mousePress(plot, Qt::LeftButton, {}, line);
    // Screen y grows downward, so 20 pixels less means a higher threshold.
    QTest::mouseMove(plot, line - QPoint(0, 20));
    QTest::mouseRelease(plot, Qt::LeftButton, {}, line - QPoint(0, 20));
    EXPECT_GT(f.window.oc2dPCRAmpCycle.MarkerY.Value, threshold);
    // A dragged threshold counts as user defined, which is option 1, and marks the user's fields
    // as changed.
    EXPECT_TRUE(f.window.optThreshold[1]);
    EXPECT_TRUE(f.window.m_bUserFieldChanged);
}

TEST(AmpWindowView, IsThePCRQuantificationPageOfTheDataAnalysisWindow) {
    App();
    testing::WindowFixture f(12);
    const auto& images = common::ui::PictureImages::Standard();
    dataanalysis::frmData data(f.fx.analyst);
    dataanalysis::testing::EveryTabShown tabs;
    data.SetTabServices(tabs);
    data.Form_Load(&images);
    dataanalysis::ui::frmDataView dataView(data, images);
    ui::frmDDPCRAmpCycleView* view = ui::AddAmplificationPage(data, dataView, f.window, images);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(&data.AmplificationPage(), &f.window);
    EXPECT_EQ(dataView.PageView(dataanalysis::kTabQuantification), view);
    ASSERT_EQ(f.OpenFinished(30), 0);
    f.window.ComputeThreshold();
    dataView.resize(1200, 820);
    dataView.show();
    // The tab bar counts from zero and the page constants lie one above it, hence the minus one.
    dataView.TabBar()->setCurrentIndex(dataanalysis::kTabQuantification - 1);
    // The tab change has to reach both sides: the window model becomes visible and the page stack
    // shows its view.
    EXPECT_TRUE(f.window.Visible);
    EXPECT_EQ(dataView.Pages()->currentWidget(), view);
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    ASSERT_TRUE(dataView.grab().save(PARVEX_BINARY_DIR "/artifacts/data_analysis_amplification.png"));
    EXPECT_TRUE(f.ui.ui.boxes.empty());
}

// Answers the print dialog that the next command opens: its file output named
// `file`, then Print; `offered` gets the name it proposed.
void AnswerPrintDialog(const QString& file, QString& offered, int triesLeft = 200) {
    // Looks again every 25 ms, because the dialog becomes the active modal widget only once the
    // caller's command has opened it. With 200 tries left this makes 201 looks, about 5 seconds,
    // before it gives up. `offered` is held by reference and must outlive the wait.
    QTimer::singleShot(25, [&offered, file, triesLeft] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            if (triesLeft > 0) AnswerPrintDialog(file, offered, triesLeft - 1);
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>("filename");
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        // Rejecting the dialog ends its modal loop, so the test goes on and fails on its checks
        // instead of hanging.
        if (name == nullptr || buttons == nullptr) return dialog->reject();
        // Read before the next line replaces the text, or the proposed name would be lost.
        offered = name->text();
        name->setText(file);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
}

TEST(AmpWindowView, PrintsTheChartWithItsTitleAndWithoutAPrinterToThePdfFileTheUserNames) {
    App();
    testing::WindowFixture f(12);
    // The names checked below come from this path: the chart title keeps the suffix, "run 9.opd",
    // and the proposed form file drops it, "run 9".
    f.fx.analyst.SetODMasterRecFileName(0, "/home/lab/run 9.opd");
    ASSERT_EQ(f.OpenFinished(30), 0);
    ui::frmDDPCRAmpCycleView view(f.window, common::ui::PictureImages::Standard());
    view.show();
    QChart* chart = view.Chart()->chart();
    // Kept to tell at the end whether printing left the axis fonts at their size on screen.
    const int yPoints = chart->axes(Qt::Vertical).first()->labelsFont().pointSize();

    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    const QString path = PARVEX_BINARY_DIR "/artifacts/amplification_graph.pdf";
    {
        f.window.UpdateChartPrinterTitle(true);
        EXPECT_EQ(chart->title(), "PCR Amplification vs Cycle: run 9.opd");
        // The block ends the writer's life, and with it its hold on the file, before the size is
        // read.
        QPdfWriter pdf(path);
        view.PrintTo(charts::PrintJob::Graph, pdf);
        f.window.UpdateChartPrinterTitle(false);
    }
    EXPECT_GT(QFileInfo(path).size(), 1000);
    EXPECT_EQ(chart->title(), "");
    for (QAbstractAxis* axis : chart->axes()) EXPECT_EQ(axis->labelsFont().pointSize(), yPoints);

    // With a printer installed the dialog would not have to propose a PDF file, so this part runs
    // only on machines without one.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // The window goes to the PDF file the user names, proposed by the data file.
        const QString form = PARVEX_BINARY_DIR "/artifacts/amplification_form.pdf";
        // A file left by an earlier run could otherwise pass the size check below.
        QFile::remove(form);
        QString offered;
        // Queued before the click, which blocks until the dialog has been answered.
        AnswerPrintDialog(form, offered);
        f.window.mnuDataHPrintForm_Click();
        EXPECT_TRUE(f.ui.ui.boxes.empty()) << f.ui.ui.boxes.front().text;
        // Named by the data file and the analysis mode it shows.
        EXPECT_TRUE(offered.endsWith("/Report Files/run 9 PCR Base Line Subtracted Amplification Form.pdf"))
            << offered.toStdString();
        EXPECT_GT(QFileInfo(form).size(), 1000);
    }
}

TEST(AmpWindowView, DefineTraceStyleOpensTheDialogOverTheWindow) {
    App();
    testing::WindowFixture f(12);
    ASSERT_EQ(f.OpenFinished(20), 0);
    ui::frmDDPCRAmpCycleView view(f.window, common::ui::PictureImages::Standard());
    view.show();
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    QString title;
    bool grabbed = false;
    // The timer fires inside the dialog's own event loop, while mnuAdjustColor_Click() is still
    // waiting for the dialog to close.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<charts::frmColorDefinitonView*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        grabbed = dialog->grab().save(PARVEX_BINARY_DIR "/artifacts/amplification_trace_style_dialog.png");
        // Closed from the title bar: as Cancel.
        dialog->close();
    });
    // A copy, so that the comparison is with the styles before the dialog and not with the live
    // ones.
    const std::vector<charts::WellsInfoArrRec> before = f.styles.WellsInfoArr;
    f.window.mnuAdjustColor_Click();
    EXPECT_EQ(title, "Define Trace Style");
    EXPECT_TRUE(grabbed);
    EXPECT_EQ(f.styles.WellsInfoArr, before);
    EXPECT_FALSE(f.window.oc2dPCRAmpCycle.RepaintSuspended());
}

TEST(AmpWindowView, TheDataAnalysisWindowDialogShowsAndForwards) {
    App();
    testing::WindowFixture f(4);
    ASSERT_EQ(f.OpenFinished(12), 0);
    // The dialog's form hangs on the window, so the view made below is only one showing of it.
    frmDDPCRACSetMeanWindow& form = *f.window.m_MeanWindowDialog;
    form.Form_Load();
    ui::frmDDPCRACSetMeanWindowView view(form);
    view.show();
    EXPECT_EQ(view.windowTitle(), "Set Data Analysis Window");
    EXPECT_TRUE(view.Option(frmDDPCRACSetMeanWindow::kEndOfCycle).isChecked());
    EXPECT_EQ(view.WidthBox().text(), "95");
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    ASSERT_TRUE(view.grab().save(PARVEX_BINARY_DIR "/artifacts/data_analysis_window_dialog.png"));

    // Letters do not reach the box; digits do.
    view.WidthBox().selectAll();
    // The 'x' is refused, and '9' replaces the selected "95" instead of adding to it. The 0 that
    // follows makes "90", which fills the two characters the box can hold.
    QTest::keyClicks(&view.WidthBox(), "x9");
    EXPECT_EQ(form.txtWindowWidth.Text(), "9");
    QTest::keyClick(&view.WidthBox(), Qt::Key_0);
    EXPECT_EQ(form.txtWindowWidth.Text(), "90");
    view.Option(frmDDPCRACSetMeanWindow::kPickFromPlot).click();
    EXPECT_TRUE(form.picUserDirectionsVisible);
    // Each showing makes a dialog of its own over the one window: one made and closed
    // meanwhile is not reached when the width changes; this one follows.
    std::make_unique<ui::frmDDPCRACSetMeanWindowView>(form).reset();
    form.txtWindowWidth.SetText("80");
    EXPECT_EQ(view.WidthBox().text(), "80");
    view.OKButton().click();
    EXPECT_FALSE(form.Visible);
    EXPECT_TRUE(f.window.IsMeanWindowStateSet());
    analysis::PCRDataAnalysisRec r;
    f.fx.analyst.QueryPCRDataAnalysisRec(r);
    // The box holds percent and the record a fraction: 80 becomes 0.8.
    EXPECT_DOUBLE_EQ(r.DataWindowWidth, 0.8);
}

}  // namespace
}  // namespace amplification
