#include "ReportDialogView.h"

#include "list_binding.h"
#include "platform/ui_service.h"
#include "print_target.h"
#include "qt_text.h"
#include "rich_text_qt.h"

#include <QComboBox>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTextEdit>

namespace reports::ui {

namespace {

int px(std::int32_t twips) {
    return static_cast<int>(twips / kTwipsPerPixel);
}

// The drop-down of the template list refills it from the folder first.
class TemplateCombo : public QComboBox {
public:
    TemplateCombo(ReportDialog& model, QWidget* parent) : QComboBox(parent), model_(model) {}
    void showPopup() override {
        model_.cboSelectReport_Dropdown();
        QComboBox::showPopup();
    }

private:
    ReportDialog& model_;
};

}  // namespace

ProgramPrinter::ProgramPrinter(QWidget* parent) : parent_(parent) {
    if (platform::qt::PrinterInstalled().value_or(false)) ensurePrinter();
}

ProgramPrinter::~ProgramPrinter() = default;

ReportPrinter& ProgramPrinter::InUse::at() const {
    if (owner_.device_) return *owner_.device_;
    return owner_.none_;
}

bool ProgramPrinter::ensurePrinter() {
    if (device_ && !notReached_) return true;
    const std::optional<bool> installed = platform::qt::PrinterInstalled();
    std::unique_ptr<QPrinter> printer = installed.value_or(false) ? platform::qt::DefaultPrinter() : nullptr;
    const bool reached = installed && (!*installed || printer);
    if (!reached) {
        // Until the print service answers again, the printer stands for its own.
        if (device_) return true;
        printer = platform::qt::PrinterNotReached("Report", platform::qt::ProposedPdfFile("Report"));
    } else if (*installed) {
        if (!printer->isValid()) {
            platform::Ui().ErrorBarMessage("No printer is installed.", 1, true);
            return false;
        }
    } else {
        // The platform's own way without a printer: a PDF file on the default page,
        // proposed where saved reports go; each print proposes its report's own name.
        printer = platform::qt::PdfPrinter(platform::qt::ProposedPdfFile("Report"), "Report");
        if (!printer) return false;
    }
    notReached_ = !reached;
    pdfOnly_ = reached && !*installed;
    systemFile_ = printer->outputFileName();
    device_.reset();
    printer_ = std::move(printer);
    keepSetup();
    device_ = std::make_unique<PagedDevicePrinter>(
        printer_.get(),
        pdfOnly_ || notReached_ ? std::string("PDF") : platform::qt::ToCp1252(printer_->printerName()));
    return true;
}

std::optional<std::int32_t> ProgramPrinter::ShowPrintSetup(std::int32_t orientation) {
    if (!ensurePrinter()) return std::nullopt;
    // A service that hangs is not asked about the printer's pages.
    platform::qt::PrintServiceHangs();
    printer_->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPageSetupDialog dialog(printer_.get(), parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    setup_ = printer_->pageLayout();
    return printer_->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

void ProgramPrinter::keepSetup() {
    if (!setup_ || !printer_) return;
    printer_->setPageSize(setup_->pageSize());
    printer_->setPageMargins(setup_->margins(), setup_->units());
}

std::optional<std::int32_t> ProgramPrinter::ShowPrint(const std::string& fileName, std::int32_t orientation) {
    if (!ensurePrinter()) return std::nullopt;
    // A PDF printer made only now has not yet had the report's page.
    printer_->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // After a print to a file the user chose, the printer is the printer again: each
    // report is proposed under its own name, whatever the last print was named.
    if (!pdfOnly_ && printer_->outputFileName() != systemFile_) printer_->setOutputFileName(systemFile_);
    // The job goes under the report's own name, on paper as in a file.
    printer_->setDocName(platform::qt::FromCp1252(fileName));
    const std::string proposed = platform::qt::ProposedPdfFile(fileName);
    // Without the print service the dialog would offer no printer: the report goes to
    // the printer as it is, is told as not sent and offered as a file.
    if (notReached_ || (!pdfOnly_ && platform::qt::PrintServiceHangs())) {
        if (notReached_) {
            device_.reset();
            printer_ = platform::qt::PrinterNotReached(fileName, proposed);
            keepSetup();
            printer_->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
            device_ = std::make_unique<PagedDevicePrinter>(printer_.get(), "PDF");
        }
        return orientation;
    }
    if (!platform::qt::ShowPrintDialog(*printer_, parent_, pdfOnly_, proposed)) return std::nullopt;
    return printer_->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

ReportDialogView::ReportDialogView(ReportDialog& model, QWidget* parent) : QWidget(parent), model_(model) {
    caption_ = new QLabel(this);
    panel_ = new QWidget(this);
    selectLabel_ = new QLabel(QStringLiteral("Select Report:"), panel_);
    templates_ = new TemplateCombo(model_, panel_);
    sortLabel_ = new QLabel(QStringLiteral("Sort Data By:"), panel_);
    sortBy_ = new QComboBox(panel_);
    sortOptions_ = new QWidget(panel_);
    ascending_ = new QRadioButton(QStringLiteral("Ascending Order"), sortOptions_);
    descending_ = new QRadioButton(QStringLiteral("Descending Order"), sortOptions_);
    printSetup_ = new QPushButton(QStringLiteral("Printer Setup"), panel_);
    print_ = new QPushButton(QStringLiteral("Print"), panel_);
    save_ = new QPushButton(QStringLiteral("Save"), panel_);
    report_ = new QTextEdit(this);
    templates_->setObjectName("cboSelectReport");
    sortBy_->setObjectName("cboSortDataBy");
    report_->setObjectName("rtbReport");
    report_->setReadOnly(true);
    report_->setLineWrapMode(QTextEdit::FixedPixelWidth);

    platform::qt::BindComboBox(templates_, model_.cboSelectReport);
    platform::qt::BindComboBox(sortBy_, model_.cboSortDataBy);
    // A new sort, order or template repaints the control through the model's Refreshed.
    connect(ascending_, &QRadioButton::clicked, this, [this] { model_.optSortOption_Click(0); });
    connect(descending_, &QRadioButton::clicked, this, [this] { model_.optSortOption_Click(1); });
    // A new page or margins wrap the report again: the box shows it as it prints.
    connect(printSetup_, &QPushButton::clicked, this, [this] {
        model_.PrinterSetupClick();
        syncFromModel();
    });
    connect(print_, &QPushButton::clicked, this, [this] {
        model_.PrintClick();
        syncFromModel();
    });
    connect(save_, &QPushButton::clicked, this, [this] { model_.SaveToFileClick(); });
    refreshedConnection_ = model_.Refreshed.Connect([this] { syncFromModel(); });
    syncFromModel();
}

ReportDialogView::~ReportDialogView() {
    model_.Refreshed.Disconnect(refreshedConnection_);
}

void ReportDialogView::place(QWidget* widget, const std::string& child, QWidget*) {
    const ReportChild& c = model_.child(child);
    widget->setGeometry(px(c.left), px(c.top), std::max(px(c.width), 1), std::max(px(c.height), 1));
    widget->setVisible(c.visible);
    widget->setEnabled(c.enabled);
}

void ReportDialogView::syncFromModel() {
    caption_->setText(platform::qt::FromCp1252(model_.Caption()));
    QFont captionFont(QString::fromStdString(model_.CaptionFont().name));
    captionFont.setPointSizeF(model_.CaptionFont().size);
    captionFont.setBold(model_.CaptionFont().bold);
    caption_->setFont(captionFont);
    caption_->adjustSize();
    caption_->setVisible(!model_.Caption().empty());
    place(panel_, "fraReportCtrls");
    panel_->move(0, px(model_.child("fraReportCtrls").top));
    place(selectLabel_, "lblSelectReport");
    place(templates_, "cboSelectReport");
    place(sortLabel_, "lblSortDataBy");
    place(sortBy_, "cboSortDataBy");
    place(sortOptions_, "fraSortOptions");
    place(ascending_, "optSortOption0");
    place(descending_, "optSortOption1");
    ascending_->setChecked(model_.optSortOption[0]);
    descending_->setChecked(model_.optSortOption[1]);
    place(printSetup_, "picPrintSetup");
    place(print_, "picPrint");
    place(save_, "picSave");
    place(report_, "rtbReport");
    // The report is edited only through the merge; the box always shows it read-only.
    report_->setReadOnly(true);
    double lineWidth = 0.0;
    if (CEnhancedRtb* rtb = model_.EnhancedRtb()) {
        report_->setLineWrapColumnOrWidth(px(rtb->LineWidth()));
        lineWidth = px(rtb->LineWidth());
    }
    std::unique_ptr<QTextDocument> next = ToTextDocument(model_.rtbReport.Document(), {}, lineWidth);
    report_->setDocument(next.get());
    shown_ = std::move(next);
}

void ReportDialogView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    model_.UserControl_Resize(static_cast<std::int32_t>(width() * kTwipsPerPixel),
                              static_cast<std::int32_t>(height() * kTwipsPerPixel));
    syncFromModel();
}

}  // namespace reports::ui
