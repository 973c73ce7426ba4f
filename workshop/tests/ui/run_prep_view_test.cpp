// The Run Prep set-up on screen, offscreen: Begin Run's picture follows the run's
// initiation, the well-factor options show the mode, a refused volume sends
// nothing, leaving the volume box with a bad number puts the old one back, and a
// screenshot is kept.
#include "run_prep_view.h"

#include "common/picture_keys.h"

#include "fake_camera.h"
#include "fake_instrument.h"
#include "fake_services.h"
#include "picture_button_view.h"
#include "picture_images.h"
#include "platesetup/ps_utils2.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "protocol/to_buffer_mngr.h"
#include "run_parts.h"
#include "test_folder.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace workshop {
namespace {

using run::testing::FakeCamera;
using run::testing::FakeInstrument;

// The picture the view shows is the one its button's picture box names.
bool ShowsPicture(const QWidget* picture, const std::string& key) {
    const auto* label = qobject_cast<const QLabel*>(picture);
    if (!label) return false;
    const QPixmap expected = common::ui::PictureImages::Standard().Image(key);
    return !expected.isNull() && label->pixmap().toImage() == expected.toImage();
}

class RunPrepOnScreen : public testing::Test {
protected:
    RunPrepOnScreen() : scoped(FakeCamera::Api(FakeInstrument::Api())) {
        ::setenv("PARVEX_HOME", folder.path().c_str(), 1);
        FakeInstrument::Reset();
        FakeCamera::Reset();
        // The library emulates the camera.
        library.mode = 3;
    }
    ~RunPrepOnScreen() override { ::unsetenv("PARVEX_HOME"); }
    void SetUp() override {
        ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
        state.SetPrepPanel(tab);
        state.rtuInitializeSlots();
        tab.Form_Load(&common::ui::PictureImages::Standard());
        view.resize(900, 420);
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    }

    platform::testing::TempFolder folder;
    common::testing::FakeLibrary library;
    platform::ScopedRecordingUi ui;
    kessrin::ScopedKessrinApi scoped;
    platform::FakeClock clock{0, 1'700'000'000};
    run::testing::RecordingRunView runView;
    run::testing::TestRunParts parts;
    run::RunState state{runView, parts.parts()};
    protocol::ProtocolSession session;
    RunPrepTab tab{session, state, clock};
    ui::RunPrepView view{tab, common::ui::PictureImages::Standard()};
};

TEST_F(RunPrepOnScreen, BeginRunFollowsTheInitiationAndARefusedVolumeSendsNothing) {
    ASSERT_EQ(view.BeginRunButton()->objectName(), "picRPBegin");
    EXPECT_TRUE(ShowsPicture(view.BeginRunButton(), "beginemurun_disabled"));
    // A click on the disabled picture does nothing.
    QTest::mouseClick(view.BeginRunButton(), Qt::LeftButton);
    EXPECT_TRUE(ui.ui.barLines.empty());

    // A run initiated: names, persistent well factors, Begin Run on.
    tab.Form().txtRPPcolFilename = "Run A.tmo";
    tab.Form().txtRPPSFilename = "Plate A.psm";
    tab.Form().txtDataRunNotes = "first plate";
    tab.Form().runNotesEnabled = true;
    state.WellFactorModes().SetWellFactorMode(run::wfmode::Persistent);
    tab.RPEnableRun(true);
    EXPECT_TRUE(ShowsPicture(view.BeginRunButton(), "beginemurun_normal"));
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
    EXPECT_TRUE(tab.m_picBeginRun.PictureEnabled());
    EXPECT_TRUE(FakeInstrument::calls.empty());
}

// Leaving the volume box: a number outside 15..100 beeps, comes back as the
// entry's text and keeps the focus; one inside is kept; letters never arrive.
TEST_F(RunPrepOnScreen, LeavingTheVolumeBoxWithABadNumberPutsTheOldOneBack) {
    struct Case {
        const char* typed;
        const char* kept;
        bool refused;
    };
    auto* volume = view.findChild<QLineEdit*>("txtRPSampleVol");
    auto* notes = view.findChild<QPlainTextEdit*>("txtDataRunNotes");
    ASSERT_NE(volume, nullptr);
    ASSERT_NE(notes, nullptr);
    // The notes box, where the focus goes next, is open as after a run's initiation.
    tab.Form().runNotesEnabled = true;
    view.Refresh();
    ASSERT_TRUE(notes->isEnabled());
    for (const Case& c : {Case{"14", "50", true}, Case{"101", "50", true}, Case{"15", "15", false},
                          Case{"1a0x0", "100", false}, Case{"999", "100", true}}) {
        const std::string before = tab.Form().txtRPSampleVol.Text();
        const int beeps = ui.ui.beeps;
        volume->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(volume->hasFocus());
        // The entry selects the whole text: typing replaces it.
        QTest::keyClicks(volume, c.typed);
        notes->setFocus(Qt::TabFocusReason);
        if (c.refused) {
            QTRY_VERIFY(volume->hasFocus());
            EXPECT_EQ(tab.Form().txtRPSampleVol.Text(), before) << c.typed;
        } else {
            QTRY_VERIFY(notes->hasFocus());
        }
        EXPECT_EQ(volume->text().toStdString(), c.kept) << c.typed;
        EXPECT_EQ(tab.Form().txtRPSampleVol.Text(), c.kept) << c.typed;
        EXPECT_EQ(ui.ui.beeps - beeps, c.refused ? 1 : 0) << c.typed;
    }
    EXPECT_TRUE(ui.ui.boxes.empty());
}

// A click on a well-factor option: with a run prepared it chooses the source; with none
// (Begin Run off) the tab ignores it, and the options still show the source in force,
// never both chosen. The line under them names the one shown chosen.
TEST_F(RunPrepOnScreen, TheOptionsShowTheSourceInForceAfterEveryClick) {
    auto* persistent = view.findChild<QRadioButton*>("optRPWellFactors0");
    auto* dynamic = view.findChild<QRadioButton*>("optRPWellFactors1");
    auto* line = view.findChild<QLabel*>("lblSelectedWellFactor");
    ASSERT_TRUE(persistent && dynamic && line);
    // The run reaches the well-factor set point before it reads, on a plate of one dye:
    // either source may be chosen.
    protocol::TODocRec protocol;
    protocol::modTOBufferMngr::InitializeTODocRec(protocol);
    protocol::ThermalTableRec hot;
    hot.Cycle = 1;
    hot.Step = 1;
    hot.Repeats = 1;
    hot.Setpoint = 95.0f;
    hot.Dwell = 30;
    protocol.ThermalRows = {hot, protocol::ThermalTableRec{}};
    protocol.Header.ThermalRowCount = 1;
    state.WellFactorModes().FindWFCollectionStep(protocol, 90.0f);
    platesetup::PSDocRec plate;
    plate.Header.WellInfoCount = 1;
    plate.WellInfos.assign(2, platesetup::WellInfoRec{});
    platesetup::modPSUtils2::SetWellFluorsForExternalWellFactors(plate.WellInfos[0], {1});
    state.WellFactorModes().CheckWFPlateFluors(plate);
    state.WellFactorModes().SetWellFactorMode(run::wfmode::Persistent);
    struct Case {
        bool prepared;
        QRadioButton* clicked;
        bool persistentShown;
        const char* line;
    };
    const Case cases[] = {
        {false, dynamic, true, "Persistent well factors selected."},
        {false, persistent, true, "Persistent well factors selected."},
        {true, dynamic, false, "Well factors from experimental plate selected."},
        {false, persistent, false, "Well factors from experimental plate selected."},
        {false, dynamic, false, "Well factors from experimental plate selected."},
        {true, persistent, true, "Persistent well factors selected."},
        {true, persistent, true, "Persistent well factors selected."},
    };
    for (const Case& c : cases) {
        tab.RPEnableRun(c.prepared);
        QTest::mouseClick(c.clicked, Qt::LeftButton);
        const std::string what =
            std::string(c.prepared ? "prepared, " : "not prepared, ") + c.clicked->objectName().toStdString();
        EXPECT_EQ(persistent->isChecked(), c.persistentShown) << what;
        EXPECT_EQ(dynamic->isChecked(), !c.persistentShown) << what;
        EXPECT_EQ(line->text().toStdString(), c.line) << what;
        EXPECT_EQ(state.WellFactorModes().GetWellFactorMode(),
                  c.persistentShown ? run::wfmode::Persistent : run::wfmode::Dynamic)
            << what;
    }
}

}  // namespace
}  // namespace workshop
