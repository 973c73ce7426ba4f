// The gradient box on screen: draws the control's constituent models at their
// places (twips, 15 to a pixel), binds the range and row boxes to their validated
// fields, and hands resizes, the step selector and the mouse to the control.
#pragma once

#include "platform/echo_guard.h"
#include "protocol/gradient_box.h"

#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QScrollBar;

namespace common::ui {
class TextBoxView;
}

namespace protocol::ui {

class GradientBoxView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTwipsPerPixel = 15;

    explicit GradientBoxView(GradientBox& box, QWidget* parent = nullptr);
    ~GradientBoxView() override;

    GradientBox& Box() const { return box_; }
    QLabel* Caption() const { return caption_; }
    QScrollBar* StepSelector() const { return selector_; }
    QLineEdit* RangeBox() const;
    // The row's box, or nullptr.
    QLineEdit* RowBox(int row) const;
    QLabel* RowLetter(int row) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void sync();
    void release();
    void bindFields();
    void forwardMouse(QMouseEvent* event, int kind);

    GradientBox& box_;
    QLabel* caption_ = nullptr;
    QWidget* selectFrame_ = nullptr;
    QScrollBar* selector_ = nullptr;
    QWidget* headingsFrame_ = nullptr;
    QWidget* temperaturesFrame_ = nullptr;
    QWidget* rangeFrame_ = nullptr;
    QLabel* rangeLabel_ = nullptr;
    common::ui::TextBoxView* range_ = nullptr;
    std::vector<QLabel*> letters_;
    std::vector<common::ui::TextBoxView*> rows_;
    int builtRows_ = -1;
    const common::CTextBox* rangeField_ = nullptr;
    platform::EchoGuard syncing_;
    int changedConnection_ = 0;
    int releasingConnection_ = 0;
};

}  // namespace protocol::ui
