// The printing object of the report control: page size, orientation and margins in
// twips, margins raised to the printer's unprintable border, the line width derived
// from them (the report box wraps at it, as on paper), and page-by-page printing.
#pragma once

#include "platform/event.h"
#include "reports/rich_doc.h"

#include <cstdint>
#include <string>

namespace reports {

struct TwipsRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The program's printer and printer list, as printing a report needs them.
class ReportPrinter {
public:
    virtual ~ReportPrinter() = default;
    virtual int PrinterCount() const = 0;
    virtual std::string DeviceName() const = 0;
    virtual void SetOrientation(std::int32_t orientation) = 0;
    // Ends any document pending on the printer.
    virtual void EndDoc() = 0;
    // Unprintable border (left, top) and the sheet in the current orientation.
    virtual std::int32_t OffsetX() const = 0;
    virtual std::int32_t OffsetY() const = 0;
    virtual std::int32_t PageWidth() const = 0;
    virtual std::int32_t PageHeight() const = 0;
    virtual void StartDoc() = 0;
    virtual void NewPage() = 0;
    // Renders doc from position `from` into `draw` (relative to the printable area)
    // and answers the position of the first character that did not fit.
    virtual std::int32_t FormatRange(const RichDoc& doc, std::int32_t from, const TwipsRect& draw) = 0;
};

// No printer installed: reports keep working on the default page and print nothing.
class NoPrinterInstalled final : public ReportPrinter {
public:
    int PrinterCount() const override { return 0; }
    std::string DeviceName() const override { return {}; }
    void SetOrientation(std::int32_t) override {}
    void EndDoc() override {}
    std::int32_t OffsetX() const override { return 0; }
    std::int32_t OffsetY() const override { return 0; }
    std::int32_t PageWidth() const override { return 0; }
    std::int32_t PageHeight() const override { return 0; }
    void StartDoc() override {}
    void NewPage() override {}
    std::int32_t FormatRange(const RichDoc& doc, std::int32_t, const TwipsRect&) override {
        return static_cast<std::int32_t>(doc.Size());
    }
};

class CEnhancedRtb {
public:
    // `printer` is not owned; nullptr stands for no printer installed.
    explicit CEnhancedRtb(ReportPrinter* printer = nullptr);

    void Init(RichTextBox* box, bool wysiwyg, std::int32_t orientation, std::int32_t left, std::int32_t right,
              std::int32_t top, std::int32_t bottom);

    RichTextBox* Box() const { return box_; }
    void SetRichTextBox(RichTextBox* box);
    bool WYSIWYG() const { return wysiwyg_; }
    void SetWYSIWYG(bool on);

    std::int32_t LeftMargin() const { return left_; }
    std::int32_t RightMargin() const { return right_; }
    std::int32_t TopMargin() const { return top_; }
    std::int32_t BottomMargin() const { return bottom_; }
    void SetLeftMargin(std::int32_t v);
    void SetRightMargin(std::int32_t v);
    void SetTopMargin(std::int32_t v);
    void SetBottomMargin(std::int32_t v);
    std::int32_t Orientation() const { return orientation_; }
    // 1 portrait, 2 landscape; any other value is ignored.
    void SetOrientation(std::int32_t orientation);
    std::int32_t LineWidth() const { return lineWidth_; }
    std::int32_t PageWidth() const { return pageWidth_; }
    std::int32_t PageHeight() const { return pageHeight_; }
    TwipsRect Offsets() const { return offsets_; }
    // The width the attached box wraps at (the line width, on paper and screen).
    std::int32_t WrapWidth() const { return wrapWidth_; }

    void UpdatePrinterMetrics();
    // Prints the box page by page; the document is always ended. Answers the pages.
    int PrintDocument();

    platform::Event<std::int32_t> LineWidthChanged;

private:
    ReportPrinter& printer() const;
    bool hasPrinter() const { return printerAttached_; }
    void clampMargins();
    void setDefaultPageSize();
    void setLineWidth(std::int32_t width);
    void applyTargetDevice();

    ReportPrinter* printer_;
    RichTextBox* box_ = nullptr;
    bool wysiwyg_ = false;
    std::int32_t orientation_ = 0;
    // The margins as set, and as in force (raised to the printer's border).
    TwipsRect wanted_;
    std::int32_t left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
    std::int32_t lineWidth_ = 0;
    bool printerAttached_ = false;
    std::string deviceName_;
    TwipsRect offsets_;
    std::int32_t pageWidth_ = 0, pageHeight_ = 0;
    std::int32_t wrapWidth_ = 0;
};

}  // namespace reports
