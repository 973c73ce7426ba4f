#include "spread_print.h"

#include "qt_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <vector>

namespace platform::qt {

void ConfigurePrinter(QPrinter& printer, const SpreadPrintSettings& settings) {
    printer.setPageOrientation(settings.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (!settings.jobName.empty()) printer.setDocName(FromCp1252(settings.jobName));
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

// A sheet as it goes on paper: every text whole in its cell. A column is at least
// as wide as on screen and wide enough for each of its texts (for the longest word
// of its caption, which wraps); a row is as tall as its wrapped texts.
class SheetLayout {
public:
    SheetLayout(const SpreadModel& sheet, std::vector<int> cols, std::vector<int> rows, bool colHeaders,
                QPaintDevice& device)
        : sheet_(sheet),
          cols_(std::move(cols)),
          rows_(std::move(rows)),
          font_("DejaVu Sans", 9),
          bold_(font_) {
        bold_.setBold(true);
        const QFontMetrics fm(font_, &device);
        pad_ = std::max(1, fm.averageCharWidth() / 2);
        lineHeight_ = fm.height();
        dpi_ = device.logicalDpiY();
        std::vector<int> shown = rows_;
        if (colHeaders) shown.insert(shown.begin(), 0);
        for (int c : cols_) {
            int width = static_cast<int>(sheet_.ColWidth(c) * fm.averageCharWidth()) + 2 * pad_;
            // A pad more than the text needs: layout rounds, and a cell that wraps must not.
            for (int r : shown) width = std::max(width, needWidth(c, r, device) + 3 * pad_);
            widths_[c] = width;
        }
        for (int r : shown) {
            int height = std::max(lineHeight_ + 2, static_cast<int>(sheet_.RowHeight(r) * dpi_ / 72.0));
            for (int c : cols_) {
                const QString text = Text(c, r);
                if (text.isEmpty()) continue;
                const QFontMetrics m(Font(c, r), &device);
                const QRect room(0, 0, widths_[c] - 2 * pad_, 1 << 20);
                height = std::max(height, m.boundingRect(room, Flags(c, r), text).height() + pad_);
            }
            heights_[r] = height;
        }
    }

    int Width(int c) const { return widths_.at(c); }
    int Height(int r) const { return heights_.at(r); }
    int Pad() const { return pad_; }
    const QFont& Font() const { return font_; }
    int TableWidth() const {
        int total = 0;
        for (int c : cols_) total += Width(c);
        return total;
    }
    // Rows 0 (when shown) and the sheet's rows, one after the other.
    int TableHeight() const {
        int total = 0;
        for (const auto& [row, height] : heights_) total += height;
        return total;
    }

    bool IsHeader(int c, int r) const { return r == 0 || c == 0; }
    bool IsCheckBox(int c, int r) const {
        return !IsHeader(c, r) && sheet_.Format(c, r).type == CellType::CheckBox;
    }
    // Captions read as they are meant; the runs of blanks that place them on screen
    // have no use on paper.
    QString Text(int c, int r) const {
        if (IsHeader(c, r)) return FromCp1252(sheet_.HeaderLabel(c, r)).simplified();
        if (IsCheckBox(c, r)) return sheet_.Text(c, r) == "1" ? "[X]" : "[ ]";
        return FromCp1252(sheet_.Text(c, r));
    }
    QFont Font(int c, int r) const { return !IsHeader(c, r) && sheet_.Format(c, r).bold ? bold_ : font_; }
    // Column captions and the cells that wrap on screen wrap at their blanks.
    bool Wraps(int c, int r) const {
        if (r == 0) return true;
        const CellFormat& f = sheet_.Format(c, r);
        return f.wordWrap || f.multiLine;
    }
    int Flags(int c, int r) const {
        Qt::Alignment align =
            IsHeader(c, r) || IsCheckBox(c, r) ? Qt::AlignCenter : printAlignment(sheet_.Format(c, r));
        return static_cast<int>(align) | (Wraps(c, r) ? Qt::TextWordWrap : 0);
    }

private:
    // The narrowest the cell's text may be set in: its widest line, or for a column
    // caption its longest word. A cell keeps its text on one line where it can: a
    // sample's name and number read best side by side.
    int needWidth(int c, int r, QPaintDevice& device) const {
        const QString text = Text(c, r);
        if (text.isEmpty()) return 0;
        const QFontMetrics m(Font(c, r), &device);
        int need = 0;
        const QStringList parts =
            r == 0 ? text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts) : text.split('\n');
        for (const QString& part : parts) need = std::max(need, m.horizontalAdvance(part));
        return need;
    }

    const SpreadModel& sheet_;
    std::vector<int> cols_, rows_;
    QFont font_, bold_;
    int pad_ = 1;
    int lineHeight_ = 1;
    double dpi_ = 72.0;
    std::map<int, int> widths_, heights_;
};

// A sheet that fits one page is drawn up to this much larger, to fill the page.
constexpr double kMostEnlarged = 1.5;
// A sheet a little wider than its page is drawn smaller, down to this; a wider one
// goes over as many pages as its columns need, with its type as set.
constexpr double kLeastReduced = 0.85;

// Runs of columns that each fill the width of one page, the row captions (a column 0)
// at the head of every run.
std::vector<std::vector<int>> columnRuns(const SheetLayout& layout, const std::vector<int>& cols,
                                         int pageWidth) {
    const bool rowCaptions = !cols.empty() && cols.front() == 0;
    const int captionWidth = rowCaptions ? layout.Width(0) : 0;
    std::vector<std::vector<int>> runs;
    int width = 0;
    for (int c : cols) {
        if (c == 0) continue;
        if (runs.empty() ||
            (width + layout.Width(c) > pageWidth && runs.back().size() > (rowCaptions ? 1u : 0u))) {
            runs.emplace_back();
            if (rowCaptions) runs.back().push_back(0);
            width = captionWidth;
        }
        runs.back().push_back(c);
        width += layout.Width(c);
    }
    return runs;
}

}  // namespace

int PrintSpread(const SpreadModel& sheet, QPagedPaintDevice& device) {
    const SpreadPrintSettings& ps = sheet.print;
    int lastCol = ps.useDataMax ? sheet.DataColCnt() : sheet.MaxCols();
    int lastRow = ps.useDataMax ? sheet.DataRowCnt() : sheet.MaxRows();
    std::vector<int> cols, rows;
    if (ps.rowHeaders) cols.push_back(0);
    for (int c = 1; c <= lastCol; ++c)
        if (!sheet.ColHidden(c)) cols.push_back(c);
    for (int r = 1; r <= lastRow; ++r)
        if (!sheet.RowHidden(r)) rows.push_back(r);
    if (cols.empty() || (cols.size() == 1 && ps.rowHeaders)) {
        device.setPageOrientation(ps.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        return 0;
    }

    const SheetLayout layout(sheet, cols, rows, ps.colHeaders, device);
    const int tableWidth = layout.TableWidth();
    auto pageRect = [&device] { return device.pageLayout().paintRectPixels(device.logicalDpiX()); };
    // A sheet wider than a portrait page is printed across the page.
    device.setPageOrientation(ps.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (ps.orientation != 2 && tableWidth * kLeastReduced > pageRect().width())
        device.setPageOrientation(QPageLayout::Landscape);

    QPainter painter;
    if (!painter.begin(&device)) return -1;
    const QFont& font = layout.Font();
    const QRect page = painter.viewport();

    // The page header, wrapped to the page's width where it is longer.
    const QString header = FromCp1252(ps.header);
    const QFontMetrics fm(font, &device);
    auto headerHeight = [&](double scale) {
        if (header.isEmpty()) return 0;
        const QRect room(0, 0, static_cast<int>(page.width() / scale), 1 << 20);
        return fm.boundingRect(room, Qt::TextWordWrap, header).height() + fm.height();
    };
    // A sheet a little wider than the page is drawn smaller; a much wider one goes
    // over several pages. One that fits one page is drawn larger, up to a limit, so
    // that it fills the page.
    std::vector<std::vector<int>> runs{cols};
    double scale = 1.0;
    if (tableWidth > page.width()) {
        if (tableWidth * kLeastReduced <= page.width())
            scale = static_cast<double>(page.width()) / tableWidth;
        else
            runs = columnRuns(layout, cols, page.width());
    } else if (headerHeight(scale) + layout.TableHeight() <= page.height()) {
        const double byWidth = static_cast<double>(page.width()) / tableWidth;
        double grown = std::min(byWidth, kMostEnlarged);
        while (grown > scale && (headerHeight(grown) + layout.TableHeight()) * grown > page.height())
            grown *= 0.98;
        scale = std::max(scale, grown);
    }

    auto drawCell = [&](int c, int r, const QRect& box) {
        const bool isHeader = layout.IsHeader(c, r);
        painter.fillRect(box, isHeader ? QColor(224, 224, 224) : ToQColor(sheet.EffectiveBackColor(c, r)));
        painter.setFont(layout.Font(c, r));
        painter.setPen(isHeader ? QColor(Qt::black) : ToQColor(sheet.EffectiveForeColor(c, r)));
        const int pad = layout.Pad();
        painter.drawText(box.adjusted(pad, 0, -pad, 0), layout.Flags(c, r), layout.Text(c, r));
        if (ps.grid) {
            painter.setPen(QColor(160, 160, 160));
            painter.drawRect(box.adjusted(0, 0, -1, -1));
        }
    };

    int pages = 0;
    for (const std::vector<int>& run : runs) {
        int runWidth = 0;
        for (int c : run) runWidth += layout.Width(c);
        // A single column wider than the page is drawn smaller rather than cut.
        const double runScale =
            runWidth * scale > page.width() ? static_cast<double>(page.width()) / runWidth : scale;
        painter.resetTransform();
        painter.scale(runScale, runScale);
        const int pageWidth = static_cast<int>(page.width() / runScale);
        const int pageHeight = static_cast<int>(page.height() / runScale);
        const int headerSpace = headerHeight(runScale);
        int y = 0;
        auto startPage = [&]() {
            if (pages++ > 0) device.newPage();
            y = 0;
            if (!header.isEmpty()) {
                painter.setFont(font);
                painter.setPen(Qt::black);
                painter.drawText(QRect(0, 0, pageWidth, headerSpace),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, header);
                y += headerSpace;
            }
            if (ps.colHeaders) {
                int x = 0;
                for (int c : run) {
                    drawCell(c, 0, QRect(x, y, layout.Width(c), layout.Height(0)));
                    x += layout.Width(c);
                }
                y += layout.Height(0);
            }
        };
        const int pageTop = headerSpace;
        auto finishPage = [&]() {
            if (ps.border) {
                painter.setPen(QPen(Qt::black, 2));
                painter.drawRect(QRect(0, pageTop, runWidth, y - pageTop));
            }
        };
        startPage();
        for (int r : rows) {
            if (y + layout.Height(r) > pageHeight && y > pageTop + (ps.colHeaders ? layout.Height(0) : 0)) {
                finishPage();
                startPage();
            }
            int x = 0;
            for (int c : run) {
                drawCell(c, r, QRect(x, y, layout.Width(c), layout.Height(r)));
                x += layout.Width(c);
            }
            y += layout.Height(r);
        }
        finishPage();
    }
    painter.end();
    return pages;
}

}  // namespace platform::qt
