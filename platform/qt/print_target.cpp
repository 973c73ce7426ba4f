#include "print_target.h"

#include "platform/paths.h"
#include "platform/ui_service.h"
#include "qt_text.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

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
        printer->setDocName(FromCp1252(jobName));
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
