// The Report Viewer window: a dialog around the report control, shown modally and
// maximised for the report entry.
#pragma once

#include "reports/frmReport.h"

#include <QDialog>
#include <functional>

namespace reports::ui {

class frmReportView : public QDialog {
public:
    explicit frmReportView(frmReport& form, QWidget* parent = nullptr);
    ~frmReportView() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmReport& form_;
    int exceptionConnection_ = 0;
};

// Shows the viewer modally over `parent`; `shown` (tests) runs once it is on screen.
class ModalReportViewer : public ReportViewerHost {
public:
    explicit ModalReportViewer(QWidget* parent, std::function<void(frmReportView&)> shown = {})
        : parent_(parent), shown_(std::move(shown)) {}
    void ShowModal(frmReport& viewer) override;

private:
    QWidget* parent_;
    std::function<void(frmReportView&)> shown_;
};

}  // namespace reports::ui
