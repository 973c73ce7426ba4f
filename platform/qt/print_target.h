// Where a print job goes. With a printer installed, to the default printer; without
// one, to a PDF file that the user names in the print dialog, the only output such a
// machine has. Every print command of the program takes its printer from here.
#pragma once

#include <memory>
#include <string>

class QPrinter;
class QWidget;

namespace platform::qt {

// True when the system lists at least one printer.
bool PrinterInstalled();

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

// The print dialog for `printer`, without selection or page range. With `pdfOnly`
// its file output is offered. False when the user cancels or names no file.
bool ShowPrintDialog(QPrinter& printer, QWidget* parent, bool pdfOnly);

// The printer for one job without a dialog of its own: the default printer when one
// is installed, else the PDF file the user names, proposed in the user folder's
// "Report Files" as `fileName` (paths::PrintoutName; empty: the job's name), in
// `orientation` (1 portrait, 2 landscape). nullptr when the user cancels, or when
// nothing can print (the user has been told).
std::unique_ptr<QPrinter> PrinterForJob(const std::string& jobName, const std::string& fileName,
                                        int orientation, QWidget* parent = nullptr);

// A file name made of `text`: what a file name cannot hold dropped or replaced.
std::string FileNameFromText(const std::string& text, const std::string& fallback);

}  // namespace platform::qt
