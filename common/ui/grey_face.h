// The classic grey face of the module windows' frames. The style's own grey for
// disabled captions is the face's colour, so disabled option buttons and labels
// lost their text on it; here they are drawn darker.
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace common::ui {

inline void PaintGreyFace(QWidget& widget) {
    widget.setAutoFillBackground(true);
    QPalette grey = widget.palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        grey.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    widget.setPalette(grey);
}

}  // namespace common::ui
