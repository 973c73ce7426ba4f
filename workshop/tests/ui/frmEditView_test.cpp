// The Workshop window on screen, offscreen: each tab shows its frame, the Save
// buttons follow the document flags, the quantities tab is refused without a
// fluor, and a screenshot of each tab is kept.
#include "frmEditView.h"

#include "GradientBoxView.h"

#include "catalog_fixture.h"
#include "plate_fixture.h"
#include "platesetup/plate_grid.h"
#include "platesetup/ps_utils.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace workshop {
namespace {

class WorkshopView : public catalog_testing::RegistryTest {};

TEST_F(WorkshopView, TabsShowTheirFramesAndSaveButtonsFollowTheFlags) {
    seedDefaults();
    platesetup::testing::Plates p;
    platesetup::WorkshopPlateControls& w = p.ed.workshop;
    platesetup::modPSUtils::InitializePlateGrid(w.flxgrdSamplePlate);
    platesetup::modPSUtils::InitializeQuantIDsSpread(w.vaSpreadPTSQuantitiesIDs);
    for (std::int32_t code = 0; code <= 12; ++code)
        w.lstbxStandardUnits.emplace_back(platesetup::modPSUtils::GetUnitsString(code), code);
    w.unitsListIndex = 9;
    protocol::ProtocolSession session;
    session.currentUserName = "User1";
    frmEdit form(session, p.ed);
    form.Form_Load();

    ui::frmEditView view(form);
    view.resize(1000, 640);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_EQ(view.TabBar()->count(), 4);
    EXPECT_EQ(view.TabBar()->tabText(2), "View Quantities/Identifiers");
    EXPECT_TRUE(view.Frame(frmEdit::kTabProtocol)->isVisible());
    EXPECT_FALSE(view.Frame(frmEdit::kTabPlate)->isVisible());
    EXPECT_FALSE(view.SaveProtocolButton()->isEnabled());
    // The gradient box shows only while the protocol has gradient steps.
    ASSERT_TRUE(view.GradientBox());
    EXPECT_FALSE(view.GradientBox()->isVisible());
    session.workshop.gbGradientBox.SetVisible(true);
    EXPECT_TRUE(view.GradientBox()->isVisible());
    session.workshop.gbGradientBox.SetVisible(false);

    session.workshop.txtEditTOPcolName = "Two.tmo";
    form.SetTMODirtyFlag(true);
    form.InitializeEditBool(0);  // changes nothing, redraws
    EXPECT_TRUE(view.SaveProtocolButton()->isEnabled());

    // No fluor yet: the quantities tab sends the user to the plate tab.
    view.TabBar()->setCurrentIndex(2);
    EXPECT_EQ(form.tabstripWorkshop.SelectedIndex(), frmEdit::kTabPlate);
    EXPECT_EQ(view.TabBar()->currentIndex(), 1);
    EXPECT_TRUE(view.Frame(frmEdit::kTabPlate)->isVisible());
    EXPECT_FALSE(view.Frame(frmEdit::kTabQuantities)->isVisible());

    p.ed.DisplayCustomPlateSetup();
    w.fluorOption = platesetup::WorkshopPlateControls::kFAM;
    p.ed.LoadEPSSelFluor(9, "");
    w.lstvwSampleSetupTag = "Standard";
    p.ed.EditPerDyeLayerAddFluor(1, 1, 1, 1, 3);
    form.SetPTSDirtyFlag(true);
    form.InitializeEditBool(0);
    EXPECT_TRUE(view.SavePlateButton()->isEnabled());

    const QString artifacts = QString(PARVEX_BINARY_DIR) + "/artifacts";
    ASSERT_TRUE(QDir().mkpath(artifacts));
    const char* shots[] = {"frmEdit_protocol.png", "frmEdit_plate.png", "frmEdit_quantities.png",
                           "frmEdit_runprep.png"};
    for (int tab = 1; tab <= 4; ++tab) {
        view.TabBar()->setCurrentIndex(tab - 1);
        EXPECT_EQ(form.tabstripWorkshop.SelectedIndex(), tab);
        for (int other = 1; other <= 4; ++other)
            EXPECT_EQ(view.Frame(other)->isVisible(), other == tab) << tab;
        QImage shot = view.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(artifacts + "/" + shots[tab - 1]));
    }
}

}  // namespace
}  // namespace workshop

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
