/*
 * Paints button faces in memory and keeps them in a table looked up by key. Standard() goes
 * through every command in four states, has paint() draw each with the colours from lookOf(), and
 * stores the result under its PictureKey(). This happens once, on the first call, which needs a
 * running QGuiApplication because it creates pixmaps.
 */
#include "picture_images.h"

#include "common/picture_keys.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace common::ui {

namespace {

constexpr int kHeight = 24;

struct Look {
    QColor faceTop, faceBottom, border, ink;
    int shift;  // the pressed face moves its contents down and right
};

Look lookOf(PictureState state) {
    switch (state) {
        case PictureState::MouseOver:
            return {QColor(0xF4, 0xF8, 0xFF), QColor(0xC8, 0xDC, 0xF8), QColor(0x2A, 0x6A, 0xC8),
                    QColor(0x10, 0x20, 0x40), 0};
        case PictureState::MouseDown:
            return {QColor(0xA8, 0xC0, 0xE0), QColor(0xD0, 0xDE, 0xF0), QColor(0x1C, 0x4A, 0x90),
                    QColor(0x08, 0x18, 0x38), 1};
        case PictureState::Disabled:
            return {QColor(0xF0, 0xF0, 0xF0), QColor(0xE4, 0xE4, 0xE4), QColor(0xB8, 0xB8, 0xB8),
                    QColor(0xA0, 0xA0, 0xA0), 0};
        // Leaves the switch for the plain look below, which also serves a value that matches no
        // case.
        case PictureState::Normal:
            break;
    }
    return {QColor(0xFC, 0xFC, 0xFC), QColor(0xDC, 0xDC, 0xDC), QColor(0x78, 0x78, 0x78),
            QColor(0x20, 0x20, 0x20), 0};
}

// The arrow commands point; every other command shows its caption.
int arrowAngle(const std::string& word) {
    // Angles are clockwise from an arrow pointing up, as QPainter::rotate() turns; -1 means the
    // word is no arrow.
    if (word == "up") return 0;
    if (word == "right") return 90;
    if (word == "down") return 180;
    if (word == "left") return 270;
    return -1;
}

QPixmap paint(const PictureCommand& command, PictureState state, const QFont& font) {
    const int angle = arrowAngle(command.word);
    const QString caption = QString::fromLatin1(command.caption);
    // An arrow gets a square face, 24 by 24. A caption 60 pixels wide gets 80, which leaves 10 on
    // either side.
    const int width = angle >= 0 ? kHeight : QFontMetrics(font).horizontalAdvance(caption) + 20;
    QPixmap pixmap(width, kHeight);
    pixmap.fill(Qt::transparent);

    const Look look = lookOf(state);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on pixel centres; on whole coordinates
    // antialiasing would smear it over two rows.
    QRectF face(0.5, 0.5, width - 1.0, kHeight - 1.0);
    QLinearGradient gradient(0, 0, 0, kHeight);
    gradient.setColorAt(0, look.faceTop);
    gradient.setColorAt(1, look.faceBottom);
    p.setPen(QPen(look.border, 1));
    p.setBrush(gradient);
    p.drawRoundedRect(face, 3, 3);

    // The face is already drawn, so only the arrow or caption moves.
    p.translate(look.shift, look.shift);
    if (angle >= 0) {
        // The origin goes to the centre first, so the arrow turns about its own middle: at 90
        // degrees the tip (0, -6) lands on (6, 0), pointing right.
        p.translate(kHeight / 2.0, kHeight / 2.0);
        p.rotate(angle);
        QPolygonF arrow({QPointF(0, -6), QPointF(6, 4), QPointF(-6, 4)});
        p.setPen(Qt::NoPen);
        p.setBrush(look.ink);
        p.drawPolygon(arrow);
    } else {
        p.setFont(font);
        p.setPen(look.ink);
        p.drawText(QRectF(0, 0, width, kHeight), Qt::AlignCenter, caption);
    }
    return pixmap;
}

}  // namespace

const PictureImages& PictureImages::Standard() {
    static const PictureImages images = [] {
        PictureImages built;
        QFont font;
        font.setPixelSize(12);
        for (const auto& command : PictureCommands()) {
            for (PictureState state : {PictureState::Normal, PictureState::MouseOver, PictureState::MouseDown,
                                       PictureState::Disabled}) {
                built.images_.insert(QString::fromStdString(PictureKey(command.word, state)),
                                     paint(command, state, font));
            }
        }
        return built;
    }();
    return images;
}

bool PictureImages::HasImage(const std::string& key) const {
    return images_.contains(QString::fromStdString(key));
}

QPixmap PictureImages::Image(const std::string& key) const {
    return images_.value(QString::fromStdString(key));
}

}  // namespace common::ui
