// Where a print job goes. With a printer installed, to the default printer; without
// one, to a PDF file that the user names in the print dialog, the only output such a
// machine has. Every print command of the program takes its printer from here, and
// sends its pages on through PrintPages or a PrintDelivery.
#pragma once

#include "platform/print_outcome.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace platform::qt {

// The machine's print system as the print commands meet it. The system's own unless
// another is put in (a test's printer that keeps its pages, or one that refuses).
class PrintSystem {
public:
    virtual ~PrintSystem() = default;
    // True when at least one printer is installed.
    virtual bool PrinterInstalled() const = 0;
    // The default printer, for one job.
    virtual std::unique_ptr<QPrinter> DefaultPrinter() const = 0;
    // True when the print service holds a question without an answer: asked now, it
    // has not answered within about 2 s, or a question of before is still unanswered.
    virtual bool Hangs() const = 0;
};

// Puts `system` in (nullptr: the machine's own) and answers the one it replaces.
PrintSystem* SetPrintSystem(PrintSystem* system);

// The window thread asks the machine's print service nothing that it might wait for
// without end: each time a print command is about to, the service is first asked on a
// thread of its own whether it answers, and the window waits for that answer at most
// about 2 s, drawing what it must but taking no input, with the wait pointer after
// 1 s. A service that does not answer in that time is taken to hang until it answers
// that question: meanwhile the window thread's print client finds no service at all,
// at once, so that what it asks (the printers of a print dialog, say) fails instead
// of waiting.
// True when the print service hangs; see PrintSystem::Hangs.
bool PrintServiceHangs();

// True when the print system has at least one printer; nothing when the print
// service hangs.
std::optional<bool> PrinterInstalled();
// The print system's default printer (only when one is installed), on the page its
// queue prints on by default as the service told it; nullptr when the print service
// hangs.
std::unique_ptr<QPrinter> DefaultPrinter();
// Stands for the printer of the job named `jobName` while the print service hangs:
// its pages are kept, the user is told that the job was not sent and is offered them
// as a PDF file, proposed as `proposedFile` (see ProposedPdfFile). They are laid out
// on the page the job would have had on its printer, as far as the service told it
// before; on Letter where it told nothing.
std::unique_ptr<QPrinter> PrinterNotReached(const std::string& jobName, const std::string& proposedFile);

// A printer writing a PDF file, proposed as `proposedFile`; its folder is made now so
// that the print dialog accepts the proposal as it stands. nullptr when not even PDF
// output can be made (the error bar then says that no printer is installed).
std::unique_ptr<QPrinter> PdfPrinter(const std::string& proposedFile, const std::string& jobName);

// The PDF file that a printout named `fileName` (no folder, no extension) is
// proposed as: in the user folder's "Report Files", what a file name cannot hold
// left out (an empty name: "Print").
std::string ProposedPdfFile(const std::string& fileName);
// Proposes `file` as `printer`'s output, its folder made now as PdfPrinter does.
void ProposeOutputFile(QPrinter& printer, const std::string& file);

// The print dialog for `printer`, without selection or page range; its file output
// is offered too (with `pdfOnly` the only one, unless printers came since), proposed
// as `proposedFile` (see ProposedPdfFile) unless the printer writes a file of its
// own. A printer stays the printer unless the user chooses the file output, and a
// printer chosen prints there. False when the user cancels or, for a file, names
// none. Its Print first asks whether the print service answers: one that hangs is
// not waited for in the dialog's own questions, and the job is then told as not sent.
bool ShowPrintDialog(QPrinter& printer, QWidget* parent, bool pdfOnly, const std::string& proposedFile = {});

// Whether a job asks the user first where a printer is installed.
enum class PrintSetup { None, Dialog };

// The printer for one job: the default printer when one is installed (after the print
// dialog with `setup`), else the PDF file the user names. Wherever the dialog offers a
// file, it is proposed in the user folder's "Report Files" as `fileName`
// (paths::PrintoutName; empty: the job's name). The job is in `orientation` (1
// portrait, 2 landscape). While the print service hangs, PrinterNotReached, without a
// dialog. nullptr when the user cancels, or when nothing can print (the user has been
// told).
std::unique_ptr<QPrinter> PrinterForJob(const std::string& jobName, const std::string& fileName,
                                        int orientation, QWidget* parent = nullptr,
                                        PrintSetup setup = PrintSetup::None);

// What the user is told of a printout besides its job's name (the printer's document
// name): the command that printed it, where another command's job may go under the
// same name; and the name of the PDF file it is offered as should the print service
// not answer (paths::PrintoutName; empty: the job's name).
struct PrintoutLabel {
    std::string command;
    std::string fileName;
};

// One printout on its way where `printer` leads: its pages are painted on Pages(), a
// PDF file of its own, and Deliver() sends them on. A printer's job goes to its queue:
// refused there, it failed at once; taken, it is handed to the program's follower
// (PrintJobFollowing), which tells later what becomes of it. A PDF file the user
// named is written from the pages, so a file that cannot be written is known as such.
// A job whose print service hangs is not sent: its outcome offers the pages instead
// as a PDF file (PrintOutcome::instead).
class PrintDelivery {
public:
    // `printer` as the print dialog or PrinterForJob left it; read now, not kept.
    explicit PrintDelivery(const QPrinter& printer, const PrintoutLabel& label = {});
    ~PrintDelivery();
    PrintDelivery(const PrintDelivery&) = delete;
    PrintDelivery& operator=(const PrintDelivery&) = delete;

    QPrinter& Pages() { return *pages_; }
    // `painted`: every page was painted. Answers what became of the job; the user is
    // not told here.
    PrintOutcome Deliver(bool painted);

private:
    PrintOutcome toPrinter();
    // The job not sent because the print service hangs, its pages offered instead.
    PrintOutcome notSent() const;

    std::shared_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QPrinter> pages_;
    bool toFile_ = false;
    bool notReached_ = false;
    QString printerName_;
    QString file_;
    std::string proposedFile_;
    std::string command_;
    int copies_ = 1;
    bool collate_ = false;
    int duplex_ = 0;
    QStringList dialogOptions_;
};

// Paints one printout with `paint` (false: it could not) and delivers it to where
// `printer` leads, told as `label` says: the one way the print commands print.
// Answers what became of it.
PrintOutcome PrintPages(QPrinter& printer, const std::function<bool(QPagedPaintDevice&)>& paint,
                        const PrintoutLabel& label = {});

// A file name made of `text`: what a file name cannot hold dropped or replaced.
std::string FileNameFromText(const std::string& text, const std::string& fallback);

}  // namespace platform::qt
