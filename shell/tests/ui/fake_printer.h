// For the tests of printing where a printer is installed: a print system with one
// printer, put in for the test's time. The printer keeps each job as a PDF file in a
// folder of its own, or refuses every job (its pages cannot be painted), or stands
// for a printer only as far as the print dialog's proposal goes: it is handed as the
// system hands a printer, writing no file of its own, and is never printed on.
#pragma once

#include "print_target.h"

#include <QDir>
#include <QPrinter>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace shell::testing {

class FakePrintSystem final : public platform::qt::PrintSystem {
public:
    enum class Printer { Accepts, Refuses, ProposalsOnly };

    explicit FakePrintSystem(Printer printer)
        : kind_(printer), previous_(platform::qt::SetPrintSystem(this)) {}
    ~FakePrintSystem() override { platform::qt::SetPrintSystem(previous_); }
    FakePrintSystem(const FakePrintSystem&) = delete;
    FakePrintSystem& operator=(const FakePrintSystem&) = delete;

    bool PrinterInstalled() const override { return true; }
    std::unique_ptr<QPrinter> DefaultPrinter() const override {
        std::unique_ptr<QPrinter> printer;
        if (kind_ == Printer::Refuses)
            printer = std::make_unique<RefusingPrinter>();
        else if (kind_ == Printer::Accepts)
            printer = std::make_unique<JobPrinter>(*this);
        else
            printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        if (kind_ == Printer::ProposalsOnly) return printer;
        printer->setOutputFileName(NextJobFile());
        return printer;
    }
    // The jobs printed, as their files.
    QStringList Printed() const {
        QStringList files;
        for (const QString& name : QDir(folder_.path()).entryList({"*.pdf"}, QDir::Files, QDir::Name))
            files << folder_.filePath(name);
        return files;
    }

private:
    QString NextJobFile() const {
        return folder_.filePath(QString("job %1.pdf").arg(++jobs_, 3, 10, QChar('0')));
    }

    // A printer that keeps each job in a file of its own, also when one printer
    // object prints several jobs (the report viewer keeps its printer).
    class JobPrinter final : public QPrinter {
    public:
        explicit JobPrinter(const FakePrintSystem& system)
            : QPrinter(QPrinter::HighResolution), system_(system) {}
        QPaintEngine* paintEngine() const override {
            // Painting begins a job: it goes to the next file.
            if (printerState() != QPrinter::Active)
                const_cast<JobPrinter*>(this)->setOutputFileName(system_.NextJobFile());
            return QPrinter::paintEngine();
        }

    private:
        const FakePrintSystem& system_;
    };

    // A printer whose pages cannot be painted: every job is refused as it starts.
    class RefusingPrinter final : public QPrinter {
    public:
        RefusingPrinter() : QPrinter(QPrinter::HighResolution) {}
        QPaintEngine* paintEngine() const override { return nullptr; }
    };

    QTemporaryDir folder_;
    Printer kind_;
    mutable int jobs_ = 0;
    platform::qt::PrintSystem* previous_;
};

}  // namespace shell::testing
