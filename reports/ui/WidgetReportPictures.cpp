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
#include <limits>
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

// The sheet laid out for its pictures, without showing.
class SheetLayout {
public:
    explicit SheetLayout(platform::SpreadModel& sheet) : view_(sheet) {
        view_.setItemDelegate(new UnpaddedDelegate(&view_));
        view_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        view_.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view_.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view_.setAttribute(Qt::WA_DontShowOnScreen);
        view_.show();
        const int margin =
            2 * (view_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view_) + 1) + 2;
        std::vector<QFont> seen;
        const auto note = [&](const QFont& font) {
            if (std::find(seen.begin(), seen.end(), font) != seen.end()) return;
            seen.push_back(font);
            // A pixel of the pictures prints as a pixel of a 96-per-inch page.
            type_ = std::min(type_, QFontInfo(font).pixelSize() * 0.75);
        };
        note(view_.font());
        note(view_.horizontalHeader()->font());
        for (int c = 0; c < view_.model()->columnCount(); ++c) {
            if (view_.isColumnHidden(c)) continue;
            int width = view_.horizontalHeader()->sectionSizeHint(c);
            for (int r = 0; r < view_.model()->rowCount(); ++r) {
                if (view_.isRowHidden(r)) continue;
                const QModelIndex index = view_.model()->index(r, c);
                const QVariant font = index.data(Qt::FontRole);
                if (font.isValid()) note(font.value<QFont>());
                const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view_.font());
                for (const QString& line :
                     UnpaddedDelegate::unpadded(index.data(Qt::DisplayRole).toString()).split('\n'))
                    width = std::max(width, metrics.horizontalAdvance(line) + margin);
            }
            view_.setColumnWidth(c, std::min(width, view_.columnWidth(c)));
            columns_.push_back(c);
            widths_.push_back(view_.columnWidth(c));
        }
        showColumns(view_, columns_);
        // Row captions and frame, on every piece.
        captions_ = (view_.verticalHeader()->isVisible() ? view_.verticalHeader()->width() : 0) +
                    2 * view_.frameWidth();
    }

    // The sheet's shown columns (view columns).
    const std::vector<int>& Columns() const { return columns_; }
    // The width a piece of these columns is drawn at, captions and frame included.
    int Width(const std::vector<int>& piece) const {
        int width = captions_;
        for (int c : piece) width += widthOf(c);
        return width;
    }
    // The smallest type the sheet shows, in points as printed.
    double Type() const { return type_; }
    // The columns in pieces no wider than `line`, each but the last as wide as it goes.
    std::vector<std::vector<int>> Cut(int line) const {
        std::vector<std::vector<int>> pieces;
        int width = 0;
        for (int c : columns_) {
            if (pieces.empty() || (width + widthOf(c) > line - captions_ && !pieces.back().empty())) {
                pieces.emplace_back();
                width = 0;
            }
            pieces.back().push_back(c);
            width += widthOf(c);
        }
        return pieces;
    }
    std::vector<SheetPiece> Render(const std::vector<std::vector<int>>& pieces) {
        std::vector<SheetPiece> out;
        for (const std::vector<int>& piece : pieces) {
            showColumns(view_, piece);
            SheetPiece& drawn =
                out.emplace_back(SheetPiece{QImage(view_.size(), QImage::Format_RGB32), QPicture()});
            drawn.image.fill(Qt::white);
            QPainter image(&drawn.image);
            QPainter drawing(&drawn.drawing);
            view_.render(&image);
            view_.render(&drawing);
        }
        return out;
    }

private:
    int widthOf(int column) const {
        const auto at = std::find(columns_.begin(), columns_.end(), column);
        return at == columns_.end() ? 0 : widths_[static_cast<std::size_t>(at - columns_.begin())];
    }

    platform::qt::SpreadView view_;
    std::vector<int> columns_;
    std::vector<int> widths_;  // of each of the columns, measured before any is hidden
    int captions_ = 0;
    double type_ = std::numeric_limits<double>::max();
};

// The sheet's pieces for a page upright; one piece when it fits a page across.
std::vector<std::vector<int>> uprightCut(const SheetLayout& layout) {
    if (layout.Width(layout.Columns()) <= kAcrossPixels) return {layout.Columns()};
    return layout.Cut(kUprightPixels);
}

// How the sheet goes on a page across where that takes fewer pieces than upright:
// drawn a little smaller where need be, never under a readable type, in as few pieces
// as the line takes at that size, the columns shared out evenly among them (the
// narrowest line that still gives that few). No pieces: the upright ones serve.
struct AcrossCut {
    std::vector<std::vector<int>> pieces;
    double scale = 1.0;  // the size they are drawn at, which puts the widest on the line
    int widest = 0;      // pixels, at their own size
};

AcrossCut acrossCut(const SheetLayout& layout, std::size_t upright) {
    const double least = layout.Type() > kReadablePoints ? kReadablePoints / layout.Type() : 1.0;
    const int most = static_cast<int>(std::floor(kAcrossPixels / least));
    const std::size_t count = layout.Cut(most).size();
    if (count >= upright) return {};
    int low = 1, high = most;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (layout.Cut(mid).size() <= count)
            high = mid;
        else
            low = mid + 1;
    }
    AcrossCut cut{layout.Cut(high)};
    for (const std::vector<int>& piece : cut.pieces) cut.widest = std::max(cut.widest, layout.Width(piece));
    cut.scale = std::min(1.0, static_cast<double>(kAcrossPixels) / std::max(1, cut.widest));
    return cut;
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
    SheetLayout layout(*sheet_);
    const std::vector<std::vector<int>> upright = uprightCut(layout);
    const std::vector<SheetPiece> pieces = layout.Render(upright);
    if (pieces.size() == 1) return pictureOf(pieces.front());
    std::shared_ptr<common::ReportPicture> whole = wholeOf(pieces);
    const AcrossCut across = acrossCut(layout, upright.size());
    if (!whole || across.pieces.empty()) return whole;
    // A page across places the pieces cut for its line, at the size they go on it.
    // They are drawn when a page across first takes them: most reports print upright.
    common::ReportPicture::Cut cut;
    cut.lineTwips = static_cast<std::int32_t>(std::lround(across.widest * across.scale * kTwipsPerPixel));
    cut.draw = [sheet = sheet_, across] {
        SheetLayout again(*sheet);
        std::vector<std::shared_ptr<const common::ReportPicture>> drawn;
        for (const SheetPiece& piece : again.Render(across.pieces)) {
            auto picture = pictureOf(piece);
            if (!picture) return std::vector<std::shared_ptr<const common::ReportPicture>>{};
            const auto twips = [&](int pixels) {
                return static_cast<std::int32_t>(std::lround(pixels * across.scale * kTwipsPerPixel));
            };
            picture->widthTwips = twips(picture->widthPx);
            picture->heightTwips = twips(picture->heightPx);
            drawn.push_back(std::move(picture));
        }
        return drawn;
    };
    whole->widerCuts.push_back(std::move(cut));
    return whole;
}

std::int32_t WidgetReportPictures::ViewDataGridWidth() {
    if (!sheet_) return 0;
    const SheetLayout layout(*sheet_);
    int width = 0;
    for (const std::vector<int>& piece : uprightCut(layout)) width = std::max(width, layout.Width(piece));
    return toTwips(width);
}

}  // namespace reports::ui
