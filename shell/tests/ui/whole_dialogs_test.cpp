// The dialogs a user opens over a real run's file, whole at 1024x768 and maximised:
// the charts' pop-up menu dialogs ("Adjust Graph" with its tick-mark boxes, the data
// window's scan box, the digital filters), the analysis settings window's grid with
// its filtering cells, and the file dialog of a save.
// Run on a virtual X display as well as offscreen (see whole_texts_test.cpp).
#include "whole_texts.h"

#include "analysis_program.h"

#include "chart_group_view.h"
#include "frmDDMeltCurveView.h"
#include "frmDDPCRAmpCycleView.h"
#include "frmDDThresholdParamsView.h"
#include "picture_button_view.h"
#include "spread_view.h"

#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using shell::testing::CheckModalWindow;
using shell::testing::CollectCutCells;
using shell::testing::CollectCutTexts;
using shell::testing::ExpectWholeFileDialog;
using shell::testing::KeepShot;
using shell::testing::WholeTextsTest;
using shell::testing::WindowSize;

class WholeDialogsTest : public WholeTextsTest {
protected:
    // The chart of the page `tab`, where a right click opens its pop-up menu.
    QWidget* ChartArea(int tab) {
        if (tab == dataanalysis::kTabQuantification) {
            auto* view = shell::testing::FindView<amplification::ui::frmDDPCRAmpCycleView>(*program);
            return view != nullptr ? view->Chart()->viewport() : nullptr;
        }
        auto* view = shell::testing::FindView<meltcurve::ui::frmDDMeltCurveView>(*program);
        return view != nullptr ? view->ChartView()->viewport() : nullptr;
    }
    // The item `item` of the pop-up menu of the chart of page `tab`, chosen; `check` runs
    // on the modal window it shows, which is closed after. Answers whether it showed.
    bool ChooseFromChartMenu(int tab, const QString& item, const std::function<void(QDialog&)>& check) {
        if (!ShowTab(tab)) {
            ADD_FAILURE() << "page " << tab << " did not come up";
            return false;
        }
        QWidget* area = ChartArea(tab);
        if (area == nullptr) {
            ADD_FAILURE() << "no chart on page " << tab;
            return false;
        }
        bool triggered = false;
        const bool shown = CheckModalWindow(
            [&] {
                shell::testing::OnNextMenu([&](QMenu& menu) {
                    for (QAction* action : menu.actions()) {
                        if (action->text() != item) continue;
                        ASSERT_TRUE(action->isEnabled()) << item.toStdString();
                        triggered = true;
                        action->trigger();
                    }
                });
                QTest::mouseClick(area, Qt::RightButton, {}, area->rect().center());
            },
            check);
        EXPECT_TRUE(triggered) << "no menu item " << item.toStdString();
        return shown;
    }
};

// The picture buttons of `dialog` from left to right and top to bottom.
std::vector<QWidget*> PictureButtons(QDialog& dialog) {
    std::vector<QWidget*> pictures;
    for (QWidget* widget : dialog.findChildren<QWidget*>())
        if (dynamic_cast<common::ui::PictureButtonView*>(widget) != nullptr) pictures.push_back(widget);
    std::sort(pictures.begin(), pictures.end(),
              [](QWidget* a, QWidget* b) { return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x()); });
    return pictures;
}

// Each dialog of the charts' pop-up menus shows its captions whole; the named texts
// are there to be read.
TEST_P(WholeDialogsTest, TheChartsMenuDialogsShowTheirTextsWhole) {
    OpenARealRun();
    struct Dialog {
        int tab;
        const char* item;
        const char* shot;
        std::vector<QString> texts;  // captions the dialog must show
    };
    const Dialog dialogs[] = {
        {dataanalysis::kTabQuantification,
         "&Adjust Graph",
         "amplification-axes-range",
         {"Number on every tick mark (x)", "Number on every tick mark (y)", "Log RFU Axis"}},
        {dataanalysis::kTabQuantification,
         "S&et Data Analysis Window...",
         "amplification-data-window",
         {"Use for PCR Threshold Scan", "Pick Window from Plot"}},
        {dataanalysis::kTabQuantification,
         "Di&gital Filter...",
         "amplification-digital-filter",
         {"Weighted Mean", "Enable Global Filter"}},
        {dataanalysis::kTabMeltCurve,
         "&Adjust Graph",
         "melt-axes-range",
         {"Number on every tick mark (x)", "Number on every tick mark (y)"}},
        {dataanalysis::kTabMeltCurve, "Di&gital Filter...", "melt-digital-filter", {"Weighted Mean"}},
        {dataanalysis::kTabQuantification, "&Define Trace Style", "amplification-trace-style", {}},
        {dataanalysis::kTabMeltCurve, "&Define Trace Style", "melt-trace-style", {}},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.item);
        SCOPED_TRACE(d.shot);
        EXPECT_TRUE(ChooseFromChartMenu(d.tab, d.item, [&](QDialog& dialog) {
            QCoreApplication::processEvents();
            KeepShot(dialog, std::string(d.shot) + "-" +
                                 (GetParam() == WindowSize::Maximised ? "maximised" : "default"));
            QStringList shownTexts;
            for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
                if (button->isVisible()) shownTexts << button->text();
            for (QLabel* label : dialog.findChildren<QLabel*>())
                if (label->isVisible()) shownTexts << label->text();
            for (const QString& text : d.texts) EXPECT_TRUE(shownTexts.contains(text)) << text.toStdString();
            QStringList cut;
            CollectCutTexts(dialog, cut);
            EXPECT_EQ(cut.join("\n").toStdString(), "");
        }));
        for (const auto& box : ui.ui.boxes) ADD_FAILURE() << box.text;
        ui.ui.boxes.clear();
    }
}

// "View and Save Analysis Settings" over a real run: in each of its three column
// layouts every shown cell reads whole, the filtering cells ("Weighted Mean") among them.
TEST_P(WholeDialogsTest, TheSettingsWindowShowsItsFilteringCellsWhole) {
    OpenARealRun();
    // The longest filter texts, chosen as a user chooses them: a rolling boxcar for the
    // amplification, the weighted mean for the melt.
    struct Filter {
        int tab;
        const char* option;
        QString cell;
    };
    for (const Filter& f : {Filter{dataanalysis::kTabQuantification, "Rolling Boxcar", "Rolling BoxCar W = "},
                            Filter{dataanalysis::kTabMeltCurve, "Weighted Mean", "Weighted Mean"}}) {
        SCOPED_TRACE(f.option);
        EXPECT_TRUE(ChooseFromChartMenu(f.tab, "Di&gital Filter...", [&](QDialog& dialog) {
            QRadioButton* option = nullptr;
            for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
                if (button->text() == f.option) option = button;
            ASSERT_NE(option, nullptr);
            ASSERT_TRUE(option->isEnabled());
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
            ASSERT_TRUE(option->isChecked());
            const std::vector<QWidget*> buttons = PictureButtons(dialog);
            ASSERT_EQ(buttons.size(), 2U);
            QTest::mouseClick(buttons[0], Qt::LeftButton);  // OK
        }));
    }
    auto* view = dynamic_cast<dataanalysis::ui::frmDDThresholdParamsView*>(OpenTheSettingsWindow());
    ASSERT_NE(view, nullptr);
    QWidget* settings = view;
    QTest::mouseClick(&view->Tab(dataanalysis::SettingsPage::Settings), Qt::LeftButton);
    auto* grid = view->Pages().currentWidget()->findChild<platform::qt::SpreadView*>();
    ASSERT_NE(grid, nullptr);
    for (const char* layout : {"PCR Quantification", "Melt Curve", "Both"}) {
        SCOPED_TRACE(layout);
        QRadioButton* option = nullptr;
        for (QRadioButton* button : settings->findChildren<QRadioButton*>())
            if (button->text() == layout) option = button;
        ASSERT_NE(option, nullptr);
        ASSERT_TRUE(option->isEnabled());
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
        ASSERT_TRUE(option->isChecked());
        QCoreApplication::processEvents();
        KeepShot(*settings, std::string("settings-") + layout + "-" +
                                (GetParam() == WindowSize::Maximised ? "maximised" : "default"));
        // The grid scrolls to each column in turn: every cell is read somewhere.
        QStringList cut;
        QStringList filters;  // the filtering cells shown
        const QAbstractItemModel& model = *grid->model();
        for (int col = 0; col < model.columnCount(); ++col) {
            if (grid->isColumnHidden(col)) continue;
            grid->scrollTo(model.index(0, col));
            QCoreApplication::processEvents();
            CollectCutCells(*grid, cut);
            for (int row = 0; row < model.rowCount(); ++row)
                if (const QString text = model.index(row, col).data().toString();
                    text == "Weighted Mean" || text.startsWith("Rolling BoxCar W = "))
                    filters << text;
        }
        CollectCutTexts(*settings, cut);
        cut.removeDuplicates();
        EXPECT_EQ(cut.join("\n").toStdString(), "");
        const bool pcr = std::string(layout) != "Melt Curve";
        const bool melt = std::string(layout) != "PCR Quantification";
        EXPECT_EQ(filters.filter("Rolling BoxCar W = ").size(), pcr ? 1 : 0);
        EXPECT_EQ(filters.filter("Weighted Mean").size(), melt ? 1 : 0);
    }
    for (const auto& box : ui.ui.boxes) ADD_FAILURE() << box.text;
}

// The settings window's Save Data asks for the file in the program's file dialog.
TEST_P(WholeDialogsTest, TheSaveFileDialogShowsItsFilesWhole) {
    OpenARealRun();
    QWidget* settings = OpenTheSettingsWindow();
    ASSERT_NE(settings, nullptr);
    QWidget* save = shell::testing::SettingsSave(*settings);
    ASSERT_NE(save, nullptr);
    ASSERT_NE(programUi, nullptr);
    platform::SetUi(programUi);
    const bool shown = CheckModalWindow(*save, [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Save Optical Data to File");
        ExpectWholeFileDialog(dialog, std::string("save-file-dialog-") +
                                          (GetParam() == WindowSize::Maximised ? "maximised" : "default"));
    });
    platform::SetUi(&ui.ui);
    EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, WholeDialogsTest,
                         testing::Values(WindowSize::Default, WindowSize::Maximised),
                         shell::testing::SizeName);

}  // namespace
