// Data whose run left cycles out, walked through as a user analyses it: every
// analysis mode with automatic and user-defined baselines and thresholds, the
// standard curve, the melt where there is one, and the PCR report. The shapes of
// the gaps are shared by the file opened from the Library and the run that ends.
#pragma once

#include "ShellProgram.h"
#include "list_choice.h"
#include "print_dialog_answer.h"
#include "report_text.h"

#include "amplification/frmDDPCRAmpCycle.h"
#include "dataanalysis/frmData.h"
#include "platform/ui_service.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace shell::testing {

// The cycles of the runs whose gaps the walk meets.
inline constexpr int kCutRunCycles = 30;

// A shape of cycles left out of a run of kCutRunCycles cycles.
struct CutShape {
    const char* name;
    std::set<int> cut;
    // The automatic baselines leave the curves room to cross the threshold (of a
    // dozen cycles left, they take the whole curve).
    bool autoCrosses = true;
};

inline std::ostream& operator<<(std::ostream& out, const CutShape& shape) {
    return out << shape.name;
}

inline std::set<int> MoreThanHalfOfTheCycles() {
    std::set<int> cut;
    for (int c = 2; c <= 20; c += 2) cut.insert(c);
    for (int c = 23; c <= kCutRunCycles; ++c) cut.insert(c);
    return cut;
}

inline const std::vector<CutShape>& CutShapes() {
    static const std::vector<CutShape> shapes = {
        {"TheLastTwo", {29, 30}},
        {"ConsecutivePairs", {12, 13, 17, 18, 22, 23, 27, 28}},
        {"Cycles2To4", {2, 3, 4}},
        {"OneInsideTheUserDefinedBaseline", {7}},
        {"MoreThanHalf", MoreThanHalfOfTheCycles(), false},
    };
    return shapes;
}

// The plates of the data: standards of two quantities (the standard curve and its
// threshold search), or unknowns only (the inflection threshold).
struct CutPlate {
    const char* name;
    bool standards;
};

inline std::ostream& operator<<(std::ostream& out, const CutPlate& plate) {
    return out << plate.name;
}

inline constexpr CutPlate kStandardsPlate{"Standards", true};
inline constexpr CutPlate kUnknownsPlate{"Unknowns", false};

// The user-defined baseline the walk types: cycles 3 to 12, around the cut cycle 7.
inline constexpr const char* kTypedBaselineFirst = "3";
inline constexpr const char* kTypedBaselineLast = "12";

class CutCyclesWalk {
public:
    CutCyclesWalk(ui::ShellProgram& program, platform::RecordingUi& ui, const CutShape& shape)
        : program_(program), ui_(ui), shape_(shape) {
        for (int c = 1; c <= kCutRunCycles; ++c)
            if (shape.cut.count(c) == 0) held_.insert(c);
    }

    // Every step the walk takes, and after each the boxes the program showed;
    // `standards`: the plate has a standard curve, else only unknowns.
    void Walk(bool standards, bool melt) {
        // A run with a melt ends on the melt page.
        ASSERT_NO_FATAL_FAILURE(Tab(dataanalysis::kTabQuantification, "the quantification"));
        ASSERT_NO_FATAL_FAILURE(Modes());
        if (standards) {
            ASSERT_NO_FATAL_FAILURE(Tab(dataanalysis::kTabStandardCurve, "the standard curve"));
            EXPECT_NE(program_.App().Analyst().State().StdCurve.Solved, 0) << "the standard curve";
        }
        if (melt) {
            ASSERT_NO_FATAL_FAILURE(Tab(dataanalysis::kTabMeltCurve, "the melt curve"));
        }
        ASSERT_NO_FATAL_FAILURE(Tab(dataanalysis::kTabQuantification, "back to the quantification"));
        ASSERT_NO_FATAL_FAILURE(Report("the report"));
    }

    // A cycle named on the page: one the data hold.
    void ExpectHeld(const std::string& text, const std::string& where) const {
        char* end = nullptr;
        const long cycle = std::strtol(text.c_str(), &end, 10);
        EXPECT_TRUE(!text.empty() && *end == '\0' && held_.count(static_cast<int>(cycle)) == 1)
            << where << " names cycle \"" << text << "\", which the data do not hold" << Held();
    }
    // No box since the last step.
    void ExpectNoBox(const std::string& step) {
        for (const auto& box : ui_.boxes) ADD_FAILURE() << step << ": " << box.text;
        ui_.boxes.clear();
    }

private:
    template <class T>
    T* Widget(const char* name) {
        auto* window = program_.MainView().ClientArea()->findChild<QMdiSubWindow*>("frmData");
        return window != nullptr ? window->findChild<T*>(name) : nullptr;
    }
    amplification::frmDDPCRAmpCycle& Amp() { return program_.App().Amplification(); }

    std::string Held() const {
        std::string text = " (held:";
        for (int c : held_) text += " " + std::to_string(c);
        return text + ")";
    }

    void Type(const char* name, const char* text) {
        auto* edit = Widget<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name;
        ASSERT_TRUE(edit->isVisible()) << name;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    void Click(const char* name) {
        auto* widget = Widget<QWidget>(name);
        ASSERT_NE(widget, nullptr) << name;
        ASSERT_TRUE(widget->isVisible()) << name;
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    void Recalculate() {
        ASSERT_TRUE(Amp().m_picRecalcThresholdCycle.PictureEnabled());
        Click("picTCCRecalculate");
    }

    // The baselines and the threshold of the page: the boxes and the "Baseline
    // Cycle" window name cycles the data hold, and the threshold cycles are found.
    void CheckBaselines(const std::string& step) {
        const analysis::AnalysisState& state = program_.App().Analyst().State();
        const bool automatic = state.BaseLine.AutoBaseLine != 0;
        if (automatic) {
            amplification::frmDDPCRAmpCycle& amp = Amp();
            amp.DisplayBaselines(amp.BaselineCycleWindow);
            ExpectHeld(amp.BaselineCycleWindow.lblMinBaselineCycle, step + ", Min Baseline Cycle");
            ExpectHeld(amp.BaselineCycleWindow.lblMaxBaselineCycle, step + ", Max Baseline Cycle");
            amp.BaselineCycleWindow.cmdClose_Click();
        } else {
            ExpectHeld(Widget<QLineEdit>("txtTCCBaseLineCyclesBegin")->text().toStdString(),
                       step + ", the first baseline cycle");
            ExpectHeld(Widget<QLineEdit>("txtTCCBaseLineCyclesEnd")->text().toStdString(),
                       step + ", the last baseline cycle");
        }
        const platform::SpreadModel& grid = Amp().vaspreadTCC;
        int crossed = 0;
        for (int r = 1; r <= grid.MaxRows(); ++r) crossed += grid.Text(1, r) != "N/A" ? 1 : 0;
        if (!automatic || shape_.autoCrosses) {
            EXPECT_GT(crossed, 0) << step << ": no threshold cycle";
        }
        ExpectNoBox(step);
    }

    void Modes() {
        auto* mode = Widget<QComboBox>("cbNoiseReductionBaseLine");
        ASSERT_NE(mode, nullptr);
        ASSERT_NO_FATAL_FAILURE(ChooseFromList(mode, "Background Subtracted"));
        ExpectNoBox("Background Subtracted");
        for (const char* name : {"PCR Base Line Subtracted", "PCR Base Line Subtracted Curve Fit"}) {
            const std::string step = name;
            ASSERT_NO_FATAL_FAILURE(ChooseFromList(mode, name));
            ExpectNoBox(step);
            if (program_.App().Analyst().State().BaseLine.AutoBaseLine == 0) Click("optBaseline0");
            if (Widget<QRadioButton>("optThreshold1")->isChecked()) Click("optThreshold0");
            ASSERT_NO_FATAL_FAILURE(CheckBaselines(step + ", automatic"));

            Click("optBaseline1");
            ExpectNoBox(step + ", User Defined baseline");
            ASSERT_NO_FATAL_FAILURE(Type("txtTCCBaseLineCyclesBegin", kTypedBaselineFirst));
            ASSERT_NO_FATAL_FAILURE(Type("txtTCCBaseLineCyclesEnd", kTypedBaselineLast));
            ASSERT_NO_FATAL_FAILURE(Recalculate());
            ASSERT_NO_FATAL_FAILURE(CheckBaselines(step + ", baseline cycles 3 to 12"));
            ASSERT_NO_FATAL_FAILURE(Report(step + ", the report of baseline cycles 3 to 12"));

            Click("optThreshold1");
            ExpectNoBox(step + ", User Defined threshold");
            ASSERT_NO_FATAL_FAILURE(Type("txtTCCThresholdOverride", "300"));
            ASSERT_NO_FATAL_FAILURE(Recalculate());
            ASSERT_NO_FATAL_FAILURE(CheckBaselines(step + ", threshold 300"));

            Click("optThreshold0");
            // Data the automatic baselines leave nothing to cross keep the user's.
            if (shape_.autoCrosses) Click("optBaseline0");
            ASSERT_NO_FATAL_FAILURE(CheckBaselines(step + ", automatic threshold again"));
        }
    }

    void Tab(int tab, const std::string& step) {
        auto* tabs = Widget<QTabBar>("tabstripData");
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab - 1).center());
        EXPECT_EQ(tabs->currentIndex(), tab - 1) << step;
        ExpectNoBox(step);
    }

    // The PCR report of the page, read from its viewer: the baseline cycles it
    // names, per well ("A01<tab>3<tab>12") or for all wells ("Baseline cycles: 3 - 12").
    void Report(const std::string& step) {
        QString text;
        bool shown = false;
        WhenModal([](QWidget* w) { return w->findChild<QTextEdit*>() != nullptr; },
                  [&](QWidget* viewer) {
                      shown = true;
                      text = ShownReportText(*viewer->findChild<QTextEdit*>());
                      qobject_cast<QDialog*>(viewer)->reject();
                  });
        Click("picReportViewerPCRQC");
        ASSERT_TRUE(shown) << step;
        ExpectNoBox(step);
        std::istringstream lines(text.toStdString());
        std::string line;
        bool table = false;
        int rows = 0;
        while (std::getline(lines, line)) {
            if (line.rfind("Baseline cycles:", 0) == 0) {
                const std::size_t dash = line.find(" - ");
                std::string from = line.substr(0, dash);
                from = from.substr(from.find_last_of(" \t") + 1);
                if (!from.empty()) {
                    ExpectHeld(from, step + ", " + line);
                    ExpectHeld(line.substr(dash + 3), step + ", " + line);
                }
            }
            if (line == "Well\tMin\tMax") {
                table = true;
                continue;
            }
            if (!table) continue;
            const std::size_t first = line.find('\t');
            const std::size_t second = line.find('\t', first + 1);
            if (first == std::string::npos || second == std::string::npos) break;
            ++rows;
            ExpectHeld(line.substr(first + 1, second - first - 1), step + ", " + line);
            ExpectHeld(line.substr(second + 1), step + ", " + line);
        }
        EXPECT_GT(rows, 0) << step << ": no baseline table\n" << text.toStdString();
    }

    ui::ShellProgram& program_;
    platform::RecordingUi& ui_;
    const CutShape& shape_;
    std::set<int> held_;
};

}  // namespace shell::testing
