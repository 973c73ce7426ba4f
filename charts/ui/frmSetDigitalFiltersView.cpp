/*
 * Builds a fixed-size dialog over a form-state object and keeps the two in step. Clicks go from
 * the widgets to the form's handlers, and the form's Changed signal comes back through Sync, which
 * copies the state into the widgets. The syncing_ guard marks that return trip, so a check box set
 * by Sync is not reported as the user's doing. Unloaded closes the dialog, and the destructor
 * drops both connections.
 */
#include "frmSetDigitalFiltersView.h"

#include "picture_button_view.h"
#include "picture_images.h"
#include "twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QRadioButton>

namespace charts {

namespace {

using common::ui::Twips;

// Twips to pixels at the classic 15 twips a pixel.
void Colour(QWidget* w, const QColor& back, const QColor& text = Qt::white) {
    w->setAutoFillBackground(true);
    w->setAttribute(Qt::WA_StyledBackground, true);
    // The sheet has no selector, so it also reaches child widgets; a child with other colours
    // needs its own Colour call, whose sheet takes precedence over its parent's.
    w->setStyleSheet(QString("background-color: %1; color: %2;").arg(back.name(), QColor(text).name()));
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::ButtonText, text);
    w->setPalette(p);
}

}  // namespace

frmSetDigitalFiltersView::frmSetDigitalFiltersView(frmSetDigitalFilters& form, QWidget* parent)
    : QDialog(parent), form_(form) {
    setWindowTitle(frmSetDigitalFilters::kCaption);
    setFixedSize(Twips(4095), Twips(3045));
    Colour(this, QColor(192, 192, 192), Qt::black);

    auto* panel = new QWidget(this);
    panel->setGeometry(Twips(120), Twips(75), Twips(3810), Twips(2205));
    Colour(panel, QColor(0, 102, 153));
    const auto option = [&](QRadioButton*& button, const char* caption, const char* tip, int y) {
        button = new QRadioButton(caption, panel);
        button->setToolTip(tip);
        button->move(Twips(435), Twips(y));
        Colour(button, QColor(0, 102, 153));
    };
    option(boxcar_, "Rolling Boxcar", "Selects rolling boxcar intracycle digital filter.", 465);
    option(weightedMean_, "Weighted Mean", "Selects weighted mean intracycle digital filter.", 795);
    option(disable_, "Disable All ", "Disable intracycle and global filtering.", 1125);
    global_ = new QCheckBox("Enable Global Filter", panel);
    global_->setToolTip("Enable cycle-to-cycle filter.");
    global_->move(Twips(885), Twips(1725));
    Colour(global_, QColor(0, 88, 133));
    width_ = new QLabel(panel);
    width_->setToolTip("Number of data points in rolling boxcar filter window.");
    width_->setGeometry(Twips(2400), Twips(480), Twips(975), Twips(255));
    QFont bold = width_->font();
    // The target is read once, while the window is built; Sync does not touch the font.
    bold.setBold(form_.Target() == FilterTarget::PCR);
    width_->setFont(bold);
    Colour(width_, QColor(0, 102, 153));

    // The options listen to clicked, which setChecked does not emit, so Sync cannot trigger them.
    // The check box listens to toggled, which setChecked does emit, hence its guard. The new value
    // is stored before the handler runs, so the handler finds it in the form.
    connect(boxcar_, &QRadioButton::clicked, this, [this] { form_.rbICRollingBoxcar_Click(); });
    connect(weightedMean_, &QRadioButton::clicked, this, [this] { form_.rbICWeightedMean_Click(); });
    connect(disable_, &QRadioButton::clicked, this, [this] { form_.rbICDisable_Click(); });
    connect(global_, &QCheckBox::toggled, this, [this](bool on) {
        if (syncing_.Active()) return;
        form_.ckGFEnableGlobalFilter = on;
        form_.ckGFEnableGlobalFilter_Click();
    });

    const auto& images = common::ui::PictureImages::Standard();
    if (form_.m_picOK && form_.m_picCancel) {
        // Left edges in twips: with a width of 1245 the buttons span 1290 to 2535 and 2745 to
        // 3990, inside the dialog's 4095.
        const std::tuple<common::CPictureBox*, common::PictureBoxModel*, const char*, int> buttons[] = {
            {form_.m_picOK.get(), &form_.picOk, "ok_normal", 1290},
            {form_.m_picCancel.get(), &form_.picCancel, "cancel_normal", 2745},
        };
        for (const auto& [button, box, key, x] : buttons) {
            auto view = std::make_unique<common::ui::PictureButtonView>(*button, *box, images, key, this);
            view->setGeometry(Twips(x), Twips(2385), Twips(1245), Twips(570));
            buttons_.push_back(std::move(view));
        }
    }
    changedId_ = form_.Changed.Connect([this] { Sync(); });
    unloadedId_ = form_.Unloaded.Connect([this] { accept(); });
    Sync();
}

// The form is held by reference and can outlive the window; both callbacks capture this and would
// otherwise be called on a destroyed dialog.
frmSetDigitalFiltersView::~frmSetDigitalFiltersView() {
    form_.Changed.Disconnect(changedId_);
    form_.Unloaded.Disconnect(unloadedId_);
}

void frmSetDigitalFiltersView::Sync() {
    const auto hold = syncing_.Hold();
    const std::pair<QRadioButton*, const FilterOption*> options[] = {{boxcar_, &form_.rbICRollingBoxcar},
                                                                     {weightedMean_, &form_.rbICWeightedMean},
                                                                     {disable_, &form_.rbICDisable}};
    // Qt ignores unchecking the current button of an exclusive group. Going from boxcar to
    // weighted mean, the first pass leaves boxcar checked and the second moves the mark.
    for (const auto& [button, state] : options) {
        button->setChecked(state->selected);
        button->setEnabled(state->enabled);
    }
    global_->setChecked(form_.ckGFEnableGlobalFilter);
    global_->setEnabled(form_.ckGFEnableGlobalFilterEnabled);
    width_->setText(QString::fromStdString(form_.lblICRollingBoxcarWidth));
    width_->setVisible(form_.lblICRollingBoxcarWidthVisible);
}

void frmSetDigitalFiltersView::closeEvent(QCloseEvent* event) {
    // The close button stores nothing, like Cancel.
    if (form_.Loaded()) form_.CancelClick();
    // Accepted whether or not the form was still loaded, so the window closes either way.
    event->accept();
}

}  // namespace charts
