// The assembled program on a print scheduler of the test's own whose process stops
// (SIGSTOP) at the moment of Print: on every print road the window stops waiting for
// it within about 2 s, tells the user that the job was not sent and offers the
// printout as a PDF file, which then holds it; nothing goes to the printer once the
// scheduler goes on, and the next print goes there. A job waiting on a stopped queue
// that is then removed is told as not printed, naming the printer and the printout. A
// print dialog made for the PDF file alone that offers a printer installed since
// prints there when that printer is chosen.
#include "print_commands.h"
#include "print_scheduler.h"
#include "window_answer.h"

#include "test_folder.h"

#include <QDialog>
#include <QFile>
#include <QPrintDialog>
#include <QPushButton>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using shell::testing::PrintCommand;
using shell::testing::PrintDialogAnswer;
using Clock = std::chrono::steady_clock;

// How long the window thread may wait, from a click, before it answers again; the
// user is told before the file is offered, so within that time too.
constexpr double kAnswersWithin = 2.5;

// How long the window thread spent waiting between Start and Stop: blocked in a call
// that waits for something other than a lock, as a thread beside it sees each
// millisecond. Its own work, which a busy machine slows, does not count.
class WindowWaits {
public:
    ~WindowWaits() { Stop(); }
    // Called in the window thread.
    void Start() {
        Stop();
        stop_ = false;
        waited_ = 0.0;
        const std::string task = "/proc/self/task/" + std::to_string(::syscall(SYS_gettid)) + "/";
        thread_ = std::thread([this, task] {
            auto last = Clock::now();
            bool waited = false;
            while (!stop_) {
                const bool waiting = shell::testing::WindowAnswer::Waiting(task);
                const auto now = Clock::now();
                if (waiting && waited) waited_ += std::chrono::duration<double>(now - last).count();
                waited = waiting;
                last = now;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    // The seconds waited since Start.
    double Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return waited_;
    }

private:
    std::atomic<bool> stop_{false};
    double waited_ = 0.0;
    std::thread thread_;
};

// Lets the stopped scheduler go on `after` from now, or as soon as Now() is called:
// a window that waits for the scheduler meanwhile waits that long, rather than for
// good.
class GoesOnLater {
public:
    GoesOnLater(platform::testing::PrintScheduler& scheduler, std::chrono::seconds after)
        : thread_([this, &scheduler, after] {
              std::unique_lock lock(mutex_);
              woken_.wait_for(lock, after, [this] { return now_; });
              scheduler.Answer();
              done_ = true;
          }) {}
    ~GoesOnLater() {
        Now();
        thread_.join();
    }
    GoesOnLater(const GoesOnLater&) = delete;
    GoesOnLater& operator=(const GoesOnLater&) = delete;

    void Now() {
        {
            std::lock_guard lock(mutex_);
            now_ = true;
        }
        woken_.notify_all();
    }
    bool Done() const { return done_; }

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool now_ = false;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// The program as its first start leaves it, on a scheduler of the test's own with the
// queues that AddQueues makes, a run open for analysis.
class PrintServiceTest : public shell::testing::PrintCommandsTest {
protected:
    void SetUp() override {
        PrintCommandsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PARVEX_START_PRINT_SCHEDULER(scheduler);
        AddQueues();
        OpenQuantificationRun();
    }
    void TearDown() override {
        *alive = false;
        PrintCommandsTest::TearDown();
    }
    virtual void AddQueues() {}
    int Jobs(const char* queue) { return scheduler.ActiveJobs(queue) + scheduler.CompletedJobs(queue); }
    // The PDF file the printout of road `road` is kept in.
    QString FileFor(std::size_t road) const {
        return QString::fromStdString(files.file("road " + std::to_string(road) + ".pdf"));
    }
    // The one box since `shown` boxes: the job of `c` not sent, however the printer is
    // named.
    void ExpectToldNotSent(std::size_t shown, const PrintCommand& c) {
        ASSERT_EQ(ui.ui.boxes.size(), shown + 1) << Shown();
        const std::string& text = ui.ui.boxes.back().text;
        const std::string before = "The print service of this computer does not answer, so the job \"";
        EXPECT_EQ(text.rfind(before, 0), 0U) << text;
        const std::size_t job = text.find('"', before.size());
        ASSERT_NE(job, std::string::npos) << text;
        const std::string name = text.substr(before.size(), job - before.size());
        EXPECT_EQ(text.find(c.Told(name) + " was not sent to the printer"), before.size()) << text;
        if (c.title) {
            EXPECT_EQ(name, c.title());
        }
    }

    // What the window did by the time the printout was offered as a file. Kept apart
    // from the test's own steps: a dialog answered late finds it still there.
    struct Offered {
        double waited = -1.0;  // seconds the window waited from the click
        bool told = false;     // the user was told before
        std::unique_ptr<GoesOnLater> goesOn;
    };
    // Answers the next print dialog as the offer of road `road`'s file: it is named so
    // and printed, and `offered` notes what the window did until then.
    void AnswerOffer(std::size_t road, const std::shared_ptr<PrintDialogAnswer>& answer,
                     const std::shared_ptr<Offered>& offered, std::size_t shown) {
        shell::testing::AnswerPrintDialog(FileFor(road), answer, {}, false,
                                          [this, live = alive, offered, shown] {
                                              if (!*live) return;
                                              offered->waited = waits.Stop();
                                              offered->told = ui.ui.boxes.size() > shown;
                                              if (offered->goesOn) offered->goesOn->Now();
                                          });
    }

    platform::testing::PrintScheduler scheduler;
    platform::testing::TempFolder files;
    WindowWaits waits;
    // False once the test is over: a dialog answered after a failed test's end finds
    // nothing of it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// A printer that prints (the default) and a stopped one.
class PrintServiceHangTest : public PrintServiceTest {
protected:
    void AddQueues() override {
        scheduler.AddQueue("ParvexTakes", true);
        scheduler.AddQueue("ParvexStopped", true);
        scheduler.StopQueue("ParvexStopped");
        scheduler.SetDefault("ParvexTakes");
    }
};

// The scheduler stops before the first Print and goes on 60 s later. Meanwhile every
// road answers within 2.5 s of its click, having told the user, and offers the
// printout as a PDF file, which holds what the window shows. Once the scheduler goes
// on nothing of that time reaches its printer, and the next print does.
TEST_F(PrintServiceHangTest, EveryRoadTellsAndOffersTheFileWhileTheServiceHangs) {
    const std::vector<PrintCommand> commands = EveryCommand();
    ASSERT_FALSE(commands.empty());
    scheduler.Hang();
    GoesOnLater goesOn(scheduler, std::chrono::seconds(60));
    for (std::size_t road = 0; road < commands.size(); ++road) {
        const PrintCommand& c = commands[road];
        SCOPED_TRACE(c.what);
        c.go();
        if (HasFatalFailure()) return;
        const QStringList texts = c.shown();
        const std::size_t shown = ui.ui.boxes.size();
        auto offer = std::make_shared<PrintDialogAnswer>();
        auto offered = std::make_shared<Offered>();
        AnswerOffer(road, offer, offered, shown);
        waits.Start();
        c.print();
        waits.Stop();
        ASSERT_TRUE(offer->shown) << "the printout was not offered as a file\n" << Shown();
        EXPECT_TRUE(offer->refusal.isEmpty()) << offer->refusal.toStdString();
        EXPECT_LT(offered->waited, kAnswersWithin);
        EXPECT_TRUE(offered->told) << "the file was offered before the user was told";
        ExpectToldNotSent(shown, c);
        if (HasFatalFailure()) return;
        shell::testing::ExpectPdfHolds(FileFor(road), texts);
        ui.ui.boxes.clear();
    }
    EXPECT_TRUE(ui.ui.barLines.empty()) << Shown();
    ASSERT_TRUE(QTest::qWaitFor([&] { return goesOn.Done(); }, 120000));
    // What the scheduler was asked while it was stopped is all answered by now.
    QTest::qWait(1000);
    EXPECT_EQ(Jobs("ParvexTakes"), 0);
    // The service that answers again is printed on again.
    const auto takes = std::find_if(commands.begin(), commands.end(), [](const PrintCommand& c) {
        return std::string(c.what) == "Print Protocol";
    });
    ASSERT_NE(takes, commands.end());
    takes->go();
    PrintAtOnce(*takes);
    EXPECT_EQ(scheduler.WaitForCompletedJobs("ParvexTakes", 1), 1);
    EXPECT_EQ(Shown(), "");
}

// The scheduler stops while a print dialog offers its printer, just before its Print:
// the window answers within 2.5 s of that Print, tells the user that the job was not
// sent and offers the printout as a PDF file; the printer never gets it.
TEST_F(PrintServiceHangTest, APrintDialogWhoseServiceHangsAtItsPrintTellsAndOffersTheFile) {
    const std::vector<PrintCommand> commands = EveryCommand();
    int asking = 0;
    for (std::size_t road = 0; road < commands.size(); ++road) {
        const PrintCommand& c = commands[road];
        if (!c.asksFirst) continue;
        ++asking;
        SCOPED_TRACE(c.what);
        c.go();
        if (HasFatalFailure()) return;
        const QStringList texts = c.shown();
        const std::size_t shown = ui.ui.boxes.size();
        auto dialog = std::make_shared<PrintDialogAnswer>();
        auto offer = std::make_shared<PrintDialogAnswer>();
        auto offered = std::make_shared<Offered>();
        shell::testing::AnswerPrintDialog(
            {}, dialog, "ParvexTakes", false, [this, live = alive, road, offer, offered, shown] {
                if (!*live) return;
                scheduler.Hang();
                offered->goesOn = std::make_unique<GoesOnLater>(scheduler, std::chrono::seconds(60));
                // The file is offered in a dialog of its own once this one is done.
                AnswerOffer(road, offer, offered, shown);
                waits.Start();
            });
        c.print();
        waits.Stop();
        ASSERT_TRUE(dialog->shown) << Shown();
        EXPECT_TRUE(dialog->refusal.isEmpty()) << dialog->refusal.toStdString();
        ASSERT_TRUE(offer->shown) << "the printout was not offered as a file\n" << Shown();
        EXPECT_LT(offered->waited, kAnswersWithin);
        EXPECT_TRUE(offered->told) << "the file was offered before the user was told";
        ExpectToldNotSent(shown, c);
        if (HasFatalFailure()) return;
        EXPECT_NE(ui.ui.boxes.back().text.find("was not sent to the printer ParvexTakes."), std::string::npos)
            << ui.ui.boxes.back().text;
        shell::testing::ExpectPdfHolds(FileFor(road), texts);
        offered->goesOn.reset();
        ui.ui.boxes.clear();
    }
    EXPECT_GT(asking, 0);
    QTest::qWait(1000);
    EXPECT_EQ(Jobs("ParvexTakes"), 0);
}

// Jobs wait on a stopped printer, as the user is told; the printer's queue is then
// removed with them: each is told as not printed, naming the printer and the job.
TEST_F(PrintServiceHangTest, AJobWhoseQueueIsRemovedIsToldAsNotPrinted) {
    const std::vector<PrintCommand> commands = EveryCommand();
    scheduler.SetDefault("ParvexStopped");
    std::vector<std::string> jobs;
    for (const PrintCommand& c : commands) {
        // One road that prints at once, one that asks first.
        const std::string what = c.what;
        if (what != "Print Protocol" && what != "the Library's protocol graph") continue;
        SCOPED_TRACE(what);
        c.go();
        if (HasFatalFailure()) return;
        if (c.asksFirst) {
            auto dialog = std::make_shared<PrintDialogAnswer>();
            shell::testing::AnswerPrintDialog({}, dialog, "ParvexStopped");
            c.print();
            ASSERT_TRUE(dialog->shown) << Shown();
        } else {
            PrintAtOnce(c);
        }
        jobs.push_back(scheduler.NewestJobName("ParvexStopped"));
        ASSERT_FALSE(jobs.back().empty());
    }
    ASSERT_EQ(jobs.size(), 2U);
    const auto toldOf = [&](const std::string& begins) {
        return std::count_if(ui.ui.boxes.begin(), ui.ui.boxes.end(),
                             [&](const auto& box) { return box.text.rfind(begins, 0) == 0; });
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.ui.boxes.size() >= jobs.size(); }, 60000)) << Shown();
    for (const std::string& job : jobs)
        EXPECT_EQ(toldOf("The printer ParvexStopped is stopped. The job \"" + job + "\""), 1) << Shown();
    ui.ui.boxes.clear();
    scheduler.RemoveQueue("ParvexStopped");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.ui.boxes.size() >= jobs.size(); }, 60000)) << Shown();
    QTest::qWait(1500);
    ASSERT_EQ(ui.ui.boxes.size(), jobs.size()) << Shown();
    for (const std::string& job : jobs)
        EXPECT_EQ(toldOf("The printer ParvexStopped did not print the job \"" + job + "\"."), 1) << Shown();
}

// No printer is installed when the report viewer first prints, so its print dialog
// offers the PDF file alone; one is installed while the viewer stays open. The next
// print dialog offers it, and its Print prints there.
TEST_F(PrintServiceTest, APrinterInstalledWhileTheReportViewerIsOpenPrintsWhatItsPrintSends) {
    ShowDataTab(dataanalysis::kTabQuantification);
    QWidget* reports = In<QWidget>("frmData", "picReportViewerPCRQC");
    ASSERT_NE(reports, nullptr);
    auto toFile = std::make_shared<PrintDialogAnswer>();
    auto toPrinter = std::make_shared<PrintDialogAnswer>();
    bool viewed = false;
    shell::testing::WhenModal(
        [](QWidget* w) { return w->findChild<QPushButton*>() != nullptr && !qobject_cast<QPrintDialog*>(w); },
        [&](QWidget* viewer) {
            viewed = true;
            QPushButton* print = nullptr;
            for (QPushButton* b : viewer->findChildren<QPushButton*>())
                if (b->text() == "Print") print = b;
            if (print != nullptr) {
                shell::testing::AnswerPrintDialog(FileFor(0), toFile);
                QTest::mouseClick(print, Qt::LeftButton);
                scheduler.AddQueue("ParvexTakes", true);
                scheduler.SetDefault("ParvexTakes");
                shell::testing::AnswerPrintDialog({}, toPrinter, "ParvexTakes");
                QTest::mouseClick(print, Qt::LeftButton);
            }
            qobject_cast<QDialog*>(viewer)->reject();
        });
    QTest::mouseClick(reports, Qt::LeftButton);
    ASSERT_TRUE(viewed);
    ASSERT_TRUE(toFile->shown) << Shown();
    EXPECT_TRUE(QFile::exists(FileFor(0)));
    ASSERT_TRUE(toPrinter->shown) << Shown();
    EXPECT_TRUE(toPrinter->refusal.isEmpty()) << toPrinter->refusal.toStdString();
    EXPECT_EQ(scheduler.WaitForCompletedJobs("ParvexTakes", 1), 1) << Shown();
    EXPECT_EQ(Shown(), "");
}

}  // namespace
