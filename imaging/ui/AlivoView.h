// The emulated mask-alignment control on screen: the camera image (saturated
// pixels magenta) with the well masks drawn over it, scaled to the control's
// placement; presses go to the control in image pixels.
#pragma once

#include "imaging/emulated_alivo.h"

#include <QImage>
#include <QWidget>

namespace imaging::ui {

class AlivoView : public QWidget {
public:
    explicit AlivoView(EmulatedAlivo& control, QWidget* parent = nullptr);
    ~AlivoView() override;
    AlivoView(const AlivoView&) = delete;
    AlivoView& operator=(const AlivoView&) = delete;

    // Takes the control's image and size again.
    void Refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    EmulatedAlivo& control_;
    QImage image_;
    std::uint32_t shownRevision_ = 0;
    bool rendered_ = false;
    int resized_ = 0;
};

}  // namespace imaging::ui
