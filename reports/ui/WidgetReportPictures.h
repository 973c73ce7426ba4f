// Report pictures taken from the program's widgets as they are drawn: the analysis
// windows' charts and the View/Save Data sheet.
#pragma once

#include "platform/spread_model.h"
#include "reports/report_inputs.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <array>

namespace reports::ui {

class WidgetReportPictures final : public ReportPictures {
public:
    // The widget that draws a chart (its container is its parent); none: no picture.
    void SetChart(ReportChart chart, QWidget* widget);
    void SetViewDataSheet(platform::SpreadModel* sheet) { sheet_ = sheet; }

    std::shared_ptr<const common::ReportPicture> ChartPicture(ReportChart chart) override;
    std::int32_t ContainerWidth(ReportChart chart) override;
    void SetContainerWidth(ReportChart chart, std::int32_t twips) override;
    std::shared_ptr<const common::ReportPicture> ViewDataGridPicture() override;
    std::int32_t ViewDataGridWidth() override;

private:
    QWidget* container(ReportChart chart) const;

    std::array<QPointer<QWidget>, 3> charts_;
    platform::SpreadModel* sheet_ = nullptr;
};

// A widget's picture as the reports keep it (PNG); nullptr when nothing is drawn.
std::shared_ptr<const common::ReportPicture> GrabReportPicture(QWidget& widget);
// A drawn picture as the reports keep it: in logical pixels, so a screen with
// more device pixels per point does not enlarge it on paper.
std::shared_ptr<const common::ReportPicture> ReportPictureOf(const QPixmap& pixmap);

}  // namespace reports::ui
