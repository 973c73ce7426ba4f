// The assembled program, started offscreen on a fresh program folder, with a data
// file opened through the Library: Escape after a Preview in "Define Trace Style"
// puts back the styles the dialog opened with, and Undo after an identifier edit
// of a melt-only file shows the original identifier in the View/Save grid.
#include "ShellProgram.h"
#include "analysis_program.h"
#include "quantification_run.h"

#include "amplification/frmDDPCRAmpCycle.h"
#include "charts/chart_group.h"
#include "charts/trace_styles.h"
#include "dataanalysis/frmData.h"
#include "frmColorDefinitonView.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "spread_view.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The tests work the real widgets with mouse and key events, then compare what the widgets show
// with the state behind them. Each writes a data file into the user folder, opens it through the
// Library by its bare name and goes to a tab before using that tab's controls. The base fixture
// clears the start-up messages, so a box found later came from the test's own steps.
class AnalysisDialogsTest : public shell::testing::ShownForAnalysisTest<> {
protected:
    std::string DataPath(const std::string& name) {
        return platform::paths::Join(platform::paths::UserFolder(), name);
    }
    // Looked up by object name at each call, and null while the main window holds no such child;
    // ClickDataTab checks for that before the tests use the result.
    QMdiSubWindow* DataWindow() {
        return program->MainView().ClientArea()->findChild<QMdiSubWindow*>("frmData");
    }
    // A tab of the Data Analysis window, clicked.
    void ClickDataTab(int tab) {
        ASSERT_NE(DataWindow(), nullptr);
        auto* tabs = DataWindow()->findChild<QTabBar*>("tabstripData");
        ASSERT_NE(tabs, nullptr);
        // The tab constants count from 1 and QTabBar from 0, so tab 1 is index 0. A real click,
        // unlike setCurrentIndex, leaves a disabled tab unselected, which the next check reports.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab - 1).center());
        ASSERT_EQ(tabs->currentIndex(), tab - 1);
    }
    // Attached to failing assertions, so a message the program raised appears beside the check it
    // upset.
    std::string Shown() const {
        std::string text;
        for (const auto& box : ui.ui.boxes) text += "box: " + box.text + "\n";
        for (const auto& line : ui.ui.barLines) text += "bar: " + line.text + "\n";
        return text;
    }
};

// The styles (colours and symbols) of the amplification chart's series, in series order.
std::vector<charts::ChartSeriesStyle> TraceStyles(const charts::ChartGroupModel& chart) {
    std::vector<charts::ChartSeriesStyle> styles;
    // Series count from 1, so the last index is SeriesCount() itself. The styles are copied, which
    // keeps an earlier result unchanged when the chart is restyled.
    for (int s = 1; s <= chart.SeriesCount(); ++s) styles.push_back(chart.Series(s).Style);
    return styles;
}

TEST_F(AnalysisDialogsTest, EscapeAfterAPreviewInDefineTraceStyleRestoresTheOpeningStyles) {
    shell::testing::WriteQuantificationRun(DataPath("quant.odm"));
    shell::testing::OpenThroughTheLibrary(*program, "quant.odm");
    ASSERT_TRUE(ui.ui.boxes.empty()) << Shown();
    ClickDataTab(dataanalysis::kTabQuantification);
    // These two are references to live state and show each later change; the opening values below
    // are copies to compare against.
    const charts::TraceStyleState& styles = program->App().TraceStyles();
    const charts::ChartGroupModel& chart = program->App().Amplification().oc2dPCRAmpCycle;
    ASSERT_FALSE(styles.WellsInfoArr.empty());
    // With no wells or no series, the final comparisons with the opening styles would hold without
    // proving anything.
    ASSERT_GT(chart.SeriesCount(), 0);
    const std::vector<charts::WellsInfoArrRec> opening = styles.WellsInfoArr;
    const std::vector<charts::ChartSeriesStyle> openingLook = TraceStyles(chart);

    // In the dialog: a new colour for every Standard, previewed on the chart, then Escape.
    std::vector<charts::WellsInfoArrRec> previewed;
    std::string previewedWord;
    std::vector<charts::ChartSeriesStyle> previewedLook;
    bool escaped = false;
    int polls = 0;
    // Runs from the event loop, because the right click below does not return until the menu and
    // the dialog are done. It is a named std::function so that it can schedule itself again.
    std::function<void()> drive = [&] {
        auto* dialog = qobject_cast<charts::frmColorDefinitonView*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            // Tries again every 10 ms, about 5 seconds in all, then gives up and leaves `escaped`
            // false for the check after the click.
            if (++polls < 500) QTimer::singleShot(10, drive);
            return;
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_EQ(dialog->windowTitle(), "Define Trace Style");
        QTest::mouseClick(&dialog->colorBlock(9), Qt::LeftButton);
        QRadioButton& standards = dialog->applyOption(charts::frmColorDefiniton::ApplyOption::AllStandards);
        // A radio button takes clicks on its indicator and label, not on empty space to their
        // right, so the click lands 8 pixels from the left edge.
        QTest::mouseClick(&standards, Qt::LeftButton, {}, QPoint(8, standards.height() / 2));
        ASSERT_TRUE(standards.isChecked());
        auto* preview = dialog->findChild<QWidget*>("picPreview");
        ASSERT_NE(preview, nullptr);
        QTest::mouseClick(preview, Qt::LeftButton);
        // Copied between Preview and Escape, the one moment when the previewed styles are in
        // place.
        previewed = styles.WellsInfoArr;
        previewedWord = styles.SelectedOption;
        previewedLook = TraceStyles(chart);
        QTest::keyClick(dialog, Qt::Key_Escape);
        // A failed ASSERT above leaves just this lambda, so the flag tells the test body that the
        // whole sequence ran.
        escaped = true;
    };
    // Both timers must be queued before the right click, which blocks. This one finds no dialog at
    // first and keeps polling while the menu's timer opens it.
    QTimer::singleShot(0, drive);

    // The chart's pop-up menu, its "Define Trace Style" chosen.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text() != "&Define Trace Style") continue;
            ASSERT_TRUE(action->isEnabled());
            action->trigger();
        }
        // Closing the menu ends its event loop and lets the right click return.
        menu->close();
    });
    auto* chartView = DataWindow()->findChild<QAbstractScrollArea*>("oc2dPCRAmpCycle");
    ASSERT_NE(chartView, nullptr);
    QTest::mouseClick(chartView->viewport(), Qt::RightButton, {}, chartView->viewport()->rect().center());

    ASSERT_TRUE(escaped) << "the dialog did not show";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The Preview reached the chart ...
    EXPECT_NE(previewed, opening);
    // The style records and the chart's series are compared separately, since records could change
    // without the chart being redrawn from them.
    EXPECT_NE(previewedLook, openingLook);
    EXPECT_EQ(previewedWord, charts::kGroupStandard);
    // ... and Escape took the Cancel path: the opening styles, on the chart too, and
    // Cancel's group word instead of the previewed group's.
    EXPECT_EQ(styles.WellsInfoArr, opening);
    EXPECT_EQ(styles.SelectedOption, charts::kGroupSelectedWells);
    EXPECT_EQ(TraceStyles(chart), openingLook);
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

TEST_F(AnalysisDialogsTest, UndoAfterAnIdentifierEditOfAMeltOnlyFileShowsTheOriginalIdentifier) {
    // With 81 melt readings and 0 cycles the file has nothing to quantify, which the "N/A" caption
    // below confirms.
    shell::testing::WriteQuantificationRun(DataPath("melt.odm"), {.meltReadings = 81, .cycles = 0});
    shell::testing::OpenThroughTheLibrary(*program, "melt.odm");
    ASSERT_TRUE(ui.ui.boxes.empty()) << Shown();
    dataanalysis::frmData& data = program->App().DataWindow();
    ASSERT_EQ(data.tabstripData.At(dataanalysis::kTabQuantification)->caption, "PCR Quantification N/A");
    ClickDataTab(dataanalysis::kTabViewSaveData);
    auto* sheet = DataWindow()->findChild<platform::qt::SpreadView*>("vaSpreadDAQuantitiesIDs");
    auto* edit = DataWindow()->findChild<platform::qt::SpreadView*>("vaSpreadVDEdit");
    ASSERT_TRUE(sheet && edit);
    // Reads the grid afresh at each call, so the same lambda serves before the edit, after Apply
    // and after Undo.
    auto shownIdentifier = [sheet] { return sheet->spreadModel()->indexOf(1, 3).data().toString(); };
    ASSERT_TRUE(shownIdentifier().startsWith("Sample 1")) << shownIdentifier().toStdString();

    // A click on A1's identifier opens the edit panel; a new identifier typed and applied.
    const QModelIndex identifier = sheet->spreadModel()->indexOf(1, 3);
    QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {}, sheet->visualRect(identifier).center());
    ASSERT_EQ(data.lblPREWellID, "A1");
    ASSERT_TRUE(edit->isVisible());
    const QModelIndex cell = edit->spreadModel()->indexOf(4, 1);
    edit->setCurrentIndex(cell);
    // Opens the in-place editor, which takes the keyboard focus; that is how the next line gets
    // hold of it.
    edit->edit(cell);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Renamed");
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's standard item delegate commits a Return through a queued call, so events must run
    // before Apply is clicked, or the panel's cell could still hold the old text.
    QCoreApplication::processEvents();
    auto* apply = DataWindow()->findChild<QLabel*>("applywellchange");
    ASSERT_NE(apply, nullptr);
    QTest::mouseClick(apply, Qt::LeftButton);
    // Shows that the edit reached the grid; without this, the check after Undo would also pass if
    // nothing had been changed.
    ASSERT_TRUE(shownIdentifier().startsWith("Renamed")) << shownIdentifier().toStdString() << Shown();

    auto* undo = DataWindow()->findChild<QLabel*>("restoreorigdefinition");
    ASSERT_NE(undo, nullptr);
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_TRUE(shownIdentifier().startsWith("Sample 1")) << shownIdentifier().toStdString();
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

}  // namespace
