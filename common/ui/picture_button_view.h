// The picture of a picture button or picture check box: shows the image its model
// names and hands the mouse to the button's state.
#pragma once

#include "common/picture_button.h"
#include "picture_images.h"

#include <QLabel>
#include <string>

namespace common::ui {

class PictureButtonView : public QLabel {
public:
    // designKey: the picture shown until the button first redraws (when it has not yet).
    PictureButtonView(PictureButtonBase& button, PictureBoxModel& box, const PictureImages& images,
                      const std::string& designKey, QWidget* parent = nullptr);
    ~PictureButtonView() override;

    // The button this picture stands for.
    const PictureButtonBase& Button() const { return button_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void showPicture(const std::string& key);

    PictureButtonBase& button_;
    PictureBoxModel& box_;
    const PictureImages& images_;
    int connection_ = 0;
    Qt::MouseButtons pressedInside_;
};

}  // namespace common::ui
