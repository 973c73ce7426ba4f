// The assembled program shown, with a data file of PCR and melt readings opened
// through the Library, and the ways a test reaches its analysis views.
#pragma once

#include "ShellProgram.h"
#include "analysis_program.h"
#include "quantification_run.h"

#include "amplification/frmDDPCRAmpCycle.h"
#include "frmDDMeltCurveView.h"
#include "meltcurve/frmDDMeltCurve.h"
#include "platform/paths.h"

#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace shell::testing {

class PcrAndMeltOpenedTest : public ShownForAnalysisTest<> {
protected:
    void SetUp() override {
        ShownForAnalysisTest::SetUp();
        if (HasFatalFailure()) return;
        WriteQuantificationRun(platform::paths::Join(platform::paths::UserFolder(), "pcr and melt.odm"),
                               {.meltReadings = kMeltReadings});
        OpenThroughTheLibrary(*program, "pcr and melt.odm");
    }

    // A view of the main window by its class (the window views declare no Qt meta-object).
    template <class View>
    View* Find() {
        for (QWidget* widget : program->MainView().findChildren<QWidget*>())
            if (auto* view = dynamic_cast<View*>(widget)) return view;
        return nullptr;
    }
    meltcurve::ui::frmDDMeltCurveView* MeltView() { return Find<meltcurve::ui::frmDDMeltCurveView>(); }
    meltcurve::frmDDMeltCurve& Melt() { return program->App().MeltCurveWindow(); }
    amplification::frmDDPCRAmpCycle& Amp() { return program->App().Amplification(); }
    void ClickTab(QTabBar* tabs, int index) {
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index);
    }
};

}  // namespace shell::testing
