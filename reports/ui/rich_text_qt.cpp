#include "rich_text_qt.h"

#include "common/messages.h"
#include "print_target.h"
#include "qt_text.h"
#include "report_picture_handler.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

namespace reports::ui {

namespace {

// Layout pixels a picture scaled to the page leaves free for its line's descent, so
// that its line fits the page whole.
constexpr double kPictureHeadroom = 8.0;
// Rounding of the layout's page positions.
constexpr double kPageEpsilon = 1e-6;
// A paragraph kept on one page with the next, as the shown document marks it.
constexpr int kKeepNextProperty = QTextFormat::UserProperty + 1;
// The most lines a block of running text may have and still go whole onto the next
// page rather than be parted (a few field lines under a heading).
constexpr int kFewLines = 8;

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
    f.setProperty(kKeepNextProperty, pf.keepNext);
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

// A paragraph of the document: [begin, end) without its "\n".
struct Paragraph {
    std::size_t begin = 0;
    std::size_t end = 0;
};

std::vector<Paragraph> paragraphsOf(const std::string& text) {
    std::vector<Paragraph> out;
    std::size_t begin = 0;
    for (;;) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            out.push_back({begin, text.size()});
            return out;
        }
        out.push_back({begin, end});
        begin = end + 1;
    }
}

// A paragraph with a picture stays out of tables: a picture is placed on the line.
bool holdsPicture(const RichDoc& doc, const Paragraph& p) {
    for (std::size_t i = p.begin; i < p.end; ++i)
        if (doc.PictureAt(i)) return true;
    return false;
}

// Builds the shown document and the position of each of the report's characters in it.
class ShownBuilder {
public:
    ShownBuilder(const RichDoc& doc, QSizeF pictureLimit, double lineWidth)
        : doc_(doc),
          pictureLimit_(pictureLimit),
          lineWidth_(lineWidth),
          out_(std::make_unique<QTextDocument>()),
          cursor_(out_.get()),
          at_(doc.Size() + 1, 0) {
        out_->setDocumentMargin(0);
        // Registered once the document is built: asking for its layout earlier would
        // lay it out again at every cell inserted.
        pictureHandler_ = new ReportPictureHandler(out_.get());
        // A word wider than its table column breaks inside the column rather than
        // pushing the columns after it.
        QTextOption option = out_->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        out_->setDefaultTextOption(option);
    }

    ShownDocument Build() {
        const std::vector<Paragraph> paragraphs = paragraphsOf(doc_.Text());
        bool first = true;
        bool afterTable = false;
        for (std::size_t i = 0; i < paragraphs.size();) {
            const std::size_t rows = tableRows(paragraphs, i);
            if (rows > 0) {
                table(paragraphs, i, rows);
                i += rows;
                first = false;
                afterTable = true;
                continue;
            }
            const Paragraph& p = paragraphs[i];
            const QTextBlockFormat format = blockFormat(doc_.ParaFormatAt(p.begin));
            if (first || afterTable) {
                cursor_.setBlockFormat(format);
                if (afterTable) cursor_.setBlockCharFormat(charFormat(doc_.CharFormatAt(p.begin - 1)));
            } else {
                at_[p.begin - 1] = cursor_.position();
                cursor_.insertBlock(format, charFormat(doc_.CharFormatAt(p.begin - 1)));
            }
            first = false;
            afterTable = false;
            insertRuns(p.begin, p.end);
            ++i;
        }
        out_->documentLayout()->registerHandler(QTextFormat::ImageObject, pictureHandler_);
        at_[doc_.Size()] = cursor_.position();
        for (std::size_t i = 1; i < at_.size(); ++i) at_[i] = std::max(at_[i], at_[i - 1]);
        return {std::move(out_), std::move(at_)};
    }

private:
    // How many paragraphs from i make a table: one or more heading rows (kept with
    // the next paragraph, split by tabs at stops) and the rows below them with the
    // same stops. 0: no table starts at i.
    std::size_t tableRows(const std::vector<Paragraph>& paragraphs, std::size_t i) const {
        const ParaFormat& head = doc_.ParaFormatAt(paragraphs[i].begin);
        if (!head.keepNext || head.tabs.empty()) return 0;
        const auto hasTab = [&](const Paragraph& p) {
            const std::string& text = doc_.Text();
            return std::find(text.begin() + static_cast<std::ptrdiff_t>(p.begin),
                             text.begin() + static_cast<std::ptrdiff_t>(p.end),
                             '\t') != text.begin() + static_cast<std::ptrdiff_t>(p.end);
        };
        if (!hasTab(paragraphs[i])) return 0;
        std::size_t j = i;
        while (j < paragraphs.size()) {
            const ParaFormat& f = doc_.ParaFormatAt(paragraphs[j].begin);
            if (f.tabs != head.tabs || !f.keepNext || holdsPicture(doc_, paragraphs[j])) break;
            ++j;
        }
        while (j < paragraphs.size()) {
            const ParaFormat& f = doc_.ParaFormatAt(paragraphs[j].begin);
            if (f.tabs != head.tabs || f.keepNext || holdsPicture(doc_, paragraphs[j])) break;
            ++j;
        }
        return j - i;
    }

    // The rows as a table of real cells: each field in its own cell, so that a
    // value stands under its caption whatever the font and however long the text.
    void table(const std::vector<Paragraph>& paragraphs, std::size_t first, std::size_t rows) {
        const std::string& text = doc_.Text();
        const ParaFormat& head = doc_.ParaFormatAt(paragraphs[first].begin);
        std::size_t headings = 0;
        while (headings < rows && doc_.ParaFormatAt(paragraphs[first + headings].begin).keepNext) ++headings;
        int columns = 1;
        for (std::size_t r = 0; r < rows; ++r) {
            const Paragraph& p = paragraphs[first + r];
            columns = std::max(columns, 1 + static_cast<int>(std::count(
                                                text.begin() + static_cast<std::ptrdiff_t>(p.begin),
                                                text.begin() + static_cast<std::ptrdiff_t>(p.end), '\t')));
        }
        QTextTableFormat format;
        format.setBorder(0);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        format.setCellPadding(0);
        format.setCellSpacing(0);
        format.setMargin(0);
        format.setHeaderRowCount(static_cast<int>(headings));
        format.setAlignment(Qt::AlignLeft);
        QTextTable* table = cursor_.insertTable(static_cast<int>(rows), columns, format);
        if (paragraphs[first].begin > 0)
            at_[paragraphs[first].begin - 1] = table->cellAt(0, 0).firstPosition();
        std::vector<double> widest(static_cast<std::size_t>(columns), 0.0);
        std::vector<double> longestWord(static_cast<std::size_t>(columns), 0.0);
        for (std::size_t r = 0; r < rows; ++r) {
            const Paragraph& p = paragraphs[first + r];
            const ParaFormat& para = doc_.ParaFormatAt(p.begin);
            std::size_t field = p.begin;
            for (int c = 0; c < columns; ++c) {
                QTextTableCell cell = table->cellAt(static_cast<int>(r), c);
                cursor_ = cell.firstCursorPosition();
                QTextBlockFormat cellFormat = blockFormat(para);
                cellFormat.setTabPositions({});
                cellFormat.setTextIndent(0);
                cellFormat.setLeftMargin(0);
                cellFormat.setRightMargin(0);
                cellFormat.setTopMargin(0);
                cellFormat.setBottomMargin(0);
                cellFormat.setAlignment(c == 0 ? cellFormat.alignment() : columnAlignment(head, c));
                cursor_.setBlockFormat(cellFormat);
                const std::size_t fieldEnd = field <= p.end ? std::min(text.find('\t', field), p.end) : p.end;
                if (field <= p.end) {
                    const std::size_t formatAt = field < fieldEnd ? field : (field > 0 ? field - 1 : 0);
                    if (formatAt < doc_.Size())
                        cursor_.setBlockCharFormat(charFormat(doc_.CharFormatAt(formatAt)));
                    insertRuns(field, fieldEnd);
                    measure(field, fieldEnd, widest[static_cast<std::size_t>(c)],
                            longestWord[static_cast<std::size_t>(c)]);
                }
                if (c + 1 < columns) {
                    QTextTableCellFormat padded = cell.format().toTableCellFormat();
                    padded.setRightPadding(kColumnGap);
                    cell.setFormat(padded);
                }
                // The tab ending this field stands where the next cell starts.
                if (fieldEnd < p.end && c + 1 < columns)
                    at_[fieldEnd] = table->cellAt(static_cast<int>(r), c + 1).firstPosition();
                field = fieldEnd < p.end ? fieldEnd + 1 : p.end + 1;
            }
            // The paragraph's end stands where the next row (or what follows the table) starts.
            if (p.end < text.size())
                at_[p.end] = r + 1 < rows ? table->cellAt(static_cast<int>(r + 1), 0).firstPosition()
                                          : table->lastPosition() + 1;
        }
        QList<QTextLength> widths;
        for (double w : columnWidths(head, widest, longestWord))
            widths << QTextLength(QTextLength::FixedLength, w);
        format.setColumnWidthConstraints(widths);
        table->setFormat(format);
        cursor_.setPosition(table->lastPosition() + 1);
    }

    static Qt::Alignment columnAlignment(const ParaFormat& head, int column) {
        if (column - 1 >= static_cast<int>(head.tabs.size())) return Qt::AlignLeft;
        switch (head.tabs[static_cast<std::size_t>(column - 1)].align) {
            case 'r':
            case 'd':
                return Qt::AlignRight;
            case 'c':
                return Qt::AlignHCenter;
            default:
                return Qt::AlignLeft;
        }
    }

    // The width a field's text takes, and that of its longest word, in its own fonts.
    void measure(std::size_t from, std::size_t to, double& widest, double& longestWord) const {
        const std::string& text = doc_.Text();
        double width = 0.0;
        double word = 0.0;
        for (std::size_t i = from; i < to;) {
            if (const auto& pic = doc_.PictureAt(i)) {
                const double w =
                    pic->widthTwips ? pic->widthTwips / kTwipsPerPixel : std::max(1, pic->widthPx);
                width += w;
                word += w;
                longestWord = std::max(longestWord, word);
                ++i;
                continue;
            }
            std::size_t stop = i + 1;
            while (stop < to && !doc_.PictureAt(stop) && doc_.CharFormatAt(stop) == doc_.CharFormatAt(i))
                ++stop;
            const QFontMetricsF metrics(charFormat(doc_.CharFormatAt(i)).font());
            const QString run = platform::qt::FromCp1252(text.substr(i, stop - i));
            width += metrics.horizontalAdvance(run);
            const QStringList words = run.split(' ');
            for (qsizetype k = 0; k < words.size(); ++k) {
                if (k > 0) word = 0.0;
                word += metrics.horizontalAdvance(words[k]);
                longestWord = std::max(longestWord, word);
            }
            i = stop;
        }
        widest = std::max(widest, width);
    }

    // Each column as wide as the template's stops make it, wider where its text
    // needs; when that is wider than the line, the widest columns give way first,
    // down to their longest word (beyond it a word breaks inside its column).
    std::vector<double> columnWidths(const ParaFormat& head, const std::vector<double>& widest,
                                     const std::vector<double>& longestWord) const {
        const std::size_t n = widest.size();
        std::vector<double> want(n), least(n);
        std::int32_t previous = 0;
        for (std::size_t c = 0; c < n; ++c) {
            const double gap = c + 1 < n ? kColumnGap : 0.0;
            const double stops =
                c < head.tabs.size() ? std::max(0, head.tabs[c].position - previous) / kTwipsPerPixel : 0.0;
            if (c < head.tabs.size()) previous = head.tabs[c].position;
            want[c] = std::max(stops, std::ceil(widest[c]) + gap + 1.0);
            least[c] = std::min(want[c], std::ceil(longestWord[c]) + gap + 1.0);
        }
        double total = 0.0;
        for (double w : want) total += w;
        if (lineWidth_ <= 0.0 || total <= lineWidth_) return want;
        double leastTotal = 0.0;
        for (double w : least) leastTotal += w;
        // Columns give way down to their longest word; when even the words do not fit,
        // the columns of the longest words give way further (those words break inside
        // them) and every shorter word stays whole.
        const std::vector<double>& upper = leastTotal > lineWidth_ ? least : want;
        const std::vector<double> lowest = leastTotal > lineWidth_ ? std::vector<double>(n, 1.0) : least;
        double low = 0.0, high = *std::max_element(upper.begin(), upper.end());
        const auto capped = [&](double cap) {
            double sum = 0.0;
            for (std::size_t c = 0; c < n; ++c) sum += std::max(lowest[c], std::min(upper[c], cap));
            return sum;
        };
        for (int k = 0; k < 50; ++k) {
            const double mid = (low + high) / 2;
            (capped(mid) > lineWidth_ ? high : low) = mid;
        }
        std::vector<double> out(n);
        for (std::size_t c = 0; c < n; ++c) out[c] = std::floor(std::max(lowest[c], std::min(upper[c], low)));
        return out;
    }

    void insertRuns(std::size_t run, std::size_t end) {
        const std::string& text = doc_.Text();
        while (run < end) {
            at_[run] = cursor_.position();
            if (const auto& pic = doc_.PictureAt(run)) {
                QImage image = QImage::fromData(reinterpret_cast<const uchar*>(pic->png.data()),
                                                static_cast<int>(pic->png.size()));
                const QString name = QStringLiteral("report-picture:%1").arg(++pictures_);
                out_->addResource(QTextDocument::ImageResource, QUrl(name), image);
                if (!pic->drawing.empty())
                    pictureHandler_->AddDrawing(name, pic->drawing, QSize(pic->widthPx, pic->heightPx));
                QTextImageFormat f;
                f.setName(name);
                QSizeF size(
                    pic->widthTwips ? pic->widthTwips / kTwipsPerPixel : std::max(1, pic->widthPx),
                    pic->heightTwips ? pic->heightTwips / kTwipsPerPixel : std::max(1, pic->heightPx));
                if (!pictureLimit_.isEmpty() &&
                    (size.width() > pictureLimit_.width() || size.height() > pictureLimit_.height()))
                    size = size.scaled(pictureLimit_, Qt::KeepAspectRatio);
                f.setWidth(size.width());
                f.setHeight(size.height());
                cursor_.insertImage(f);
                ++run;
                continue;
            }
            std::size_t stop = run + 1;
            while (stop < end && !doc_.PictureAt(stop) && doc_.CharFormatAt(stop) == doc_.CharFormatAt(run))
                ++stop;
            const int start = cursor_.position();
            for (std::size_t k = run; k < stop; ++k) at_[k] = start + static_cast<int>(k - run);
            cursor_.insertText(platform::qt::FromCp1252(text.substr(run, stop - run)),
                               charFormat(doc_.CharFormatAt(run)));
            run = stop;
        }
    }

    // Room between a column's text and the next column (layout pixels).
    static constexpr double kColumnGap = 6.0;

    const RichDoc& doc_;
    QSizeF pictureLimit_;
    double lineWidth_;
    std::unique_ptr<QTextDocument> out_;
    QTextCursor cursor_;
    std::vector<int> at_;
    int pictures_ = 0;
    ReportPictureHandler* pictureHandler_ = nullptr;
};

// Where a block's layout stands in the document: the frames and table cells around
// it move it from the position its layout keeps.
QPointF originOf(const QTextDocument& shown, const QTextBlock& block) {
    return shown.documentLayout()->blockBoundingRect(block).topLeft() - block.layout()->position();
}

double lineTop(const QTextDocument& shown, const QTextBlock& block, const QTextLine& line) {
    return originOf(shown, block).y() + block.layout()->position().y() + line.y();
}

double blockTop(const QTextDocument& shown, const QTextBlock& block) {
    const QTextLayout* lines = block.layout();
    return lines->lineCount() > 0 ? lineTop(shown, block, lines->lineAt(0))
                                  : shown.documentLayout()->blockBoundingRect(block).top();
}

QTextTable* tableAt(QTextDocument& shown, int position) {
    QTextCursor cursor(&shown);
    cursor.setPosition(position);
    return cursor.currentTable();
}

// The top of a table's row: its highest cell's.
double rowTop(const QTextDocument& shown, QTextTable* table, int row) {
    double top = std::numeric_limits<double>::max();
    for (int c = 0; c < table->columns(); ++c)
        top = std::min(top, blockTop(shown, table->cellAt(row, c).firstCursorPosition().block()));
    return top;
}

bool keptWithNext(const QTextBlock& block) {
    return block.blockFormat().boolProperty(kKeepNextProperty);
}

// Whether [from, to) of the shown document shows nothing: blanks, paragraph ends and
// the marks where tables begin and end.
bool showsNothing(const QTextDocument& shown, int from, int to) {
    for (int p = from; p < to; ++p) {
        const QChar c = shown.characterAt(p);
        // U+FDD0 and U+FDD1: where the document marks a table's start and end.
        if (!c.isSpace() && c != QChar(0xFDD0) && c != QChar(0xFDD1)) return false;
    }
    return true;
}

// A paragraph of running text: outside tables, no heading, no picture, and something
// to read.
bool runningText(QTextDocument& shown, const QTextBlock& block) {
    if (!block.isValid() || keptWithNext(block) || tableAt(shown, block.position())) return false;
    const QString text = block.text();
    return !text.contains(QChar::ObjectReplacementCharacter) && !text.trimmed().isEmpty();
}

}  // namespace

ShownDocument ToShownDocument(const RichDoc& doc, QSizeF pictureLimit, double lineWidth) {
    return ShownBuilder(doc, pictureLimit, lineWidth).Build();
}

std::unique_ptr<QTextDocument> ToTextDocument(const RichDoc& doc, QSizeF pictureLimit, double lineWidth) {
    return ToShownDocument(doc, pictureLimit, lineWidth).document;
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

QPagedPaintDevice* PagedDevicePrinter::pages() const {
    return delivery_ ? &delivery_->Pages() : device_;
}

void PagedDevicePrinter::EndDoc() {
    if (painter_.isActive()) painted_ = painter_.end() && painted_;
    laidOut_ = nullptr;
    layout_.reset();
    if (!started_) return;
    started_ = false;
    platform::PrintOutcome outcome;
    if (delivery_) {
        outcome = delivery_->Deliver(painted_);
        delivery_.reset();
    } else if (!painted_) {
        outcome = {platform::PrintOutcome::Kind::FileNotWritten, name_, {}};
    }
    common::modUserMsg::AdviseUserPrintOutcome(outcome);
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
    // The pages go out as one job once the document ends; pages that cannot be
    // painted go nowhere, and the document ends as after a print.
    if (auto* printer = dynamic_cast<QPrinter*>(device_))
        delivery_ = std::make_unique<platform::qt::PrintDelivery>(*printer);
    started_ = true;
    painted_ = painter_.begin(pages());
}

void PagedDevicePrinter::NewPage() {
    if (device_) pages()->newPage();
}

std::int32_t PagedDevicePrinter::FormatRange(const RichDoc& doc, std::int32_t from, const TwipsRect& draw) {
    const auto length = static_cast<std::int32_t>(doc.Size());
    if (!painter_.isActive()) return length;
    const double width = (draw.right - draw.left) / kTwipsPerPixel;
    const double height = (draw.bottom - draw.top) / kTwipsPerPixel;
    if (width <= 0 || height <= 0) return from;
    if (laidOut_ != &doc || !layout_) {
        // A picture never needs more than the drawing rectangle of one page.
        ShownDocument shown =
            ToShownDocument(doc, QSizeF(width, std::max(1.0, height - kPictureHeadroom)), width);
        layout_ = std::move(shown.document);
        positions_ = std::move(shown.positions);
        layout_->setTextWidth(width);
        // Lays the whole document out now: its lines are read below.
        layout_->documentLayout()->documentSize();
        laidOut_ = &doc;
    }
    QTextDocument& shown = *layout_;
    const int end = shown.characterCount() - 1;
    const int start = positions_.at(static_cast<std::size_t>(std::clamp(from, 0, length)));
    // A page that goes on with a table starts with the table's whole heading again.
    QTextTable* table = tableAt(shown, start);
    int headingRows = table ? table->format().headerRowCount() : 0;
    if (table && table->cellAt(start).row() < headingRows) headingRows = 0;
    double headingTop = 0.0;
    double headingHeight = 0.0;
    if (headingRows > 0) {
        headingTop = rowTop(shown, table, 0);
        headingHeight = rowTop(shown, table, headingRows) - headingTop;
        // A heading that would leave the page little room for its rows is not repeated.
        if (headingHeight > height / 2) headingHeight = 0.0;
    }
    const bool repeatHeading = headingHeight > 0.0;
    const double rowsHeight = height - headingHeight;
    // The page starts with the line that holds `start` and takes every whole line
    // that fits under it; the first line that would cross its foot opens the next page.
    double top = 0.0;
    if (const QTextBlock block = shown.findBlock(start); block.isValid()) {
        const QTextLine line = block.layout()->lineForTextPosition(start - block.position());
        top = line.isValid() ? lineTop(shown, block, line) : blockTop(shown, block);
    }
    double bottom = top + rowsHeight;
    int next = end;
    for (QTextBlock block = shown.findBlock(start); block.isValid() && next == end; block = block.next()) {
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const int position = block.position() + line.textStart();
            if (position <= start) continue;
            const double y = lineTop(shown, block, line);
            if (y + line.height() > top + rowsHeight + kPageEpsilon) {
                next = position;
                bottom = y;
                break;
            }
        }
    }
    // A table breaks between its rows, and never right under its heading: a page
    // that would end with the heading (or with its first row) ends before the table.
    if (next < end) {
        if (QTextTable* broken = tableAt(shown, next)) {
            const int row = broken->cellAt(next).row();
            const int headings = broken->format().headerRowCount();
            const int tableStart = broken->cellAt(0, 0).firstPosition();
            const int rowStart = broken->cellAt(row, 0).firstPosition();
            if (row <= headings && tableStart > start) {
                next = tableStart;
                bottom = rowTop(shown, broken, 0);
            } else if (rowStart > start) {
                next = rowStart;
                bottom = rowTop(shown, broken, row);
            }
        }
    }
    // Rows that show nothing at a table's end open no page (the page would hold the
    // repeated heading alone): the page goes on after the table.
    if (next < end) {
        QTextTable* broken = tableAt(shown, next);
        if (broken && showsNothing(shown, next, broken->lastPosition())) next = broken->lastPosition() + 1;
    }
    // Nothing left to show: no page is started for it.
    if (next < end && showsNothing(shown, next, end)) next = end;
    // A block of a few lines of running text goes whole onto the next page rather than
    // be parted, unless it opens this page or only headings would stay above it.
    if (next < end && runningText(shown, shown.findBlock(next))) {
        QTextBlock first = shown.findBlock(next);
        while (runningText(shown, first.previous())) first = first.previous();
        int lines = 0;
        for (QTextBlock b = first; lines <= kFewLines && runningText(shown, b); b = b.next())
            lines += b.layout()->lineCount();
        bool keepsMore = false;
        for (QTextBlock b = shown.findBlock(start);
             b.isValid() && b.position() < first.position() && !keepsMore; b = b.next())
            keepsMore = !keptWithNext(b) || tableAt(shown, b.position());
        if (first.position() > start && first.position() < next && lines <= kFewLines && keepsMore) {
            next = first.position();
            bottom = blockTop(shown, first);
        }
    }
    // A page that would end with a heading (a paragraph kept with the next one) ends
    // before it instead, unless kept paragraphs fill the page from its top: then
    // nothing else would fit and the page breaks where it must.
    if (next < end) {
        const auto kept = keptWithNext;
        QTextBlock opening = shown.findBlock(next);
        if (opening.isValid() && opening.position() == next) {
            QTextBlock before = opening.previous();
            while (before.isValid() && before.position() > start && kept(before) &&
                   !tableAt(shown, before.position())) {
                opening = before;
                before = before.previous();
            }
            const bool fillsPage = before.isValid() && before.position() <= start && kept(before);
            if (opening.position() != next && !fillsPage && opening.layout()->lineCount() > 0) {
                next = opening.position();
                bottom = blockTop(shown, opening);
            }
        }
    }
    // Device pixels per layout pixel.
    const double scale = pages()->logicalDpiX() / 96.0;
    // Only the lines of the given blocks within [from, to) of the layout are drawn at
    // all (a clip alone would still put the neighbours' text into a PDF); the inner
    // rectangle keeps out lines that only touch the edges.
    const auto drawBlocks = [&](int first, int last, double upper, double lower) {
        const QRectF lines(0, upper + 0.5, width, std::max(0.0, lower - upper - 1.0));
        for (QTextBlock block = shown.findBlock(first); block.isValid() && block.position() < last;
             block = block.next())
            block.layout()->draw(&painter_, originOf(shown, block), {}, lines);
    };
    if (repeatHeading) {
        painter_.save();
        painter_.scale(scale, scale);
        painter_.translate(draw.left / kTwipsPerPixel, draw.top / kTwipsPerPixel - headingTop);
        painter_.setClipRect(QRectF(0, headingTop, width, headingHeight));
        drawBlocks(table->cellAt(0, 0).firstPosition(), table->cellAt(headingRows, 0).firstPosition(),
                   headingTop, headingTop + headingHeight);
        painter_.restore();
    }
    painter_.save();
    painter_.scale(scale, scale);
    painter_.translate(draw.left / kTwipsPerPixel, draw.top / kTwipsPerPixel + headingHeight - top);
    painter_.setClipRect(QRectF(0, top, width, std::max(0.0, bottom - top)));
    drawBlocks(start, next, top, bottom);
    painter_.restore();
    ++pagesPainted_;
    if (next >= end) return length;
    // The report's first character that the layout places at or after `next`.
    const auto at = std::lower_bound(positions_.begin(), positions_.end(), next);
    return static_cast<std::int32_t>(at - positions_.begin());
}

}  // namespace reports::ui
