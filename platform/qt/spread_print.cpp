#include "spread_print.h"

#include "qt_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <vector>

namespace platform::qt {

void ConfigurePrinter(QPrinter& printer, const SpreadPrintSettings& settings) {
    printer.setPageOrientation(settings.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(FromCp1252(settings.jobName));
}

void CopyToClipboard(const SpreadModel& sheet, const CellBlock& block) {
    QGuiApplication::clipboard()->setText(FromCp1252(sheet.ClipText(block)));
}

namespace {

Qt::Alignment printAlignment(const CellFormat& f) {
    Qt::Alignment h = Qt::AlignLeft;
    if (f.hAlign == HAlign::Center) h = Qt::AlignHCenter;
    if (f.hAlign == HAlign::Right ||
        (f.hAlign == HAlign::Default && (f.type == CellType::Number || f.type == CellType::Integer)))
        h = Qt::AlignRight;
    return h | Qt::AlignVCenter;
}

}  // namespace

int PrintSpread(const SpreadModel& sheet, QPagedPaintDevice& device) {
    const SpreadPrintSettings& ps = sheet.print;
    device.setPageOrientation(ps.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    int lastCol = ps.useDataMax ? sheet.DataColCnt() : sheet.MaxCols();
    int lastRow = ps.useDataMax ? sheet.DataRowCnt() : sheet.MaxRows();
    std::vector<int> cols, rows;
    if (ps.rowHeaders) cols.push_back(0);
    for (int c = 1; c <= lastCol; ++c)
        if (!sheet.ColHidden(c)) cols.push_back(c);
    for (int r = 1; r <= lastRow; ++r)
        if (!sheet.RowHidden(r)) rows.push_back(r);
    if (cols.empty() || (cols.size() == 1 && ps.rowHeaders)) return 0;

    QPainter painter;
    if (!painter.begin(&device)) return -1;
    QFont font("DejaVu Sans", 9);
    painter.setFont(font);
    QRect page = painter.viewport();
    const double dpi = device.logicalDpiY();
    QFontMetrics fm(font, &device);
    auto colWidth = [&](int c) {
        return static_cast<int>(sheet.ColWidth(c) * fm.averageCharWidth()) + fm.averageCharWidth();
    };
    auto rowHeight = [&](int r) {
        return std::max(fm.height() + 2, static_cast<int>(sheet.RowHeight(r) * dpi / 72.0));
    };

    int tableWidth = 0;
    for (int c : cols) tableWidth += colWidth(c);
    // A sheet wider than the page is drawn smaller rather than cut.
    double scale = tableWidth > page.width() ? static_cast<double>(page.width()) / tableWidth : 1.0;
    painter.scale(scale, scale);
    int pageHeight = static_cast<int>(page.height() / scale);

    auto drawCell = [&](int c, int r, const QRect& box) {
        const CellFormat& f = sheet.Format(c, r);
        bool header = r == 0 || c == 0;
        painter.fillRect(box, header ? QColor(224, 224, 224) : ToQColor(sheet.EffectiveBackColor(c, r)));
        QFont cellFont = font;
        cellFont.setBold(f.bold);
        painter.setFont(cellFont);
        painter.setPen(header ? QColor(Qt::black) : ToQColor(sheet.EffectiveForeColor(c, r)));
        QString text = FromCp1252(header ? sheet.HeaderLabel(c, r) : sheet.Text(c, r));
        if (f.type == CellType::CheckBox && !header) text = sheet.Text(c, r) == "1" ? "[X]" : "[ ]";
        painter.drawText(box.adjusted(3, 0, -3, 0),
                         static_cast<int>(header ? Qt::AlignCenter : printAlignment(f)), text);
        if (ps.grid) {
            painter.setPen(QColor(160, 160, 160));
            painter.drawRect(box.adjusted(0, 0, -1, -1));
        }
    };

    int pages = 1;
    int y = 0;
    auto startPage = [&]() {
        y = 0;
        if (!ps.header.empty()) {
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRect(0, 0, tableWidth, fm.height() * 2), Qt::AlignLeft | Qt::AlignVCenter,
                             FromCp1252(ps.header));
            y += fm.height() * 2;
        }
        if (ps.colHeaders) {
            int x = 0;
            for (int c : cols) {
                drawCell(c, 0, QRect(x, y, colWidth(c), rowHeight(0)));
                x += colWidth(c);
            }
            y += rowHeight(0);
        }
    };
    int pageTop = 0;
    auto finishPage = [&]() {
        if (ps.border) {
            painter.setPen(QPen(Qt::black, 2));
            painter.drawRect(QRect(0, pageTop, tableWidth, y - pageTop));
        }
    };
    startPage();
    pageTop = ps.header.empty() ? 0 : fm.height() * 2;
    for (int r : rows) {
        if (y + rowHeight(r) > pageHeight && y > pageTop + (ps.colHeaders ? rowHeight(0) : 0)) {
            finishPage();
            device.newPage();
            ++pages;
            startPage();
        }
        int x = 0;
        for (int c : cols) {
            drawCell(c, r, QRect(x, y, colWidth(c), rowHeight(r)));
            x += colWidth(c);
        }
        y += rowHeight(r);
    }
    finishPage();
    painter.end();
    return pages;
}

}  // namespace platform::qt
