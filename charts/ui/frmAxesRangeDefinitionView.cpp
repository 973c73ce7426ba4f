/*
 * Shows the axis range form as a window with four number boxes, their arrows, three check boxes
 * and three picture buttons. Typing, leaving a box, the arrows and the log box call the form and
 * then Sync, which writes the form's state back into the widgets; the two tick boxes only tell the
 * form. A picture button closes the window when its click leaves the form's Visible flag false, so
 * ShowModal has to set that flag before the event loop starts.
 */
#include "frmAxesRangeDefinitionView.h"

#include "picture_button_view.h"
#include "picture_images.h"
#include "qt_text.h"
#include "text_door.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace charts {

using Box = frmAxesRangeDefinition::Box;

frmAxesRangeDefinitionView::frmAxesRangeDefinitionView(frmAxesRangeDefinition& form, QWidget* parent)
    : QDialog(parent), form_(form) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    addBox(Box::YMax, 20, 20);
    addBox(Box::YMin, 20, 170);
    addBox(Box::XMin, 90, 210);
    addBox(Box::XMax, 250, 210);
    const auto label = [this](const char* text, int x, int y) {
        auto* l = new QLabel(text, this);
        l->move(x, y);
    };
    label("Y Max", 20, 4);
    label("Y Min", 20, 154);
    label("X Min", 90, 234);
    label("X Max", 250, 234);

    auto* panel = new QWidget(this);
    const auto check = [panel](const char* text, int y, const QColor& back) {
        auto* c = new QCheckBox(text, panel);
        c->move(0, y);
        c->setAutoFillBackground(true);
        QPalette p = c->palette();
        p.setColor(QPalette::Window, back);
        p.setColor(QPalette::WindowText, Qt::white);
        c->setPalette(p);
        // A style sheet of the chart window would take the palette's place: white on grey.
        c->setStyleSheet(QString("QCheckBox { background-color: %1; color: white; }").arg(back.name()));
        return c;
    };
    log_ = check("Log RFU Axis", 0, QColor(0, 102, 153));
    xTicks_ = check("Number on every tick mark (x)", 23, QColor(0, 91, 137));
    yTicks_ = check("Number on every tick mark (y)", 46, QColor(0, 91, 137));
    // The boxes are as wide as their captions in the font at hand; the buttons and the
    // window make room beside them.
    int boxes = 200;
    for (QCheckBox* c : {log_, xTicks_, yTicks_}) boxes = std::max(boxes, c->sizeHint().width());
    for (QCheckBox* c : {log_, xTicks_, yTicks_}) c->resize(boxes, 22);
    panel->setGeometry(8, 250, boxes, 70);
    // With boxes 200 wide the panel ends at x 207, so 250 wins and the window is 349 wide; with
    // 260 it ends at 267, the buttons move to 279 and the window grows to 378.
    const int buttonsX = std::max(250, panel->geometry().right() + 12);
    // 5235 x 4890 twips, or wider for the boxes.
    setFixedSize(std::max(349, buttonsX + 99), 326);
    connect(log_, &QCheckBox::clicked, this, [this](bool on) {
        form_.chkRFUAxisLog_Click(on);
        Sync();
    });
    connect(xTicks_, &QCheckBox::clicked, this, [this](bool on) { form_.chkMarkAllXTS_Click(on); });
    connect(yTicks_, &QCheckBox::clicked, this, [this](bool on) { form_.chkMarkAllYTS_Click(on); });

    const auto& images = common::ui::PictureImages::Standard();
    const std::tuple<common::CPictureBox*, common::PictureBoxModel*, const char*, int, const char*>
        buttons[] = {
            {&form_.m_picRestoreAutoScaledChart, &form_.picRestoreAxes, "restoreautochart_normal", 250,
             "picRestoreAxes"},
            {&form_.m_picOK, &form_.picOk, "ok_normal", 276, "picOk"},
            {&form_.m_picCancel, &form_.picCancel, "cancel_normal", 302, "picCancel"},
        };
    for (const auto& [button, box, key, y, name] : buttons) {
        button->SetImageList(&images);
        auto view = std::make_unique<common::ui::PictureButtonView>(*button, *box, images, key, this);
        view->setObjectName(name);
        view->setGeometry(buttonsX, y - 2, 90, 24);
        buttons_.push_back(std::move(view));
    }
    // Every handler may close the form or change what it shows.
    for (common::CPictureBox* b : {&form_.m_picRestoreAutoScaledChart, &form_.m_picOK, &form_.m_picCancel}) {
        b->Click.Connect([this] {
            // Sync comes before the check so that the widgets match the form. A button that hides
            // the form ends in accept(), Cancel too, so the result of exec() does not tell OK from
            // Cancel.
            Sync();
            if (!form_.Visible) accept();
        });
    }
    Sync();
}

frmAxesRangeDefinitionView::~frmAxesRangeDefinitionView() = default;

void frmAxesRangeDefinitionView::addBox(Box b, int x, int y) {
    auto* edit = new QLineEdit(this);
    edit->setGeometry(x, y, 70, 22);
    edit->setMaxLength(b == Box::XMin || b == Box::XMax ? 5 : 7);
    // The enum value is the index, so the four Box values must lie in 0 to 3.
    boxes_[static_cast<std::size_t>(b)] = edit;
    platform::qt::KeepTypedText(*edit);
    // textEdited fires for typing but not for setText, so text that Sync writes does not come back
    // as a change.
    connect(edit, &QLineEdit::textEdited, this, [this, b](const QString& text) {
        form_.text(b).SetText(platform::qt::ToCp1252(text));
        form_.Box_Change(b);
        Sync();
    });
    connect(edit, &QLineEdit::editingFinished, this, [this, b, edit] {
        if (syncing_.Active()) return;
        // A true answer sends the focus back to the box the user just left or confirmed with
        // Enter; Sync then shows the text the form holds.
        if (form_.Box_Validate(b)) edit->setFocus();
        Sync();
    });
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    up->setGeometry(x + 70, y, 16, 11);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    down->setGeometry(x + 70, y + 11, 16, 11);
    connect(up, &QToolButton::clicked, this, [this, b] {
        form_.UpDown_UpClick(b);
        Sync();
    });
    connect(down, &QToolButton::clicked, this, [this, b] {
        form_.UpDown_DownClick(b);
        Sync();
    });
}

QLineEdit& frmAxesRangeDefinitionView::box(Box b) const {
    return *boxes_[static_cast<std::size_t>(b)];
}

void frmAxesRangeDefinitionView::Sync() {
    // While this is held, an editingFinished set off by the updates below is ignored.
    const auto hold = syncing_.Hold();
    setWindowTitle(QString::fromStdString(form_.Caption));
    for (Box b : {Box::XMin, Box::XMax, Box::YMin, Box::YMax}) {
        platform::qt::ShowText(box(b), platform::qt::FromCp1252(form_.text(b).Text()));
    }
    // setChecked emits no clicked signal, so the form's click handlers do not run from here.
    log_->setChecked(form_.chkRFUAxisLog.Value);
    log_->setVisible(form_.chkRFUAxisLog.Visible);
    xTicks_->setChecked(form_.chkMarkAllXTS.Value);
    yTicks_->setChecked(form_.chkMarkAllYTS.Value);
    yTicks_->setEnabled(form_.chkMarkAllYTS.Enabled);
}

int frmAxesRangeDefinitionView::ShowModal() {
    // Set before exec(): with Visible false the first picture button click would close the window,
    // and Escape would skip the cancel call.
    form_.Visible = true;
    Sync();
    return exec();
}

// Also reached from the title bar's close button through QDialog::closeEvent; the Visible check
// keeps a form that has already closed from being cancelled again.
void frmAxesRangeDefinitionView::reject() {
    // Escape takes the Cancel path: nothing changed is reported.
    if (form_.Visible) form_.m_picCancel_Click();
    QDialog::reject();
}

void frmAxesRangeDefinitionView::closeEvent(QCloseEvent* event) {
    // The form hears of the close first, since QDialog::closeEvent then calls reject(), which
    // cancels if the form is still visible.
    form_.Form_QueryClose();
    QDialog::closeEvent(event);
}

void frmAxesRangeDefinitionView::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // The two drawn axis lines between the boxes.
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 2));
    // The x of 55 is the middle of the Y boxes (20 + 70 / 2), and the line runs from below Y Max,
    // which ends at 42, to just above Y Min at 170; when the boxes move, these numbers must
    // follow.
    painter.drawLine(55, 46, 55, 168);
    painter.drawLine(62, 200, 330, 200);
}

}  // namespace charts
