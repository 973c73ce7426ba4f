// Copying and printing a drawn chart, and the chart pop-up menu's items, shared
// by the amplification and melt windows' views.
#pragma once

#include "charts/chart_window.h"
#include "platform/spread_model.h"

#include <functional>
#include <string>

class QChart;
class QChartView;
class QMenu;
class QPagedPaintDevice;
class QString;
class QWidget;

namespace charts {

// Draws the chart on one page with its axis numbers at 6 points; the axes get
// back the size their "Y" axis had. False when the device cannot be painted (a PDF
// file that cannot be written).
bool PrintChartPage(QChart& chart, QPagedPaintDevice& device);
// The chart as drawn now, as a picture on the clipboard.
void CopyChartToClipboard(QChartView& view);
// The whole window as drawn now on one page (across it when the window is wider
// than tall), each part only where it shows on screen, its texts kept as text
// where they show whole; false as above.
bool PrintWidgetPage(QWidget& widget, QPagedPaintDevice& device);
// The print command `job` of a chart window: the default printer when one is
// installed, else the PDF file the user names, proposed as `printout`
// (paths::PrintoutName). A sheet printed goes under its print settings' job name and
// is laid out by them; the graph and the window go under `printout`. What the user
// is told of the job names the command. `draw` paints the pages. Nothing happens
// when the user cancels. Answers what became of the job.
platform::PrintOutcome PrintChartJob(PrintJob job, const std::string& printout,
                                     const platform::SpreadModel* sheet, QWidget* parent,
                                     const std::function<bool(QPagedPaintDevice&)>& draw);
// Adds an item of the "DataHandling" menu as its state says: hidden items are
// left out; a checked item shows its check mark.
void AddMenuItem(QMenu& menu, const char* caption, const MenuItemState& state, std::function<void()> command);

}  // namespace charts
