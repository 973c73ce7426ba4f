// The Report Viewer window: a dialog around the report control, shown modally and
// maximised for the report entry.
#pragma once

#include "reports/frmReport.h"

#include <QDialog>
#include <functional>
#include <string>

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

// Shows the viewer modally over `parent`; `navigationFont` answers the face name of
// the navigation bar's font; `shown` (tests) runs once the viewer is on screen.
class ModalReportViewer : public ReportViewerHost {
public:
    ModalReportViewer(QWidget* parent, std::function<std::string()> navigationFont,
                      std::function<void(frmReportView&)> shown = {})
        : parent_(parent), navigationFont_(std::move(navigationFont)), shown_(std::move(shown)) {}
    void ShowModal(frmReport& viewer) override;
    std::string NavigationFontName() override { return navigationFont_ ? navigationFont_() : std::string(); }

private:
    QWidget* parent_;
    std::function<std::string()> navigationFont_;
    std::function<void(frmReportView&)> shown_;
};

}  // namespace reports::ui
