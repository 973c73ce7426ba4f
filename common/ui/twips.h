// Window layouts are kept in twips, as they were designed; a pixel is 15 twips.
#pragma once

#include <QWidget>

namespace common::ui {

constexpr int Twips(int twips) {
    return twips / 15;
}

// A control placed at a layout's position and size in twips.
inline void Place(QWidget* w, int x, int y, int width, int height) {
    w->setGeometry(Twips(x), Twips(y), Twips(width), Twips(height));
}

}  // namespace common::ui
