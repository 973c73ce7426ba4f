/*
 * Paints the small picture for each well key and fills an image list with them. A key is first
 * parsed into a symbol, a list of dye ranks and a few flags; the painter then chooses a grey
 * field, a dye combination, or a symbol on white with coloured corners. Dyes travel as ranks 0 to
 * 3, which index the colour table and decide the place of each corner. All drawing uses logical
 * units, and the pixmap's device pixel ratio scales it to real pixels.
 */
#include "well_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>
#include <map>
#include <vector>

#include "platesetup/well_pictures.h"

namespace platesetup::ui {

namespace {

enum class Symbol { None, Circle, Square, Diamond, Minus, Plus, Ellipse, Rectangle };

// Dye layers in key order: blue, light blue, green (painted true green), fuchsia.
const std::array<QColor, 4> kDyeQColors{QColor(0, 0, 255), QColor(0, 255, 255), QColor(0, 255, 0),
                                        QColor(255, 0, 255)};

// What a key says about its picture. With empty set, the other fields aren't looked at; with
// combination set, symbol isn't.
struct Parsed {
    bool empty = false;
    bool selected = false;     // a whole-plate key with "Sel" appended
    bool combination = false;  // dye colours only
    Symbol symbol = Symbol::None;
    std::vector<int> dyes;  // ranks in key order
};

// Reads the dye letters ("B", "LB", "G", "F") or codes ("B", "Bgl", "G", "F").
bool ReadDyes(std::string s, bool codes, std::vector<int>& dyes) {
    while (!s.empty()) {
        const std::string lightBlue = codes ? "Bgl" : "LB";
        // Light blue must be tried before blue, because "Bgl" starts with a B. "BBglG" gives B,
        // then Bgl, then G: ranks 0, 1, 2.
        if (s.rfind(lightBlue, 0) == 0) {
            dyes.push_back(1);
            s.erase(0, lightBlue.size());
        } else if (s[0] == 'B') {
            dyes.push_back(0);
            s.erase(0, 1);
        } else if (s[0] == 'G') {
            dyes.push_back(2);
            s.erase(0, 1);
        } else if (s[0] == 'F') {
            dyes.push_back(3);
            s.erase(0, 1);
        } else {
            // The ranks read so far stay in dyes, so a caller has to discard them when the answer
            // is false.
            return false;
        }
    }
    return true;
}

// Tries the exact names first, then the selected forms, then the dye combinations, and last a stem
// followed by letters. "StandardBLBGF" matches no exact name and ends as a circle with ranks 0, 1,
// 2, 3.
Parsed Parse(const std::string& key) {
    static const std::map<std::string, Symbol> whole{
        {"Blank", Symbol::Diamond},   {"Negative", Symbol::Minus},    {"Positive", Symbol::Plus},
        {"Custom1", Symbol::Ellipse}, {"Custom2", Symbol::Rectangle}, {"standard", Symbol::Circle},
        {"Standard", Symbol::Circle}, {"Unknown", Symbol::Square}};
    static const std::vector<std::pair<std::string, Symbol>> stems{
        {"Blank", Symbol::Diamond},   {"Negative", Symbol::Minus},   {"Positive", Symbol::Plus},
        {"PureDye", Symbol::Ellipse}, {"Custom", Symbol::Rectangle}, {"Standard", Symbol::Circle},
        {"Unknown", Symbol::Square}};
    static const std::map<std::string, int> singles{
        {"RGBBlue", 0}, {"RGBBlueGreenL", 1}, {"RGBGreen", 2}, {"RGBFuschia", 3}};
    Parsed p;
    if (key == "Empty") {
        p.empty = true;
        return p;
    }
    if (auto w = whole.find(key); w != whole.end()) {
        p.symbol = w->second;
        return p;
    }
    // The suffix counts only after a whole-plate key. "EmptySel" therefore falls through all the
    // tests and becomes the neutral picture.
    if (key.size() > 3 && key.ends_with("Sel")) {
        if (auto w = whole.find(key.substr(0, key.size() - 3)); w != whole.end()) {
            p.symbol = w->second;
            p.selected = true;
            return p;
        }
    }
    // The single dyes need their own table, since their names can't be read as codes: "Blue" would
    // stop at the l.
    if (auto s = singles.find(key); s != singles.end()) {
        p.combination = true;
        p.dyes = {s->second};
        return p;
    }
    if (key.rfind("RGB", 0) == 0 && ReadDyes(key.substr(3), true, p.dyes)) {
        p.combination = true;
        return p;
    }
    for (const auto& [stem, symbol] : stems) {
        // A new list for each stem keeps ranks from a failed attempt out of the result. A bare
        // stem such as "PureDye" is refused by the size test and ends as neutral.
        std::vector<int> dyes;
        if (key.size() > stem.size() && key.rfind(stem, 0) == 0 &&
            ReadDyes(key.substr(stem.size()), false, dyes)) {
            p.symbol = symbol;
            p.dyes = dyes;
            return p;
        }
    }
    p.empty = true;  // unknown key: neutral
    return p;
}

// Minus and plus are drawn inside a diamond too, so all three leave triangles free at the corners.
bool DiamondFamily(Symbol s) {
    return s == Symbol::Diamond || s == Symbol::Minus || s == Symbol::Plus;
}

void DrawSymbol(QPainter& g, Symbol symbol, const QRectF& r) {
    const QPointF c = r.center();
    const qreal w = r.width();
    QPen pen(Qt::black, 2.0);
    pen.setJoinStyle(Qt::MiterJoin);
    g.setPen(pen);
    g.setBrush(Qt::NoBrush);
    const QPolygonF diamond{
        {c.x(), r.top() + 1}, {r.right() - 1, c.y()}, {c.x(), r.bottom() - 1}, {r.left() + 1, c.y()}};
    switch (symbol) {
        case Symbol::Circle:
            g.drawEllipse(c, w * 0.22, w * 0.22);
            break;
        case Symbol::Square:
            g.drawRect(QRectF(c.x() - w * 0.28, c.y() - w * 0.28, w * 0.56, w * 0.56));
            break;
        case Symbol::Diamond:
            g.drawPolygon(diamond);
            break;
        case Symbol::Minus:
        case Symbol::Plus:
            // A thin outline here, so that the 3 wide bars of the sign stand out. Flat caps end
            // each bar exactly a quarter of the width from the centre.
            g.setPen(QPen(Qt::black, 1.0));
            g.drawPolygon(diamond);
            g.setPen(QPen(Qt::black, 3.0, Qt::SolidLine, Qt::FlatCap));
            g.drawLine(QPointF(c.x() - w * 0.25, c.y()), QPointF(c.x() + w * 0.25, c.y()));
            if (symbol == Symbol::Plus)
                g.drawLine(QPointF(c.x(), c.y() - w * 0.25), QPointF(c.x(), c.y() + w * 0.25));
            break;
        case Symbol::Ellipse:
            g.drawEllipse(c, w * 0.2, w * 0.34);
            break;
        case Symbol::Rectangle:
            g.drawRect(QRectF(c.x() - w * 0.2, c.y() - w * 0.34, w * 0.4, w * 0.68));
            break;
        case Symbol::None:
            break;
    }
}

// One corner per dye: blue top left, light blue top right, green bottom right,
// fuchsia bottom left; squares behind round symbols, triangles outside diamonds.
void DrawCorners(QPainter& g, const std::vector<int>& dyes, const QRectF& r, bool triangles) {
    const qreal k = r.width() * 0.36;
    g.setPen(Qt::NoPen);
    for (int dye : dyes) {
        g.setBrush(kDyeQColors[static_cast<std::size_t>(dye)]);
        const QPointF corner = dye == 0   ? r.topLeft()
                               : dye == 1 ? r.topRight()
                               : dye == 2 ? r.bottomRight()
                                          : r.bottomLeft();
        // The signs point from the corner into the picture. Green, at the bottom right, has -1 for
        // both.
        const qreal dx = dye == 0 || dye == 3 ? 1 : -1;
        const qreal dy = dye == 0 || dye == 1 ? 1 : -1;
        if (triangles) {
            // Half the width takes each triangle to the middle of the two edges, so its long side
            // runs along the diamond.
            const qreal h = r.width() / 2;
            g.drawPolygon(QPolygonF{corner, corner + QPointF(dx * h, 0), corner + QPointF(0, dy * h)});
        } else {
            // From the right or bottom corners the second point lies to the left or above, which
            // gives a negative size until normalized turns it round.
            g.drawRect(QRectF(corner, corner + QPointF(dx * k, dy * k)).normalized());
        }
    }
}

void DrawCombination(QPainter& g, const std::vector<int>& dyes, const QRectF& r) {
    g.setPen(Qt::NoPen);
    // The size alone decides here: four dyes always get this fixed layout, and the places differ
    // from those in DrawCorners.
    if (dyes.size() == 4) {
        // Quarters: blue top left, green top right, light blue bottom left, fuchsia bottom right.
        const qreal h = r.width() / 2;
        const std::array<std::pair<int, QPointF>, 4> quarters{{{0, r.topLeft()},
                                                               {2, r.topLeft() + QPointF(h, 0)},
                                                               {1, r.topLeft() + QPointF(0, h)},
                                                               {3, r.center()}}};
        for (const auto& [dye, at] : quarters)
            g.fillRect(QRectF(at, QSizeF(h, h)), kDyeQColors[static_cast<std::size_t>(dye)]);
    } else if (!dyes.empty()) {
        // Fewer than four dyes share the width as upright bands in the order of the key, so three
        // dyes take a third each.
        const qreal band = r.width() / static_cast<qreal>(dyes.size());
        for (std::size_t i = 0; i < dyes.size(); ++i)
            g.fillRect(QRectF(r.left() + band * static_cast<qreal>(i), r.top(), band, r.height()),
                       kDyeQColors[static_cast<std::size_t>(dyes[i])]);
    }
    // The outline comes last, so the colour fields don't cover it.
    g.setPen(QPen(Qt::black, 1.0));
    g.setBrush(Qt::NoBrush);
    g.drawRect(r);
}

}  // namespace

QPixmap PaintWellPicture(const std::string& key, qreal devicePixelRatio) {
    // A ratio of zero or below is replaced by 1, since the pixmap would otherwise have no size.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int side = qRound(kWellPictureSize * ratio);
    QPixmap pixmap(side, side);
    // From here the painter works in logical units: at ratio 2 the pixmap has twice
    // kWellPictureSize pixels a side, but coordinates still run to kWellPictureSize.
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter g(&pixmap);
    g.setRenderHint(QPainter::Antialiasing);
    // The margin of 1.5 holds the outer half of the 2 wide selection pen, 1 unit, and leaves 0.5
    // free.
    const QRectF frame(1.5, 1.5, kWellPictureSize - 3, kWellPictureSize - 3);
    const Parsed p = Parse(key);
    if (p.empty) {
        g.fillRect(frame, QColor(211, 211, 211));
    } else if (p.combination) {
        DrawCombination(g, p.dyes, frame);
    } else {
        // The order matters: white ground, then the dye corners, then the symbol over them, and
        // the blue selection frame on top.
        g.fillRect(frame, Qt::white);
        DrawCorners(g, p.dyes, frame, DiamondFamily(p.symbol));
        DrawSymbol(g, p.symbol, frame);
        if (p.selected) {
            g.setPen(QPen(QColor(0, 0, 255), 2.0));
            g.setBrush(Qt::NoBrush);
            g.drawRect(frame);
        }
    }
    return pixmap;
}

// Each listed key gets a picture, even one that Parse can't read, which comes out as the grey
// field.
void LoadWellPictures(platform::qt::ImageList& list, qreal devicePixelRatio) {
    for (const std::string& key : WellPictureKeys()) list.add(key, PaintWellPicture(key, devicePixelRatio));
}

}  // namespace platesetup::ui
