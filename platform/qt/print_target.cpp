#include "print_target.h"

#include "platform/cp1252.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "print_file_dialog.h"
#include "print_jobs.h"
#include "qt_text.h"
#include "user_input.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

namespace platform::qt {

namespace {

using Clock = std::chrono::steady_clock;

// How long the window waits for the print service, and when it shows that it waits.
constexpr int kServiceWaitMs = 2000;
constexpr int kPointerAfterMs = 1000;
// Where the window thread's print client is pointed while the service hangs: a
// socket that cannot exist, so that every question fails at once.
constexpr const char* kNoService = "/dev/null/no-print-service";

// The window thread's print client, and where it really goes while it is pointed at
// no service.
struct WindowClient {
    bool away = false;
    std::string server;
    int port = 0;
};

WindowClient& Client() {
    static WindowClient client;
    return client;
}

void PointAtNoService() {
    WindowClient& client = Client();
    if (client.away) return;
    client.server = cupsServer();
    client.port = ippPort();
    cupsSetServer(kNoService);
    client.away = true;
}

void PointBack() {
    WindowClient& client = Client();
    if (!client.away) return;
    client.away = false;
    // A server chosen meanwhile by someone else stays chosen.
    if (std::string_view(cupsServer()) != kNoService) return;
    cupsSetServer(client.server.c_str());
    ippSetPort(client.port);
}

// Qt's printers ask the print service for the default printer even when they only
// write a file: such printers are made with the window thread's print client
// pointed at no service, so that a hung one cannot hold them.
class NoServiceAsked {
public:
    NoServiceAsked() : wasAway_(Client().away) { PointAtNoService(); }
    ~NoServiceAsked() {
        if (!wasAway_) PointBack();
    }
    NoServiceAsked(const NoServiceAsked&) = delete;
    NoServiceAsked& operator=(const NoServiceAsked&) = delete;

private:
    bool wasAway_;
};

// One question to the print service, asked on a thread of its own: whether it
// answers at all. The thread waits for the answer as long as it takes, and wakes the
// window thread's wait, if there is one still.
struct ServiceQuestion {
    std::mutex mutex;
    bool answered = false;
    QObject* waking = nullptr;
};

void Wake(QObject* waiting) {
    QCoreApplication::postEvent(waiting, new QEvent(QEvent::User));
}

std::shared_ptr<ServiceQuestion>& Unanswered() {
    static std::shared_ptr<ServiceQuestion> question;
    return question;
}

// The default printer and the page its queue prints on unless told otherwise, as
// the print service last told them: a job meant for that printer is laid out on that
// page, also once the service no longer answers.
struct DefaultPrinterAnswer {
    std::string queue;  // empty: no default printer
    std::string media;  // the queue's default media, a PWG name; empty: not told
};

std::mutex& AnswerMutex() {
    static std::mutex mutex;
    return mutex;
}

DefaultPrinterAnswer& LastAnswer() {
    static DefaultPrinterAnswer answer;
    return answer;
}

// The text of the attribute `name` of `response` ("" when it has none).
std::string AnswerText(ipp_t* response, const char* name) {
    ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO);
    const char* text = a ? ippGetString(a, 0, nullptr) : nullptr;
    return text ? text : "";
}

// Keeps what `response` to the question for the default printer tells of it.
void KeepAnswer(ipp_t* response) {
    if (response == nullptr) return;
    const ipp_status_t status = ippGetStatusCode(response);
    // "Not found": there is no default printer.
    const bool found = status <= IPP_STATUS_OK_CONFLICTING;
    if (!found && status != IPP_STATUS_ERROR_NOT_FOUND) return;
    DefaultPrinterAnswer answer;
    if (found) answer = {AnswerText(response, "printer-name"), AnswerText(response, "media-default")};
    std::lock_guard lock(AnswerMutex());
    LastAnswer() = std::move(answer);
}

std::shared_ptr<ServiceQuestion> Ask(const std::string& server, int port, http_encryption_t encryption) {
    auto question = std::make_shared<ServiceQuestion>();
    std::thread([question, server, port, encryption] {
        // A service that refuses the connection answers too: it is not there.
        if (http_t* http =
                httpConnect2(server.c_str(), port, nullptr, AF_UNSPEC, encryption, 1, 30000, nullptr)) {
            ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
            static const char* const kWanted[] = {"printer-name", "media-default"};
            ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                          kWanted);
            ipp_t* response = cupsDoRequest(http, request, "/");
            KeepAnswer(response);
            ippDelete(response);
            httpClose(http);
        }
        std::lock_guard lock(question->mutex);
        question->answered = true;
        if (question->waking) Wake(question->waking);
    }).detach();
    return question;
}

// The window thread's wait for the print service, at most kServiceWaitMs: what the
// windows must draw is drawn and what other threads hand the window is done; the
// user's input of that time is dropped and no timer of the program runs. The wait
// pointer shows after kPointerAfterMs.
class ServiceWait final : public QObject {
public:
    ServiceWait()
        : alarm_([this] {
              std::unique_lock lock(mutex_);
              for (const int ms : {kPointerAfterMs, kServiceWaitMs})
                  if (!over_.wait_until(lock, start_ + std::chrono::milliseconds(ms),
                                        [this] { return ended_; }))
                      Wake(this);
          }) {
        qApp->installEventFilter(this);
    }
    ~ServiceWait() override {
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        over_.notify_all();
        alarm_.join();
        qApp->removeEventFilter(this);
        if (shown_) QGuiApplication::restoreOverrideCursor();
    }
    ServiceWait(const ServiceWait&) = delete;
    ServiceWait& operator=(const ServiceWait&) = delete;

    // True once `done`; false when the time is over first.
    template <class Done>
    bool Until(const Done& done) {
        for (;;) {
            if (done()) return true;
            const auto waited = Clock::now() - start_;
            if (waited >= std::chrono::milliseconds(kServiceWaitMs)) return false;
            if (waited >= std::chrono::milliseconds(kPointerAfterMs) && !shown_) {
                shown_ = true;
                QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::X11ExcludeTimers);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (IsUserInput(*event)) return true;
        return QObject::eventFilter(watched, event);
    }

private:
    const Clock::time_point start_ = Clock::now();
    bool shown_ = false;
    std::mutex mutex_;
    std::condition_variable over_;
    bool ended_ = false;
    std::thread alarm_;
};

// Waits in the window thread for `question` to be answered, at most kServiceWaitMs.
bool Answered(ServiceQuestion& question) {
    const auto answeredNow = [&question] {
        std::lock_guard lock(question.mutex);
        return question.answered;
    };
    // Without windows there is nothing to draw meanwhile.
    if (QCoreApplication::instance() == nullptr) {
        const auto until = Clock::now() + std::chrono::milliseconds(kServiceWaitMs);
        while (!answeredNow() && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return answeredNow();
    }
    ServiceWait wait;
    {
        std::lock_guard lock(question.mutex);
        if (question.answered) return true;
        question.waking = &wait;
    }
    const bool done = wait.Until(answeredNow);
    std::lock_guard lock(question.mutex);
    question.waking = nullptr;
    return done || question.answered;
}

class MachinePrintSystem final : public PrintSystem {
public:
    bool PrinterInstalled() const override { return !QPrinterInfo::availablePrinters().isEmpty(); }
    std::unique_ptr<QPrinter> DefaultPrinter() const override {
        return std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    bool Hangs() const override {
        std::shared_ptr<ServiceQuestion>& unanswered = Unanswered();
        if (unanswered) {
            std::lock_guard lock(unanswered->mutex);
            // Still no answer to a question that was waited for already.
            if (!unanswered->answered) return true;
        }
        WindowClient& client = Client();
        const std::string server = client.away ? client.server : std::string(cupsServer());
        const int port = client.away ? client.port : ippPort();
        std::shared_ptr<ServiceQuestion> question = Ask(server, port, cupsEncryption());
        if (!Answered(*question)) {
            unanswered = std::move(question);
            PointAtNoService();
            return true;
        }
        unanswered.reset();
        PointBack();
        return false;
    }
};

PrintSystem& Machine() {
    static MachinePrintSystem machine;
    return machine;
}

PrintSystem*& CurrentPrintSystem() {
    static PrintSystem* current = &Machine();
    return current;
}

// The printer the last job was meant for, named when a later one is not sent.
std::string& LastPrinter() {
    static std::string name;
    return name;
}

// The page the default printer's last job was laid out on, for a queue that does not
// tell its own.
struct PrinterPage {
    std::string printer;
    QPageSize page;
};

PrinterPage& LastDefaultPage() {
    static PrinterPage page;
    return page;
}

// The queue of a printer as the print dialog names it: its name without its instance.
std::string QueueOf(const std::string& printer) {
    return printer.substr(0, printer.find('/'));
}

// The page of the media a queue names (a PWG name, or a legacy or PPD one).
std::optional<QPageSize> MediaPage(const std::string& media) {
    if (media.empty()) return std::nullopt;
    const pwg_media_t* pwg = pwgMediaForPWG(media.c_str());
    if (pwg == nullptr) pwg = pwgMediaForLegacy(media.c_str());
    if (pwg == nullptr) pwg = pwgMediaForPPD(media.c_str());
    if (pwg == nullptr || pwg->width <= 0 || pwg->length <= 0) return std::nullopt;
    // Hundredths of a millimetre; a standard size is known as such (A4, Letter).
    const QPageSize page(QSizeF(pwg->width / 100.0, pwg->length / 100.0), QPageSize::Millimeter);
    if (!page.isValid()) return std::nullopt;
    return page;
}

// The page the queue of `printer` prints on by default, as the print service last
// told it; nothing when it did not.
std::optional<QPageSize> QueuePage(const std::string& printer) {
    std::string media;
    {
        std::lock_guard lock(AnswerMutex());
        if (LastAnswer().queue.empty() || LastAnswer().queue != QueueOf(printer)) return std::nullopt;
        media = LastAnswer().media;
    }
    return MediaPage(media);
}

// The page a job would have had on the printer it was meant for, while the service
// does not answer: that queue's default page as the service last told it, else the
// page its last job had; Letter where nothing is known of it.
QPageSize PageNotReached() {
    std::string printer = LastPrinter();
    if (printer.empty()) {
        // No job was meant for a printer yet: this one goes to the default printer.
        std::lock_guard lock(AnswerMutex());
        printer = LastAnswer().queue;
    }
    if (!printer.empty()) {
        if (const std::optional<QPageSize> page = QueuePage(printer)) return *page;
        const PrinterPage& last = LastDefaultPage();
        if (last.printer == printer && last.page.isValid()) return last.page;
    }
    return QPageSize(QPageSize::Letter);
}

// A printer standing for the one the print service could not be asked for.
class NotReachedPrinter final : public QPrinter {
public:
    NotReachedPrinter(std::string printer, std::string proposedFile)
        : QPrinter(QPrinter::HighResolution),
          printer_(std::move(printer)),
          proposed_(std::move(proposedFile)) {}
    const std::string& Printer() const { return printer_; }
    const std::string& Proposed() const { return proposed_; }

private:
    std::string printer_;
    std::string proposed_;
};

// The print dialog of the program: its Print asks whether the print service answers
// before the dialog asks the service about the printer chosen.
class ProgramPrintDialog final : public QPrintDialog {
public:
    using QPrintDialog::QPrintDialog;

protected:
    void accept() override {
        PrintServiceHangs();
        QPrintDialog::accept();
    }
};

// The options the print dialog chose beyond those of the page: the CUPS options
// property of the platform's print engine, names and values in turn.
constexpr auto kDialogCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Names handed to the print system, in its encoding (UTF-8). What it answers is
// converted into the program's text where it enters.
// A name or words of the system, shown with the letters it spells them with.
std::string Shown(const QString& text) {
    return cp1252::Shown(text.toUtf8().toStdString());
}

std::string Local(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

// Whether the print service takes a connection at all.
bool PrintServiceAnswers() {
    http_t* http =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 2000, nullptr);
    if (http == nullptr) return false;
    httpClose(http);
    return true;
}

}  // namespace

PrintSystem* SetPrintSystem(PrintSystem* system) {
    PrintSystem* previous = CurrentPrintSystem();
    CurrentPrintSystem() = system ? system : &Machine();
    return previous;
}

bool PrintServiceHangs() {
    return CurrentPrintSystem()->Hangs();
}

std::optional<bool> PrinterInstalled() {
    if (PrintServiceHangs()) return std::nullopt;
    return CurrentPrintSystem()->PrinterInstalled();
}

std::unique_ptr<QPrinter> DefaultPrinter() {
    if (PrintServiceHangs()) return nullptr;
    std::unique_ptr<QPrinter> printer = CurrentPrintSystem()->DefaultPrinter();
    if (printer && !printer->printerName().isEmpty()) {
        const std::string name = Local(printer->printerName());
        // A job goes on the page its printer's queue prints on, as the service told
        // it a moment ago.
        if (const std::optional<QPageSize> page = QueuePage(name)) printer->setPageSize(*page);
        LastPrinter() = name;
        LastDefaultPage() = {name, printer->pageLayout().pageSize()};
    }
    return printer;
}

std::unique_ptr<QPrinter> PrinterNotReached(const std::string& jobName, const std::string& proposedFile) {
    NoServiceAsked noService;
    auto printer = std::make_unique<NotReachedPrinter>(LastPrinter(), proposedFile);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(PageNotReached());
    printer->setDocName(FromCp1252(jobName));
    return printer;
}

std::unique_ptr<QPrinter> PdfPrinter(const std::string& proposedFile, const std::string& jobName) {
    NoServiceAsked noService;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    printer->setDocName(FromCp1252(jobName));
    ProposeOutputFile(*printer, proposedFile);
    if (!printer->isValid()) {
        Ui().ErrorBarMessage("No printer is installed.", 1, true);
        return nullptr;
    }
    return printer;
}

std::string ProposedPdfFile(const std::string& fileName) {
    // Printouts kept as files go where saved reports go.
    return paths::Join(paths::ReportFilesFolder(), FileNameFromText(fileName, "Print") + ".pdf");
}

void ProposeOutputFile(QPrinter& printer, const std::string& file) {
    const QString path = FromCp1252(file);
    // The dialog refuses a file whose folder is missing, so a first print from a
    // fresh program folder would otherwise be refused as it is proposed.
    QDir().mkpath(QFileInfo(path).absolutePath());
    printer.setOutputFileName(path);
}

bool ShowPrintDialog(QPrinter& printer, QWidget* parent, bool pdfOnly, const std::string& proposedFile) {
    // The dialog offers the printer's output file for its file output; left empty, it
    // would offer a name of its own in the home folder. A printer of the system keeps
    // its format, so that the dialog still opens on it.
    const bool proposes = !proposedFile.empty() && (pdfOnly || printer.outputFileName().isEmpty());
    if (proposes) {
        const QPrinter::OutputFormat format = printer.outputFormat();
        ProposeOutputFile(printer, proposedFile);
        if (format == QPrinter::NativeFormat) printer.setOutputFormat(QPrinter::NativeFormat);
    }
    ProgramPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // The file output is offered beside the printers; without one it is all there is.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    NameFileOutputWhole(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        // A printer that printed on paper before the proposal does so again.
        if (proposes && !pdfOnly) printer.setOutputFileName(QString());
        return false;
    }
    // A printer that came while the dialog was made for the file alone is a printer
    // like any other: the job prints there.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QString file = printer.outputFileName();
        if (file.isEmpty()) return false;
        QDir().mkpath(QFileInfo(file).absolutePath());
    } else if (!printer.printerName().isEmpty()) {
        LastPrinter() = Local(printer.printerName());
    }
    return true;
}

std::unique_ptr<QPrinter> PrinterForJob(const std::string& jobName, const std::string& fileName,
                                        int orientation, QWidget* parent, PrintSetup setup) {
    const auto layout = orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    // One proposal on every road, whatever printers exist.
    const std::string proposed = ProposedPdfFile(fileName.empty() ? jobName : fileName);
    // A job the command gave no name goes under the name of the file it proposes.
    const std::string job = jobName.empty() ? fileName : jobName;
    const std::optional<bool> installed = PrinterInstalled();
    std::unique_ptr<QPrinter> printer = installed.value_or(false) ? DefaultPrinter() : nullptr;
    // With a service that hangs there is no printer to offer in a dialog.
    if (!installed || (*installed && !printer)) {
        printer = PrinterNotReached(job, proposed);
        printer->setPageOrientation(layout);
        return printer;
    }
    if (*installed) {
        printer->setDocName(FromCp1252(job));
        printer->setPageOrientation(layout);
        if (setup == PrintSetup::Dialog && !ShowPrintDialog(*printer, parent, false, proposed))
            return nullptr;
        return printer;
    }
    printer = PdfPrinter(proposed, jobName);
    if (!printer) return nullptr;
    printer->setPageOrientation(layout);
    if (!ShowPrintDialog(*printer, parent, true, proposed)) return nullptr;
    return printer;
}

PrintDelivery::PrintDelivery(const QPrinter& printer, const PrintoutLabel& label)
    : folder_(std::make_shared<QTemporaryDir>()), command_(label.command) {
    {
        NoServiceAsked noService;
        pages_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    if (const auto* notReached = dynamic_cast<const NotReachedPrinter*>(&printer)) {
        notReached_ = true;
        printerName_ = QString::fromLocal8Bit(notReached->Printer());
        proposedFile_ = notReached->Proposed();
    } else {
        toFile_ = printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
    }
    if (toFile_) {
        file_ = printer.outputFileName();
    } else if (!notReached_) {
        printerName_ = printer.printerName();
        copies_ = printer.copyCount();
        collate_ = printer.collateCopies();
        duplex_ = printer.duplex();
        if (QPrintEngine* engine = printer.printEngine())
            dialogOptions_ = engine->property(kDialogCupsOptions).toStringList();
        // Offered as a file, should the service not answer, under the name it is
        // proposed as on every road.
        proposedFile_ =
            ProposedPdfFile(label.fileName.empty() ? ToCp1252(printer.docName()) : label.fileName);
    }
    pages_->setOutputFormat(QPrinter::PdfFormat);
    pages_->setResolution(printer.resolution());
    pages_->setPageLayout(printer.pageLayout());
    pages_->setFullPage(printer.fullPage());
    pages_->setColorMode(printer.colorMode());
    pages_->setDocName(printer.docName());
    pages_->setCreator(printer.creator());
    pages_->setOutputFileName(folder_->isValid() ? folder_->filePath("printout.pdf") : QString());
}

PrintDelivery::~PrintDelivery() {
    pages_.reset();
    // The pages' folder is removed on a thread of its own: a busy disk may take long
    // over it, and the window has nothing to wait for once the job went.
    if (folder_.use_count() == 1) std::thread([folder = std::move(folder_)] {}).detach();
}

namespace {

// The painted pages `pages` written to the PDF file `file`.
PrintOutcome WritePages(const QString& pages, const QString& file) {
    using Kind = PrintOutcome::Kind;
    const auto failed = [&file](const QFileDevice& f) {
        return PrintOutcome{Kind::FileNotWritten, Shown(QDir::toNativeSeparators(file)),
                            Shown(f.errorString())};
    };
    QFile in(pages);
    if (!in.open(QIODevice::ReadOnly)) return failed(in);
    const QByteArray bytes = in.readAll();
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return failed(out);
    // A full disk shows only when the written bytes leave the buffer.
    if (out.write(bytes) != bytes.size() || !out.flush()) return failed(out);
    out.close();
    if (out.error() != QFileDevice::NoError) return failed(out);
    return {Kind::Printed, ToCp1252(file), {}};
}

// The pages of a job not sent, offered as a PDF file in the print dialog with the
// file output alone, proposed as `proposed`; the pages' folder is kept until then.
PrintOutcome OfferPages(const std::shared_ptr<QTemporaryDir>& folder, const QString& pages,
                        const std::string& proposed, const QString& docName, const QPageLayout& layout) {
    if (!folder->isValid()) return {PrintOutcome::Kind::Cancelled, {}, {}};
    // The dialog does not ask the print service for printers it could not reach.
    NoServiceAsked noService;
    std::unique_ptr<QPrinter> printer = PdfPrinter(proposed, ToCp1252(docName));
    if (!printer) return {PrintOutcome::Kind::Cancelled, {}, {}};
    printer->setPageLayout(layout);
    QWidget* parent =
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    if (!ShowPrintDialog(*printer, parent, true, proposed)) return {PrintOutcome::Kind::Cancelled, {}, {}};
    return WritePages(pages, printer->outputFileName());
}

}  // namespace

PrintOutcome PrintDelivery::Deliver(bool painted) {
    using Kind = PrintOutcome::Kind;
    // A printer without a name is no printer at all.
    if (!toFile_ && !notReached_ && printerName_.isEmpty()) return {Kind::NoPrinter, {}, {}};
    if (!painted || !folder_->isValid()) {
        if (toFile_) return {Kind::FileNotWritten, Shown(file_), {}};
        return {Kind::PrinterRefused, Shown(printerName_), {}, ToCp1252(pages_->docName()), command_};
    }
    // A printout without a page (an empty sheet) has nothing to send.
    if (!QFileInfo::exists(pages_->outputFileName())) return {Kind::Cancelled, {}, {}};
    if (notReached_) return notSent();
    return toFile_ ? WritePages(pages_->outputFileName(), file_) : toPrinter();
}

PrintOutcome PrintDelivery::notSent() const {
    PrintOutcome outcome{
        PrintOutcome::Kind::NoPrintService, Shown(printerName_), {}, ToCp1252(pages_->docName()), command_};
    outcome.instead = [folder = folder_, pages = pages_->outputFileName(), proposed = proposedFile_,
                       docName = pages_->docName(), layout = pages_->pageLayout()] {
        return OfferPages(folder, pages, proposed, docName, layout);
    };
    return outcome;
}

PrintOutcome PrintDelivery::toPrinter() {
    using Kind = PrintOutcome::Kind;
    // A job handed to a service that hangs would go whenever it answers, after the
    // user was told that it did not.
    if (PrintServiceHangs()) return notSent();
    const std::string name = Shown(printerName_);
    // The queue is the printer's name without its instance.
    const std::string queue = Local(printerName_.section('/', 0, 0));
    // The options the platform's own print engine would send with the job.
    cups_option_t* options = nullptr;
    int count = 0;
    const QPageLayout layout = pages_->pageLayout();
    if (const QString media = layout.pageSize().key(); !media.isEmpty())
        count = cupsAddOption("media", media.toLocal8Bit().constData(), count, &options);
    if (copies_ > 1) {
        count = cupsAddOption("copies", std::to_string(copies_).c_str(), count, &options);
        if (collate_) count = cupsAddOption("Collate", "True", count, &options);
    }
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    switch (duplex_) {
        case QPrinter::DuplexNone:
            count = cupsAddOption("sides", "one-sided", count, &options);
            break;
        case QPrinter::DuplexAuto:
            count = cupsAddOption("sides", landscape ? "two-sided-short-edge" : "two-sided-long-edge", count,
                                  &options);
            break;
        case QPrinter::DuplexLongSide:
            count = cupsAddOption("sides", "two-sided-long-edge", count, &options);
            break;
        case QPrinter::DuplexShortSide:
            count = cupsAddOption("sides", "two-sided-short-edge", count, &options);
            break;
        default:
            break;
    }
    if (landscape) count = cupsAddOption("landscape", "", count, &options);
    for (qsizetype i = 0; i + 1 < dialogOptions_.size(); i += 2)
        count = cupsAddOption(dialogOptions_[i].toLocal8Bit().constData(),
                              dialogOptions_[i + 1].toLocal8Bit().constData(), count, &options);
    // The service answered a moment ago; should it hang while it takes the job, the
    // window waits for it no longer than for that answer.
    bool gaveUp = false;
    int job = 0;
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kServiceWaitMs, nullptr);
    const bool connected = http != nullptr;
    if (connected) {
        struct Limit {
            Clock::time_point until;
            bool& gaveUp;
        } limit{Clock::now() + std::chrono::milliseconds(kServiceWaitMs), gaveUp};
        httpSetTimeout(
            http, 0.25,
            [](http_t*, void* data) {
                auto& within = *static_cast<Limit*>(data);
                within.gaveUp = Clock::now() >= within.until;
                return within.gaveUp ? 0 : 1;
            },
            &limit);
        job = cupsPrintFile2(http, queue.c_str(), Local(pages_->outputFileName()).c_str(),
                             pages_->docName().toUtf8().constData(), count, options);
        httpClose(http);
    }
    cupsFreeOptions(count, options);
    const std::string printout = ToCp1252(pages_->docName());
    if (job == 0 && gaveUp) return notSent();
    if (job == 0) {
        // The client library words a scheduler it cannot reach as the socket's error.
        if (!connected || !PrintServiceAnswers()) return {Kind::NoPrintService, name, {}, printout, command_};
        return {Kind::PrinterRefused, name, cp1252::Shown(cupsLastErrorString()), printout, command_};
    }
    // The scheduler copied the pages: the job needs nothing more of this delivery.
    PrintJobFollowing().Follow(TakenJob{cupsServer(), ippPort(), static_cast<int>(cupsEncryption()), job,
                                        queue, name, printout, command_},
                               QApplication::activeModalWidget());
    return {Kind::Printed, name, {}, printout, command_};
}

PrintOutcome PrintPages(QPrinter& printer, const std::function<bool(QPagedPaintDevice&)>& paint,
                        const PrintoutLabel& label) {
    PrintDelivery delivery(printer, label);
    const bool painted = paint(delivery.Pages());
    return delivery.Deliver(painted);
}

std::string FileNameFromText(const std::string& text, const std::string& fallback) {
    constexpr std::string_view kDropped = ":*?\"<>|";
    std::string name;
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || kDropped.find(c) != std::string_view::npos) continue;
        name += c == '/' || c == '\\' ? '-' : c;
    }
    const auto first = name.find_first_not_of(" .");
    if (first == std::string::npos) return fallback;
    const auto last = name.find_last_not_of(" .");
    return name.substr(first, last - first + 1);
}

}  // namespace platform::qt
