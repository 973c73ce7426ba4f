// Every print command of the assembled program where a printer is installed: the
// protocol graphs and the report ask first (print set-up confirmed, or nothing
// printed), the others print at once on the default printer. On a real print
// scheduler's queues, on every road: a queue that refuses the job gets a box naming
// the printer, one that accepts it gets the job and shows nothing; a job that fails
// later is told when it fails while the window answers meanwhile; a stopped printer
// is told once; a print service that is down is told as such.
#include "fake_printer.h"
#include "print_commands.h"
#include "print_scheduler.h"
#include "window_answer.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "qt_text.h"

#include <QFileInfo>
#include <QPrintDialog>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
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

// The program, started as a user starts it, on a print scheduler of the test's own
// with a printer of each kind: one refusing jobs, one printing them, one whose
// printer aborts each job seconds after it began it, one stopped, and one whose driver
// fails.
class PrintOnQueuesTest : public shell::testing::PrintCommandsTest {
protected:
    using WindowAnswer = shell::testing::WindowAnswer;
    // How long the window may wait, once a job has reached the printer's queue, before
    // it answers a click. What it draws meanwhile is its own work (a chart drawn again
    // without its print title), which a sanitized build on a busy machine does slowly.
    static constexpr double kWaitedAtMost = 0.3;

    void SetUp() override {
        PARVEX_START_PRINT_SCHEDULER(scheduler);
        scheduler.AddQueue("ParvexRefuses", false);
        scheduler.AddQueue("ParvexTakes", true);
        scheduler.AddLateAbortingQueue("ParvexAbortsLate", 1);
        scheduler.AddQueue("ParvexStopped", true);
        scheduler.StopQueue("ParvexStopped");
        scheduler.AddFailingQueue("ParvexFails");
        LogOn();
    }
    // The log-on form, then the main window, as the program starts: its diagnostics
    // log then keeps its lines in the program folder's file.
    void LogOn() {
        ASSERT_EQ(home.status, 0);
        shell::frmSplashLogOn::ResetTimerStartedForTesting();
        program = std::make_unique<shell::ui::ShellProgram>(clock, &search);
        platform::SetUi(&ui.ui);
        program->SetOnEndProgram([] {});
        ASSERT_TRUE(program->Start());
        QTest::keyClick(program->LogOnView(), Qt::Key_A);
        ASSERT_TRUE(program->MainView().isVisible()) << Shown();
        program->MainView().resize(1400, 1000);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&program->MainView()));
        program->MainView().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&program->MainView()));
        ui.ui.boxes.clear();
        ui.ui.barLines.clear();
    }
    void TearDown() override {
        PrintCommandsTest::TearDown();
        shell::frmSplashLogOn::ResetTimerStartedForTesting();
    }

    // Prints with `c` on `queue`: the default printer for the commands that print at
    // once, chosen in the print dialog of the others. `beforePrint` runs in that dialog
    // just before its Print. With `watch`, answers how the window answered once the job
    // reached the scheduler (nothing when no job reached it). `offered`, when given,
    // takes the file the print dialog proposed (empty where none showed).
    std::optional<WindowAnswer::Answer> PrintOn(const PrintCommand& c, const char* queue, bool watch,
                                                const std::function<void()>& beforePrint = {},
                                                QString* offered = nullptr) {
        scheduler.SetDefault(queue);
        WindowAnswer answer(scheduler);
        std::optional<WindowAnswer::Answer> answered;
        bool measured = false;
        if (watch) answer.Arm();
        afterReportPrint = [&] {
            // Asked while the viewer the job was printed from is still open.
            if (watch) answered = answer.Wait();
            measured = true;
        };
        if (c.asksFirst) {
            auto dialog = std::make_shared<PrintDialogAnswer>();
            shell::testing::AnswerPrintDialog({}, dialog, queue, false, beforePrint);
            c.print();
            EXPECT_TRUE(dialog->shown) << Shown();
            EXPECT_TRUE(dialog->refusal.isEmpty()) << dialog->refusal.toStdString();
            if (offered) *offered = dialog->offered;
        } else {
            PrintAtOnce(c);
        }
        afterReportPrint = nullptr;
        if (watch && !measured) answered = answer.Wait();
        return answered;
    }
    // The window answered a click once the job reached the printer's queue, and did
    // not wait for the print system meanwhile.
    static void ExpectAnswered(const std::optional<WindowAnswer::Answer>& answered) {
        ASSERT_TRUE(answered) << "no job reached the queue";
        EXPECT_LT(answered->asleep, kWaitedAtMost) << "answered after " << answered->seconds << " s";
    }
    // Waits until as many boxes showed as `told` holds, and then a little longer: each
    // of `told` begins as many boxes as it stands in `told`.
    void ExpectToldOnceEach(const std::vector<std::string>& told) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return ui.ui.boxes.size() >= told.size(); }, 120000))
            << Shown() << scheduler.Log();
        QTest::qWait(1500);
        ASSERT_EQ(ui.ui.boxes.size(), told.size()) << Shown();
        for (const std::string& text : told) {
            const auto count = [&](const auto& items, const auto& begins) {
                return std::count_if(items.begin(), items.end(),
                                     [&](const auto& item) { return begins(item); });
            };
            EXPECT_EQ(count(ui.ui.boxes, [&](const auto& box) { return box.text.rfind(text, 0) == 0; }),
                      count(told, [&](const std::string& t) { return t == text; }))
                << text << "\n"
                << Shown();
        }
    }
    // The lines of the program's diagnostics file that tell of a failed print, or
    // only those that hold `text`.
    static int FailedPrintLines(const std::string& text = {}) {
        std::string log;
        platform::files::ReadWholeFile(platform::paths::DiagnosticsFile(), log);
        const std::string line = "Print: " + text;
        int count = 0;
        for (std::size_t at = 0; (at = log.find(line, at)) != std::string::npos; ++at) ++count;
        return count;
    }
    void Clear() {
        ui.ui.boxes.clear();
        ui.ui.barLines.clear();
    }

    platform::testing::PrintScheduler scheduler;
};

// What becomes of a job on one kind of printer, and how the user hears of it.
struct QueueCase {
    const char* queue;
    // The box for each job: its text up to the job's name, and after the job and its
    // command ("" for none).
    const char* toldBefore;
    const char* toldAfter;
    bool refused;  // told at once, no job taken
    bool failed;   // each told job leaves one line in the diagnostics log
    bool waits;    // each job waits in the queue afterwards
};

void PrintTo(const QueueCase& c, std::ostream* out) {
    *out << c.queue;
}

std::string CaseName(const testing::TestParamInfo<QueueCase>& info) {
    return info.param.queue;
}

class PrintOnEveryRoadTest : public PrintOnQueuesTest, public testing::WithParamInterface<QueueCase> {};

// On every road, on each kind of printer: a refused job is told at once; a job the
// printer took is followed while the window answers at once and does not wait for
// the printer; what becomes of it is told when it comes, once, naming the printer and
// the job, with one line in the diagnostics log for a failure: an abort seconds
// later, a driver that fails it (the job then no longer waits in its queue to print
// after all), a stopped printer (the job waits in its queue). A printed job is not
// told. A grid or sheet goes under the title it prints under, as the scheduler keeps
// the job; a printout offered as a file goes under that file's name. What the user is
// told of a job says which one it was: where two commands' jobs share a title, or a
// chart's graph and data show one title, the box names the command.
TEST_P(PrintOnEveryRoadTest, TellsWhatBecameOfTheJob) {
    const QueueCase& k = GetParam();
    OpenQuantificationRun();
    if (HasFatalFailure()) return;
    const std::vector<PrintCommand> commands = EveryCommand();
    ASSERT_FALSE(commands.empty());
    const int completed = scheduler.CompletedJobs(k.queue);
    std::vector<std::string> jobs;
    std::vector<std::string> told;
    std::map<std::string, std::string> named;  // what the user is told of a job -> its command
    for (const PrintCommand& c : commands) {
        SCOPED_TRACE(std::string(k.queue) + ": " + c.what);
        c.go();
        if (HasFatalFailure()) return;
        const std::size_t shown = ui.ui.boxes.size();
        QString offered;
        const std::optional<WindowAnswer::Answer> answered = PrintOn(c, k.queue, !k.refused, {}, &offered);
        if (HasFatalFailure()) return;
        std::string job;
        if (k.refused) {
            ASSERT_EQ(ui.ui.boxes.size(), shown + 1) << Shown();
            const std::string& text = ui.ui.boxes.back().text;
            EXPECT_EQ(text.rfind(k.toldBefore, 0), 0U) << text;
            EXPECT_NE(text.find(k.toldAfter), std::string::npos) << text;
            told.push_back(text);
            // The box names the job between quotation marks, then the command.
            const std::size_t from = text.find('"');
            const std::size_t to = text.find('"', from + 1);
            ASSERT_NE(to, std::string::npos) << text;
            job = text.substr(from + 1, to - from - 1);
            EXPECT_EQ(text.rfind(k.toldBefore + c.Told(job), 0), 0U) << text;
        } else {
            ExpectAnswered(answered);
            if (HasFatalFailure()) return;
            jobs.push_back(scheduler.NewestJobName(k.queue));
            EXPECT_FALSE(jobs.back().empty()) << "a job without a name";
            if (*k.toldBefore != '\0') told.push_back(k.toldBefore + c.Told(jobs.back()) + k.toldAfter);
            job = jobs.back();
        }
        if (c.title) {
            EXPECT_EQ(job, c.title());
        }
        if (!offered.isEmpty()) {
            EXPECT_EQ(QFileInfo(offered).completeBaseName().toStdString(), job);
        }
        const auto [first, added] = named.emplace(c.Told(job), c.what);
        EXPECT_TRUE(added) << "\"" << c.Told(job) << " is told of " << first->second << " too";
    }
    EXPECT_TRUE(ui.ui.barLines.empty()) << Shown();
    if (k.refused) {
        EXPECT_EQ(scheduler.CompletedJobs(k.queue), completed);
    } else if (told.empty()) {
        EXPECT_EQ(scheduler.WaitForCompletedJobs(k.queue, completed + static_cast<int>(jobs.size())),
                  completed + static_cast<int>(jobs.size()));
    }
    ExpectToldOnceEach(told);
    for (const std::string& text : told) {
        std::string line = text;
        if (const auto at = line.find("\r\n"); at != std::string::npos) line.replace(at, 2, " ");
        EXPECT_EQ(FailedPrintLines(line), k.failed ? std::count(told.begin(), told.end(), text) : 0) << line;
    }
    EXPECT_EQ(FailedPrintLines(), k.failed ? static_cast<int>(told.size()) : 0);
    EXPECT_EQ(scheduler.ActiveJobs(k.queue), k.waits ? static_cast<int>(jobs.size()) : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Queues, PrintOnEveryRoadTest,
    testing::Values(
        QueueCase{"ParvexRefuses", "The printer ParvexRefuses did not take the job \"", "not accepting jobs",
                  true, true, false},
        QueueCase{"ParvexTakes", "", "", false, false, false},
        QueueCase{"ParvexAbortsLate", "The printer ParvexAbortsLate did not print the job \"",
                  ".\r\nThe printer stopped answering.", false, true, false},
        QueueCase{"ParvexFails", "The printer ParvexFails did not print the job \"", ".", false, true, false},
        QueueCase{"ParvexStopped", "The printer ParvexStopped is stopped. The job \"",
                  " waits in its queue and prints once the printer is started again.", false, false, true}),
    CaseName);

// A printer's name and words as the print system spells them (UTF-8).
struct PrinterWordsCase {
    const char* name;
    const char* queue;
    const char* said;
    // In the box, as the program's text: the code page's bytes, or spelled where a
    // letter has none.
    const char* toldQueue;
    const char* toldSaid;
    // In the diagnostics line, of the code page: "?" for a letter without its byte.
    const char* loggedQueue;
    const char* loggedSaid;
};

void PrintTo(const PrinterWordsCase& c, std::ostream* out) {
    *out << c.name;
}

std::string WordsCaseName(const testing::TestParamInfo<PrinterWordsCase>& info) {
    return info.param.name;
}

class PrinterWordsTest : public PrintOnQueuesTest, public testing::WithParamInterface<PrinterWordsCase> {};

// A printer's name and its own words show with their letters in the box, never with
// "?"; the diagnostics line holds them in the program's code page like every other
// line.
TEST_P(PrinterWordsTest, ShowWithTheirLettersInTheBoxAndInTheCodePageInTheDiagnosticsLog) {
    const PrinterWordsCase& k = GetParam();
    scheduler.AddLateAbortingQueue(k.queue, 1, k.said);
    OpenQuantificationRun();
    if (HasFatalFailure()) return;
    const std::vector<PrintCommand> commands = EveryCommand();
    const auto atOnce =
        std::find_if(commands.begin(), commands.end(), [](const PrintCommand& c) { return !c.asksFirst; });
    ASSERT_NE(atOnce, commands.end());
    atOnce->go();
    if (HasFatalFailure()) return;
    ExpectAnswered(PrintOn(*atOnce, k.queue, true));
    if (HasFatalFailure()) return;
    const std::string job = scheduler.NewestJobName(k.queue);
    const std::string told = std::string("The printer ") + k.toldQueue + " did not print the job \"" +
                             atOnce->Told(job) + ".\r\n" + k.toldSaid;
    ExpectToldOnceEach({told});
    ASSERT_EQ(ui.ui.boxes.size(), 1U);
    EXPECT_EQ(ui.ui.boxes[0].text, told);
    EXPECT_EQ(platform::qt::FromProgramText(ui.ui.boxes[0].text),
              QString::fromUtf8(std::string("The printer ") + k.queue + " did not print the job \"" +
                                atOnce->Told(job) + ".\r\n" + k.said));
    EXPECT_EQ(FailedPrintLines(std::string("The printer ") + k.loggedQueue + " did not print the job \"" +
                               atOnce->Told(job) + ". " + k.loggedSaid),
              1);
}

INSTANTIATE_TEST_SUITE_P(
    Words, PrinterWordsTest,
    testing::Values(PrinterWordsCase{"InTheCodePage", "ParvexSays",
                                     "Drucker S\xC3\xBC"
                                     "d: Papierstau \xE2\x80\x93 Fach 2 (Fehler \xC3\x9F/\xE2\x82\xAC)",
                                     "ParvexSays",
                                     "Drucker S\xFC"
                                     "d: Papierstau \x96 Fach 2 (Fehler \xDF/\x80)",
                                     "ParvexSays",
                                     "Drucker S\xFC"
                                     "d: Papierstau \x96 Fach 2 (Fehler \xDF/\x80)"},
                    // "ParvexΩmega", "Drukarka łódź: Ω zablokowana"
                    PrinterWordsCase{"BeyondTheCodePage", "Parvex\xCE\xA9mega",
                                     "Drukarka \xC5\x82\xC3\xB3"
                                     "d\xC5\xBA: \xCE\xA9 zablokowana",
                                     "\x0EParvex\xCE\xA9mega\x0F",
                                     "\x0E"
                                     "Drukarka \xC5\x82\xC3\xB3"
                                     "d\xC5\xBA: \xCE\xA9 zablokowana\x0F",
                                     "Parvex?mega",
                                     "Drukarka ?\xF3"
                                     "d?: ? zablokowana"}),
    WordsCaseName);

// A print service that is down when Print is clicked is told in the words of a user,
// not in those of the socket it could not reach; the failed print leaves one line in
// the diagnostics log. The commands that ask first have a printer in their dialog
// when the service goes.
TEST_F(PrintOnQueuesTest, APrintServiceThatIsDownIsToldInAUsersWords) {
    OpenQuantificationRun();
    if (HasFatalFailure()) return;
    const std::vector<PrintCommand> commands = EveryCommand();
    int asking = 0;
    for (const PrintCommand& c : commands) {
        if (!c.asksFirst) continue;
        ++asking;
        SCOPED_TRACE(c.what);
        c.go();
        if (HasFatalFailure()) return;
        const int lines = FailedPrintLines();
        PrintOn(c, "ParvexTakes", false, [this] { scheduler.Stop(); });
        if (HasFatalFailure()) return;
        ASSERT_EQ(ui.ui.boxes.size(), 1U) << Shown();
        const std::string& text = ui.ui.boxes[0].text;
        EXPECT_EQ(text.rfind("The print service of this computer does not answer, so the job \"", 0), 0U)
            << text;
        EXPECT_NE(text.find("\" was not sent to the printer ParvexTakes."), std::string::npos) << text;
        EXPECT_EQ(text.find("No such file"), std::string::npos) << text;
        EXPECT_EQ(FailedPrintLines(), lines + 1);
        Clear();
        PARVEX_START_PRINT_SCHEDULER(scheduler);
    }
    EXPECT_GT(asking, 0);
}

}  // namespace
