/*
 * Shows the form's data analysis window settings in a fixed-size dialog and passes the user's
 * input back. The form holds the state: clicks and keys call its handlers, and Sync() copies its
 * values into the widgets, after an option click or when the form reports a changed width. The
 * form outlives the dialog, so the destructor undoes the connection made in the constructor. OK
 * and Cancel close the dialog once the form is no longer visible; other ways of closing go through
 * reject().
 */
#include "frmDDPCRACSetMeanWindowView.h"

#include "qt_text.h"
#include "text_door.h"
#include "timer_binding.h"
#include "twips.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace amplification::ui {

namespace {

using common::ui::Place;

// A child widget paints its palette's Window colour only with autoFillBackground on, so that is
// set together with the colours.
void Colour(QWidget* w, const QColor& back, const QColor& text = Qt::white) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
}

// White text on the panels' blue.
constexpr const char* kOptionStyle = "color: white; background-color: rgb(0, 102, 153);";

}  // namespace

frmDDPCRACSetMeanWindowView::frmDDPCRACSetMeanWindowView(frmDDPCRACSetMeanWindow& form, QWidget* parent)
    : QDialog(parent), form_(form) {
    setWindowTitle(frmDDPCRACSetMeanWindow::kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The 10 is in pixels, added and taken off after the conversion from twips.
    setFixedSize(common::ui::Twips(4080) + 10, common::ui::Twips(6375) - 10);
    Colour(this, QColor(192, 192, 192), Qt::black);
    const QColor blue(0, 102, 153);

    directions_ = new QLabel(
        "Pick the window on the plot:\n1. Select a typical well.\n2. Zoom a cycle.\n3. Click a data point.\n"
        "4. Click Set.",
        this);
    Colour(directions_, blue);
    Place(directions_, 150, 75, 3795, 1770);

    panel_ = new QWidget(this);
    Colour(panel_, blue);
    Place(panel_, 150, 1905, 3795, 2985);
    const char* captions[3] = {"Beginning of Cycle", "Pick Window from Plot", "End of Cycle"};
    const int tops[3] = {405, 735, 1455};
    // The index doubles as the form's Option value, so captions and tops must keep the order of
    // that enumeration.
    for (int i = 0; i < 3; ++i) {
        options_[static_cast<std::size_t>(i)] = new QRadioButton(captions[i], panel_);
        options_[static_cast<std::size_t>(i)]->setStyleSheet(kOptionStyle);
        Place(options_[static_cast<std::size_t>(i)], 450, tops[i], 3000, 300);
        connect(options_[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] {
            if (syncing_.Active()) return;
            form_.Option_Click(static_cast<frmDDPCRACSetMeanWindow::Option>(i));
            // An option can also change the directions and the picked value, so the whole dialog
            // is copied afresh.
            Sync();
        });
    }
    picked_ = new QLabel(panel_);
    picked_->setFrameStyle(QFrame::Box);
    Place(picked_, 1905, 1080, 400, 255);
    down_ = new QPushButton("-", panel_);
    Place(down_, 420, 2130, 840, 510);
    width_ = new QLineEdit(panel_);
    width_->setAlignment(Qt::AlignCenter);
    width_->setMaxLength(2);
    platform::qt::KeepTypedText(*width_);
    // Lets the form judge a key before the box takes it.
    width_->installEventFilter(this);
    Place(width_, 1380, 2145, 660, 375);
    // textEdited comes from the user's editing and not from setText(), so the text that Sync()
    // writes is not sent back to the form.
    connect(width_, &QLineEdit::textEdited, this,
            [this](const QString& text) { form_.txtWindowWidth.SetText(platform::qt::ToCp1252(text)); });
    up_ = new QPushButton("+", panel_);
    Place(up_, 2250, 2130, 840, 510);
    // Press and release are passed on separately, so a button can act for as long as it is held.
    // Both buttons share one release handler.
    connect(up_, &QPushButton::pressed, this, [this] { form_.picUp_MouseDown(); });
    connect(down_, &QPushButton::pressed, this, [this] { form_.picDown_MouseDown(); });
    connect(up_, &QPushButton::released, this, [this] { form_.picStep_MouseUp(); });
    connect(down_, &QPushButton::released, this, [this] { form_.picStep_MouseUp(); });
    widthConnection_ = form_.txtWindowWidth.Changed.Connect([this] { Sync(); });

    auto* scanPanel = new QWidget(this);
    Colour(scanPanel, blue);
    Place(scanPanel, 150, 4935, 2505, 960);
    scan_ = new QCheckBox("Use for PCR Threshold Scan", scanPanel);
    scan_->setStyleSheet(kOptionStyle);
    scan_->setToolTip("Enables use of data analysis window for PCR threshold scan");
    Place(scan_, 60, 330, 2440, 300);
    connect(scan_, &QCheckBox::clicked, this, [this](bool on) { form_.ckSMICUseForPCRThresholdScan = on; });

    ok_ = new QPushButton("OK", this);
    Place(ok_, 2805, 4965, 1245, 570);
    auto* cancel = new QPushButton("Cancel", this);
    Place(cancel, 2805, 5655, 1245, 570);
    // The scan box is as wide as its caption in the font at hand; OK, Cancel and the
    // window make room beside it.
    const int wider = scan_->x() + scan_->sizeHint().width() + 4 - scanPanel->width();
    // With 15 twips to the pixel the panel is 167 pixels wide and the box starts at 4. A caption
    // that needs 180 gives 4 + 180 + 4 - 167 = 21, so the panel and the window grow by 21 and both
    // buttons move right by 21. Zero or less keeps the designed layout.
    if (wider > 0) {
        scan_->resize(scan_->sizeHint().width(), scan_->height());
        scanPanel->resize(scanPanel->width() + wider, scanPanel->height());
        for (QWidget* button : {static_cast<QWidget*>(ok_), static_cast<QWidget*>(cancel)})
            button->move(button->x() + wider, button->y());
        setFixedSize(width() + wider, height());
    }
    connect(ok_, &QPushButton::clicked, this, [this] {
        form_.m_picOK_Click();
        // A form that is still visible after the click has not let go, and the dialog stays open
        // with it.
        if (!form_.Visible) accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        form_.m_picCancel_Click();
        // Cancel ends in accept() too, because reject() would tell the form a second time that it
        // is being closed.
        if (!form_.Visible) accept();
    });
    timer_ = std::make_unique<common::ui::TimerBinding>(form_.WindowWidthTmr);
    Sync();
}

frmDDPCRACSetMeanWindowView::~frmDDPCRACSetMeanWindowView() {
    // The window outlives each showing of its dialog.
    form_.txtWindowWidth.Changed.Disconnect(widthConnection_);
    // A step button still held when the dialog goes would never send its release, so the form gets
    // it here.
    form_.picStep_MouseUp();
}

// Copies one way, from the form to the widgets. The guard is held for the whole copy, so an option
// handler that ran meanwhile would return without calling the form.
void frmDDPCRACSetMeanWindowView::Sync() {
    const auto hold = syncing_.Hold();
    for (std::size_t i = 0; i < 3; ++i) options_[i]->setChecked(form_.rbOption[i]);
    options_[frmDDPCRACSetMeanWindow::kPickFromPlot]->setEnabled(form_.rbPickFromPlotEnabled);
    panel_->setToolTip(platform::qt::FromCp1252(form_.picSetMICToolTip));
    directions_->setVisible(form_.picUserDirectionsVisible);
    picked_->setVisible(form_.lblSMICPickFromPLot2Visible);
    picked_->setText(platform::qt::FromCp1252(form_.lblSMICPickFromPLot2));
    platform::qt::ShowText(*width_, platform::qt::FromCp1252(form_.txtWindowWidth.Text()));
    scan_->setChecked(form_.ckSMICUseForPCRThresholdScan);
}

// Copies the state again first, since the form may have changed after the view was built, and then
// blocks until the dialog closes.
int frmDDPCRACSetMeanWindowView::ShowModal() {
    Sync();
    return exec();
}

void frmDDPCRACSetMeanWindowView::reject() {
    // The title bar's close button (and Esc) store nothing.
    form_.Form_QueryClose();
    QDialog::reject();
}

// Offers key presses in the width box to the form and swallows those it refuses; returning true
// keeps the key from the box.
bool frmDDPCRACSetMeanWindowView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == width_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Backspace is passed as '\b', the 7 key as '7', and a key without a single character of
        // text, such as F5, as '\0'.
        const char typed = key->key() == Qt::Key_Backspace ? '\b'
                           : key->text().size() == 1       ? static_cast<char>(key->text().at(0).unicode())
                                                           : '\0';
        // These keys skip the form's check, so moving in the box, deleting and leaving it work
        // whatever characters the form accepts.
        const bool editing = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                             key->key() == Qt::Key_Delete || key->key() == Qt::Key_Tab;
        if (!editing && !form_.txtWindowWidth_KeyPress(typed)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace amplification::ui
