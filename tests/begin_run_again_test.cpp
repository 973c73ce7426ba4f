// Begin Run refused by a calibration file it cannot read: one box says what is
// wrong, the error bar words the refusal, the log names the value, and once the
// file is mended Begin Run in Run Prep starts the run. Begin Run shows the
// hourglass while it optimises the camera bias. The program started offscreen in a
// program folder its first start fills, on the simulated thermal cycler, the run
// handed from the Library to Run Prep and begun with the windows' own buttons.
#include "ShellProgram.h"

#include "platform/files.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "program_on_cycler.h"
#include "run_documents.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class BeginRunAgain : public runroad::ProgramOnCycler {
protected:
    static std::string RmeIni() { return platform::paths::Join(platform::paths::IniFolder(), "RME.ini"); }
};

// What a label showed each time it was painted, with whether the hourglass was up then.
class PaintedTexts final : public QObject {
public:
    explicit PaintedTexts(QLabel& label) : label_(label) { label_.installEventFilter(this); }
    ~PaintedTexts() override { label_.removeEventFilter(this); }
    std::vector<std::pair<std::string, bool>> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &label_ && event->type() == QEvent::Paint) {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            seen.emplace_back(label_.text().toStdString(),
                              cursor != nullptr && cursor->shape() == Qt::WaitCursor);
        }
        return false;
    }

private:
    QLabel& label_;
};

TEST_F(BeginRunAgain, AnUnreadableResponseIsOneBoxAndBeginRunWorksOnceTheFileIsMended) {
    shell::ui::ShellProgram program(clock);
    Start(program);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(runroad::WriteProtocol("Road", runroad::CollectingProtocol(3, 3)).empty());
    ASSERT_FALSE(runroad::WritePlate("Road", 4).empty());
    // The plate's dye through its filter pair: a value the reader refuses.
    std::string good;
    ASSERT_EQ(platform::files::ReadWholeFile(RmeIni(), good), 0);
    ASSERT_TRUE(platform::ini::HasKey(RmeIni(), "FAM/SYBR", "485DF22_!_535RDF45"));
    ASSERT_TRUE(platform::ini::WriteString(RmeIni(), "FAM/SYBR", "485DF22_!_535RDF45", "three hundred"));

    RunFromTheLibrary(program, "Road.psm", "Road.tmo");
    if (HasFatalFailure()) return;
    ChooseWellFactors(program, run::wfmode::Dynamic);
    if (HasFatalFailure()) return;
    auto* begin = Widget<QWidget>(program, "frmEdit", "picRPBegin");
    ASSERT_NE(begin, nullptr);
    ui.ui.dialogAnswers.push_back(platform::paths::Join(platform::paths::UserFolder(), "Refused.odm"));
    QTest::mouseClick(begin, Qt::LeftButton);
    ASSERT_FALSE(program.Run().IsProtocolRunning(0)) << Shown();

    // One box says what is wrong; the error bar's line has words of its own.
    ASSERT_EQ(ui.ui.boxes.size(), 1u) << Shown();
    EXPECT_EQ(
        ui.ui.boxes[0].text.rfind("ComputeDeconMatrix: \r\nData conversion fault attempting to read the "
                                  "RME database for \r\nFAM/SYBR: 485DF22_!_535RDF45.",
                                  0),
        0u)
        << Shown();
    ASSERT_FALSE(ui.ui.barLines.empty());
    for (const auto& line : ui.ui.barLines)
        EXPECT_EQ(line.text.find("Unknown Error"), std::string::npos) << Shown();
    // The log keeps the line people search for and names the value it could not read.
    std::string log;
    ASSERT_EQ(platform::files::ReadWholeFile(platform::paths::DiagnosticsFile(), log), 0);
    EXPECT_NE(log.find("RMES: One or more missing RME.\r\n"), std::string::npos);
    EXPECT_NE(log.find("RMES: Unreadable RME value in RME.ini for FAM/SYBR: 485DF22_!_535RDF45.\r\n"),
              std::string::npos);

    // Run Prep stays, its Begin Run ready for another press.
    ASSERT_TRUE(program.Module("frmEdit")->IsVisible());
    EXPECT_TRUE(begin->isEnabled());
    EXPECT_TRUE(program.App().Run().RunPrep().IsRunEnabled());

    // The file mended, Begin Run in Run Prep starts the run.
    ASSERT_EQ(platform::files::WriteFileAtomic(RmeIni(), good), 0);
    ui.ui.boxes.clear();
    ui.ui.barLines.clear();
    ClickBeginRun(program, platform::paths::Join(platform::paths::UserFolder(), "Mended.odm"));
    if (HasFatalFailure()) return;
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    ASSERT_LT(RunToEnd(program, 1000, 600), 600) << Shown();
    EXPECT_EQ(program.RunTimeCentral().lblHoldingB1.caption, "COMPLETED") << Shown();
    EXPECT_TRUE(platform::files::Exists(platform::paths::Join(platform::paths::UserFolder(), "Mended.odm")));
}

TEST_F(BeginRunAgain, TheHourglassIsUpWhileTheBiasIsOptimised) {
    shell::ui::ShellProgram program(clock);
    Start(program, true);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(runroad::WriteProtocol("Road", runroad::CollectingProtocol(2)).empty());
    ASSERT_FALSE(runroad::WritePlate("Road", 4).empty());
    RunFromTheLibrary(program, "Road.psm", "Road.tmo");
    if (HasFatalFailure()) return;
    ChooseWellFactors(program, run::wfmode::Dynamic);
    if (HasFatalFailure()) return;
    auto* label = Widget<QLabel>(program, "frmEdit", "lblBeginRun");
    ASSERT_NE(label, nullptr);

    PaintedTexts painted(*label);
    ClickBeginRun(program, platform::paths::Join(platform::paths::UserFolder(), "Bias.odm"));
    if (HasFatalFailure()) return;
    const std::vector<std::pair<std::string, bool>> seen = painted.seen;
    std::string shown;
    for (const auto& [text, busy] : seen) shown += "[" + text + (busy ? ", hourglass]" : "]");
    // "Performing Bias Optimization" was on screen under the hourglass, and the
    // hourglass went with it.
    int optimising = 0;
    for (const auto& [text, busy] : seen) {
        if (text != "Performing Bias Optimization") continue;
        ++optimising;
        EXPECT_TRUE(busy) << shown;
    }
    EXPECT_GT(optimising, 0) << shown;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    ASSERT_LT(RunToEnd(program, 5000, 600), 600) << Shown();
}

}  // namespace
