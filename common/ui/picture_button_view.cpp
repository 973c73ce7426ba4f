#include "picture_button_view.h"

#include "mouse_button.h"

#include <QMouseEvent>

namespace common::ui {

PictureButtonView::PictureButtonView(PictureButtonBase& button, PictureBoxModel& box,
                                     const PictureImages& images, const std::string& designKey,
                                     QWidget* parent)
    : QLabel(parent), button_(button), box_(box), images_(images) {
    // Moves without a pressed button must arrive too: the first one shows the
    // mouse-over image.
    setMouseTracking(true);
    // A button drawn before its view was made shows what it drew.
    showPicture(box_.Picture().empty() ? designKey : box_.Picture());
    connection_ = box_.PictureChanged.Connect([this] { showPicture(box_.Picture()); });
}

PictureButtonView::~PictureButtonView() {
    box_.PictureChanged.Disconnect(connection_);
}

void PictureButtonView::showPicture(const std::string& key) {
    QPixmap image = images_.Image(key);
    setPixmap(image);
    if (!image.isNull()) setFixedSize(image.size());
}

void PictureButtonView::mousePressEvent(QMouseEvent* event) {
    pressedInside_ |= event->button();
    button_.PictureBox_MouseDown(ClassicMouseButton(event->button()));
}

void PictureButtonView::mouseMoveEvent(QMouseEvent* event) {
    // Moves while a button is held outside the picture belong to the press, not to
    // the pointer being over the picture.
    if (!rect().contains(event->position().toPoint())) return;
    // Qt's left, right and middle flags are the classic 1, 2 and 4.
    button_.PictureBox_MouseMove(event->buttons().toInt() & 7);
}

void PictureButtonView::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = pressedInside_.testFlag(event->button());
    pressedInside_ &= ~Qt::MouseButtons(event->button());
    button_.PictureBox_MouseUp(ClassicMouseButton(event->button()));
    // A click is a press and a release on the picture.
    if (wasPressed && rect().contains(event->position().toPoint())) button_.PictureBox_Click();
}

void PictureButtonView::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    button_.PictureBox_MouseLeave();
}

}  // namespace common::ui
