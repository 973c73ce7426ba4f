// The Qt side of the analysis windows' reports: pictures of the Data Analysis
// window's charts and View/Save Data sheet, the Report Viewer over the main window
// and the system printer with its dialogs.
#pragma once

#include "ReportDialogView.h"
#include "WidgetReportPictures.h"
#include "app/program_reports.h"
#include "frmReportView.h"

#include <functional>
#include <string>

namespace shell::ui {

class ShellReports {
public:
    ShellReports(app::ProgramReports& reports, QWidget* parent, std::function<std::string()> navigationFont)
        : reports_(reports), host_(parent, std::move(navigationFont)), printer_(parent) {
        reports_.SetPictures(pictures_);
        reports_.SetHost(host_);
        reports_.SetPrinting(&printer_.Printer(), &printer_);
    }
    ~ShellReports() { reports_.UnbindViews(); }
    ShellReports(const ShellReports&) = delete;
    ShellReports& operator=(const ShellReports&) = delete;

    reports::ui::WidgetReportPictures& Pictures() { return pictures_; }

private:
    app::ProgramReports& reports_;
    reports::ui::WidgetReportPictures pictures_;
    reports::ui::ModalReportViewer host_;
    reports::ui::ProgramPrinter printer_;
};

}  // namespace shell::ui
