/*
 * Paints inline images by the name in their format: a drawing stored under that name is replayed,
 * else the document's image resource fills the same rectangle.
 */
#include "report_picture_handler.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>

#include <algorithm>

namespace reports::ui {

void ReportPictureHandler::AddDrawing(const QString& name, const std::string& data, QSize size) {
    // An empty size would later be a divisor in drawObject; a picture skipped here falls back to
    // its image resource.
    if (data.empty() || size.isEmpty()) return;
    QPicture picture;
    picture.setData(data.data(), static_cast<uint>(data.size()));
    if (!picture.isNull()) drawings_[name] = {picture, size};
}

QSizeF ReportPictureHandler::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    // Layout reserves exactly the format's width and height, so neither drawing nor image is
    // measured.
    const QTextImageFormat f = format.toImageFormat();
    return {f.width(), f.height()};
}

void ReportPictureHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int,
                                      const QTextFormat& format) {
    const QString name = format.toImageFormat().name();
    const auto drawing = drawings_.find(name);
    if (drawing == drawings_.end()) {
        const QImage image = doc->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
        if (!image.isNull()) painter->drawImage(rect, image);
        return;
    }
    const auto& [picture, size] = drawing->second;
    // The picture plays back at the device's resolution over its own: undone here.
    const double resolution =
        static_cast<double>(painter->device()->logicalDpiX()) / std::max(1, picture.logicalDpiX());
    painter->save();
    painter->translate(rect.topLeft());
    // For a 300-wide rect, a 600-pixel recording and resolution 12.5, the factor is 0.04: 600 *
    // 12.5 * 0.04 = 300.
    painter->scale(rect.width() / size.width() / resolution, rect.height() / size.height() / resolution);
    painter->drawPicture(0, 0, picture);
    painter->restore();
}

}  // namespace reports::ui
