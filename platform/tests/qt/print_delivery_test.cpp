// What becomes of a printout: on a real print scheduler's queues (refusing, failing at
// once or later, stopped, accepting; the scheduler itself gone) and in PDF files that
// can or cannot be written.
#include "print_jobs.h"
#include "print_scheduler.h"
#include "print_target.h"
#include "test_folder.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Kind = platform::PrintOutcome::Kind;

// One page with a line of text.
bool PaintPage(QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.drawText(QPointF(100, 100), "Printed page");
    return painter.end();
}

// What the program's follower tells, as the user would be told it.
struct Told {
    std::vector<platform::PrintOutcome> outcomes;
    platform::qt::PrintJobs jobs{[this](const platform::PrintOutcome& o) { outcomes.push_back(o); }};
};

// The printer of queue `queue`, for the job "Protocol Graph: 2Step".
std::unique_ptr<QPrinter> PrinterOf(const char* queue) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(queue);
    EXPECT_EQ(printer->printerName(), queue);
    printer->setDocName("Protocol Graph: 2Step");
    return printer;
}

// Prints one page on queue `queue`.
platform::PrintOutcome PrintOn(const char* queue) {
    return platform::qt::PrintPages(*PrinterOf(queue), PaintPage);
}

// The print service's queues: one that refuses jobs, one whose driver fails, one that
// takes each job and aborts it seconds later, a stopped one, and one that prints.
class PrintQueues : public ::testing::Test {
protected:
    void SetUp() override {
        PARVEX_START_PRINT_SCHEDULER(scheduler);
        scheduler.AddQueue("ParvexRefuses", false);
        scheduler.AddFailingQueue("ParvexFails");
        scheduler.AddLateAbortingQueue("ParvexAbortsLate", 3);
        scheduler.AddQueue("ParvexStopped", true);
        scheduler.StopQueue("ParvexStopped");
        scheduler.AddQueue("ParvexTakes", true);
        ASSERT_EQ(QPrinterInfo::availablePrinterNames().size(), 5) << scheduler.Log();
    }
    platform::testing::PrintScheduler scheduler;
};

// A refusal is known at once; what the printer does with a job it took is told when
// it happens, however late, and a failed job is no longer in its queue.
TEST_F(PrintQueues, EachQueueSaysWhatBecameOfTheJob) {
    struct Case {
        const char* queue;
        Kind atOnce;
        std::optional<Kind> told;
        const char* why;  // part of what the print service says
        int waiting;      // jobs of the queue still waiting afterwards
    };
    const Case cases[] = {
        {"ParvexRefuses", Kind::PrinterRefused, std::nullopt, "not accepting jobs", 0},
        {"ParvexFails", Kind::Printed, Kind::JobFailed, "Filter failed", 0},
        {"ParvexAbortsLate", Kind::Printed, Kind::JobFailed, "The printer stopped answering.", 0},
        {"ParvexStopped", Kind::Printed, Kind::PrinterStopped, "Paused", 1},
        {"ParvexTakes", Kind::Printed, std::nullopt, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        Told told;
        const platform::PrintOutcome outcome = PrintOn(c.queue);
        EXPECT_EQ(outcome.kind, c.atOnce) << outcome.why << "\n" << scheduler.Log();
        EXPECT_EQ(outcome.where, c.queue);
        EXPECT_EQ(outcome.printout, "Protocol Graph: 2Step");
        if (c.atOnce != Kind::Printed) {
            EXPECT_NE(outcome.why.find(c.why), std::string::npos) << outcome.why;
        }
        if (c.told) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !told.outcomes.empty(); }, 60000)) << scheduler.Log();
            // Told once: a few more questions to the scheduler tell nothing more.
            QTest::qWait(1500);
            ASSERT_EQ(told.outcomes.size(), 1U);
            const platform::PrintOutcome& later = told.outcomes[0];
            EXPECT_EQ(later.kind, *c.told) << later.why;
            EXPECT_EQ(later.where, c.queue);
            EXPECT_EQ(later.printout, "Protocol Graph: 2Step");
            EXPECT_NE(later.why.find(c.why), std::string::npos) << later.why;
        } else {
            // A job the printer finished, or never took, is no longer followed.
            EXPECT_TRUE(QTest::qWaitFor([&] { return told.jobs.Followed() == 0; }, 60000));
            EXPECT_TRUE(told.outcomes.empty()) << told.outcomes[0].why;
        }
        EXPECT_EQ(scheduler.ActiveJobs(c.queue), c.waiting);
    }
    EXPECT_EQ(scheduler.WaitForCompletedJobs("ParvexTakes", 1), 1);
}

// A print service that does not answer is said to the user as such, not in the words
// of the socket it could not reach; one that stops answering while a job waits is told
// once, and the job is followed on.
TEST_F(PrintQueues, AServiceThatDoesNotAnswerIsToldOnce) {
    Told told;
    ASSERT_EQ(PrintOn("ParvexStopped").kind, Kind::Printed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.outcomes.size() == 1; }, 60000));
    EXPECT_EQ(told.outcomes[0].kind, Kind::PrinterStopped);
    // Chosen while the service answered, as in a print dialog.
    const std::unique_ptr<QPrinter> printer = PrinterOf("ParvexTakes");
    scheduler.Stop();

    const platform::PrintOutcome refused = platform::qt::PrintPages(*printer, PaintPage);
    EXPECT_EQ(refused.kind, Kind::NoPrintService) << refused.why;
    EXPECT_EQ(refused.where, "ParvexTakes");
    EXPECT_EQ(refused.why, "");

    ASSERT_TRUE(QTest::qWaitFor([&] { return told.outcomes.size() == 2; }, 60000));
    EXPECT_EQ(told.outcomes[1].kind, Kind::PrintServiceLost);
    EXPECT_EQ(told.outcomes[1].where, "ParvexStopped");
    EXPECT_EQ(told.outcomes[1].printout, "Protocol Graph: 2Step");
    PARVEX_START_PRINT_SCHEDULER(scheduler);
    QTest::qWait(1500);
    EXPECT_EQ(told.outcomes.size(), 2U);
    EXPECT_EQ(told.jobs.Followed(), 1);
    EXPECT_EQ(scheduler.ActiveJobs("ParvexStopped"), 1);
}

// A scheduler that takes the follower's questions and hangs does not hold it on the
// job for good: it is told once as not answering, and the job is followed on to its
// end once the scheduler answers again.
TEST_F(PrintQueues, AServiceThatHangsIsToldOnceAndTheJobFollowedOn) {
    Told told;
    ASSERT_EQ(PrintOn("ParvexStopped").kind, Kind::Printed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.outcomes.size() == 1; }, 60000));
    EXPECT_EQ(told.outcomes[0].kind, Kind::PrinterStopped);

    scheduler.Hang();
    const bool toldLost = QTest::qWaitFor([&] { return told.outcomes.size() == 2; }, 60000);
    QTest::qWait(1500);
    scheduler.Answer();
    ASSERT_TRUE(toldLost) << "the follower waits for the hung scheduler";
    ASSERT_EQ(told.outcomes.size(), 2U);
    EXPECT_EQ(told.outcomes[1].kind, Kind::PrintServiceLost);
    EXPECT_EQ(told.outcomes[1].where, "ParvexStopped");
    EXPECT_EQ(told.outcomes[1].printout, "Protocol Graph: 2Step");

    // Started again, the printer prints the job, and the follower sees it through.
    scheduler.StartQueue("ParvexStopped");
    EXPECT_TRUE(QTest::qWaitFor([&] { return told.jobs.Followed() == 0; }, 60000)) << scheduler.Log();
    EXPECT_EQ(told.outcomes.size(), 2U);
    EXPECT_EQ(scheduler.WaitForCompletedJobs("ParvexStopped", 1), 1);
}

// A job is not told over a dialog it did not come from: it waits until that closes.
// One printed from a dialog is told over it.
TEST_F(PrintQueues, AJobIsToldOverNoDialogButItsOwn) {
    Told told;
    ASSERT_EQ(PrintOn("ParvexFails").kind, Kind::Printed);
    QDialog other;
    other.setWindowModality(Qt::ApplicationModal);
    other.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &other);
    // The failed job is cancelled while the dialog is open, and not yet told.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scheduler.ActiveJobs("ParvexFails") == 0; }, 60000));
    QTest::qWait(1000);
    EXPECT_TRUE(told.outcomes.empty());
    other.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.outcomes.size() == 1; }, 10000));
    EXPECT_EQ(told.outcomes[0].kind, Kind::JobFailed);

    QDialog own;
    own.setWindowModality(Qt::ApplicationModal);
    own.show();
    ASSERT_EQ(PrintOn("ParvexFails").kind, Kind::Printed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.outcomes.size() == 2; }, 60000));
    EXPECT_TRUE(own.isVisible());
    EXPECT_EQ(told.outcomes[1].kind, Kind::JobFailed);
}

TEST(PrintDelivery, APdfFileThatCannotBeWrittenIsNamed) {
    platform::testing::TempFolder dir;
    const std::string folder = dir.file("Report Files");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    struct Case {
        std::string file;
        Kind kind;
    };
    const Case cases[] = {
        {dir.file("report.pdf"), Kind::Printed},
        {folder, Kind::FileNotWritten},  // a folder of that name
        {dir.file("no such folder/report.pdf"), Kind::FileNotWritten},
        {"/dev/full", Kind::FileNotWritten},  // the disk is full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(c.file));
        const platform::PrintOutcome outcome = platform::qt::PrintPages(printer, PaintPage);
        EXPECT_EQ(outcome.kind, c.kind) << outcome.why;
        EXPECT_EQ(outcome.where, c.file);
        if (c.kind == Kind::FileNotWritten) {
            EXPECT_FALSE(outcome.why.empty());
            continue;
        }
        QFile written(QString::fromStdString(c.file));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().startsWith("%PDF-"));
    }
}

TEST(PrintDelivery, PagesThatCannotBePaintedNeverLookPrinted) {
    platform::testing::TempFolder dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.file("graph.pdf")));
    const platform::PrintOutcome outcome =
        platform::qt::PrintPages(printer, [](QPagedPaintDevice&) { return false; });
    EXPECT_EQ(outcome.kind, Kind::FileNotWritten);
    EXPECT_EQ(outcome.where, dir.file("graph.pdf"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.file("graph.pdf"))));
}

}  // namespace
