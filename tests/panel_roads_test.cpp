// One data file reached by every road that fills the analysis windows: at the end
// of its run, opened from the Library, opened after a restart, after a change of
// the analysis mode and after Recalculate. On each the baseline cycle boxes (with
// the "to" between them) show exactly while their User Defined option is selected,
// the typed threshold likewise, and the End Point page shows what a restarted
// program shows for the file, whatever another file's analysis left behind.
#include "ShellProgram.h"

#include "dataanalysis/frmData.h"
#include "endpoint/frmEndPointAnalysis.h"
#include "kessrin/api.h"
#include "list_choice.h"
#include "platesetup/ps_codes.h"
#include "platform/paths.h"
#include "program_home.h"
#include "program_on_cycler.h"
#include "quantification_run.h"
#include "run_documents.h"
#include "select_wells_click.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using shell::ui::ShellProgram;

// The values double as indexes into the name list below, so the order here and there must stay the
// same. A new road also needs a case in Reach, an entry in the suite at the end and, if it acts on
// the opened file, a branch in Step.
enum class Road { RunEnd, Library, Restart, ModeChange, Recalculate };

// RoadName builds the test names from this output, so the words may hold only letters, digits and
// underscores and must differ from each other.
std::ostream& operator<<(std::ostream& out, Road road) {
    const char* names[] = {"RunEnd", "Library", "Restart", "ModeChange", "Recalculate"};
    return out << names[static_cast<int>(road)];
}

// The baseline and threshold panel of the PCR Quantification page as shown.
struct Panel {
    // The option flags hold whether a radio button is checked, the others whether a widget is
    // visible. All start false, which is also what OnThePanel hands back when a widget is missing.
    bool autoBaseline = false;
    bool userBaseline = false;
    bool begin = false;
    bool end = false;
    bool to = false;
    bool autoThreshold = false;
    bool userThreshold = false;
    bool typedThreshold = false;
    bool computedThreshold = false;
};

// The three cycle flags print as digits without a gap, in the order they stand on the page: "boxes
// 111" when begin, "to" and end all show, "boxes 010" when only the "to" was left behind.
std::ostream& operator<<(std::ostream& out, const Panel& p) {
    return out << "baseline " << (p.autoBaseline ? "Auto Calculated " : "")
               << (p.userBaseline ? "User Defined " : "") << "boxes " << p.begin << p.to << p.end
               << ", threshold " << (p.autoThreshold ? "Auto Calculated " : "")
               << (p.userThreshold ? "User Defined " : "") << "typed " << p.typedThreshold << " computed "
               << p.computedThreshold;
}

constexpr const char* kEarlier = "Earlier.odm";
constexpr const char* kControls = "Controls.odm";
// Kept without an extension because the protocol, the plate and the data file of the run all take
// this name, each with its own ending.
constexpr const char* kRunName = "Controls run";

class PanelRoads : public runroad::ProgramOnCycler, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override {
        ProgramOnCycler::SetUp();
        // A fatal failure in the base leaves only the base's function, so it has to be asked for
        // here before a program is started on a half-made fixture.
        if (HasFatalFailure()) return;
        Begin();
    }
    void TearDown() override {
        // The program runs on the fixture's clock, so it goes before the base takes its own things
        // down.
        program.reset();
        ProgramOnCycler::TearDown();
    }

    // A program started on the folder of the test, shown for the mouse.
    void Begin() {
        // Destroyed first on purpose: assigning the new program straight away would construct it
        // while the old one still lived.
        program.reset();
        // Widgets released with deleteLater wait for an event that destroying the program does not
        // deliver. Sending those events now removes the old windows before the next program builds
        // its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The ended program's documents stay open in the instrument library.
        for (std::int16_t h = 1; h <= 64; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
        // From here on the list holds only boxes of the new program, so a check on the old
        // program's boxes must come before this call.
        ui.ui.boxes.clear();
        program = std::make_unique<ShellProgram>(clock);
        Start(*program, true);
    }

    std::string UserFile(const std::string& name) {
        return platform::paths::Join(platform::paths::UserFolder(), name);
    }
    // The test calls this once. The program started later by Begin reads the same files, so
    // whatever the first program saved into them is still there.
    void WriteFiles() {
        // An end-point file, and a dimmer one whose range is another.
        shell::testing::WriteQuantificationRun(UserFile(kControls), {.endPointControls = true});
        shell::testing::WriteQuantificationRun(UserFile(kEarlier),
                                               {.scale = 0.02f, .shift = 3.0, .endPointControls = true});
    }

    template <class T>
    T* InData(const char* name) {
        return Widget<T>(*program, "frmData", name);
    }
    // Takes a bare file name, not a path. Its assertions leave only this function, so callers ask
    // HasFatalFailure before they go on; the same holds for ShowTab and Reach.
    void Open(const std::string& file) {
        shell::testing::OpenThroughTheLibrary(*program, file, Shown());
        if (HasFatalFailure()) return;
        ASSERT_TRUE(program->Module("frmData")->IsVisible()) << Shown();
    }
    // Tabs are counted from 1 here and from 0 in QTabBar: tab 1 is clicked at the centre of
    // tabRect(0) and must then be currentIndex 0. The data window is brought up first if another
    // module covers it, since the click needs a visible tab strip.
    void ShowTab(int tab) {
        if (!program->Module("frmData")->IsVisible())
            QTest::mouseClick(program->NavigationBarView().Picture(shell::NavModule::DataAnalysis),
                              Qt::LeftButton);
        auto* tabs = InData<QTabBar>("tabstripData");
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab - 1).center());
        ASSERT_EQ(tabs->currentIndex(), tab - 1) << tabs->tabText(tab - 1).toStdString() << "\n" << Shown();
    }
    // A simulated click on a hidden or disabled widget would have no useful effect and the test
    // would fail much later, so both are checked first and reported under the caller's name for
    // the widget.
    void Click(QWidget* widget, const char* what) {
        ASSERT_NE(widget, nullptr) << what;
        ASSERT_TRUE(widget->isVisible()) << what;
        ASSERT_TRUE(widget->isEnabled()) << what;
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    void Type(QLineEdit* box, const char* text) {
        ASSERT_NE(box, nullptr);
        box->setFocus();
        // Selecting everything makes the typed text replace the old: without it, "3" typed into a
        // box holding 10 would be added to those digits.
        box->selectAll();
        QTest::keyClicks(box, text);
        // Leaving the box by Tab ends the edit as a user would, which is when a line edit reports
        // that editing is finished.
        QTest::keyClick(box, Qt::Key_Tab);
    }

    // Another file analysed on the End Point page: Non-Negatives, three end
    // cycles, five ranks, then Analyze.
    void AnalyseTheEarlierFile() {
        Open(kEarlier);
        if (HasFatalFailure()) return;
        ShowTab(dataanalysis::kTabEndPoint);
        if (HasFatalFailure()) return;
        QWidget* page = EndPointPage();
        ASSERT_NE(page, nullptr);
        Click(page->findChild<QRadioButton*>("optEPAMethod1"), "Non-Negatives");
        Type(page->findChild<QLineEdit*>("txtEPACyclesToAverage"), "3");
        Type(page->findChild<QLineEdit*>("txtEPANumOfRanks"), "5");
        endpoint::frmEndPointAnalysis& endPoint = program->App().EndPointWindow();
        // The typed values must have reached the calculator before Analyze is clicked. Otherwise
        // nothing unusual would be left behind, and the later comparison could pass without
        // testing anything.
        ASSERT_EQ(endPoint.Calculator().AnalysisMethod(), endpoint::kMethodNonNegatives);
        ASSERT_EQ(endPoint.Calculator().EndCyclesToAverage(), 3);
        Click(shell::testing::PictureOf(*program, endPoint.m_picEPAAnalyze), "Analyze");
        ASSERT_TRUE(endPoint.NowShowingAnalysis()) << Shown();
    }

    // The file reached by `road`, after the earlier analysis where the road has one.
    void Reach(Road road) {
        // On every road but Restart the file is reached in the same program that analysed the
        // earlier file, so leftovers of that analysis can show.
        switch (road) {
            case Road::RunEnd: {
                ASSERT_FALSE(runroad::WriteProtocol(kRunName, runroad::CollectingProtocol(6, 15)).empty());
                namespace ps = platesetup::modPSUtils;
                ASSERT_FALSE(runroad::WritePlate(kRunName, {ps::kSampleTypePositive, ps::kSampleTypeUnknown,
                                                            ps::kSampleTypeUnknown, ps::kSampleTypeNegative})
                                 .empty());
                RunFromTheLibrary(*program, std::string(kRunName) + ".psm", std::string(kRunName) + ".tmo");
                if (HasFatalFailure()) return;
                ClickBeginRun(*program, UserFile(std::string(kRunName) + ".odm"));
                if (HasFatalFailure()) return;
                RunToEnd(*program, 7500);
                // The head status timer runs as long as the run does; still enabled here, it would
                // mean the run did not finish in the time given.
                ASSERT_FALSE(program->RunTimeCentral().tmrGetHeadStatus.Enabled()) << Shown();
                // Nothing is opened on this road: the analysis must already hold the run's own
                // data file when the run ends.
                ASSERT_EQ(program->App().Analyst().Record().FilePath,
                          UserFile(std::string(kRunName) + ".odm"));
                break;
            }
            case Road::Restart:
                // The program that analysed the earlier file ends here, so only what it left
                // outside itself could still reach the new one.
                Begin();
                if (HasFatalFailure()) return;
                Open(kControls);
                break;
            case Road::Library:
            case Road::ModeChange:
            case Road::Recalculate:
                Open(kControls);
                if (HasFatalFailure()) return;
                // Does nothing for Library, where opening the file is the whole road.
                Step(road);
                break;
        }
    }
    // What the road does on the opened file beyond the open.
    void Step(Road road) {
        // Also called after the restart, so that both programs have gone through the same actions
        // when their pages are compared. RunEnd, Library and Restart match no branch.
        if (road == Road::ModeChange) {
            ShowTab(dataanalysis::kTabQuantification);
            if (HasFatalFailure()) return;
            auto* mode = InData<QComboBox>("cbNoiseReductionBaseLine");
            ASSERT_NE(mode, nullptr);
            // Picks whichever of the two modes is not current, so the choice is a real change
            // whatever mode the file opens with: from the curve fit to plain subtraction, from
            // anything else to the curve fit.
            const bool curveFit = mode->currentText() == "PCR Base Line Subtracted Curve Fit";
            shell::testing::ChooseFromList(
                mode, curveFit ? "PCR Base Line Subtracted" : "PCR Base Line Subtracted Curve Fit");
        } else if (road == Road::Recalculate) {
            ShowTab(dataanalysis::kTabQuantification);
            if (HasFatalFailure()) return;
            // The option comes first because the two cycle boxes show only while User Defined is
            // selected.
            Click(InData<QRadioButton>("optBaseline1"), "User Defined");
            Type(InData<QLineEdit>("txtTCCBaseLineCyclesBegin"), "3");
            Type(InData<QLineEdit>("txtTCCBaseLineCyclesEnd"), "12");
            Click(InData<QWidget>("picTCCRecalculate"), "Recalculate");
            // A flag still set would mean that the typed cycles 3 to 12 had not been taken up by
            // the recalculation.
            ASSERT_FALSE(program->App().Amplification().m_bUserFieldChanged) << Shown();
        }
    }
    std::string ReachedFile() const {
        return GetParam() == Road::RunEnd ? std::string(kRunName) + ".odm" : std::string(kControls);
    }

    Panel OnThePanel() {
        Panel p;
        auto* autoBaseline = InData<QRadioButton>("optBaseline0");
        auto* userBaseline = InData<QRadioButton>("optBaseline1");
        auto* begin = InData<QLineEdit>("txtTCCBaseLineCyclesBegin");
        auto* end = InData<QLineEdit>("txtTCCBaseLineCyclesEnd");
        auto* to = InData<QLabel>("lblTCCBaseLineCyclesTo");
        auto* autoThreshold = InData<QRadioButton>("optThreshold0");
        auto* userThreshold = InData<QRadioButton>("optThreshold1");
        auto* typed = InData<QLineEdit>("txtTCCThresholdOverride");
        auto* computed = InData<QLabel>("lblTCCComputedThreshold");
        // The function returns a value, so ASSERT cannot be used. The failure is recorded here,
        // and the test below keeps a null pointer from being read.
        EXPECT_TRUE(autoBaseline && userBaseline && begin && end && to && autoThreshold && userThreshold &&
                    typed && computed);
        if (!(autoBaseline && userBaseline && begin && end && to && autoThreshold && userThreshold && typed &&
              computed))
            return p;
        // A widget counts as visible only while its whole page is shown. On a hidden page the
        // cycle boxes would all read as hidden, and the baseline checks would pass for an Auto
        // Calculated baseline without proving anything. Show the Quantification tab before calling
        // this.
        EXPECT_TRUE(userBaseline->isVisible());
        p.autoBaseline = autoBaseline->isChecked();
        p.userBaseline = userBaseline->isChecked();
        p.begin = begin->isVisible();
        p.end = end->isVisible();
        p.to = to->isVisible();
        p.autoThreshold = autoThreshold->isChecked();
        p.userThreshold = userThreshold->isChecked();
        p.typedThreshold = typed->isVisible();
        p.computedThreshold = computed->isVisible();
        return p;
    }
    // The boxes follow the options: cycles and "to" for a User Defined baseline, the
    // typed threshold for a User Defined one, the computed threshold otherwise.
    void ExpectBoxesFollowTheOptions(const std::string& when) {
        const Panel p = OnThePanel();
        // Exactly one option of a pair may be selected; both or neither fails. With a User Defined
        // baseline and an Auto Calculated threshold, for example, begin, end and "to" must show,
        // the typed threshold must not, and the computed one must.
        EXPECT_NE(p.autoBaseline, p.userBaseline) << when << ": " << p;
        EXPECT_EQ(p.begin, p.userBaseline) << when << ": " << p;
        EXPECT_EQ(p.end, p.userBaseline) << when << ": " << p;
        EXPECT_EQ(p.to, p.userBaseline) << when << ": " << p;
        EXPECT_NE(p.autoThreshold, p.userThreshold) << when << ": " << p;
        EXPECT_EQ(p.typedThreshold, p.userThreshold) << when << ": " << p;
        EXPECT_EQ(p.computedThreshold, p.autoThreshold) << when << ": " << p;
    }

    QWidget* EndPointPage() { return program->MainView().findChild<QWidget*>("frmEndPointAnalysis"); }
    // Every text, box and option of the End Point page, and its well sheet.
    std::vector<std::string> OnTheEndPointPage() {
        std::vector<std::string> shown;
        ShowTab(dataanalysis::kTabEndPoint);
        // An empty list stands for failure here, so the caller must ask HasFatalFailure before
        // comparing; two empty lists would be equal.
        if (HasFatalFailure()) return shown;
        QWidget* page = EndPointPage();
        EXPECT_NE(page, nullptr);
        if (page == nullptr) return shown;
        // Hidden widgets are found too, so a leftover value counts even where it is not seen. An
        // average left at three cycles would read "txtEPACyclesToAverage [3]".
        for (QLineEdit* box : page->findChildren<QLineEdit*>())
            shown.push_back(box->objectName().toStdString() + " [" + box->text().toStdString() + "]" +
                            (box->isEnabled() ? "" : " disabled"));
        for (QRadioButton* option : page->findChildren<QRadioButton*>())
            shown.push_back(option->text().toStdString() + (option->isChecked() ? " selected" : ""));
        for (QCheckBox* box : page->findChildren<QCheckBox*>())
            shown.push_back(box->text().toStdString() + (box->isChecked() ? " ticked" : ""));
        for (QLabel* label : page->findChildren<QLabel*>())
            if (!label->text().isEmpty()) shown.push_back(label->text().toStdString());
        if (auto* sheet = page->findChild<QAbstractItemView*>("vaSpreadDAEndPoint")) {
            // Read from the model rather than the view, so rows and columns scrolled out of sight
            // are compared as well.
            const QAbstractItemModel& cells = *sheet->model();
            for (int r = 0; r < cells.rowCount(); ++r) {
                std::string row = "row";
                for (int c = 0; c < cells.columnCount(); ++c)
                    row += " | " + cells.index(r, c).data().toString().toStdString();
                shown.push_back(row);
            }
        }
        return shown;
    }

    // Begin replaces the program, after which pointers and references into the old one are dead;
    // widgets are therefore looked up afresh at each use.
    std::unique_ptr<ShellProgram> program;
};

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += "  " + line + "\n";
    return text;
}

TEST_P(PanelRoads, TheBoxesFollowTheOptionsAndEndPointShowsTheFilesOwnSettings) {
    const Road road = GetParam();
    WriteFiles();
    AnalyseTheEarlierFile();
    ASSERT_FALSE(HasFatalFailure());
    Reach(road);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(program->App().Analyst().Record().FilePath, UserFile(ReachedFile()));

    ShowTab(dataanalysis::kTabQuantification);
    ASSERT_FALSE(HasFatalFailure());
    ExpectBoxesFollowTheOptions("reached");
    // Recorded before any option is clicked, so the page still shows what the road alone produced.
    const std::vector<std::string> endPoint = OnTheEndPointPage();
    ASSERT_FALSE(HasFatalFailure());

    // Each option pair switched by its other option, as a user clicks it.
    ShowTab(dataanalysis::kTabQuantification);
    ASSERT_FALSE(HasFatalFailure());
    const Panel reached = OnThePanel();
    // Clicking the option that is not selected takes each pair through both of its states,
    // whichever one the road arrived with.
    Click(InData<QRadioButton>(reached.autoBaseline ? "optBaseline1" : "optBaseline0"), "baseline option");
    ExpectBoxesFollowTheOptions("the other baseline option");
    Click(InData<QRadioButton>(reached.autoThreshold ? "optThreshold1" : "optThreshold0"),
          "threshold option");
    ExpectBoxesFollowTheOptions("the other threshold option");
    // Has to stand before the restart, which empties the list of boxes.
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();

    // What a restarted program shows for the file, reached with the same steps.
    Begin();
    ASSERT_FALSE(HasFatalFailure());
    Open(ReachedFile());
    ASSERT_FALSE(HasFatalFailure());
    Step(road);
    ASSERT_FALSE(HasFatalFailure());
    // The Quantification page is visited before End Point, in the same order as on the road, so
    // the two recordings differ only by what came before.
    ShowTab(dataanalysis::kTabQuantification);
    ASSERT_FALSE(HasFatalFailure());
    ExpectBoxesFollowTheOptions("restarted");
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    const std::vector<std::string> afterRestart = OnTheEndPointPage();
    // Compared line by line in order, so an extra, missing or changed text fails; both lists are
    // printed in full to find the line.
    EXPECT_EQ(endPoint, afterRestart) << "reached:\n"
                                      << Lines(endPoint) << "after a restart:\n"
                                      << Lines(afterRestart) << Shown();
}

std::string RoadName(const ::testing::TestParamInfo<Road>& road) {
    std::ostringstream name;
    name << road.param;
    return name.str();
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, PanelRoads,
                         ::testing::Values(Road::RunEnd, Road::Library, Road::Restart, Road::ModeChange,
                                           Road::Recalculate),
                         RoadName);

}  // namespace
