#include "rich_text_qt.h"

#include "common/messages.h"
#include "qt_text.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPagedPaintDevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace reports::ui {

namespace {

// Layout pixels a picture scaled to the page leaves free for its line's descent, so
// that its line fits the page whole.
constexpr double kPictureHeadroom = 8.0;
// Rounding of the layout's page positions.
constexpr double kPageEpsilon = 1e-6;

QTextBlockFormat blockFormat(const ParaFormat& pf) {
    QTextBlockFormat f;
    switch (pf.align) {
        case 'c':
            f.setAlignment(Qt::AlignHCenter);
            break;
        case 'r':
            f.setAlignment(Qt::AlignRight);
            break;
        case 'j':
            f.setAlignment(Qt::AlignJustify);
            break;
        default:
            f.setAlignment(Qt::AlignLeft);
    }
    f.setLeftMargin(pf.leftIndent / kTwipsPerPixel);
    f.setRightMargin(pf.rightIndent / kTwipsPerPixel);
    f.setTextIndent(pf.firstIndent / kTwipsPerPixel);
    f.setTopMargin(pf.spaceBefore / kTwipsPerPixel);
    f.setBottomMargin(pf.spaceAfter / kTwipsPerPixel);
    QList<QTextOption::Tab> tabs;
    for (const TabStop& t : pf.tabs) {
        QTextOption::TabType type = t.align == 'r'   ? QTextOption::RightTab
                                    : t.align == 'c' ? QTextOption::CenterTab
                                    : t.align == 'd' ? QTextOption::DelimiterTab
                                                     : QTextOption::LeftTab;
        tabs.append(
            QTextOption::Tab(t.position / kTwipsPerPixel, type, t.align == 'd' ? QChar('.') : QChar()));
    }
    f.setTabPositions(tabs);
    return f;
}

QTextCharFormat charFormat(const CharFormat& cf) {
    QTextCharFormat f;
    f.setFontFamilies({QString::fromStdString(cf.font)});
    f.setFontPointSize(cf.halfPoints / 2.0);
    f.setFontWeight(cf.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(cf.italic);
    f.setFontUnderline(cf.underline);
    f.setForeground(QColor(static_cast<int>(cf.color & 0xFF), static_cast<int>((cf.color >> 8) & 0xFF),
                           static_cast<int>((cf.color >> 16) & 0xFF)));
    return f;
}

// The heading row of the table that the paragraph holding `from` is a row of: a
// paragraph kept with the next one whose tab stops the rows below it share, down to
// `from`. Invalid when `from` is in no table's rows (or in the heading itself).
QTextBlock tableHeadingOf(const RichDoc& doc, const QTextDocument& layout, std::int32_t from) {
    const QTextBlock row = layout.findBlock(from);
    if (!row.isValid()) return {};
    const ParaFormat& rowFormat = doc.ParaFormatAt(static_cast<std::size_t>(row.position()));
    if (rowFormat.tabs.empty() || rowFormat.keepNext) return {};
    for (QTextBlock b = row.previous(); b.isValid(); b = b.previous()) {
        const ParaFormat& f = doc.ParaFormatAt(static_cast<std::size_t>(b.position()));
        if (f.tabs != rowFormat.tabs) return {};
        if (f.keepNext) return b;
    }
    return {};
}

}  // namespace

std::unique_ptr<QTextDocument> ToTextDocument(const RichDoc& doc, QSizeF pictureLimit) {
    auto out = std::make_unique<QTextDocument>();
    out->setDocumentMargin(0);
    QTextCursor cursor(out.get());
    const std::string& text = doc.Text();
    std::size_t begin = 0;
    int pictures = 0;
    bool first = true;
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        if (first)
            cursor.setBlockFormat(blockFormat(doc.ParaFormatAt(begin)));
        else
            cursor.insertBlock(blockFormat(doc.ParaFormatAt(begin)), charFormat(doc.CharFormatAt(begin - 1)));
        first = false;
        std::size_t run = begin;
        while (run < end) {
            if (const auto& pic = doc.PictureAt(run)) {
                QImage image = QImage::fromData(reinterpret_cast<const uchar*>(pic->png.data()),
                                                static_cast<int>(pic->png.size()));
                const QString name = QStringLiteral("report-picture:%1").arg(++pictures);
                out->addResource(QTextDocument::ImageResource, QUrl(name), image);
                QTextImageFormat f;
                f.setName(name);
                QSizeF size(
                    pic->widthTwips ? pic->widthTwips / kTwipsPerPixel : std::max(1, pic->widthPx),
                    pic->heightTwips ? pic->heightTwips / kTwipsPerPixel : std::max(1, pic->heightPx));
                if (!pictureLimit.isEmpty() &&
                    (size.width() > pictureLimit.width() || size.height() > pictureLimit.height()))
                    size = size.scaled(pictureLimit, Qt::KeepAspectRatio);
                f.setWidth(size.width());
                f.setHeight(size.height());
                cursor.insertImage(f);
                ++run;
                continue;
            }
            std::size_t stop = run + 1;
            while (stop < end && !doc.PictureAt(stop) && doc.CharFormatAt(stop) == doc.CharFormatAt(run))
                ++stop;
            cursor.insertText(platform::qt::FromCp1252(text.substr(run, stop - run)),
                              charFormat(doc.CharFormatAt(run)));
            run = stop;
        }
        if (end == text.size()) break;
        begin = end + 1;
    }
    return out;
}

PagedDevicePrinter::PagedDevicePrinter(QPagedPaintDevice* device, std::string deviceName,
                                       std::int32_t offsetX, std::int32_t offsetY)
    : device_(device), name_(std::move(deviceName)), offsetX_(offsetX), offsetY_(offsetY) {}

PagedDevicePrinter::PagedDevicePrinter(QPagedPaintDevice* device, std::string deviceName)
    : device_(device), name_(std::move(deviceName)), offsetX_(0), offsetY_(0), liveOffsets_(true) {}

std::int32_t PagedDevicePrinter::OffsetX() const {
    if (!liveOffsets_ || !device_) return offsetX_;
    return static_cast<std::int32_t>(std::lround(device_->pageLayout().paintRectPoints().left() * 20));
}

std::int32_t PagedDevicePrinter::OffsetY() const {
    if (!liveOffsets_ || !device_) return offsetY_;
    return static_cast<std::int32_t>(std::lround(device_->pageLayout().paintRectPoints().top() * 20));
}

PagedDevicePrinter::~PagedDevicePrinter() {
    EndDoc();
}

void PagedDevicePrinter::SetOrientation(std::int32_t orientation) {
    if (device_ && !painter_.isActive())
        device_->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void PagedDevicePrinter::EndDoc() {
    if (painter_.isActive()) painter_.end();
    laidOut_ = nullptr;
    layout_.reset();
}

std::int32_t PagedDevicePrinter::PageWidth() const {
    return device_
               ? static_cast<std::int32_t>(std::lround(device_->pageLayout().fullRectPoints().width() * 20))
               : 0;
}

std::int32_t PagedDevicePrinter::PageHeight() const {
    return device_
               ? static_cast<std::int32_t>(std::lround(device_->pageLayout().fullRectPoints().height() * 20))
               : 0;
}

void PagedDevicePrinter::StartDoc() {
    if (!device_ || painter_.isActive()) return;
    // A printer that refuses the job is said, not printed to in silence; the pages
    // then go nowhere and the document ends as after a print.
    if (!painter_.begin(device_)) common::modTCUtilities::ShowErrorMessage(1298);
}

void PagedDevicePrinter::NewPage() {
    if (device_) device_->newPage();
}

std::int32_t PagedDevicePrinter::FormatRange(const RichDoc& doc, std::int32_t from, const TwipsRect& draw) {
    const auto length = static_cast<std::int32_t>(doc.Size());
    if (!painter_.isActive()) return length;
    const double width = (draw.right - draw.left) / kTwipsPerPixel;
    const double height = (draw.bottom - draw.top) / kTwipsPerPixel;
    if (width <= 0 || height <= 0) return from;
    if (laidOut_ != &doc || !layout_) {
        // A picture never needs more than the drawing rectangle of one page.
        layout_ = ToTextDocument(doc, QSizeF(width, std::max(1.0, height - kPictureHeadroom)));
        layout_->setTextWidth(width);
        // Lays the whole document out now: its lines are read below.
        layout_->documentLayout()->documentSize();
        laidOut_ = &doc;
    }
    // A page that goes on with a table starts with the table's heading row again.
    const QTextBlock heading = tableHeadingOf(doc, *layout_, from);
    double headingTop = 0.0;
    double headingHeight = 0.0;
    if (heading.isValid() && heading.layout()->lineCount() > 0) {
        const QTextLayout* lines = heading.layout();
        const QTextLine last = lines->lineAt(lines->lineCount() - 1);
        headingTop = lines->position().y() + lines->lineAt(0).y();
        headingHeight = lines->position().y() + last.y() + last.height() - headingTop;
        // A heading that would leave the page little room for its rows is not repeated.
        if (headingHeight > height / 2) headingHeight = 0.0;
    }
    const bool repeatHeading = headingHeight > 0.0;
    const double rowsHeight = height - headingHeight;
    // The page starts with the line that holds `from` and takes every whole line
    // that fits under it; the first line that would cross its foot opens the next page.
    double top = 0.0;
    if (const QTextBlock block = layout_->findBlock(from); block.isValid()) {
        const QTextLine line = block.layout()->lineForTextPosition(from - block.position());
        top = block.layout()->position().y() + (line.isValid() ? line.y() : 0.0);
    }
    double bottom = top + rowsHeight;
    std::int32_t next = length;
    for (QTextBlock block = layout_->findBlock(from); block.isValid() && next == length;
         block = block.next()) {
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const auto position = static_cast<std::int32_t>(block.position() + line.textStart());
            if (position <= from) continue;
            const double lineTop = lines->position().y() + line.y();
            if (lineTop + line.height() > top + rowsHeight + kPageEpsilon) {
                next = position;
                bottom = lineTop;
                break;
            }
        }
    }
    // A page that would end with a heading (a paragraph kept with the next one) ends
    // before it instead, unless kept paragraphs fill the page from its top: then
    // nothing else would fit and the page breaks where it must.
    if (next < length) {
        const auto kept = [&](const QTextBlock& b) {
            return doc.ParaFormatAt(static_cast<std::size_t>(b.position())).keepNext;
        };
        QTextBlock opening = layout_->findBlock(next);
        if (opening.isValid() && opening.position() == next) {
            QTextBlock before = opening.previous();
            while (before.isValid() && before.position() > from && kept(before)) {
                opening = before;
                before = before.previous();
            }
            const bool fillsPage = before.isValid() && before.position() <= from && kept(before);
            if (opening.position() != next && !fillsPage && opening.layout()->lineCount() > 0) {
                next = static_cast<std::int32_t>(opening.position());
                bottom = opening.layout()->position().y() + opening.layout()->lineAt(0).y();
            }
        }
    }
    // Device pixels per layout pixel.
    const double scale = device_->logicalDpiX() / 96.0;
    if (repeatHeading) {
        painter_.save();
        painter_.scale(scale, scale);
        painter_.translate(draw.left / kTwipsPerPixel, draw.top / kTwipsPerPixel - headingTop);
        painter_.setClipRect(QRectF(0, headingTop, width, headingHeight));
        heading.layout()->draw(&painter_, QPointF(0, 0), {},
                               QRectF(0, headingTop + 0.5, width, std::max(0.0, headingHeight - 1.0)));
        painter_.restore();
    }
    painter_.save();
    painter_.scale(scale, scale);
    painter_.translate(draw.left / kTwipsPerPixel, draw.top / kTwipsPerPixel + headingHeight - top);
    painter_.setClipRect(QRectF(0, top, width, std::max(0.0, bottom - top)));
    // Only the lines of this page are drawn at all (a clip alone would still put the
    // neighbours' text into a PDF); the inner rectangle keeps out lines that only
    // touch the page's edges.
    const QRectF lines(0, top + 0.5, width, std::max(0.0, bottom - top - 1.0));
    for (QTextBlock block = layout_->findBlock(from); block.isValid() && block.position() < next;
         block = block.next())
        block.layout()->draw(&painter_, QPointF(0, 0), {}, lines);
    painter_.restore();
    ++pagesPainted_;
    return next;
}

}  // namespace reports::ui
