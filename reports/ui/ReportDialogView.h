// The report control on screen: caption, the panel with the template and sort lists,
// the sort order and the three command buttons, and the report box. Everything it
// shows comes from the ReportDialog model; user actions go to its handlers.
#pragma once

#include "reports/ReportDialog.h"

#include <QPageLayout>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTextDocument;

namespace reports::ui {

class PagedDevicePrinter;

// The program's printer and its dialogs. Without an installed printer the count is
// 0, so reports lay out on the default page; Print and Printer Setup then offer the
// print dialog's PDF output, which becomes the printer once the user names a file.
// Where not even that exists, the error bar says that no printer is installed.
// While the print service hangs the dialogs are not shown: Print prints on the
// printer chosen before, or on one standing for it (platform::qt::PrinterNotReached),
// and the user is told that the report was not sent and is offered it as a PDF file,
// on the page and margins chosen in Printer Setup.
class ProgramPrinter : public ReportPrintDialogs {
public:
    explicit ProgramPrinter(QWidget* parent);
    ~ProgramPrinter() override;
    // The same object for the program's life: the printer in use, or none yet.
    ReportPrinter& Printer() { return inUse_; }
    std::optional<std::int32_t> ShowPrintSetup(std::int32_t orientation) override;
    std::optional<std::int32_t> ShowPrint(const std::string& fileName, std::int32_t orientation) override;

private:
    // Passes every request to the printer chosen so far (none: no printer installed).
    class InUse final : public ReportPrinter {
    public:
        explicit InUse(ProgramPrinter& owner) : owner_(owner) {}
        int PrinterCount() const override { return at().PrinterCount(); }
        std::string DeviceName() const override { return at().DeviceName(); }
        void SetOrientation(std::int32_t orientation) override { at().SetOrientation(orientation); }
        void EndDoc() override { at().EndDoc(); }
        std::int32_t OffsetX() const override { return at().OffsetX(); }
        std::int32_t OffsetY() const override { return at().OffsetY(); }
        std::int32_t PageWidth() const override { return at().PageWidth(); }
        std::int32_t PageHeight() const override { return at().PageHeight(); }
        void StartDoc() override { at().StartDoc(); }
        void NewPage() override { at().NewPage(); }
        std::int32_t FormatRange(const RichDoc& doc, std::int32_t from, const TwipsRect& draw) override {
            return at().FormatRange(doc, from, draw);
        }

    private:
        ReportPrinter& at() const;
        ProgramPrinter& owner_;
    };

    // The installed printer, or the PDF output when there is none; false (and the
    // error bar told) when neither exists. While the print service hangs, the printer
    // chosen before, or one standing for it until the service answers again.
    bool ensurePrinter();
    // A printer made anew keeps the page and margins chosen in Printer Setup.
    void keepSetup();

    QWidget* parent_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PagedDevicePrinter> device_;
    bool pdfOnly_ = false;
    bool notReached_ = false;
    // Printer Setup's page and margins, once the user confirmed them.
    std::optional<QPageLayout> setup_;
    // The file the installed printer writes of its own accord (none for a printer).
    QString systemFile_;
    NoPrinterInstalled none_;
    InUse inUse_{*this};
};

class ReportDialogView : public QWidget {
public:
    explicit ReportDialogView(ReportDialog& model, QWidget* parent = nullptr);
    ~ReportDialogView() override;

    ReportDialog& model() const { return model_; }
    QTextEdit* reportBox() const { return report_; }
    // Shows the model's current document and child states.
    void syncFromModel();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(QWidget* widget, const std::string& child, QWidget* relativeTo = nullptr);

    ReportDialog& model_;
    QLabel* caption_;
    QWidget* panel_;
    QLabel* selectLabel_;
    QComboBox* templates_;
    QLabel* sortLabel_;
    QComboBox* sortBy_;
    QWidget* sortOptions_;
    QRadioButton* ascending_;
    QRadioButton* descending_;
    QPushButton* printSetup_;
    QPushButton* print_;
    QPushButton* save_;
    QTextEdit* report_;
    std::unique_ptr<QTextDocument> shown_;
    int refreshedConnection_ = 0;
};

}  // namespace reports::ui
