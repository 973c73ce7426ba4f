#include "WidgetReportPictures.h"

#include "rich_text_qt.h"
#include "spread_view.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontInfo>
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
// The smallest type a piece across may be drawn down to, to go in fewer pieces.
constexpr double kReadablePoints = 7.0;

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
// that each fit a page upright; and, for a page across, the same cut again to its
// wider line where that takes fewer pieces.
struct SheetPiece {
    QImage image;
    QPicture drawing;  // the same, its texts kept as text
};

struct SheetCuts {
    std::vector<SheetPiece> upright;
    std::vector<SheetPiece> across;  // empty: the upright pieces serve a page across too
    double acrossScale = 1.0;        // the size the pieces across are drawn at
};

// The columns given (view columns) in pieces of at most `room` pixels of columns.
std::vector<std::vector<int>> cutColumns(const platform::qt::SpreadView& view, const std::vector<int>& all,
                                         int room) {
    std::vector<std::vector<int>> columns;
    int width = 0;
    for (int c : all) {
        if (columns.empty() || (width + view.columnWidth(c) > room && !columns.back().empty())) {
            columns.emplace_back();
            width = 0;
        }
        columns.back().push_back(c);
        width += view.columnWidth(c);
    }
    return columns;
}

std::vector<SheetPiece> render(platform::qt::SpreadView& view, const std::vector<std::vector<int>>& columns) {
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

SheetCuts cutsOf(platform::SpreadModel& sheet, bool across) {
    platform::qt::SpreadView view(sheet);
    view.setItemDelegate(new UnpaddedDelegate(&view));
    view.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    std::vector<int> all;
    const int margin = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) + 2;
    // The smallest type the sheet shows, in points as printed (a pixel of the
    // pictures prints as a pixel of a 96-per-inch page).
    const auto printed = [](const QFont& font) { return QFontInfo(font).pixelSize() * 0.75; };
    double type = std::min(printed(view.font()), printed(view.horizontalHeader()->font()));
    for (int c = 0; c < view.model()->columnCount(); ++c) {
        if (view.isColumnHidden(c)) continue;
        all.push_back(c);
        int width = view.horizontalHeader()->sectionSizeHint(c);
        for (int r = 0; r < view.model()->rowCount(); ++r) {
            if (view.isRowHidden(r)) continue;
            const QModelIndex index = view.model()->index(r, c);
            const QVariant font = index.data(Qt::FontRole);
            if (font.isValid()) type = std::min(type, printed(font.value<QFont>()));
            const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view.font());
            for (const QString& line :
                 UnpaddedDelegate::unpadded(index.data(Qt::DisplayRole).toString()).split('\n'))
                width = std::max(width, metrics.horizontalAdvance(line) + margin);
        }
        view.setColumnWidth(c, std::min(width, view.columnWidth(c)));
    }
    showColumns(view, all);
    if (view.width() <= kAcrossPixels) return {render(view, {all}), {}};
    // Row captions and frame on every piece.
    const int captions = view.verticalHeader()->width() + 2 * view.frameWidth();
    const std::vector<std::vector<int>> upright = cutColumns(view, all, kUprightPixels - captions);
    // Across, the pieces may be drawn a little smaller to go in fewer, never under a
    // readable type: as few as the line takes at that size, the columns shared out
    // evenly among them (the narrowest room that still gives that few), drawn at the
    // size that puts the widest on the line.
    std::vector<std::vector<int>> wider;
    if (across) {
        const double least = type > kReadablePoints ? kReadablePoints / type : 1.0;
        const int most = static_cast<int>(std::floor(kAcrossPixels / least)) - captions;
        const std::size_t count = cutColumns(view, all, most).size();
        int low = 1, high = most;
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (cutColumns(view, all, mid).size() <= count)
                high = mid;
            else
                low = mid + 1;
        }
        if (count < upright.size()) wider = cutColumns(view, all, high);
    }
    // Rendering hides the columns of other pieces: every cut is made before.
    SheetCuts cuts{render(view, upright), {}};
    if (wider.empty()) return cuts;
    cuts.across = render(view, wider);
    int widest = 1;
    for (const SheetPiece& piece : cuts.across) widest = std::max(widest, piece.image.width());
    cuts.acrossScale = std::min(1.0, static_cast<double>(kAcrossPixels) / widest);
    return cuts;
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

namespace {

// Pieces one under the other, as one picture, for what takes the picture whole (a
// saved report); its pieces go with it for a report to place.
std::shared_ptr<common::ReportPicture> wholeOf(const std::vector<SheetPiece>& pieces) {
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

}  // namespace

std::shared_ptr<const common::ReportPicture> WidgetReportPictures::ViewDataGridPicture() {
    if (!sheet_) return nullptr;
    const SheetCuts cuts = cutsOf(*sheet_, true);
    if (cuts.upright.size() == 1) return pictureOf(cuts.upright.front());
    std::shared_ptr<common::ReportPicture> whole = wholeOf(cuts.upright);
    if (!whole || cuts.across.empty()) return whole;
    // A page across places the pieces cut for its line, at the size they go on it.
    common::ReportPicture::Cut across;
    const auto twips = [&](int pixels) {
        return static_cast<std::int32_t>(std::lround(pixels * cuts.acrossScale * kTwipsPerPixel));
    };
    for (const SheetPiece& piece : cuts.across) {
        auto drawn = pictureOf(piece);
        if (!drawn) return whole;
        drawn->widthTwips = twips(drawn->widthPx);
        drawn->heightTwips = twips(drawn->heightPx);
        across.lineTwips = std::max(across.lineTwips, drawn->widthTwips);
        across.pieces.push_back(std::move(drawn));
    }
    whole->widerCuts.push_back(std::move(across));
    return whole;
}

std::int32_t WidgetReportPictures::ViewDataGridWidth() {
    if (!sheet_) return 0;
    int width = 0;
    for (const SheetPiece& piece : cutsOf(*sheet_, false).upright)
        width = std::max(width, piece.image.width());
    return toTwips(width);
}

}  // namespace reports::ui
