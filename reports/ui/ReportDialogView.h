// The report control on screen: caption, the panel with the template and sort lists,
// the sort order and the three command buttons, and the report box. Everything it
// shows comes from the ReportDialog model; user actions go to its handlers.
#pragma once

#include "reports/ReportDialog.h"

#include <QWidget>
#include <memory>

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
// 0, so reports still lay out on the default page and printing does nothing.
class ProgramPrinter : public ReportPrintDialogs {
public:
    explicit ProgramPrinter(QWidget* parent);
    ~ProgramPrinter() override;
    ReportPrinter& Printer();
    std::optional<std::int32_t> ShowPrintSetup(std::int32_t orientation) override;
    std::optional<std::int32_t> ShowPrint() override;

private:
    QWidget* parent_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PagedDevicePrinter> device_;
    NoPrinterInstalled none_;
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
