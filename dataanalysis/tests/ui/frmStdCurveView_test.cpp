// The standard-curve page on screen: a click on a plotted standard selects its
// grid row, a dragged rectangle zooms, "r" restores, the graph prints to a PDF
// file, and screenshots of the page and of the window with its tabs.
#include "frmStdCurveView.h"

#include "frmDataView.h"
#include "opd_fixture.h"
#include "picture_images.h"
#include "spread_view.h"
#include "std_curve_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QMouseEvent>
#include <QPdfWriter>
#include <QStackedWidget>
#include <QTest>

#include <cmath>

namespace dataanalysis::ui {
namespace {

using analysis::testing::kStd;
using analysis::testing::kUnk;
using analysis::testing::PlateWell;

// The ASSERT checks leave just this helper, so the calling test is marked as failed but goes on.
// They also require the function to return void.
void SaveShot(QWidget& widget, const QString& name) {
    const QImage shot = widget.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    const QString path = PARVEX_BINARY_DIR "/artifacts/" + name;
    ASSERT_TRUE(shot.save(path));
    EXPECT_GT(QFileInfo(path).size(), 0);
}

class StdCurveViewTest : public ::testing::Test, public dataanalysis::testing::CoordinatorFixture {
protected:
    // The body runs after the members are built, so the page and its view already exist when the
    // plate is loaded. The five standards take wells 0, 2, 4, 6 and 8 with quantities 10 to 100000
    // and lie exactly on ct = -3.32 * log + 40: log 1 gives 36.68, log 3 gives 30.04, log 5 gives
    // 23.40.
    StdCurveViewTest() {
        std::vector<PlateWell> wells;
        for (int k = 1; k <= 5; ++k) {
            wells.push_back({static_cast<std::int16_t>(2 * (k - 1)), kStd, std::pow(10.0, k),
                             -3.32 * k + 40.0, static_cast<std::int16_t>(k), 1, 9});
        }
        // The unknowns fill wells 1 and 3, so the list stays in well order. Their values sit on
        // the same line: 28.38 belongs to log 3.5 and 35.02 to log 1.5.
        wells.insert(wells.begin() + 1, PlateWell{1, kUnk, 0.0, 28.38, 6, 1, 9});
        // Position 3 already counts the unknown inserted above. The order becomes wells 0, 1, 2,
        // 3, 4, 6, 8, which puts the third standard fifth.
        wells.insert(wells.begin() + 3, PlateWell{3, kUnk, 0.0, 35.02, 7, 1, 9});
        analysis::testing::LoadStdCurvePlate(amp.analyst, wells);
        amp.analyst.Record().FilePath = "C:\\Data\\Dilution 1.odm";
        data.Form_Load(&images);
        data.UpdateDataFileName("");
        data.txtStdCurvSelFluor = "FAM-490";
    }

    // Turns a data point into the nearest whole pixel of the chart. The answer depends on the
    // chart's present size and range, so it has to be asked for after the layout and before a zoom
    // changes the range.
    QPoint PixelOf(double logQuantity, double ct) const {
        const charts::ChartPoint p = view->Chart()->PixelFromData({logQuantity, ct});
        return QPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    }

    const common::ui::PictureImages& images = common::ui::PictureImages::Standard();
    // Members are destroyed in reverse order, so the view goes before the page it was built on.
    // Keep the page declared first.
    modDDPCRStdCurveFrm page{amp.analyst, coordinator, data};
    std::unique_ptr<frmStdCurveView> view = std::make_unique<frmStdCurveView>(page, data, images);
};

TEST_F(StdCurveViewTest, ClickZoomRestorePrintAndScreenshots) {
    view->resize(957, 620);
    view->show();
    ASSERT_EQ(page.CreateStdCurve(true), 0);
    // The clicks below aim at computed pixels, so the window must be on screen and its layout
    // settled before positions are asked for.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QTest::qWait(20);

    // The third standard (log 3) sits between unknown rows: grid row 5.
    QWidget* chart = view->Chart()->viewport();
    QTest::mouseClick(chart, Qt::LeftButton, {}, PixelOf(3.0, 30.04));
    EXPECT_EQ(page.vaspreadPCRStdCurve.ActiveRow(), 5);
    EXPECT_EQ(page.vaspreadPCRStdCurve.ActiveCol(), 1);
    SaveShot(*view, "frmStdCurve.png");

    // A dragged rectangle zooms to its data range.
    const QPoint from = PixelOf(2.0, 35.0);
    // Both corners are worked out before the press, while the plot still has its full range. The
    // drag runs from top left to bottom right, because a higher ct lies higher on the chart.
    const QPoint to = PixelOf(4.0, 25.0);
    QTest::mousePress(chart, Qt::LeftButton, {}, from);
    // The move is built by hand so that it reports the left button as held, which makes it part of
    // a drag. The changed-button argument is NoButton, as Qt expects for moves.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), chart->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
    ASSERT_TRUE(data.bStandardCurveAxisZoomFlag);
    // The tolerances leave room for rounding the corners to whole pixels. The starting corner sets
    // the lower x limit and the upper y limit.
    EXPECT_NEAR(page.PlotRange().XMin, 2.0, 0.05);
    EXPECT_NEAR(page.PlotRange().YMax, 35.0, 0.3);

    // "r" on the chart goes back to the whole curve.
    view->Chart()->setFocus();
    QTest::keyClick(view->Chart(), Qt::Key_R);
    EXPECT_FALSE(data.bStandardCurveAxisZoomFlag);
    EXPECT_EQ(page.PlotRange(), page.HomeRange());

    // The graph on a PDF page, footer shown while it prints.
    const QString pdf = PARVEX_BINARY_DIR "/artifacts/frmStdCurve_graph.pdf";
    {
        // The writer lives in its own block: its destructor finishes the PDF, and the file size is
        // read after that.
        QPdfWriter writer(pdf);
        page.ShowStdCurveFooter(true);
        view->PrintTo(charts::PrintJob::Graph, writer);
        page.ShowStdCurveFooter(false);
    }
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

TEST_F(StdCurveViewTest, TheChartShowsTheDesignLegendAndBothHeaderLinesWithTheirBlanks) {
    view->show();
    ASSERT_EQ(page.CreateStdCurve(true), 0);
    QChart* chart = view->Chart()->chart();
    ASSERT_TRUE(chart->legend()->isVisible());
    QStringList shown;
    for (QLegendMarker* marker : chart->legend()->markers()) {
        // Markers without a label are skipped, so the comparison covers the named entries in
        // legend order.
        if (!marker->label().isEmpty()) shown << marker->label();
    }
    // The trailing blanks are part of the expected labels; trimming them in the page would fail
    // here.
    EXPECT_EQ(shown, (QStringList{"Unknowns           ", "Standards   "}));
    const std::string title = chart->title().toStdString();
    // The title is rich text, where runs of plain blanks would collapse into one, so the header's
    // blanks are expected as non-breaking entities and its second line after a break tag.
    EXPECT_NE(title.find("&nbsp;&nbsp;&nbsp;Slope:"), std::string::npos) << title;
    EXPECT_NE(title.find("<br>PCR&nbsp;Efficiency:&nbsp;"), std::string::npos) << title;
}

TEST_F(StdCurveViewTest, TheWindowShowsThePageUnderItsTab) {
    frmDataView window(data, images);
    // The window's page stack takes ownership of the page widget, so the fixture's pointer has to
    // let go or the widget would be deleted twice.
    auto* pageView = view.release();
    window.SetPageView(kTabStandardCurve, pageView);
    window.resize(957, 720);
    window.show();
    // A regular run: choosing the tab builds the curve.
    tabs.use = 1;
    // The page must be registered before the tab is selected, since it is the selection that
    // builds the curve.
    data.SetStdCurvePage(page);
    data.tabstripData.Select(kTabStandardCurve);
    EXPECT_EQ(data.tabstripData.SelectedIndex(), kTabStandardCurve);
    EXPECT_TRUE(data.fraPCRStdCurveVisible);
    // The test never calls CreateStdCurve itself, so the three series prove that the tab change
    // did.
    EXPECT_EQ(page.oc2dPCRStdCurve.SeriesCount(), 3);
    EXPECT_EQ(window.Pages()->currentWidget(), pageView);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(20);
    SaveShot(window, "frmData_StdCurve.png");
}

}  // namespace
}  // namespace dataanalysis::ui
