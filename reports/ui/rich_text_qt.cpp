#include "rich_text_qt.h"

#include "qt_text.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPagedPaintDevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <cmath>

namespace reports::ui {

namespace {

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

}  // namespace

std::unique_ptr<QTextDocument> ToTextDocument(const RichDoc& doc) {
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
                f.setWidth(pic->widthTwips ? pic->widthTwips / kTwipsPerPixel : std::max(1, pic->widthPx));
                f.setHeight(pic->heightTwips ? pic->heightTwips / kTwipsPerPixel
                                             : std::max(1, pic->heightPx));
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
    if (device_ && !painter_.isActive()) painter_.begin(device_);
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
        layout_ = ToTextDocument(doc);
        layout_->setPageSize(QSizeF(width, height));
        laidOut_ = &doc;
    }
    QAbstractTextDocumentLayout* layout = layout_->documentLayout();
    QTextBlock block = layout_->findBlock(from);
    int page = 0;
    if (block.isValid()) {
        QTextLine line = block.layout()->lineForTextPosition(from - block.position());
        double y = layout->blockBoundingRect(block).top() + (line.isValid() ? line.y() : 0.0);
        page = static_cast<int>(std::floor(y / height));
    }
    // Device pixels per layout pixel.
    const double scale = device_->logicalDpiX() / 96.0;
    painter_.save();
    painter_.scale(scale, scale);
    painter_.translate(draw.left / kTwipsPerPixel, draw.top / kTwipsPerPixel - page * height);
    QRectF clip(0, page * height, width, height);
    painter_.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    layout->draw(&painter_, context);
    painter_.restore();
    ++pagesPainted_;
    if ((page + 1) * height >= layout->documentSize().height()) return length;
    int next = layout->hitTest(QPointF(0, (page + 1) * height + 1), Qt::FuzzyHit);
    // A position that does not advance ends the document (the caller checks).
    return next < 0 ? length : next;
}

}  // namespace reports::ui
