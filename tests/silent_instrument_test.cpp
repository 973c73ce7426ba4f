// tcsim, the simulated thermal cycler as a program of its own, suspended (SIGSTOP)
// during a run of the program: its terminal stays open and answers nothing, as an
// instrument whose cable is pulled. While the serial link waits for it the window
// says what it waits for, and a click made in that time is dropped; after the loss
// boxes the program is as after any lost instrument.
#include "ShellProgram.h"
#include "killed_program.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace killedrun;

constexpr const char* kWaitText = "Waiting for the instrument on COM1...";
// The wait shows during the serial link's first ask of the silent instrument, which
// gives up after ten seconds; a second or two in, on an idle machine.
constexpr double kBeforeTheFirstAskEnds = 8;

// Each paint of the status bar: when, what it said, the pointer then, and how many
// boxes the program had shown by then.
struct Paint {
    double seconds = 0;
    std::string message;
    bool waitPointer = false;
    std::size_t boxes = 0;
};

class StatusBarPaints final : public QObject {
public:
    StatusBarPaints(QStatusBar& bar, std::chrono::steady_clock::time_point since,
                    std::function<std::size_t()> boxes)
        : bar_(bar), since_(since), boxes_(std::move(boxes)) {
        bar_.installEventFilter(this);
    }
    ~StatusBarPaints() override { bar_.removeEventFilter(this); }

    std::vector<Paint> paints;
    // Called at the first paint that names the wait, as the user sees it.
    std::function<void()> onFirstWait;

    const Paint* FirstWait() const {
        for (const Paint& p : paints)
            if (!p.message.empty()) return &p;
        return nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &bar_ && event->type() == QEvent::Paint) {
            const QCursor* pointer = QGuiApplication::overrideCursor();
            paints.push_back({SecondsSince(since_), bar_.currentMessage().toStdString(),
                              pointer != nullptr && pointer->shape() == Qt::WaitCursor, boxes_()});
            if (!paints.back().message.empty() && onFirstWait) {
                auto act = std::move(onFirstWait);
                onFirstWait = nullptr;
                act();
            }
        }
        return false;
    }

private:
    QStatusBar& bar_;
    std::chrono::steady_clock::time_point since_;
    std::function<std::size_t()> boxes_;
};

// How often a window was shown while watched.
class Shows final : public QObject {
public:
    explicit Shows(QWidget* window) : window_(window) {
        if (window_ != nullptr) window_->installEventFilter(this);
    }
    ~Shows() override {
        if (window_ != nullptr) window_->removeEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) ++count;
        return false;
    }

private:
    QWidget* window_;
};

class SilentInstrument : public runroad::ProgramOnTcsim {
protected:
    // Each step held until the program is done with it: however busy the machine, the
    // run's readings are taken before the instrument falls silent.
    SilentInstrument() : ProgramOnTcsim(kTimeFactor, runroad::HoldDwells{}) {}

    static bool OnX() { return QGuiApplication::platformName() == "xcb"; }

    // The user's click on `widget`: on a real X display through the X server, from
    // outside the program (the window's thread is held by the wait); offscreen
    // delivered as the platform delivers a click.
    static void ClickAsTheUser(QWidget& widget, std::thread& clicker) {
        if (!OnX()) {
            QTest::mouseClick(&widget, Qt::LeftButton);
            return;
        }
        const QPoint at = widget.mapToGlobal(widget.rect().center());
        const std::string command =
            "xdotool mousemove --sync " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1";
        clicker = std::thread([command] { EXPECT_EQ(std::system(command.c_str()), 0) << command; });
    }
};

TEST_F(SilentInstrument, TheWindowSaysWhatItWaitsForDropsTheClicksOfTheWaitAndEndsAsAnyLoss) {
    shell::ui::ShellProgram program;
    Start(program, true, true);
    ASSERT_FALSE(HasFatalFailure());
    if (OnX()) {
        // The whole screen, as a maximised window on the desktop.
        program.MainView().setGeometry(program.MainView().screen()->availableGeometry());
        QTest::qWait(200);
    }
    WriteRunDocuments();
    const std::string dataPath = UserFile(std::string(kName) + ".odm");
    RunFromTheLibrary(program, std::string(kName) + ".psm", std::string(kName) + ".tmo");
    ClickBeginRun(program, dataPath);
    ASSERT_FALSE(HasFatalFailure());
    analysis::DataAnalyst& analyst = program.App().Analyst();
    WaitFor([&] { return analyst.QueryODMasterRecQCDataCount(0) >= 2; }, 300);
    ASSERT_GE(analyst.QueryODMasterRecQCDataCount(0), 2) << Shown();
    QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Instrument), Qt::LeftButton);
    ASSERT_TRUE(program.Module("frmInstrument")->IsVisible());
    // Nothing said about the instrument while it answers.
    QTest::qWait(1500);
    EXPECT_EQ(program.MainView().statusBar()->currentMessage().toStdString(), "");
    ASSERT_TRUE(ui.ui.boxes.empty()) << Shown();

    const auto silent = std::chrono::steady_clock::now();
    StatusBarPaints watch(*program.MainView().statusBar(), silent, [&] { return ui.ui.boxes.size(); });
    // The user, seeing the wait, clicks the Library's button of the navigation bar.
    std::thread clicker;
    QWidget* library = Window(program, "frmLibrary");
    ASSERT_NE(library, nullptr);
    ASSERT_FALSE(library->isVisible());
    Shows libraryShown(library);
    watch.onFirstWait = [&] {
        ClickAsTheUser(*program.NavigationBarView().Picture(shell::NavModule::Library), clicker);
    };
    SilenceTcsim();
    WaitFor([&] { return !program.RunTimeCentral().tmrGetHeadStatus.Enabled(); }, 120);
    if (clicker.joinable()) clicker.join();
    ASSERT_FALSE(program.RunTimeCentral().tmrGetHeadStatus.Enabled()) << Shown();
    QTest::qWait(300);

    // The wait named while the link waited, the wait pointer on, before any box.
    const Paint* first = watch.FirstWait();
    ASSERT_NE(first, nullptr) << "the status bar never named the wait";
    EXPECT_EQ(first->message, kWaitText);
    EXPECT_TRUE(first->waitPointer);
    EXPECT_LT(first->seconds, kBeforeTheFirstAskEnds);
    EXPECT_EQ(first->boxes, 0u);
    for (const Paint& p : watch.paints) {
        if (!p.message.empty()) {
            EXPECT_TRUE(p.waitPointer) << p.seconds << " s: " << p.message;
        }
    }

    // Then the loss, as always: both boxes, the run state unknown, the wait gone.
    EXPECT_EQ(BoxesWith("rtuGetHeadStatus: Run being terminated because 3 consecutive calls").size(), 1u)
        << Shown();
    EXPECT_EQ(BoxesWith(" rtuTerminateRun: Instrument is not responding.").size(), 1u) << Shown();
    EXPECT_FALSE(program.Run().IsProtocolRunning(0));
    auto* panel3 = program.MainView().findChild<QLabel*>("StatusBar1Panel3");
    ASSERT_NE(panel3, nullptr);
    EXPECT_EQ(panel3->text().toStdString(), "Run State: Unknown");
    EXPECT_EQ(program.MainView().statusBar()->currentMessage().toStdString(), "");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The click made during the wait was not acted on, then or after (the loss
    // itself leaves the Library where it was).
    EXPECT_EQ(libraryShown.count, 0);
    EXPECT_FALSE(program.Module("frmLibrary")->IsVisible());
    // The program takes clicks again.
    QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Library), Qt::LeftButton);
    EXPECT_TRUE(program.Module("frmLibrary")->IsVisible());
}

}  // namespace
