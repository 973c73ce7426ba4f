// Every print command of the assembled program where a printer is installed: the
// protocol graphs and the report ask first (print set-up confirmed, or nothing
// printed), the others print at once on the default printer. On a real print
// scheduler's queues, a queue that refuses the job gets a box naming the printer on
// every road, and one that accepts it gets the job and shows nothing.
#include "fake_printer.h"
#include "print_commands.h"
#include "print_scheduler.h"

#include <QPrintDialog>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using shell::testing::FakePrintSystem;
using shell::testing::PrintCommand;
using shell::testing::PrintDialogAnswer;

class PrintOnPrinterTest : public shell::testing::PrintCommandsTest {};

TEST_F(PrintOnPrinterTest, EachCommandPrintsOnThePrinterAndTheGraphsAndReportAskFirst) {
    FakePrintSystem printer(FakePrintSystem::Printer::Accepts);
    OpenQuantificationRun();
    if (HasFatalFailure()) return;
    const std::vector<PrintCommand> commands = EveryCommand();
    ASSERT_FALSE(commands.empty());
    for (const PrintCommand& c : commands) {
        SCOPED_TRACE(c.what);
        c.go();
        if (HasFatalFailure()) return;
        const QStringList texts = c.shown();
        if (c.asksFirst) {
            // Cancelled, the print set-up prints nothing.
            auto cancelled = std::make_shared<PrintDialogAnswer>();
            shell::testing::CancelPrintDialog(cancelled);
            c.print();
            ASSERT_TRUE(cancelled->shown) << "printed without the print dialog\n" << Shown();
            EXPECT_TRUE(printer.TakePrinted().isEmpty());
            auto answer = std::make_shared<PrintDialogAnswer>();
            shell::testing::AnswerPrintDialog({}, answer);
            c.print();
            ASSERT_TRUE(answer->shown) << Shown();
            EXPECT_TRUE(answer->refusal.isEmpty()) << answer->refusal.toStdString();
        } else {
            PrintAtOnce(c);
        }
        const QStringList printed = printer.TakePrinted();
        ASSERT_EQ(printed.size(), 1) << Shown();
        shell::testing::ExpectPdfHolds(printed.back(), texts);
        EXPECT_EQ(Shown(), "");
        ui.ui.boxes.clear();
        ui.ui.barLines.clear();
    }
}

// The program on a print scheduler of the test's own with two printers: one refusing
// jobs, one accepting them.
class PrintOnQueuesTest : public shell::testing::PrintCommandsTest {
protected:
    void SetUp() override {
        PARVEX_START_PRINT_SCHEDULER(scheduler);
        scheduler.AddQueue("ParvexRefuses", false);
        scheduler.AddQueue("ParvexTakes", true);
        StartProgram();
    }
    platform::testing::PrintScheduler scheduler;
};

TEST_F(PrintOnQueuesTest, ARefusedJobNamesThePrinterOnEveryRoadAndATakenOneIsPrinted) {
    OpenQuantificationRun();
    if (HasFatalFailure()) return;
    const std::vector<PrintCommand> commands = EveryCommand();
    ASSERT_FALSE(commands.empty());
    struct Queue {
        const char* name;
        bool accepting;
    };
    for (const Queue queue : {Queue{"ParvexRefuses", false}, Queue{"ParvexTakes", true}}) {
        // The default printer for the commands that print at once; the print dialog
        // of the others chooses it.
        scheduler.SetDefault(queue.name);
        for (const PrintCommand& c : commands) {
            SCOPED_TRACE(std::string(queue.name) + ": " + c.what);
            c.go();
            if (HasFatalFailure()) return;
            const int completed = scheduler.CompletedJobs(queue.name);
            if (c.asksFirst) {
                auto answer = std::make_shared<PrintDialogAnswer>();
                shell::testing::AnswerPrintDialog({}, answer, queue.name);
                c.print();
                ASSERT_TRUE(answer->shown) << Shown();
                ASSERT_TRUE(answer->refusal.isEmpty()) << answer->refusal.toStdString();
            } else {
                PrintAtOnce(c);
            }
            if (queue.accepting) {
                EXPECT_EQ(Shown(), "");
                EXPECT_EQ(scheduler.WaitForCompletedJobs(queue.name, completed + 1), completed + 1);
            } else {
                ASSERT_EQ(ui.ui.boxes.size(), 1U) << Shown();
                EXPECT_EQ(ui.ui.boxes[0].text.rfind("The printer ParvexRefuses did not take the job.\r\n", 0),
                          0U)
                    << ui.ui.boxes[0].text;
                EXPECT_NE(ui.ui.boxes[0].text.find("not accepting jobs"), std::string::npos)
                    << ui.ui.boxes[0].text;
                EXPECT_TRUE(ui.ui.barLines.empty()) << Shown();
                EXPECT_EQ(scheduler.CompletedJobs(queue.name), completed);
            }
            ui.ui.boxes.clear();
            ui.ui.barLines.clear();
        }
    }
}

}  // namespace
