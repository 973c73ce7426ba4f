// A Begin Run refused because the instrument did not answer its start, which the
// instrument carried out all the same (tcsim holds its answers from the start frame
// on, as if the cable were pulled right after it): the run is taken off the
// instrument at the first ask it answers again, whichever comes first (the refusal's
// own, a new preparation's, Initialize Instrument's), and the user is told once,
// in words, what became of it: stopped, or run to its end with nothing read. The
// refusal itself is said once the program no longer waits for the instrument.
#include "lost_instrument.h"

#include "ShellProgram.h"
#include "killed_program.h"
#include "platform/ui_service.h"

#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace lostinstrument;

constexpr const char* kHoldTheStart = "hold 71:3";
constexpr const char* kRefusedRunEnded =
    "of the run whose Begin Run this program refused when the instrument did not answer has run to its "
    "end on the instrument, and no readings were collected.  This program has cleared it from the "
    "instrument.";

std::string StoppedText(const std::string& name) {
    return "The instrument was running the protocol \"" + name + "\" " + kRefusedRunStopped;
}
std::string EndedText(const std::string& name) {
    return "The protocol \"" + name + "\" " + kRefusedRunEnded;
}

// When the instrument answers again, and what the refused run has done by then.
enum class Again { WithinTheWait, BeforeANewPreparation, BeforeInitialize };

struct TakenOffCase {
    Again again;
    bool ranToItsEnd;  // else it still runs in its first dwell
    const char* name;
};

std::ostream& operator<<(std::ostream& out, const TakenOffCase& c) {
    return out << c.name;
}

class RefusedRunTakenOff : public PreparedOnARoad, public ::testing::WithParamInterface<TakenOffCase> {
protected:
    // tcsim's head now.
    TcsimHead Head() { return ReadTcsimHead(TcsimState()); }
    // The refused run let go step by step, tcsim still deaf, until it has completed.
    void RunsToItsEndUnheard() {
        const int releases = TcsimReleases();
        ASSERT_GE(releases, 0);
        WaitFor(
            [&] {
                // Every step the run may be in: well-factor stages may come first.
                for (int stage = 1; stage <= 6; ++stage)
                    for (int repeat = 1; repeat <= 4; ++repeat)
                        for (int step = 1; step <= 3; ++step)
                            runroad::SendRelease(releases, runroad::HeadStep{0, stage, step, repeat});
                return Head().run == 3;
            },
            120);
        const std::string state = TcsimState();
        ASSERT_EQ(ReadTcsimHead(state).run, 3) << "the refused run never completed: " << state;
        ASSERT_TRUE(state.ends_with(" 1")) << "tcsim heard again too early: " << state;
    }
};

TEST_P(RefusedRunTakenOff, AtTheFirstAskTheInstrumentAnswersAndTheUserIsToldOnce) {
    const TakenOffCase& c = GetParam();
    shell::ui::ShellProgram program;
    // A run that goes to its end unheard needs no read in its dwells.
    ASSERT_NO_FATAL_FAILURE(
        StartAndPrepare(program, Prepared::LibraryRunProtocol, c.ranToItsEnd ? "0" : nullptr));
    const std::string name = std::string(kName) + ".tmo";
    SteerTcsim(kHoldTheStart);
    ui.ui.barLines.clear();
    ui.ui.boxes.clear();
    // Within the wait: the cable plugged back while the program still waits for the
    // start's answer, which never comes.
    std::atomic<bool> clicked{false};
    std::atomic<bool> pluggedBack{false};
    std::thread watch;
    if (c.again == Again::WithinTheWait) {
        watch = std::thread([&] {
            while (!clicked) {
                if (TcsimState().ends_with(" 1")) {
                    std::this_thread::sleep_for(std::chrono::seconds(2));
                    PlugTcsimCableBack();
                    pluggedBack = true;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ClickBeginRun(program, Prepared::LibraryRunProtocol);
    clicked = true;
    if (watch.joinable()) watch.join();
    ASSERT_NO_FATAL_FAILURE(ExpectRefused(program));

    if (c.again == Again::WithinTheWait) {
        ASSERT_TRUE(pluggedBack) << Shown();
        // Taken off by the refusal's own asks: the run stopped, slot 0 empty, said once.
        const TcsimHead head = Head();
        EXPECT_EQ(head.run, 0) << TcsimState();
        EXPECT_EQ(head.slotZeroStored, 0) << TcsimState();
        EXPECT_EQ(BoxesWith(kRefusedRunStopped), std::vector<std::string>{StoppedText(name)}) << Shown();
        EXPECT_EQ(ui.ui.boxes.size(), 1u) << Shown();
        ui.ui.boxes.clear();
        // Initialize Instrument finds nothing more to say.
        ASSERT_NO_FATAL_FAILURE(ClickInitializeInstrument(program));
        EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
        EXPECT_EQ(Head().slotZeroStored, 0) << TcsimState();
        EXPECT_EQ(StatusPanel3(program), "Running: EMULATION MODE ONLY");
        return;
    }

    // Unheard, the refusal's ask left the run on the instrument.
    {
        const TcsimHead head = Head();
        ASSERT_EQ(head.run, 1) << TcsimState();
        ASSERT_EQ(head.slotZeroStored, 1) << TcsimState();
    }
    if (c.ranToItsEnd) {
        ASSERT_NO_FATAL_FAILURE(RunsToItsEndUnheard());
    }
    EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
    PlugTcsimCableBackAndWait();
    const std::string told = c.ranToItsEnd ? EndedText(name) : StoppedText(name);
    if (c.again == Again::BeforeInitialize) {
        ASSERT_NO_FATAL_FAILURE(ClickInitializeInstrument(program));
        EXPECT_EQ(ui.ui.boxes.size(), 1u) << Shown();
        EXPECT_EQ(BoxesWith(c.ranToItsEnd ? kRefusedRunEnded : kRefusedRunStopped),
                  std::vector<std::string>{told})
            << Shown();
        EXPECT_EQ(Head().slotZeroStored, 0) << TcsimState();
        EXPECT_EQ(StatusPanel3(program), "Running: EMULATION MODE ONLY");
        EXPECT_EQ(RunPrepSays(program), kPrepareAgain);
        ui.ui.boxes.clear();
        // Told once: a run prepared now is taken without a word.
        ASSERT_NO_FATAL_FAILURE(Prepare(program, Prepared::LibraryRunProtocol));
        EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
        return;
    }

    // A new preparation first: its first ask answered takes the refused run off.
    ASSERT_NO_FATAL_FAILURE(Prepare(program, Prepared::LibraryRunProtocol));
    {
        const TcsimHead head = Head();
        EXPECT_TRUE(head.run == 0 || head.run == 3) << TcsimState();
        EXPECT_EQ(head.slotZeroStored, 0) << TcsimState();
    }
    EXPECT_EQ(ui.ui.boxes.size(), 1u) << Shown();
    EXPECT_EQ(BoxesWith(c.ranToItsEnd ? kRefusedRunEnded : kRefusedRunStopped),
              std::vector<std::string>{told})
        << Shown();
    // The run prepared is begun and completes; nothing more is said of the refused one.
    ui.ui.boxes.clear();
    ui.ui.barLines.clear();
    ui.ui.dialogAnswers.push_back(UserFile("After.odm"));
    QLabel* begin = WorkshopPicture(program, "picRPBegin");
    ASSERT_TRUE(begin != nullptr && begin->isVisible());
    QTest::mouseClick(begin, Qt::LeftButton);
    ASSERT_TRUE(program.Run().IsProtocolRunning(0)) << Shown();
    ASSERT_NO_FATAL_FAILURE(FollowToItsEnd(program, "After.odm", 0));
    EXPECT_TRUE(ui.ui.barLines.empty()) << Shown();
}

INSTANTIATE_TEST_SUITE_P(
    Roads, RefusedRunTakenOff,
    ::testing::Values(TakenOffCase{Again::WithinTheWait, false, "AgainWithinTheWait"},
                      TakenOffCase{Again::BeforeANewPreparation, false, "AgainBeforeANewPreparation"},
                      TakenOffCase{Again::BeforeANewPreparation, true, "EndedBeforeANewPreparation"},
                      TakenOffCase{Again::BeforeInitialize, true, "EndedBeforeInitialize"}),
    [](const ::testing::TestParamInfo<TakenOffCase>& c) { return std::string(c.param.name); });

// The program's service of boxes and the error bar, the error bar's lines watched.
class BarLineWatch final : public platform::UiService {
public:
    BarLineWatch(platform::RecordingUi& recorded, std::function<void()> onLine)
        : recorded_(recorded), onLine_(std::move(onLine)), previous_(platform::SetUi(this)) {}
    ~BarLineWatch() override { platform::SetUi(previous_); }
    BarLineWatch(const BarLineWatch&) = delete;
    BarLineWatch& operator=(const BarLineWatch&) = delete;

    int MsgBox(const std::string& text, int style, const std::string& title) override {
        return recorded_.MsgBox(text, style, title);
    }
    std::optional<std::string> OpenFileDialog(const platform::FileDialogRequest& request) override {
        return recorded_.OpenFileDialog(request);
    }
    std::optional<std::string> SaveFileDialog(const platform::FileDialogRequest& request) override {
        return recorded_.SaveFileDialog(request);
    }
    void ErrorBarMessage(const std::string& text, int type, bool beep) override {
        onLine_();
        recorded_.ErrorBarMessage(text, type, beep);
    }
    void Beep() override { recorded_.Beep(); }

private:
    platform::RecordingUi& recorded_;
    std::function<void()> onLine_;
    platform::UiService* previous_;
};

struct SaidCase {
    const char* hold;  // tcsim's line: the ask left unanswered
    const char* name;
};

std::ostream& operator<<(std::ostream& out, const SaidCase& c) {
    return out << c.name;
}

class RefusalSaid : public PreparedOnARoad, public ::testing::WithParamInterface<SaidCase> {};

// Where one more ask goes out to take the run back off, the refusal's line comes once
// that ask's wait is over: no wait of the instrument shows after it, and Run Prep's
// label no longer speaks of the download.
TEST_P(RefusalSaid, WhenTheProgramNoLongerWaits) {
    const SaidCase& c = GetParam();
    shell::ui::ShellProgram program;
    ASSERT_NO_FATAL_FAILURE(StartAndPrepare(program, Prepared::LibraryRunProtocol));
    SteerTcsim(c.hold);
    ui.ui.barLines.clear();
    QStatusBar* status = program.MainView().statusBar();
    ASSERT_NE(status, nullptr);
    // The waits shown, in order, and how many had begun when the line came.
    std::vector<std::string> waits;
    std::optional<std::size_t> waitsAtTheLine;
    std::string labelAtTheLine;
    const QMetaObject::Connection watched =
        QObject::connect(status, &QStatusBar::messageChanged, [&](const QString& text) {
            if (text.startsWith("Waiting for the instrument")) waits.push_back(text.toStdString());
        });
    {
        BarLineWatch bar(ui.ui, [&] {
            if (!waitsAtTheLine) waitsAtTheLine = waits.size();
            labelAtTheLine = RunPrepSays(program);
        });
        ClickBeginRun(program, Prepared::LibraryRunProtocol);
    }
    QObject::disconnect(watched);
    ASSERT_NO_FATAL_FAILURE(ExpectRefused(program));
    ASSERT_TRUE(waitsAtTheLine.has_value());
    EXPECT_GE(*waitsAtTheLine, 1u) << Shown();
    EXPECT_EQ(waits.size(), *waitsAtTheLine) << "a wait shown after the refusal's line\n" << Shown();
    EXPECT_EQ(labelAtTheLine, "");
}

INSTANTIATE_TEST_SUITE_P(Asks, RefusalSaid,
                         ::testing::Values(SaidCase{"hold 95", "ProtocolStored"},
                                           SaidCase{kHoldTheStart, "Start"}),
                         [](const ::testing::TestParamInfo<SaidCase>& c) {
                             return std::string(c.param.name);
                         });

}  // namespace
