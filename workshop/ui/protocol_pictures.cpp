/*
 * Draws the small pictures of the data collection tree and the protocol tools in code and files
 * them in image lists under string keys. The two Load functions choose keys and colours, Paint
 * supplies a transparent pixmap, and Lamp, Sign and Tool draw on it in unscaled coordinates.
 */
#include "protocol_pictures.h"

#include "protocol/data_collection.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <string>

namespace workshop::ui {

namespace {

// The pixmap has size * ratio device pixels, cut to a whole number: 24 at 1.5 gives 36. The ratio
// is set before the painter starts, so draw still works in a square of 24.
QPixmap Paint(int size, qreal ratio, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(static_cast<int>(size * ratio), static_cast<int>(size * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return pixmap;
}

// A round lamp: grey when off, coloured when on.
void Lamp(QPainter& p, const QColor& fill) {
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
}

// The sign is centred on (8, 8), the middle of a 16-unit picture.
void Sign(QPainter& p, bool plus, const QColor& colour) {
    p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 8), QPointF(12, 8));
    if (plus) p.drawLine(QPointF(8, 4), QPointF(8, 12));
}

// A tool: the rows of a stage (several bars) or of a step (one bar) with a sign;
// pressed tools are drawn sunken.
QPixmap Tool(qreal ratio, bool stage, bool insert, bool pressed) {
    return Paint(24, ratio, [&](QPainter& p) {
        p.setPen(QPen(pressed ? QColor(255, 255, 255) : QColor(128, 128, 128), 1));
        p.setBrush(pressed ? QColor(160, 160, 160) : QColor(212, 208, 200));
        p.drawRect(QRectF(0.5, 0.5, 23, 23));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 102));
        const int bars = stage ? 3 : 1;
        // The bars start at 4, 9 and 14 from the top; a step has just the first. The shift below
        // then moves the sign's centre to (17, 17), the lower right.
        for (int i = 0; i < bars; ++i) p.drawRect(QRectF(3, 4 + i * 5, 10, 3));
        p.translate(9, 9);
        Sign(p, insert, insert ? QColor(0, 128, 0) : QColor(192, 0, 0));
    });
}

}  // namespace

void LoadDataCollectionPictures(platform::qt::ImageList& list, qreal ratio) {
    namespace dc = protocol::dcnode;
    list.add(dc::No, Paint(16, ratio, [](QPainter& p) { Lamp(p, QColor(192, 192, 192)); }));
    list.add(dc::Collection, Paint(16, ratio, [](QPainter& p) { Lamp(p, QColor(0, 96, 255)); }));
    list.add(dc::Analyze, Paint(16, ratio, [](QPainter& p) {
                 Lamp(p, QColor(0, 176, 0));
                 p.setPen(QPen(Qt::white, 1.8));
                 p.drawPolyline(QPolygonF({QPointF(5, 8), QPointF(7.5, 10.5), QPointF(11, 5.5)}));
             }));
    list.add(dc::MeltCurve, Paint(16, ratio, [](QPainter& p) {
                 Lamp(p, QColor(224, 64, 0));
                 QPainterPath wave;
                 wave.moveTo(4, 6);
                 wave.cubicTo(7, 6, 8, 11, 12, 11);
                 p.setPen(QPen(Qt::white, 1.6));
                 // Lamp leaves its fill brush set, and drawPath would fill the curve with it. The
                 // tick above needs no such line, since drawPolyline does not fill.
                 p.setBrush(Qt::NoBrush);
                 p.drawPath(wave);
             }));
}

void LoadEditToolPictures(platform::qt::ImageList& list, qreal ratio) {
    const struct {
        const char* name;
        bool stage, insert;
    } tools[] = {
        {"insertcycle", true, true},
        {"insertstep", false, true},
        {"deletecycle", true, false},
        {"deletestep", false, false},
    };
    // Each tool gets two keys, such as insertcycle_normal and insertcycle_mousedown. The keys are
    // looked up as text, so a renamed one must change at its users too.
    for (const auto& t : tools) {
        list.add(std::string(t.name) + "_normal", Tool(ratio, t.stage, t.insert, false));
        list.add(std::string(t.name) + "_mousedown", Tool(ratio, t.stage, t.insert, true));
    }
    // Bare signs without a tool face or a state suffix, at 16 units instead of 24.
    list.add("add", Paint(16, ratio, [](QPainter& p) { Sign(p, true, QColor(0, 128, 0)); }));
    list.add("delete", Paint(16, ratio, [](QPainter& p) { Sign(p, false, QColor(192, 0, 0)); }));
}

}  // namespace workshop::ui
