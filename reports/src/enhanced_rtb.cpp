/*
 * Works out how wide a report line may be and prints the box page by page. Wanted margins,
 * orientation and the printer's page and borders meet in clampMargins, which passes the resulting
 * width to setLineWidth; a changed width goes to the box as its wrap width and is then announced
 * through LineWidthChanged. Without a printer the page falls back to 12240 by 15840 twips, turned
 * for landscape. Printing refreshes these figures first, so that the box wraps at the width the
 * pages are formatted for.
 */
#include "reports/enhanced_rtb.h"

#include <algorithm>

namespace reports {

namespace {
NoPrinterInstalled& noPrinter() {
    static NoPrinterInstalled none;
    return none;
}
}  // namespace

CEnhancedRtb::CEnhancedRtb(ReportPrinter* printer) : printer_(printer ? printer : &noPrinter()) {
    setDefaultPageSize();
}

ReportPrinter& CEnhancedRtb::printer() const {
    return *printer_;
}

void CEnhancedRtb::Init(RichTextBox* box, bool wysiwyg, std::int32_t orientation, std::int32_t left,
                        std::int32_t right, std::int32_t top, std::int32_t bottom) {
    printerAttached_ = false;
    deviceName_.clear();
    // The old box is detached so that the steps below do not wrap it again at passing widths; the
    // new one is attached last, when the width is final. Forgetting the device name makes
    // UpdatePrinterMetrics treat the printer as new and give it this orientation.
    SetRichTextBox(nullptr);
    orientation_ = orientation;
    setDefaultPageSize();
    wanted_ = {left, top, right, bottom};
    left_ = left;
    right_ = right;
    top_ = top;
    bottom_ = bottom;
    SetWYSIWYG(wysiwyg);
    UpdatePrinterMetrics();
    SetRichTextBox(box);
}

void CEnhancedRtb::SetRichTextBox(RichTextBox* box) {
    box_ = box;
    applyTargetDevice();
}

void CEnhancedRtb::SetWYSIWYG(bool on) {
    wysiwyg_ = on;
    applyTargetDevice();
}

void CEnhancedRtb::SetLeftMargin(std::int32_t v) {
    wanted_.left = v;
    clampMargins();
}
void CEnhancedRtb::SetRightMargin(std::int32_t v) {
    wanted_.right = v;
    clampMargins();
}
void CEnhancedRtb::SetTopMargin(std::int32_t v) {
    wanted_.top = v;
    clampMargins();
}
void CEnhancedRtb::SetBottomMargin(std::int32_t v) {
    wanted_.bottom = v;
    clampMargins();
}

void CEnhancedRtb::SetOrientation(std::int32_t orientation) {
    // 1 is portrait and 2 landscape; any other value is ignored and the old orientation stays.
    if (orientation < 1 || orientation > 2) return;
    orientation_ = orientation;
    if (hasPrinter()) printer().SetOrientation(orientation);
    UpdatePrinterMetrics();
}

void CEnhancedRtb::setDefaultPageSize() {
    offsets_ = {};
    pageWidth_ = orientation_ == 1 ? 12240 : 15840;
    pageHeight_ = orientation_ == 1 ? 15840 : 12240;
}

void CEnhancedRtb::UpdatePrinterMetrics() {
    ReportPrinter& p = printer();
    if (p.PrinterCount() == 0) {
        printerAttached_ = false;
        deviceName_.clear();
    } else if (!printerAttached_ || deviceName_ != p.DeviceName()) {
        // A printer seen for the first time, or under another name, has not yet been given the
        // orientation, and its page size is read only afterwards.
        printerAttached_ = true;
        deviceName_ = p.DeviceName();
        p.SetOrientation(orientation_);
    }
    if (!hasPrinter()) {
        setDefaultPageSize();
    } else {
        // This ends the printer's document, so the method must not run between StartDoc and the
        // last page; PrintDocument calls it beforehand.
        p.EndDoc();
        offsets_.left = offsets_.right = p.OffsetX();
        offsets_.top = offsets_.bottom = p.OffsetY();
        pageWidth_ = p.PageWidth();
        pageHeight_ = p.PageHeight();
    }
    clampMargins();
    applyTargetDevice();
}

void CEnhancedRtb::clampMargins() {
    // Each margin is the one set, raised to the border the printer has now: a border
    // that shrinks again gives the set margin back.
    top_ = std::max(wanted_.top, offsets_.top);
    bottom_ = std::max(wanted_.bottom, offsets_.bottom);
    left_ = std::max(wanted_.left, offsets_.left);
    right_ = std::max(wanted_.right, offsets_.right);
    // With a 12240 page and side margins of 1440 the line is 9360 twips. A wanted margin of 200
    // against a border of 300 counts as 300.
    setLineWidth(pageWidth_ - (left_ + right_));
}

void CEnhancedRtb::setLineWidth(std::int32_t width) {
    if (width == lineWidth_) return;
    lineWidth_ = width;
    // The box is wrapped before the event goes out, so listeners find it already at the new width.
    if (box_) applyTargetDevice();
    LineWidthChanged.Raise(width);
}

void CEnhancedRtb::applyTargetDevice() {
    // On paper and on screen the box wraps at the line width; without a box there
    // is nothing to format.
    if (!box_) return;
    wrapWidth_ = lineWidth_;
    box_->SetWrapWidth(lineWidth_);
}

int CEnhancedRtb::PrintDocument() {
    UpdatePrinterMetrics();
    if (!hasPrinter() || !box_) return 0;
    ReportPrinter& p = printer();
    // Drawing coordinates start at the printable corner, so the left and top borders are taken off
    // both edges. With a 12240 page, margins of 1440 and a border of 360, the area runs from 1080
    // to 10440, again 9360 wide.
    TwipsRect draw{left_ - offsets_.left, top_ - offsets_.top, pageWidth_ - right_ - offsets_.left,
                   pageHeight_ - bottom_ - offsets_.top};
    const RichDoc& doc = box_->Document();
    const auto length = static_cast<std::int32_t>(doc.Size());
    int pages = 0;
    try {
        p.StartDoc();
        std::int32_t from = 0;
        for (;;) {
            // FormatRange answers where the next page starts. An empty document still counts as
            // one page.
            std::int32_t next = p.FormatRange(doc, from, draw);
            ++pages;
            // A page that places nothing more ends the document too.
            if (next >= length || next <= from) break;
            from = next;
            p.NewPage();
        }
    } catch (...) {
        // The document is closed before the failure goes up, so the printer is not left with an
        // open one.
        p.EndDoc();
        throw;
    }
    p.EndDoc();
    return pages;
}

}  // namespace reports
