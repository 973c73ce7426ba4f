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

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPageSetupDialog>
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
#include <ostream>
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
// good. Held, it goes on no earlier than Release(): a busy machine may take longer
// than `after` over what must all happen while the scheduler hangs.
class GoesOnLater {
public:
    enum class Held { no, untilReleased };
    GoesOnLater(platform::testing::PrintScheduler& scheduler, std::chrono::seconds after,
                Held held = Held::no)
        : released_(held == Held::no), thread_([this, &scheduler, after] {
              std::unique_lock lock(mutex_);
              const auto until = std::chrono::steady_clock::now() + after;
              woken_.wait_until(lock, until, [this] { return now_; });
              woken_.wait(lock, [this] { return now_ || released_; });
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
    void Release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        woken_.notify_all();
    }
    bool Done() const { return done_; }

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool now_ = false;
    bool released_;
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

// The scheduler stops before the first Print and goes on 60 s later, or once the last
// road is done when that takes longer. Meanwhile every
// road answers within 2.5 s of its click, having told the user, and offers the
// printout as a PDF file, which holds what the window shows. Once the scheduler goes
// on nothing of that time reaches its printer, and the next print does.
TEST_F(PrintServiceHangTest, EveryRoadTellsAndOffersTheFileWhileTheServiceHangs) {
    const std::vector<PrintCommand> commands = EveryCommand();
    ASSERT_FALSE(commands.empty());
    scheduler.Hang();
    GoesOnLater goesOn(scheduler, std::chrono::seconds(60), GoesOnLater::Held::untilReleased);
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
    goesOn.Release();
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

// A page a printer's queue prints on unless a job asks for another: its PWG name and
// its size in points.
struct Paper {
    const char* media;
    QSizeF points;
};

void PrintTo(const Paper& paper, std::ostream* out) {
    *out << paper.media;
}

std::string PaperName(const testing::TestParamInfo<Paper>& info) {
    // "iso_a4", "iso_a5"
    return std::string(info.param.media).substr(0, 6);
}

// The default printer, whose queue prints on the case's page.
class PrinterPageTest : public PrintServiceTest, public testing::WithParamInterface<Paper> {
protected:
    void AddQueues() override {
        scheduler.AddQueue("ParvexPaper", true, GetParam().media);
        scheduler.SetDefault("ParvexPaper");
    }
    // `pdf` on the case's page, every page of it, and read whole: each word within its
    // page, and each of `texts` there. Answers its pages.
    int ExpectOnThePage(const QString& pdf, const QStringList& texts) {
        shell::testing::ExpectPdfHolds(pdf, texts);
        const std::vector<QSizeF> pages = shell::testing::PdfPageSizes(pdf);
        EXPECT_FALSE(pages.empty()) << pdf.toStdString();
        const QSizeF& paper = GetParam().points;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // Upright or across.
            const QSizeF page = pages[i].width() > pages[i].height() ? pages[i].transposed() : pages[i];
            EXPECT_NEAR(page.width(), paper.width(), 1.0) << "page " << i + 1;
            EXPECT_NEAR(page.height(), paper.height(), 1.0) << "page " << i + 1;
        }
        for (const shell::testing::PdfWord& w : shell::testing::PdfWords(pdf))
            EXPECT_TRUE(QRectF(QPointF(0, 0), w.pageSize).contains(w.box))
                << "\"" << w.text.toStdString() << "\" off page " << w.page;
        return static_cast<int>(pages.size());
    }
};

// A printout printed while the print service answers goes on the page its printer
// prints on; once the service hangs, the printout offered in place of the job is laid
// out on that same page, over as many pages, each read whole: grids, a sheet across
// the page, a graph, a report, and a protocol graph that would have asked first.
TEST_P(PrinterPageTest, TheFileOfferedWhileTheServiceHangsIsOnThePageTheJobWouldHaveHad) {
    const std::vector<std::string> wanted{"amplification Print Data",  "standard curve Print Data",
                                          "the Library's quantities",  "amplification Print Graph",
                                          "PCR Quantification report", "the Library's protocol graph"};
    std::vector<PrintCommand> roads;
    for (const PrintCommand& c : EveryCommand())
        if (std::find(wanted.begin(), wanted.end(), c.what) != wanted.end()) roads.push_back(c);
    ASSERT_EQ(roads.size(), wanted.size());
    std::vector<int> pages;
    for (const PrintCommand& c : roads) {
        SCOPED_TRACE(std::string("printed: ") + c.what);
        c.go();
        if (HasFatalFailure()) return;
        const QStringList texts = c.shown();
        if (c.asksFirst) {
            auto dialog = std::make_shared<PrintDialogAnswer>();
            shell::testing::AnswerPrintDialog({}, dialog, "ParvexPaper");
            c.print();
            ASSERT_TRUE(dialog->shown) << Shown();
        } else {
            PrintAtOnce(c);
        }
        const int printed = static_cast<int>(pages.size()) + 1;
        ASSERT_EQ(scheduler.WaitForCompletedJobs("ParvexPaper", printed), printed) << Shown();
        const std::string kept = scheduler.NewestJobDocument("ParvexPaper");
        ASSERT_FALSE(kept.empty());
        pages.push_back(ExpectOnThePage(QString::fromStdString(kept), texts));
        EXPECT_EQ(Shown(), "");
    }
    scheduler.Hang();
    GoesOnLater goesOn(scheduler, std::chrono::seconds(60));
    for (std::size_t road = 0; road < roads.size(); ++road) {
        const PrintCommand& c = roads[road];
        SCOPED_TRACE(std::string("offered: ") + c.what);
        c.go();
        if (HasFatalFailure()) return;
        const QStringList texts = c.shown();
        const std::size_t shown = ui.ui.boxes.size();
        auto offer = std::make_shared<PrintDialogAnswer>();
        AnswerOffer(road, offer, std::make_shared<Offered>(), shown);
        c.print();
        ASSERT_TRUE(offer->shown) << "the printout was not offered as a file\n" << Shown();
        ExpectToldNotSent(shown, c);
        if (HasFatalFailure()) return;
        EXPECT_EQ(ExpectOnThePage(FileFor(road), texts), pages[road]);
        ui.ui.boxes.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Papers, PrinterPageTest,
                         testing::Values(Paper{"iso_a4_210x297mm", QSizeF(595.3, 841.9)},
                                         Paper{"iso_a5_148x210mm", QSizeF(419.5, 595.3)}),
                         PaperName);

// When the report viewer's Printer Setup chose the page: before the service hung,
// on the printer; or while it hangs, on the printer standing for it.
struct SetupCase {
    const char* when;
    bool hangsFirst;
};

void PrintTo(const SetupCase& c, std::ostream* out) {
    *out << c.when;
}

std::string SetupCaseName(const testing::TestParamInfo<SetupCase>& info) {
    return info.param.when;
}

class PrinterSetupPageTest : public PrintServiceHangTest, public testing::WithParamInterface<SetupCase> {};

// The page chosen in the report viewer's Printer Setup is the page of the printout
// offered once the service hangs, on each road to that Printer Setup.
TEST_P(PrinterSetupPageTest, TheFileOfferedIsOnThePageChosenInPrinterSetup) {
    ShowDataTab(dataanalysis::kTabQuantification);
    QWidget* reports = In<QWidget>("frmData", "picReportViewerPCRQC");
    ASSERT_NE(reports, nullptr);
    std::unique_ptr<GoesOnLater> goesOn;
    const auto hang = [&] {
        scheduler.Hang();
        goesOn = std::make_unique<GoesOnLater>(scheduler, std::chrono::seconds(60));
    };
    if (GetParam().hangsFirst) hang();
    auto offer = std::make_shared<PrintDialogAnswer>();
    bool setUp = false;
    std::size_t shown = 0;
    shell::testing::WhenModal(
        [](QWidget* w) {
            return w->findChild<QPushButton*>() != nullptr && !qobject_cast<QPrintDialog*>(w) &&
                   !qobject_cast<QPageSetupDialog*>(w);
        },
        [&](QWidget* viewer) {
            const auto click = [viewer](const QString& text) {
                for (QPushButton* b : viewer->findChildren<QPushButton*>())
                    if (b->text() == text) return QTest::mouseClick(b, Qt::LeftButton);
                ADD_FAILURE() << "no button " << text.toStdString();
            };
            // A5 chosen in the page setup's list of pages, then OK.
            shell::testing::WhenModal(
                [](QWidget* w) { return qobject_cast<QPageSetupDialog*>(w) != nullptr; },
                [&setUp](QWidget* dialog) {
                    auto* sizes = dialog->findChild<QComboBox*>("pageSizeCombo");
                    auto* buttons = dialog->findChild<QDialogButtonBox*>();
                    if (sizes == nullptr || buttons == nullptr)
                        return qobject_cast<QDialog*>(dialog)->reject();
                    shell::testing::ChooseFromList(sizes, "A5");
                    setUp = sizes->currentText() == "A5";
                    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
                });
            click("Printer Setup");
            if (!GetParam().hangsFirst) hang();
            shown = ui.ui.boxes.size();
            AnswerOffer(0, offer, std::make_shared<Offered>(), shown);
            click("Print");
            qobject_cast<QDialog*>(viewer)->reject();
        });
    QTest::mouseClick(reports, Qt::LeftButton);
    ASSERT_TRUE(setUp) << "A5 was not chosen in Printer Setup\n" << Shown();
    ASSERT_TRUE(offer->shown) << "the report was not offered as a file\n" << Shown();
    ASSERT_EQ(ui.ui.boxes.size(), shown + 1) << Shown();
    EXPECT_NE(ui.ui.boxes.back().text.find("was not sent to the printer"), std::string::npos) << Shown();
    const std::vector<QSizeF> pages = shell::testing::PdfPageSizes(FileFor(0));
    ASSERT_FALSE(pages.empty());
    for (const QSizeF& page : pages) {
        EXPECT_NEAR(page.width(), 419.5, 1.0);
        EXPECT_NEAR(page.height(), 595.3, 1.0);
    }
    shell::testing::ExpectPdfHolds(FileFor(0), {"PCR Quantification", "quant.odm"});
}

INSTANTIATE_TEST_SUITE_P(Roads, PrinterSetupPageTest,
                         testing::Values(SetupCase{"BeforeTheServiceHung", false},
                                         SetupCase{"WhileTheServiceHangs", true}),
                         SetupCaseName);

}  // namespace
