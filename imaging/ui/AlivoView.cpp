/*
 * Draws the control's camera image, stretched to the widget, with the mask circles on top, and
 * turns mouse presses back into image pixels. The converted picture is cached and made anew only
 * when the control's image revision changes. Size follows the control, both through its Resized
 * event and on each Refresh. Painting uses the cached picture but reads the masks live, so a moved
 * mask needs a repaint and no new conversion.
 */
#include "AlivoView.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace imaging::ui {
namespace {

// Stretches the unsaturated pixels over the full grey range. With low 1000 and high 3000, a pixel
// of 2000 gives 1000 * 255 / 2000, cut to grey 127. An empty image gives a null QImage, which the
// callers test for.
QImage ToQImage(const CameraImage& image) {
    if (image.pixels.empty()) return {};
    QImage out(image.width, image.height, QImage::Format_RGB32);
    std::uint16_t low = kSaturatedPixel, high = 0;
    for (std::uint16_t p : image.pixels) {
        // Saturated pixels are left out of the range, or a few of them would darken all the rest.
        if (p >= kSaturatedPixel) continue;
        low = std::min(low, p);
        high = std::max(high, p);
    }
    // An even image has no spread; the 1.0 avoids a division by zero and makes it black.
    const double span = high > low ? static_cast<double>(high - low) : 1.0;
    for (int y = 0; y < image.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.width; ++x) {
            const std::uint16_t p = image.At(x, y);
            if (p >= kSaturatedPixel) {
                line[x] = qRgb(255, 0, 255);
                continue;
            }
            const int grey = std::clamp(static_cast<int>((p - low) * 255.0 / span), 0, 255);
            line[x] = qRgb(grey, grey, grey);
        }
    }
    return out;
}

}  // namespace

AlivoView::AlivoView(EmulatedAlivo& control, QWidget* parent) : QWidget(parent), control_(control) {
    setObjectName("AlivoCtrl");
    setToolTip(
        "Camera image (initially a test pattern). Click in a well to display fluorescence values for that "
        "well. "
        "Hold down Shift key and click in the upper left well to position well mask array.");
    // The connection is kept because its slot captures this widget and must be cut in the
    // destructor.
    resized_ = control_.Events().Resized.Connect([this](std::int32_t w, std::int32_t h) { resize(w, h); });
    Refresh();
}

AlivoView::~AlivoView() {
    control_.Events().Resized.Disconnect(resized_);
}

void AlivoView::Refresh() {
    // The separate flag forces the first conversion even if the control's revision happens to
    // equal the initial 0.
    if (!rendered_ || shownRevision_ != control_.ImageRevision()) {
        image_ = ToQImage(control_.DisplayImage());
        shownRevision_ = control_.ImageRevision();
        rendered_ = true;
    }
    if (control_.Width() > 0 && control_.Height() > 0) resize(control_.Width(), control_.Height());
    update();
}

void AlivoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (image_.isNull()) return;
    painter.drawImage(rect(), image_);
    if (!control_.MaskOverlay()) return;
    // Separate factors for each axis keep the masks on their wells when the image is stretched
    // unevenly; circles then become ellipses.
    const double sx = static_cast<double>(width()) / image_.width();
    const double sy = static_cast<double>(height()) / image_.height();
    const MaskArray& masks = control_.Masks();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const WellMask& m : masks.wells) {
        const QPointF centre(m.x * sx, m.y * sy);
        painter.setPen(QPen(QColor(0, 220, 0), 1));
        painter.drawEllipse(centre, masks.innerRadius * sx, masks.innerRadius * sy);
        painter.setPen(QPen(QColor(230, 200, 0), 1, Qt::DotLine));
        painter.drawEllipse(centre, masks.ringInner * sx, masks.ringInner * sy);
        painter.drawEllipse(centre, masks.ringOuter * sx, masks.ringOuter * sy);
    }
}

void AlivoView::mousePressEvent(QMouseEvent* event) {
    // Without a picture or an area there is no scale to convert with, so the press is dropped.
    if (image_.isNull() || width() <= 0 || height() <= 0) return;
    // On a widget 400 wide showing an image 800 wide, a press at 100 becomes image pixel 200.
    const double x = event->position().x() * image_.width() / width();
    const double y = event->position().y() * image_.height() / height();
    // Left is 1, right 2 and middle 4; other buttons are passed on as 0.
    std::int16_t button = 0;
    if (event->button() == Qt::LeftButton) button = 1;
    if (event->button() == Qt::RightButton) button = 2;
    if (event->button() == Qt::MiddleButton) button = 4;
    control_.PressAt(static_cast<float>(x), static_cast<float>(y), button,
                     (event->modifiers() & Qt::ShiftModifier) != 0);
    // The press may have moved masks or changed the image, so both are taken again.
    Refresh();
}

}  // namespace imaging::ui
