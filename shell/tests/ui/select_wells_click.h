// For the tests of the assembled program: a re-analysis of the same wells as a user
// makes it, on the PCR Quantification page the Select Wells button, then Analyze
// Selected Wells (after an analysis, the select-all box offers the wells again).
#pragma once

#include "ShellProgram.h"
#include "amplification/frmDDPCRAmpCycle.h"
#include "dataanalysis/frmDDSelectWells.h"
#include "dataanalysis/frmData.h"
#include "picture_button_view.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace shell::testing {

// The picture view of a picture button of the main window. The views declare no
// meta-object of their own: they are found among the labels.
inline common::ui::PictureButtonView* PictureOf(ui::ShellProgram& program,
                                                const common::PictureButtonBase& button) {
    for (QLabel* label : program.MainView().findChildren<QLabel*>()) {
        auto* view = dynamic_cast<common::ui::PictureButtonView*>(label);
        if (view != nullptr && &view->Button() == &button) return view;
    }
    return nullptr;
}

// The wells the Select Wells window holds analysed again; fails unless the analysis ran.
inline void AnalyzeTheSameWells(ui::ShellProgram& program) {
    auto* data = program.MainView().ClientArea()->findChild<QMdiSubWindow*>("frmData");
    ASSERT_NE(data, nullptr);
    auto* tabs = data->findChild<QTabBar*>("tabstripData");
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(dataanalysis::kTabQuantification - 1).center());
    ASSERT_EQ(tabs->currentIndex(), dataanalysis::kTabQuantification - 1);
    common::ui::PictureButtonView* selectWells =
        PictureOf(program, program.App().Amplification().SelectWellToggle());
    ASSERT_NE(selectWells, nullptr);
    ASSERT_TRUE(selectWells->isVisible());
    auto* window = program.MainView().findChild<QWidget*>("frmDDSelectWells");
    ASSERT_NE(window, nullptr);
    if (!window->isVisible()) QTest::mouseClick(selectWells, Qt::LeftButton);
    ASSERT_TRUE(window->isVisible());
    const dataanalysis::frmDDSelectWells& form = program.App().SelectWellsWindow();
    if (!form.AnalyzeSelectedWellsEnabled()) {
        auto* all = window->findChild<QCheckBox*>("chkbxDDSelAllWells");
        ASSERT_NE(all, nullptr);
        QTest::mouseClick(all, Qt::LeftButton);
    }
    ASSERT_TRUE(form.AnalyzeSelectedWellsEnabled());
    auto* analyze = window->findChild<QLabel*>("picDDSelWellsDisplay");
    ASSERT_NE(analyze, nullptr);
    ASSERT_TRUE(analyze->isVisible());
    QTest::mouseClick(analyze, Qt::LeftButton);
    QCoreApplication::processEvents();
    // The analysis ran: its button waits for the next choice.
    ASSERT_FALSE(form.AnalyzeSelectedWellsEnabled());
}

}  // namespace shell::testing
