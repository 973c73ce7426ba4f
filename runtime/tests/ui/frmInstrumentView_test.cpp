// Run-Time Central on screen, offscreen, during a run on the scripted instrument:
// the timer ticks the poll into the boxes and the graph, the buttons follow a
// pause and a continue, Imaging Services is refused while the block runs, and a
// screenshot is kept.
#include "frmInstrumentView.h"

#include "central_fixture.h"
#include "picture_button_view.h"
#include "realtime_graph_view.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QtCharts/QLineSeries>

#include <gtest/gtest.h>

namespace runtime {
namespace {

using testing::CentralFixture;
using testing::Status;

class RunTimeCentralView : public ::testing::Test, public CentralFixture {
protected:
    void Click(const char* name) {
        auto* button = view->findChild<QWidget*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
    }
    QString Text(const char* name) const { return view->findChild<QLineEdit*>(name)->text(); }

    std::unique_ptr<ui::frmInstrumentView> view;
};

TEST_F(RunTimeCentralView, ARunShowsItsStatusAndTheButtonsFollowPauseAndContinue) {
    view = std::make_unique<ui::frmInstrumentView>(form);
    view->resize(1100, 760);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_FALSE(view->findChild<QWidget*>("fraStopOptionsB1")->isVisible());

    StartRun({});
    opticaldata::PCRHeadStatusB s = Status(1, 1, 1, 1, 1);
    for (float t : {40.0f, 60.0f, 80.0f}) {
        s.Temperature = t;
        s.GradientTemperature = t;
        Read(s);
    }
    s = Status(1, 2, 2, 1, 3);
    Read(s);
    EXPECT_EQ(Text("txtHSCSStageB1"), "2");
    EXPECT_EQ(Text("txtHSCSIterationB1"), "3");
    EXPECT_EQ(Text("txtHSPVSetPointB1"), "95.0");
    EXPECT_EQ(Text("txtHSPVDwellTimeB1"), "2:05");
    EXPECT_EQ(Text("txtHSCSStateB1"), "Dwell");
    EXPECT_EQ(view->Graph()->trace1().count(), 4);

    // Imaging Services is refused while block 1 runs.
    view->TabBar()->setCurrentIndex(1);
    EXPECT_EQ(view->TabBar()->currentIndex(), 0);
    EXPECT_TRUE(view->ThermalCyclerPanel()->isVisible());
    EXPECT_TRUE(ui.ui.boxes.empty());

    // Pause: the stop options come up with "HOLDING".
    Click("picRunPcolStopB1");
    EXPECT_TRUE(view->findChild<QWidget*>("fraStopOptionsB1")->isVisible());
    EXPECT_EQ(view->findChild<QLabel*>("lblHoldingB1")->text(), "HOLDING");
    EXPECT_FALSE(form.m_picPauseStop.PictureEnabled());

    const QString artifacts = QString(PARVEX_BINARY_DIR) + "/artifacts";
    ASSERT_TRUE(QDir().mkpath(artifacts));
    QImage shot = view->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(artifacts + "/frmInstrument_thermal_cycler.png"));

    Click("picStopContinueB1");
    EXPECT_FALSE(view->findChild<QWidget*>("fraStopOptionsB1")->isVisible());
    EXPECT_FALSE(view->findChild<QLabel*>("lblHoldingB1")->isVisible());
    EXPECT_TRUE(form.m_picPauseStop.PictureEnabled());

    // The end of the protocol asks first; No leaves the run alone.
    Click("picRunPcolStopB1");
    ui.ui.boxAnswers = {platform::mb::IdNo};
    Click("picStopAbortB1");
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_EQ(ui.ui.boxes[0].text, kStopQuestion);
    EXPECT_TRUE(form.IsProtocolRunning(0));
    ui.ui.boxAnswers = {platform::mb::IdYes};
    Click("picStopAbortB1");
    EXPECT_FALSE(form.IsProtocolRunning(0));
    EXPECT_EQ(view->findChild<QLabel*>("lblHoldingB1")->text(), "TERMINATED");

    // Idle again: Imaging Services opens.
    Read(Status(0, 0, 2, 1, 3));
    view->TabBar()->setCurrentIndex(1);
    EXPECT_EQ(view->TabBar()->currentIndex(), 1);
    EXPECT_TRUE(view->ImagingPanel()->isVisible());
    EXPECT_FALSE(view->ThermalCyclerPanel()->isVisible());
}

}  // namespace
}  // namespace runtime

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
