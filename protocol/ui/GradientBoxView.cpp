/*
 * Mirrors a GradientBox model in Qt widgets and passes user input back to it. The constructor
 * builds the fixed widgets once; from then on the model's Changed signal runs sync, which calls
 * bindFields to match editors and letters to the model, then copies geometry, colours and texts.
 * Input goes the other way through the selector's lambda and the resize, show and mouse handlers.
 * The syncing_ guard joins the two directions, so that values written by sync don't return as user
 * input. Releasing drops the bound editors before their fields disappear.
 */
#include "GradientBoxView.h"

#include "qt_text.h"
#include "text_box_view.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

#include <cmath>

namespace protocol::ui {

using platform::qt::FromCp1252;
using platform::qt::ToQColor;

namespace {

// Rounds to the nearest pixel: 100 twips / 15 = 6.67 gives 7, where integer division would give 6.
int Pixels(int twips) {
    return static_cast<int>(std::lround(twips / static_cast<double>(GradientBoxView::kTwipsPerPixel)));
}

QRect Place(const GradientBoxRect& r) {
    return {Pixels(r.left), Pixels(r.top), Pixels(r.width), Pixels(r.height)};
}

QFont ToQFont(const GradientBoxFont& f) {
    QFont font(QString::fromStdString(f.name));
    font.setPointSizeF(f.size);
    font.setBold(f.bold);
    return font;
}

// Labels and frames take their colours from Window and WindowText, line edits from Base and Text,
// so both pairs are set and one function serves them all. A part without colours keeps the
// widget's palette and its font too.
void Paint(QWidget* w, const GradientBoxPart& part) {
    w->setGeometry(Place(part.rect));
    w->setVisible(part.visible);
    w->setEnabled(part.enabled);
    if (!part.HasColors()) return;
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ToQColor(part.backColor));
    p.setColor(QPalette::Base, ToQColor(part.backColor));
    p.setColor(QPalette::WindowText, ToQColor(part.foreColor));
    p.setColor(QPalette::Text, ToQColor(part.foreColor));
    w->setPalette(p);
    w->setFont(ToQFont(part.font));
}

}  // namespace

GradientBoxView::GradientBoxView(GradientBox& box, QWidget* parent) : QWidget(parent), box_(box) {
    setObjectName("GradientBox");
    caption_ = new QLabel(this);
    caption_->setObjectName("lblCaption");
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setWordWrap(true);
    selectFrame_ = new QWidget(this);
    selectFrame_->setObjectName("fraSelectStep");
    selector_ = new QScrollBar(Qt::Horizontal, selectFrame_);
    selector_->setObjectName("hsbStep");
    headingsFrame_ = new QWidget(this);
    headingsFrame_->setObjectName("fraRowHeadings");
    temperaturesFrame_ = new QWidget(this);
    temperaturesFrame_->setObjectName("fraTemperatures");
    rangeFrame_ = new QWidget(this);
    rangeFrame_->setObjectName("fraRange");
    rangeLabel_ = new QLabel(rangeFrame_);
    rangeLabel_->setObjectName("lblRange");
    rangeLabel_->setAlignment(Qt::AlignCenter);

    // sync's setRange and setValue emit valueChanged as well; without the guard test they would be
    // written back to the model as user choices.
    connect(selector_, &QScrollBar::valueChanged, this, [this](int value) {
        if (!syncing_.Active()) box_.SetStepSelectorValue(value);
    });
    changedConnection_ = box_.Changed.Connect([this] { sync(); });
    releasingConnection_ = box_.Releasing.Connect([this] { release(); });
    box_.Resize(box_.Width(), box_.Height());
    // Draws the first state even if the Resize above raised no Changed.
    sync();
}

// Both handlers capture this, so they must be gone before the view is. The model is held by
// reference and has to outlive the view.
GradientBoxView::~GradientBoxView() {
    box_.Changed.Disconnect(changedConnection_);
    box_.Releasing.Disconnect(releasingConnection_);
}

QLineEdit* GradientBoxView::RangeBox() const {
    return range_;
}

QLineEdit* GradientBoxView::RowBox(int row) const {
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)] : nullptr;
}

QLabel* GradientBoxView::RowLetter(int row) const {
    return row >= 0 && row < static_cast<int>(letters_.size()) ? letters_[static_cast<std::size_t>(row)]
                                                               : nullptr;
}

// Deletes at once rather than with deleteLater, because an editor must not outlive its field.
// Resetting rangeField_ and builtRows_ makes the next bindFields build anew. The letters stay, as
// they are bound to no field.
void GradientBoxView::release() {
    // The fields the widgets are bound to are about to go.
    for (auto* r : rows_) delete r;
    rows_.clear();
    delete range_;
    range_ = nullptr;
    rangeField_ = nullptr;
    builtRows_ = -1;
}

void GradientBoxView::bindFields() {
    // An unchanged count isn't enough: rows rebuilt in the same number have new fields, which only
    // the build number reveals.
    if (builtRows_ != box_.RowBuilds() || rows_.size() != box_.RowBoxes().size()) {
        for (auto* r : rows_) delete r;
        rows_.clear();
        for (std::size_t i = 0; i < box_.RowBoxes().size(); ++i) {
            common::CTextBox* field = box_.RowField(i);
            if (!field) continue;
            auto* edit = new common::ui::TextBoxView(*field, box_.RowBoxes()[i]->box, temperaturesFrame_);
            edit->setObjectName(QString::fromStdString(box_.RowBoxes()[i]->name));
            edit->setAlignment(Qt::AlignCenter);
            edit->setFrame(true);
            rows_.push_back(edit);
        }
        builtRows_ = box_.RowBuilds();
    }
    // The field's address tells whether the editor still fits. With no field range_ stays null,
    // and sync skips it.
    if (rangeField_ != box_.RangeField()) {
        delete range_;
        range_ = nullptr;
        rangeField_ = box_.RangeField();
        if (box_.RangeField()) {
            range_ = new common::ui::TextBoxView(*box_.RangeField(), box_.txtRange.box, rangeFrame_);
            range_->setObjectName("txtRange");
            range_->setAlignment(Qt::AlignCenter);
        }
    }
    // Letters are interchangeable, so only the difference is added or removed at the end: 8 labels
    // for 6 headings lose the last two.
    while (letters_.size() > box_.lblRowHeadings.size()) {
        delete letters_.back();
        letters_.pop_back();
    }
    while (letters_.size() < box_.lblRowHeadings.size()) {
        auto* letter = new QLabel(headingsFrame_);
        letter->setObjectName("lblRowHeadings");
        letter->setAlignment(Qt::AlignCenter);
        letter->setFrameShape(QFrame::Box);
        letters_.push_back(letter);
    }
}

void GradientBoxView::sync() {
    // A Changed raised while the widgets are being updated is dropped here instead of recursing.
    if (syncing_.Active()) return;
    const auto hold = syncing_.Hold();
    bindFields();
    Paint(caption_, box_.lblCaption);
    caption_->setText(FromCp1252(box_.lblCaption.caption));
    Paint(selectFrame_, box_.fraSelectStep);
    selector_->setGeometry(Place(box_.hsbStep.rect));
    selector_->setEnabled(box_.hsbStep.enabled);
    // The range goes before the value because Qt clamps a value to the current range: 5 set under
    // an old maximum of 3 would stay 3.
    selector_->setRange(box_.hsbStep.min, box_.hsbStep.max);
    selector_->setSingleStep(box_.hsbStep.smallChange);
    selector_->setPageStep(box_.hsbStep.largeChange);
    selector_->setValue(box_.hsbStep.value);
    Paint(headingsFrame_, box_.fraRowHeadings);
    Paint(temperaturesFrame_, box_.fraTemperatures);
    Paint(rangeFrame_, box_.fraRange);
    Paint(rangeLabel_, box_.lblRange);
    rangeLabel_->setText(FromCp1252(box_.lblRange.caption));
    if (range_) {
        Paint(range_, box_.txtRange);
        range_->setReadOnly(box_.txtRange.locked);
        range_->setMaxLength(box_.txtRange.maxLength);
    }
    for (std::size_t i = 0; i < letters_.size(); ++i) {
        const GradientBoxPart& part = *box_.lblRowHeadings[i];
        Paint(letters_[i], part);
        letters_[i]->setText(FromCp1252(part.caption));
    }
    for (std::size_t i = 0; i < rows_.size() && i < box_.RowBoxes().size(); ++i) {
        const GradientBoxPart& part = *box_.RowBoxes()[i];
        Paint(rows_[i], part);
        rows_[i]->setReadOnly(part.locked);
        rows_[i]->setMaxLength(part.maxLength);
        rows_[i]->setToolTip(FromCp1252(part.toolTip));
        // ClickFocus takes the box out of the Tab order but still lets a click enter it.
        rows_[i]->setFocusPolicy(part.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void GradientBoxView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The inverse of Pixels: a width of 200 pixels becomes 3000 twips.
    box_.Resize(width() * kTwipsPerPixel, height() * kTwipsPerPixel);
}

void GradientBoxView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    box_.Show();
}

void GradientBoxView::forwardMouse(QMouseEvent* event, int kind) {
    std::int16_t button = 0;
    // On release buttons() no longer holds the released button, so button() is tested too.
    // Releasing left with right still down gives 1 + 2 = 3.
    if (event->buttons() & Qt::LeftButton || event->button() == Qt::LeftButton) button |= 1;
    if (event->buttons() & Qt::RightButton || event->button() == Qt::RightButton) button |= 2;
    if (event->buttons() & Qt::MiddleButton || event->button() == Qt::MiddleButton) button |= 4;
    std::int16_t shift = 0;
    if (event->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (event->modifiers() & Qt::ControlModifier) shift |= 2;
    if (event->modifiers() & Qt::AltModifier) shift |= 4;
    // In the container's coordinates.
    const QPointF p = event->position() + QPointF(pos());
    // With the view at x 10 and the pointer 4 pixels inside it, x is 14 * 15 = 210 twips.
    const float x = static_cast<float>(p.x() * kTwipsPerPixel);
    const float y = static_cast<float>(p.y() * kTwipsPerPixel);
    if (kind == 0) box_.RaiseMouseDown(button, shift, x, y);
    if (kind == 1) box_.RaiseMouseMove(button, shift, x, y);
    if (kind == 2) box_.RaiseMouseUp(button, shift, x, y);
}

void GradientBoxView::mousePressEvent(QMouseEvent* event) {
    forwardMouse(event, 0);
}

// Qt sends moves only while a button is held, unless mouse tracking is on.
void GradientBoxView::mouseMoveEvent(QMouseEvent* event) {
    forwardMouse(event, 1);
}

void GradientBoxView::mouseReleaseEvent(QMouseEvent* event) {
    forwardMouse(event, 2);
}

}  // namespace protocol::ui
