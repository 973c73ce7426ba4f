// Copying and printing a drawn chart, and the chart pop-up menu's items, shared
// by the amplification and melt windows' views.
#pragma once

#include "charts/chart_window.h"

#include <functional>
#include <memory>

class QChart;
class QChartView;
class QMenu;
class QPagedPaintDevice;
class QPrinter;
class QString;
class QWidget;

namespace charts {

// The default printer, or none when no printer is installed.
std::unique_ptr<QPrinter> InstalledPrinter();
// Draws the chart on one page with its axis numbers at 6 points; the axes get
// back the size their "Y" axis had.
void PrintChartPage(QChart& chart, QPagedPaintDevice& device);
// The chart as drawn now, as a picture on the clipboard.
void CopyChartToClipboard(QChartView& view);
// The whole window's image on one page.
void PrintWidgetPage(QWidget& widget, QPagedPaintDevice& device);
// Adds an item of the "DataHandling" menu as its state says: hidden items are
// left out; a checked item shows its check mark.
void AddMenuItem(QMenu& menu, const char* caption, const MenuItemState& state, std::function<void()> command);

}  // namespace charts
