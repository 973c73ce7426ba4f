// The program-wide hourglass in the assembled program: one owner that every
// analysis window's pointer reaches, shown over the program by the melt window's
// Apply and Undo and by the end-point window, kept through the Library's whole
// open of a data file and gone when a failure cuts that open short, and stepping
// aside for a box or dialog that waits for the user. Also the end-point window's
// data-window panel after the window changes.
#include "ShellProgram.h"
#include "analysis_program.h"
#include "program_home.h"
#include "quantification_run.h"

#include "chart_group_view.h"
#include "dataanalysis/frmData.h"
#include "frmButtonsView.h"
#include "frmDDMeltCurveView.h"
#include "frmDDPCRAmpCycleView.h"
#include "library/frmLibrary.h"
#include "picture_button_view.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "spread_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using shell::ui::ShellProgram;

// What the cursor is over the program now: the hourglass, the arrow, or none set.
enum class Cursor { None, Wait, Arrow, Other };

Cursor Now() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    if (cursor == nullptr) return Cursor::None;
    if (cursor->shape() == Qt::WaitCursor) return Cursor::Wait;
    if (cursor->shape() == Qt::ArrowCursor) return Cursor::Arrow;
    return Cursor::Other;
}

using shell::testing::OnNextMenu;

class BusyPointerTest : public testing::Test {
protected:
    void SetUp() override {
        program = std::make_unique<ShellProgram>(clock, &search);
        // The program's own boxes and dialogs, for the tests that meet them on screen.
        programUi = &platform::Ui();
        shell::testing::StartShown(*program, ui.ui);
        if (HasFatalFailure()) return;
        shell::testing::WriteQuantificationRun(
            platform::paths::Join(platform::paths::UserFolder(), "pcr and melt.odm"), {.meltReadings = 81});
        shell::testing::WriteQuantificationRun(
            platform::paths::Join(platform::paths::UserFolder(), "pcr.odm"));
        ui.ui.boxes.clear();  // the start-up's own advisories
    }
    void TearDown() override {
        platform::SetUi(&ui.ui);
        program.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void Open(const std::string& name) {
        shell::testing::OpenThroughTheLibrary(*program, name, Shown());
        if (HasFatalFailure()) return;
        ASSERT_TRUE(program->Module("frmData")->IsVisible()) << Shown();
        ASSERT_EQ(Now(), Cursor::None);
    }
    QTabBar* DataTabs() {
        return qobject_cast<QTabBar*>(program->MainView().findChild<QWidget*>("tabstripData"));
    }
    template <class View>
    View* Find() {
        for (QWidget* widget : program->MainView().findChildren<QWidget*>())
            if (auto* view = dynamic_cast<View*>(widget)) return view;
        return nullptr;
    }
    common::ui::PictureButtonView* Picture(QWidget& in, const common::PictureButtonBase& button) {
        for (QWidget* widget : in.findChildren<QWidget*>()) {
            auto* b = dynamic_cast<common::ui::PictureButtonView*>(widget);
            if (b != nullptr && &b->Button() == &button) return b;
        }
        return nullptr;
    }
    std::string Shown() const {
        std::string text;
        for (const auto& box : ui.ui.boxes) text += "box: " + box.text + "\n";
        for (const auto& line : ui.ui.barLines) text += "bar: " + line.text + "\n";
        return text;
    }

    shell::testing::FreshProgramFolder home;
    platform::ScopedRecordingUi ui;
    platform::UiService* programUi = nullptr;
    platform::FakeClock clock{0, 1'700'000'000};
    shell::NoInstrumentSearch search;
    std::unique_ptr<ShellProgram> program;
};

TEST_F(BusyPointerTest, EveryAnalysisWindowShowsTheOneHourglassOfTheProgram) {
    common::BusyPointer* owner = &program->BusyPointer();
    EXPECT_EQ(&program->App().Amplification().BusyPointerRole(), owner);
    EXPECT_EQ(&program->App().MeltCurveWindow().BusyPointerRole(), owner);
    EXPECT_EQ(&program->App().EndPointWindow().BusyPointerRole(), owner);
    EXPECT_EQ(&program->App().Run().RunPrep().BusyPointerRole(), owner);

    // Any window's hourglass is the program's, and any window's default takes it away.
    struct Window {
        const char* name;
        std::function<void(std::int32_t)> set;
    };
    const Window windows[] = {
        {"amplification", [&](std::int32_t p) { program->App().Amplification().SetMousePointer(p); }},
        {"melt curve", [&](std::int32_t p) { program->App().MeltCurveWindow().SetMousePointer(p); }},
        {"end point", [&](std::int32_t p) { program->App().EndPointWindow().SetMousePointer(p); }},
    };
    for (const Window& busy : windows) {
        for (const Window& done : windows) {
            SCOPED_TRACE(std::string(busy.name) + " then " + done.name);
            busy.set(11);
            EXPECT_EQ(Now(), Cursor::Wait);
            done.set(0);
            EXPECT_EQ(Now(), Cursor::None);
        }
    }
}

TEST_F(BusyPointerTest, TheMeltWindowsApplyAndUndoShowTheHourglassOverTheProgram) {
    Open("pcr and melt.odm");
    if (HasFatalFailure()) return;
    DataTabs()->setCurrentIndex(dataanalysis::kTabMeltCurve - 1);
    auto* view = Find<meltcurve::ui::frmDDMeltCurveView>();
    ASSERT_NE(view, nullptr);
    auto* graphs = view->findChild<QTabBar*>();
    ASSERT_NE(graphs, nullptr);
    graphs->setCurrentIndex(meltcurve::kPlotDerivative - 1);
    meltcurve::frmDDMeltCurve& melt = program->App().MeltCurveWindow();
    ASSERT_EQ(melt.QueryCurrentMeltCurvePlotType(), meltcurve::kPlotDerivative);
    EXPECT_EQ(Now(), Cursor::None);

    // What the program showed each time the peak list changed.
    std::vector<Cursor> seen;
    const int watch =
        melt.vaSpreadDDMCPeakID.Subscribe([&](const platform::SpreadChange&) { seen.push_back(Now()); });
    // A descriptor typed into the peak list leaves Apply pending.
    platform::qt::SpreadView* grid = nullptr;
    for (auto* g : view->findChildren<platform::qt::SpreadView*>())
        if (&g->spreadModel()->sheet() == &melt.vaSpreadDDMCPeakID) grid = g;
    ASSERT_NE(grid, nullptr);
    const QModelIndex cell = grid->spreadModel()->indexOf(meltcurve::kColDescriptor, 1);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QTest::keyClicks(static_cast<QWidget*>(nullptr), "Amplicon");
    ASSERT_TRUE(melt.m_picApplyMeltPeakChanges->PictureEnabled());

    for (const auto* button : {melt.m_picApplyMeltPeakChanges.get(), melt.m_picUndoMeltPeakChanges.get()}) {
        SCOPED_TRACE(button == melt.m_picApplyMeltPeakChanges.get() ? "Apply" : "Undo");
        ASSERT_TRUE(button->PictureEnabled());
        seen.clear();
        QTest::mouseClick(Picture(*view, *button), Qt::LeftButton);
        // The peaks were found again under the hourglass of the whole program, then it went.
        EXPECT_NE(std::find(seen.begin(), seen.end(), Cursor::Wait), seen.end()) << seen.size();
        EXPECT_EQ(Now(), Cursor::None);
        EXPECT_FALSE(button->PictureEnabled());
    }
    melt.vaSpreadDDMCPeakID.Unsubscribe(watch);
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

TEST_F(BusyPointerTest, TheEndPointWindowShowsTheHourglassOverTheProgram) {
    Open("pcr.odm");
    if (HasFatalFailure()) return;
    DataTabs()->setCurrentIndex(dataanalysis::kTabEndPoint - 1);
    endpoint::frmEndPointAnalysis& endPoint = program->App().EndPointWindow();
    ASSERT_TRUE(endPoint.Visible()) << DataTabs()->tabText(dataanalysis::kTabEndPoint - 1).toStdString();
    QLineEdit* cycles = nullptr;
    const QString current = QString::fromStdString(endPoint.txtEPACyclesToAverage.Text());
    for (auto* edit :
         program->MainView().findChild<QWidget*>("frmEndPointAnalysis")->findChildren<QLineEdit*>())
        if (edit->text() == current && edit->isVisible() && cycles == nullptr) cycles = edit;
    ASSERT_NE(cycles, nullptr);
    const std::string next = current == "4" ? "3" : "4";

    std::vector<Cursor> seen;
    const int watch = endPoint.Changed.Connect([&] { seen.push_back(Now()); });
    cycles->setFocus();
    cycles->selectAll();
    QTest::keyClicks(cycles, QString::fromStdString(next));
    QTest::keyClick(cycles, Qt::Key_Tab);
    endPoint.Changed.Disconnect(watch);

    ASSERT_EQ(endPoint.Calculator().EndCyclesToAverage(), std::stoi(next)) << Shown();
    // The new averages were taken under the hourglass of the whole program, then it went.
    EXPECT_NE(std::find(seen.begin(), seen.end(), Cursor::Wait), seen.end()) << seen.size();
    EXPECT_EQ(Now(), Cursor::None);
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

TEST_F(BusyPointerTest, TheHourglassStaysUntilTheLibrarysOpenEnds) {
    // What the program showed each time the Data Analysis window changed, the tab
    // switch of the open among them.
    std::vector<Cursor> seen;
    std::vector<int> tabs;
    dataanalysis::frmData& data = program->App().DataWindow();
    const int watch = data.Changed.Connect([&] {
        seen.push_back(Now());
        tabs.push_back(data.tabstripData.SelectedIndex());
    });
    Open("pcr.odm");
    data.Changed.Disconnect(watch);
    if (HasFatalFailure()) return;
    // The switch to PCR Quantification came while the file was still opening: the
    // hourglass stayed through it, and went only when the open was done.
    int onQuantification = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (tabs[i] != dataanalysis::kTabQuantification) continue;
        ++onQuantification;
        EXPECT_EQ(seen[i], Cursor::Wait) << "change " << i;
    }
    EXPECT_GT(onQuantification, 0);
    EXPECT_FALSE(program->Library().g_bNewDataLoading);
    EXPECT_EQ(Now(), Cursor::None);
}

// A failure trapped in the Library's open after it reset the Library for the new
// data: the open is over all the same, and the hourglass goes with it.
TEST_F(BusyPointerTest, AFailureTrappedInTheLibrarysOpenLeavesNoHourglass) {
    library::frmLibrary& library = program->Library();
    amplification::frmDDPCRAmpCycle& amp = program->App().Amplification();
    const shell::frmButtons& buttons = program->NavigationBar();
    // A listener of the amplification window fails once, at the first change the
    // open makes itself once the data are in: the curve-fit baselines of the
    // shipped example, which is analysed with them.
    bool thrown = false;
    const int watch = amp.Changed.Connect([&] {
        if (thrown || !library.g_bNewDataLoading || !buttons.button(shell::NavModule::DataAnalysis).enabled)
            return;
        thrown = true;
        throw std::runtime_error("the amplification window's listener failed");
    });
    shell::testing::OpenThroughTheLibrary(*program, "Sample Linearity File.odm", Shown());
    amp.Changed.Disconnect(watch);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(thrown);
    // The open's own trap took it: its fault box, then the load's.
    ASSERT_EQ(ui.ui.boxes.size(), 2u) << Shown();
    EXPECT_NE(ui.ui.boxes[0].text.find("unexpected fault"), std::string::npos) << Shown();
    EXPECT_EQ(ui.ui.boxes[1].text, "Optical Data File load failed");
    EXPECT_FALSE(library.g_bNewDataLoading);
    EXPECT_EQ(Now(), Cursor::None);

    // The data that did load are shown; switching tabs leaves no hourglass.
    QWidget* dataAnalysis = program->NavigationBarView().Picture(shell::NavModule::DataAnalysis);
    ASSERT_TRUE(dataAnalysis->isEnabled());
    QTest::mouseClick(dataAnalysis, Qt::LeftButton);
    ASSERT_TRUE(program->Module("frmData")->IsVisible()) << Shown();
    for (int tab : {dataanalysis::kTabViewSaveData, dataanalysis::kTabQuantification,
                    dataanalysis::kTabStandardCurve, dataanalysis::kTabQuantification}) {
        DataTabs()->setCurrentIndex(tab - 1);
        EXPECT_EQ(Now(), Cursor::None) << "tab " << tab;
    }
}

TEST_F(BusyPointerTest, ABoxOrDialogThatWaitsForTheUserShowsTheArrow) {
    platform::SetUi(programUi);
    struct Wait {
        const char* what;
        std::function<void()> show;
    };
    platform::FileDialogRequest request;
    request.title = "Open";
    request.filter = "Optical Data Files (*.odm)|*.odm";
    request.initialFolder = platform::paths::UserFolder();
    const Wait waits[] = {
        {"message box", [] { platform::Ui().MsgBox("Waiting for you", platform::mb::OKOnly); }},
        {"open dialog", [&] { platform::Ui().OpenFileDialog(request); }},
        {"save dialog", [&] { platform::Ui().SaveFileDialog(request); }},
    };
    for (const Wait& wait : waits) {
        SCOPED_TRACE(wait.what);
        program->BusyPointer().ShowBusy(true);
        ASSERT_EQ(Now(), Cursor::Wait);
        std::optional<Cursor> overTheBox;
        std::optional<Cursor> afterTheBox;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
            overTheBox = Now();
            QTest::keyClick(box, Qt::Key_Escape);
            afterTheBox = Now();
        });
        wait.show();
        ASSERT_TRUE(overTheBox.has_value());
        EXPECT_NE(*overTheBox, Cursor::Wait);
        EXPECT_NE(*overTheBox, Cursor::Other);
        // The program is still busy once the box is gone.
        EXPECT_EQ(afterTheBox, Cursor::Wait);
        EXPECT_EQ(Now(), Cursor::Wait);
        program->BusyPointer().ShowBusy(false);
        EXPECT_EQ(Now(), Cursor::None);
    }
}

TEST_F(BusyPointerTest, TheRecalculateRefusalWaitsForTheUserUnderTheArrow) {
    Open("pcr.odm");
    if (HasFatalFailure()) return;
    auto* user = program->MainView().findChild<QRadioButton*>("optBaseline1");
    ASSERT_NE(user, nullptr);
    QTest::mouseClick(user, Qt::LeftButton);
    auto* end = program->MainView().findChild<QLineEdit*>("txtTCCBaseLineCyclesEnd");
    ASSERT_NE(end, nullptr);
    end->setFocus();
    end->selectAll();
    QTest::keyClicks(end, "4");
    QTest::keyClick(end, Qt::Key_Tab);
    amplification::frmDDPCRAmpCycle& amp = program->App().Amplification();
    ASSERT_TRUE(amp.m_picRecalcThresholdCycle.PictureEnabled());
    auto* recalculate = program->MainView().findChild<QWidget*>("picTCCRecalculate");
    ASSERT_NE(recalculate, nullptr);

    // The refusal on screen, as the program shows it.
    platform::SetUi(programUi);
    std::optional<Cursor> overTheBox;
    std::string text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        text = box->text().toStdString();
        overTheBox = Now();
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(recalculate, Qt::LeftButton);
    platform::SetUi(&ui.ui);

    EXPECT_EQ(text, amplification::kEndCycleMessage);
    ASSERT_TRUE(overTheBox.has_value());
    EXPECT_EQ(*overTheBox, Cursor::None);
    EXPECT_EQ(Now(), Cursor::None);
}

TEST_F(BusyPointerTest, TheEndPointDataWindowPanelFollowsANewDataWindow) {
    Open("pcr.odm");
    if (HasFatalFailure()) return;
    endpoint::frmEndPointAnalysis& endPoint = program->App().EndPointWindow();
    amplification::frmDDPCRAmpCycle& amp = program->App().Amplification();
    const std::string before = endPoint.staEPAInfo[1].text;
    ASSERT_EQ(before, amp.StatusBarDA[1]);

    // The chart's menu: "S&et Data Analysis Window...", then a width of 50%, OK.
    QTabBar* tabs = DataTabs();
    ASSERT_EQ(tabs->currentIndex(), dataanalysis::kTabQuantification - 1);
    auto* ampView = Find<amplification::ui::frmDDPCRAmpCycleView>();
    ASSERT_NE(ampView, nullptr);
    QWidget* chart = ampView->Chart()->viewport();
    bool chosen = false;
    OnNextMenu([&](QMenu& menu) {
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto* width = dialog->findChild<QLineEdit*>();
            ASSERT_NE(width, nullptr);
            width->setFocus();
            width->selectAll();
            QTest::keyClicks(width, "50");
            chosen = width->text() == "50";
            for (auto* button : dialog->findChildren<QPushButton*>())
                if (button->text() == "OK") QTest::mouseClick(button, Qt::LeftButton);
        });
        for (QAction* action : menu.actions())
            if (action->text() == "S&et Data Analysis Window...") action->trigger();
    });
    QTest::mouseClick(chart, Qt::RightButton, {}, chart->rect().center());
    ASSERT_TRUE(chosen);

    EXPECT_NE(amp.StatusBarDA[1], before);
    EXPECT_EQ(amp.StatusBarDA[1].rfind("Data Window: First ", 0), 0u) << amp.StatusBarDA[1];
    EXPECT_EQ(endPoint.staEPAInfo[1].text, amp.StatusBarDA[1]);
    EXPECT_TRUE(endPoint.staEPAInfo[1].enabled);
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
}

}  // namespace
