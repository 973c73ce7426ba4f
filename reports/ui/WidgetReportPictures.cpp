#include "WidgetReportPictures.h"

#include "rich_text_qt.h"
#include "spread_view.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <vector>

namespace reports::ui {

namespace {

std::size_t slot(ReportChart chart) {
    return static_cast<std::size_t>(chart);
}

std::int32_t toTwips(int pixels) {
    return static_cast<std::int32_t>(std::lround(pixels * kTwipsPerPixel));
}

// The widest a picture of the sheet is drawn at its own size: the line of a page
// across (10.5 inches), and of a page upright (8 inches) for the pieces of a sheet
// wider than that.
constexpr int kAcrossPixels = 1008;
constexpr int kUprightPixels = 768;

// Laid out as on screen (its style, fonts and headers), without showing: the columns
// given (view columns) with the row captions, no scroll bars, at their full size.
void showColumns(platform::qt::SpreadView& view, const std::vector<int>& columns) {
    for (int c = 0; c < view.model()->columnCount(); ++c)
        view.setColumnHidden(c, std::find(columns.begin(), columns.end(), c) == columns.end());
    int width = view.verticalHeader()->isVisible() ? view.verticalHeader()->width() : 0;
    for (int c : columns) width += view.columnWidth(c);
    int height = view.horizontalHeader()->isVisible() ? view.horizontalHeader()->height() : 0;
    for (int r = 0; r < view.model()->rowCount(); ++r)
        if (!view.isRowHidden(r)) height += view.rowHeight(r);
    const int frame = 2 * view.frameWidth();
    view.resize(width + frame, height + frame);
    QCoreApplication::sendPostedEvents(&view);
}

// The sheet's texts without the blanks that pad them to a width on screen: on paper
// they would only widen the columns.
class UnpaddedDelegate : public platform::qt::SpreadDelegate {
public:
    using SpreadDelegate::SpreadDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        SpreadDelegate::initStyleOption(option, index);
        option->text = unpadded(option->text);
    }

public:
    static QString unpadded(const QString& text) {
        QStringList lines = text.split('\n');
        for (QString& line : lines) {
            while (line.endsWith(' ')) line.chop(1);
            while (line.startsWith(' ')) line.remove(0, 1);
        }
        return lines.join('\n');
    }
};

// The sheet as pictures of its cells and captions, each column no wider than the
// texts it shows so that the plate reads on a page at its own type: the whole sheet
// when it fits a page across, else pieces of columns, each with the row captions,
// that each fit a page upright.
struct SheetPiece {
    QImage image;
    QPicture drawing;  // the same, its texts kept as text
};

std::vector<SheetPiece> piecesOf(platform::SpreadModel& sheet) {
    platform::qt::SpreadView view(sheet);
    view.setItemDelegate(new UnpaddedDelegate(&view));
    view.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    std::vector<int> all;
    const int margin = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) + 2;
    for (int c = 0; c < view.model()->columnCount(); ++c) {
        if (view.isColumnHidden(c)) continue;
        all.push_back(c);
        int width = view.horizontalHeader()->sectionSizeHint(c);
        for (int r = 0; r < view.model()->rowCount(); ++r) {
            if (view.isRowHidden(r)) continue;
            const QModelIndex index = view.model()->index(r, c);
            const QVariant font = index.data(Qt::FontRole);
            const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view.font());
            for (const QString& line :
                 UnpaddedDelegate::unpadded(index.data(Qt::DisplayRole).toString()).split('\n'))
                width = std::max(width, metrics.horizontalAdvance(line) + margin);
        }
        view.setColumnWidth(c, std::min(width, view.columnWidth(c)));
    }
    showColumns(view, all);
    std::vector<std::vector<int>> columns{all};
    if (view.width() > kAcrossPixels) {
        // Row captions and frame on every piece.
        const int room = kUprightPixels - (view.verticalHeader()->width() + 2 * view.frameWidth());
        columns.clear();
        int width = 0;
        for (int c : all) {
            if (columns.empty() || (width + view.columnWidth(c) > room && !columns.back().empty())) {
                columns.emplace_back();
                width = 0;
            }
            columns.back().push_back(c);
            width += view.columnWidth(c);
        }
    }
    std::vector<SheetPiece> pieces;
    for (const std::vector<int>& piece : columns) {
        showColumns(view, piece);
        SheetPiece& out =
            pieces.emplace_back(SheetPiece{QImage(view.size(), QImage::Format_RGB32), QPicture()});
        out.image.fill(Qt::white);
        QPainter image(&out.image);
        QPainter drawing(&out.drawing);
        view.render(&image);
        view.render(&drawing);
    }
    return pieces;
}

std::shared_ptr<common::ReportPicture> pictureOf(const SheetPiece& piece) {
    auto picture = ReportPictureOf(QPixmap::fromImage(piece.image));
    if (!picture) return nullptr;
    auto drawn = std::make_shared<common::ReportPicture>(*picture);
    drawn->drawing.assign(piece.drawing.data(), piece.drawing.size());
    return drawn;
}

}  // namespace

std::shared_ptr<const common::ReportPicture> GrabReportPicture(QWidget& widget) {
    return ReportPictureOf(widget.grab());
}

std::shared_ptr<const common::ReportPicture> ReportPictureOf(const QPixmap& pixmap) {
    if (pixmap.isNull()) return nullptr;
    QImage image = pixmap.toImage();
    const QSize logical = pixmap.deviceIndependentSize().toSize();
    if (image.size() != logical && !logical.isEmpty())
        image = image.scaled(logical, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(1.0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return nullptr;
    auto picture = std::make_shared<common::ReportPicture>();
    picture->png.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    picture->widthPx = image.width();
    picture->heightPx = image.height();
    return picture;
}

void WidgetReportPictures::SetChart(ReportChart chart, QWidget* widget) {
    charts_[slot(chart)] = widget;
}

QWidget* WidgetReportPictures::container(ReportChart chart) const {
    QWidget* widget = charts_[slot(chart)];
    return widget && widget->parentWidget() ? widget->parentWidget() : widget;
}

std::shared_ptr<const common::ReportPicture> WidgetReportPictures::ChartPicture(ReportChart chart) {
    QWidget* widget = charts_[slot(chart)];
    return widget ? GrabReportPicture(*widget) : nullptr;
}

std::int32_t WidgetReportPictures::ContainerWidth(ReportChart chart) {
    QWidget* widget = container(chart);
    return widget ? toTwips(widget->width()) : 0;
}

void WidgetReportPictures::SetContainerWidth(ReportChart chart, std::int32_t twips) {
    QWidget* widget = container(chart);
    if (!widget) return;
    widget->resize(static_cast<int>(std::lround(twips / kTwipsPerPixel)), widget->height());
    // The chart inside follows its container at once, before it is drawn and when the
    // container gets its width back: laid out again where it has its place in a layout.
    QWidget* drawn = charts_[slot(chart)];
    if (!drawn || drawn == widget) return;
    if (QLayout* layout = widget->layout()) {
        layout->invalidate();
        layout->activate();
    } else {
        drawn->resize(widget->contentsRect().width(), drawn->height());
    }
}

std::shared_ptr<const common::ReportPicture> WidgetReportPictures::ViewDataGridPicture() {
    if (!sheet_) return nullptr;
    const std::vector<SheetPiece> pieces = piecesOf(*sheet_);
    if (pieces.size() == 1) return pictureOf(pieces.front());
    // The whole, one piece under the other, for what takes the picture whole; a
    // report places its pieces.
    QSize size(0, 0);
    for (const SheetPiece& piece : pieces)
        size = QSize(std::max(size.width(), piece.image.width()), size.height() + piece.image.height());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    int y = 0;
    for (const SheetPiece& piece : pieces) {
        painter.drawImage(0, y, piece.image);
        y += piece.image.height();
    }
    painter.end();
    auto picture = ReportPictureOf(QPixmap::fromImage(image));
    if (!picture) return nullptr;
    auto whole = std::make_shared<common::ReportPicture>(*picture);
    for (const SheetPiece& piece : pieces) {
        auto drawn = pictureOf(piece);
        if (!drawn) return nullptr;
        whole->pieces.push_back(std::move(drawn));
    }
    return whole;
}

std::int32_t WidgetReportPictures::ViewDataGridWidth() {
    if (!sheet_) return 0;
    int width = 0;
    for (const SheetPiece& piece : piecesOf(*sheet_)) width = std::max(width, piece.image.width());
    return toTwips(width);
}

}  // namespace reports::ui
