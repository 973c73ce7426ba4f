#include "frmDDMeltCurveView.h"

#include "capture.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QTabBar>

namespace meltcurve {
namespace {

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
    form.Form_Load();
    form.m_MeltCurveDisplay = {-1, -1, 1};
    form.txtMCOPDFileName.text = "melt run.odm";
    form.txtMCOPDFileName_Change();
    form.lblPositiveThreshold.text = "Threshold: 1.0";
    ui::frmDDMeltCurveView view(form);
    view.resize(1100, 760);
    view.show();

    auto* tabs = view.findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Fluorescence vs Temperature");
    tabs->setCurrentIndex(1);  // the user picks the -dF/dT chart
    EXPECT_EQ(form.QueryCurrentMeltCurvePlotType(), kPlotDerivative);
    EXPECT_TRUE(form.fraPeakID.visible);

    QCheckBox* edit = nullptr;
    for (auto* box : view.findChildren<QCheckBox*>())
        if (box->text() == "Edit melt peak begin/end temps") edit = box;
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    edit->setChecked(true);
    EXPECT_TRUE(form.chkbxEditPeak.checked);
    EXPECT_TRUE(form.picEditDeleteInstructions.visible);
    bool instructionsShown = false;
    for (auto* label : view.findChildren<QLabel*>())
        instructionsShown |= label->isVisible() && label->text() == kEditInstructions;
    EXPECT_TRUE(instructionsShown);

    bool fileShown = false;
    for (auto* label : view.findChildren<QLabel*>()) fileShown |= label->text() == "melt run.odm";
    EXPECT_TRUE(fileShown);
    auto* bar = view.findChild<QStatusBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList panels;
    for (auto* label : bar->findChildren<QLabel*>()) panels << label->text();
    EXPECT_TRUE(panels.contains("ACTION: "));

    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    const QString path = PARVEX_BINARY_DIR "/artifacts/melt_curve_window.png";
    ASSERT_TRUE(view.grab().save(path));
    EXPECT_TRUE(capture.boxes().empty());

    tabs->setCurrentIndex(0);
    EXPECT_FALSE(form.fraPeakID.visible);
}

}  // namespace
}  // namespace meltcurve
