// The Run Prep set-up on screen, offscreen: Begin Run follows the run's
// initiation, the well-factor options show the mode, a refused volume sends
// nothing, and a screenshot is kept.
#include "run_prep_view.h"

#include "fake_camera.h"
#include "fake_instrument.h"
#include "picture_button_view.h"
#include "picture_images.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "protocol/to_buffer_mngr.h"
#include "run_parts.h"
#include "test_folder.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace workshop {
namespace {

using run::testing::FakeCamera;
using run::testing::FakeInstrument;

// The picture a picture button shows on screen.
bool Shows(const QLabel* picture, const std::string& key) {
    return picture &&
           picture->pixmap().toImage() == common::ui::PictureImages::Standard().Image(key).toImage();
}

TEST(RunPrepView, BeginRunFollowsTheInitiationAndARefusedVolumeSendsNothing) {
    platform::testing::TempFolder folder;
    ::setenv("PARVEX_HOME", folder.path().c_str(), 1);
    ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
    platform::ScopedRecordingUi ui;
    kessrin::ScopedKessrinApi scoped(FakeCamera::Api(FakeInstrument::Api()));
    FakeInstrument::Reset();
    FakeCamera::Reset();
    platform::FakeClock clock{0, 1'700'000'000};
    run::testing::RecordingRunView runView;
    run::testing::TestRunParts parts;
    run::RunState state{runView, parts.parts()};
    protocol::ProtocolSession session;
    RunPrepTab tab{session, state, clock};
    state.SetPrepPanel(tab);
    state.rtuInitializeSlots();
    tab.Form_Load(&common::ui::PictureImages::Standard());

    ui::RunPrepView view(tab, common::ui::PictureImages::Standard());
    view.resize(900, 420);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(Shows(view.BeginRunButton(), "beginrun_disabled"));

    // A run initiated: names, persistent well factors, Begin Run on.
    tab.Form().txtRPPcolFilename = "Run A.tmo";
    tab.Form().txtRPPSFilename = "Plate A.psm";
    tab.Form().txtDataRunNotes = "first plate";
    tab.Form().runNotesEnabled = true;
    state.WellFactorModes().SetWellFactorMode(run::wfmode::Persistent);
    tab.RPEnableRun(true);
    EXPECT_TRUE(Shows(view.BeginRunButton(), "beginrun_normal"));
    EXPECT_TRUE(view.findChild<QRadioButton*>("optRPWellFactors0")->isChecked());
    EXPECT_FALSE(view.findChild<QRadioButton*>("optRPWellFactors1")->isChecked());
    EXPECT_EQ(view.findChild<QLabel*>("lblSelectedWellFactor")->text(), "Persistent well factors selected.");
    EXPECT_EQ(view.findChild<QLineEdit*>("txtRPSampleVol")->text(), "50");

    const QString artifacts = QString(PARVEX_BINARY_DIR) + "/artifacts";
    ASSERT_TRUE(QDir().mkpath(artifacts));
    QImage shot = view.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(artifacts + "/frmEdit_runprep_setup.png"));

    // A volume the tab refuses: Begin Run says why and stays on.
    QLineEdit* volume = view.findChild<QLineEdit*>("txtRPSampleVol");
    volume->clear();
    QTest::keyClicks(volume, "14");
    FakeInstrument::calls.clear();
    QTest::mouseClick(view.BeginRunButton(), Qt::LeftButton);
    ASSERT_EQ(ui.ui.barLines.size(), 1u);
    EXPECT_EQ(ui.ui.barLines[0].text,
              "Algorithm volume must be between 15 and 100 ul.Please correct this value.");
    EXPECT_TRUE(Shows(view.BeginRunButton(), "beginrun_normal"));
    EXPECT_TRUE(FakeInstrument::calls.empty());
    ::unsetenv("PARVEX_HOME");
}

}  // namespace
}  // namespace workshop
