// For the tests of printing where a printer is installed: a print system with one
// printer, put in for the test's time. The printer keeps the jobs as PDF files in a
// folder of its own (one printer object, as the report viewer keeps one, writes each
// of its jobs into the one file it was handed with), or stands for a printer only as far as the print
// dialog's proposal goes: it is handed as the system hands a printer, writing no file
// of its own, and is never printed on. A printer that refuses jobs is a real print
// scheduler's queue (print_scheduler.h).
#pragma once

#include "print_target.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace shell::testing {

class FakePrintSystem final : public platform::qt::PrintSystem {
public:
    enum class Printer { Accepts, ProposalsOnly };

    explicit FakePrintSystem(Printer printer)
        : kind_(printer), previous_(platform::qt::SetPrintSystem(this)) {}
    ~FakePrintSystem() override { platform::qt::SetPrintSystem(previous_); }
    FakePrintSystem(const FakePrintSystem&) = delete;
    FakePrintSystem& operator=(const FakePrintSystem&) = delete;

    bool PrinterInstalled() const override { return true; }
    // Its printer keeps its pages here: there is no print service to wait for.
    bool Hangs() const override { return false; }
    std::unique_ptr<QPrinter> DefaultPrinter() const override {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        if (kind_ == Printer::ProposalsOnly) return printer;
        printer->setOutputFileName(folder_.filePath(QString("job %1.pdf").arg(++jobs_, 3, 10, QChar('0'))));
        return printer;
    }
    // The jobs printed since the last call, as their files, taken out of the printer's
    // folder so that a printer object's next job is seen as a file again.
    QStringList TakePrinted() {
        QStringList files;
        for (const QString& name : QDir(folder_.path()).entryList({"*.pdf"}, QDir::Files, QDir::Name)) {
            const QString kept =
                taken_.filePath(QString("taken %1.pdf").arg(++taken_count_, 3, 10, QChar('0')));
            if (QFile::rename(folder_.filePath(name), kept)) files << kept;
        }
        return files;
    }

private:
    QTemporaryDir folder_;
    QTemporaryDir taken_;
    int taken_count_ = 0;
    Printer kind_;
    mutable int jobs_ = 0;
    platform::qt::PrintSystem* previous_;
};

}  // namespace shell::testing
