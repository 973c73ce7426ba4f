// What becomes of a printout: on a real print scheduler's queues (refusing, failing,
// accepting) and in PDF files that can or cannot be written.
#include "print_scheduler.h"
#include "print_target.h"
#include "test_folder.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <string>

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

TEST(PrintDelivery, EachQueueSaysWhatBecameOfTheJob) {
    platform::testing::PrintScheduler scheduler;
    PARVEX_START_PRINT_SCHEDULER(scheduler);
    scheduler.AddQueue("ParvexRefuses", false);
    scheduler.AddFailingQueue("ParvexFails");
    scheduler.AddQueue("ParvexTakes", true);
    ASSERT_EQ(QPrinterInfo::availablePrinterNames().size(), 3) << scheduler.Log();

    struct Case {
        const char* queue;
        Kind kind;
        const char* why;  // part of what the scheduler says
        int completed;    // jobs of the queue the scheduler has ended
    };
    const Case cases[] = {
        {"ParvexRefuses", Kind::PrinterRefused, "not accepting jobs", 0},
        {"ParvexFails", Kind::PrinterRefused, "Filter failed", 0},
        {"ParvexTakes", Kind::Printed, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(c.queue);
        ASSERT_EQ(printer.printerName(), c.queue);
        printer.setDocName("Protocol Graph: 2Step");
        const platform::PrintOutcome outcome = platform::qt::PrintPages(printer, PaintPage);
        EXPECT_EQ(outcome.kind, c.kind) << outcome.why << "\n" << scheduler.Log();
        EXPECT_NE(outcome.why.find(c.why), std::string::npos) << outcome.why;
        if (outcome.kind != Kind::Printed) {
            EXPECT_EQ(outcome.where, c.queue);
        }
        EXPECT_EQ(scheduler.WaitForCompletedJobs(c.queue, c.completed), c.completed);
    }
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
