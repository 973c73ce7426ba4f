// Every print command of the assembled program where a printer is installed: the
// protocol graphs and the report ask first (print set-up confirmed, or nothing
// printed), the others print at once on the default printer; a printer that refuses
// the job gets the message that asks for a printer, on every road.
#include "fake_printer.h"
#include "print_commands.h"

#include "common/messages.h"

#include <QPrintDialog>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using shell::testing::FakePrintSystem;
using shell::testing::PrintCommand;
using shell::testing::PrintDialogAnswer;

class PrintOnPrinterTest : public shell::testing::PrintCommandsTest {
protected:
    // Prints with `c` where it does not ask first: a print dialog would be a fault,
    // and is cancelled.
    void PrintAtOnce(const PrintCommand& c) {
        auto armed = std::make_shared<bool>(true);
        auto asked = std::make_shared<bool>(false);
        shell::testing::WhenModal(
            [armed](QWidget* w) { return *armed && qobject_cast<QPrintDialog*>(w) != nullptr; },
            [asked](QWidget* dialog) {
                *asked = true;
                qobject_cast<QDialog*>(dialog)->reject();
            });
        c.print();
        *armed = false;
        EXPECT_FALSE(*asked) << "a print dialog where the job prints at once";
    }
};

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
        const qsizetype before = printer.Printed().size();
        if (c.asksFirst) {
            // Cancelled, the print set-up prints nothing.
            auto cancelled = std::make_shared<PrintDialogAnswer>();
            shell::testing::CancelPrintDialog(cancelled);
            c.print();
            ASSERT_TRUE(cancelled->shown) << "printed without the print dialog\n" << Shown();
            EXPECT_EQ(printer.Printed().size(), before);
            auto answer = std::make_shared<PrintDialogAnswer>();
            shell::testing::AnswerPrintDialog({}, answer);
            c.print();
            ASSERT_TRUE(answer->shown) << Shown();
            EXPECT_TRUE(answer->refusal.isEmpty()) << answer->refusal.toStdString();
        } else {
            PrintAtOnce(c);
        }
        const QStringList printed = printer.Printed();
        ASSERT_EQ(printed.size(), before + 1) << Shown();
        shell::testing::ExpectPdfHolds(printed.back(), texts);
        EXPECT_EQ(Shown(), "");
        ui.ui.boxes.clear();
        ui.ui.barLines.clear();
    }
}

TEST_F(PrintOnPrinterTest, APrinterThatRefusesTheJobAsksForAPrinterOnEveryRoad) {
    FakePrintSystem printer(FakePrintSystem::Printer::Refuses);
    OpenQuantificationRun();
    if (HasFatalFailure()) return;
    const std::vector<PrintCommand> commands = EveryCommand();
    ASSERT_FALSE(commands.empty());
    const std::string advice = common::modTCUtilities::GetErrorMessageText(1298);
    for (const PrintCommand& c : commands) {
        SCOPED_TRACE(c.what);
        c.go();
        if (HasFatalFailure()) return;
        if (c.asksFirst) {
            auto answer = std::make_shared<PrintDialogAnswer>();
            shell::testing::AnswerPrintDialog({}, answer);
            c.print();
            ASSERT_TRUE(answer->shown) << Shown();
        } else {
            PrintAtOnce(c);
        }
        ASSERT_EQ(ui.ui.boxes.size(), 1U) << Shown();
        EXPECT_EQ(ui.ui.boxes[0].text, advice);
        EXPECT_TRUE(ui.ui.barLines.empty()) << Shown();
        EXPECT_TRUE(printer.Printed().isEmpty());
        ui.ui.boxes.clear();
        ui.ui.barLines.clear();
    }
}

}  // namespace
