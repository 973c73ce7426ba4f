#include "print_target.h"

#include "platform/paths.h"
#include "platform/ui_service.h"
#include "print_file_dialog.h"
#include "print_jobs.h"
#include "qt_text.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <string_view>

namespace platform::qt {

namespace {

class MachinePrintSystem final : public PrintSystem {
public:
    bool PrinterInstalled() const override { return !QPrinterInfo::availablePrinters().isEmpty(); }
    std::unique_ptr<QPrinter> DefaultPrinter() const override {
        return std::make_unique<QPrinter>(QPrinter::HighResolution);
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

// The options the print dialog chose beyond those of the page: the CUPS options
// property of the platform's print engine, names and values in turn.
constexpr auto kDialogCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

std::string Local(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

// Whether the print service answers at all.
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

bool PrinterInstalled() {
    return CurrentPrintSystem()->PrinterInstalled();
}

std::unique_ptr<QPrinter> DefaultPrinter() {
    return CurrentPrintSystem()->DefaultPrinter();
}

std::unique_ptr<QPrinter> PdfPrinter(const std::string& proposedFile, const std::string& jobName) {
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
    const QString path = QString::fromStdString(file);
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
    QPrintDialog dialog(&printer, parent);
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
    if (pdfOnly || printer.outputFormat() == QPrinter::PdfFormat) {
        const QString file = printer.outputFileName();
        if (file.isEmpty()) return false;
        QDir().mkpath(QFileInfo(file).absolutePath());
    }
    return true;
}

std::unique_ptr<QPrinter> PrinterForJob(const std::string& jobName, const std::string& fileName,
                                        int orientation, QWidget* parent, PrintSetup setup) {
    const auto layout = orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    // One proposal on every road, whatever printers exist.
    const std::string proposed = ProposedPdfFile(fileName.empty() ? jobName : fileName);
    if (PrinterInstalled()) {
        std::unique_ptr<QPrinter> printer = DefaultPrinter();
        if (!printer) return nullptr;
        // A job the command gave no name goes under the name of the file it proposes.
        printer->setDocName(FromCp1252(jobName.empty() ? fileName : jobName));
        printer->setPageOrientation(layout);
        if (setup == PrintSetup::Dialog && !ShowPrintDialog(*printer, parent, false, proposed))
            return nullptr;
        return printer;
    }
    std::unique_ptr<QPrinter> printer = PdfPrinter(proposed, jobName);
    if (!printer) return nullptr;
    printer->setPageOrientation(layout);
    if (!ShowPrintDialog(*printer, parent, true, proposed)) return nullptr;
    return printer;
}

PrintDelivery::PrintDelivery(const QPrinter& printer)
    : pages_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    toFile_ = printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
    if (toFile_) {
        file_ = printer.outputFileName();
    } else {
        printerName_ = printer.printerName();
        copies_ = printer.copyCount();
        collate_ = printer.collateCopies();
        duplex_ = printer.duplex();
        if (QPrintEngine* engine = printer.printEngine())
            dialogOptions_ = engine->property(kDialogCupsOptions).toStringList();
    }
    pages_->setOutputFormat(QPrinter::PdfFormat);
    pages_->setResolution(printer.resolution());
    pages_->setPageLayout(printer.pageLayout());
    pages_->setFullPage(printer.fullPage());
    pages_->setColorMode(printer.colorMode());
    pages_->setDocName(printer.docName());
    pages_->setCreator(printer.creator());
    pages_->setOutputFileName(folder_.isValid() ? folder_.filePath("printout.pdf") : QString());
}

PrintDelivery::~PrintDelivery() = default;

PrintOutcome PrintDelivery::Deliver(bool painted) {
    using Kind = PrintOutcome::Kind;
    // A printer without a name is no printer at all.
    if (!toFile_ && printerName_.isEmpty()) return {Kind::NoPrinter, {}, {}};
    if (!painted || !folder_.isValid()) {
        if (toFile_) return {Kind::FileNotWritten, Local(file_), {}};
        return {Kind::PrinterRefused, Local(printerName_), {}, ToCp1252(pages_->docName())};
    }
    // A printout without a page (an empty sheet) has nothing to send.
    if (!QFileInfo::exists(pages_->outputFileName())) return {Kind::Cancelled, {}, {}};
    return toFile_ ? toFile() : toPrinter();
}

PrintOutcome PrintDelivery::toFile() {
    using Kind = PrintOutcome::Kind;
    const auto failed = [this](const QFileDevice& f) {
        return PrintOutcome{Kind::FileNotWritten, Local(QDir::toNativeSeparators(file_)),
                            Local(f.errorString())};
    };
    QFile pages(pages_->outputFileName());
    if (!pages.open(QIODevice::ReadOnly)) return failed(pages);
    const QByteArray bytes = pages.readAll();
    QFile out(file_);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return failed(out);
    // A full disk shows only when the written bytes leave the buffer.
    if (out.write(bytes) != bytes.size() || !out.flush()) return failed(out);
    out.close();
    if (out.error() != QFileDevice::NoError) return failed(out);
    return {Kind::Printed, Local(file_), {}};
}

PrintOutcome PrintDelivery::toPrinter() {
    using Kind = PrintOutcome::Kind;
    const std::string name = Local(printerName_);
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
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), Local(pages_->outputFileName()).c_str(),
                                   pages_->docName().toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    const std::string printout = ToCp1252(pages_->docName());
    if (job == 0) {
        // The client library words a scheduler it cannot reach as the socket's error.
        if (!PrintServiceAnswers()) return {Kind::NoPrintService, name, {}, printout};
        return {Kind::PrinterRefused, name, cupsLastErrorString(), printout};
    }
    // The scheduler copied the pages: the job needs nothing more of this delivery.
    PrintJobFollowing().Follow(
        TakenJob{cupsServer(), ippPort(), static_cast<int>(cupsEncryption()), job, queue, name, printout},
        QApplication::activeModalWidget());
    return {Kind::Printed, name, {}, printout};
}

PrintOutcome PrintPages(QPrinter& printer, const std::function<bool(QPagedPaintDevice&)>& paint) {
    PrintDelivery delivery(printer);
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
