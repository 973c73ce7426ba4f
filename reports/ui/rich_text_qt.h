// Report documents in Qt: a RichDoc as a QTextDocument (for the report box, PDF and
// paper), and a ReportPrinter over any paged device (a printer or a PDF writer).
#pragma once

#include "reports/enhanced_rtb.h"
#include "reports/rich_doc.h"

#include <QPainter>
#include <QPointer>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QTextDocument;

namespace platform::qt {
class PrintDelivery;
}

namespace reports::ui {

// Twips to the 96-per-inch pixels QTextDocument lays out in.
inline constexpr double kTwipsPerPixel = 15.0;

// A report as Qt lays it out, and where each character of the report stands in it
// (`positions[i]` for character i; one more entry for the end).
struct ShownDocument {
    std::unique_ptr<QTextDocument> document;
    std::vector<int> positions;
};

// Paragraphs read as they are, except tables: heading rows (kept with the next
// paragraph, their fields split by tabs) and the rows under them with the same tab
// stops become a table of cells, its columns as wide as the template's stops or
// their texts need, within `lineWidth` (layout pixels; 0: no limit), so each value
// stands under its caption whatever the font. A picture larger than `pictureLimit`
// (layout pixels; empty: no limit) is scaled down to fit it, keeping its proportions.
ShownDocument ToShownDocument(const RichDoc& doc, QSizeF pictureLimit = {}, double lineWidth = 0.0);
std::unique_ptr<QTextDocument> ToTextDocument(const RichDoc& doc, QSizeF pictureLimit = {},
                                              double lineWidth = 0.0);

// A printer or PDF writer as the report printing sees it. `device` is not owned. On
// a printer each document goes out as a print job once it ends, and a job that fails
// is told to the user then.
class PagedDevicePrinter : public ReportPrinter {
public:
    PagedDevicePrinter(QPagedPaintDevice* device, std::string deviceName, std::int32_t offsetX,
                       std::int32_t offsetY);
    // The unprintable border read from the device's page layout each time it is asked,
    // so a change of paper or orientation gives the new border.
    PagedDevicePrinter(QPagedPaintDevice* device, std::string deviceName);
    ~PagedDevicePrinter() override;

    int PrinterCount() const override { return device_ ? 1 : 0; }
    std::string DeviceName() const override { return name_; }
    void SetOrientation(std::int32_t orientation) override;
    void EndDoc() override;
    std::int32_t OffsetX() const override;
    std::int32_t OffsetY() const override;
    std::int32_t PageWidth() const override;
    std::int32_t PageHeight() const override;
    void StartDoc() override;
    void NewPage() override;
    std::int32_t FormatRange(const RichDoc& doc, std::int32_t from, const TwipsRect& draw) override;

    int PagesPainted() const { return pagesPainted_; }

private:
    // Where the pages of the document under way are painted.
    QPagedPaintDevice* pages() const;

    QPagedPaintDevice* device_;
    std::string name_;
    std::unique_ptr<platform::qt::PrintDelivery> delivery_;
    bool started_ = false;
    bool painted_ = false;
    std::int32_t offsetX_, offsetY_;
    bool liveOffsets_ = false;
    QPainter painter_;
    const RichDoc* laidOut_ = nullptr;
    std::unique_ptr<QTextDocument> layout_;
    std::vector<int> positions_;
    int pagesPainted_ = 0;
};

}  // namespace reports::ui
