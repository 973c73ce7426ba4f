/*
 * Builds the chart-scale dialog over a form object that holds the state and makes the decisions.
 * List, arrow and check box actions go to the form's handlers, after which Sync reads the form
 * back into the widgets, so what shows is the form's answer and not the raw input. OK, Cancel and
 * Esc end in closed(), which shuts the window only once the form reports a result.
 */
#include "frmAdjustChartView.h"

#include "qt_text.h"
#include "twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace charts {

namespace {

using common::ui::Place;

using common::ui::Twips;

// Refilling deletes the old items and with them the selection, so the selected row is set again
// from the model; a negative ListIndex leaves no row selected.
void FillList(QListWidget& view, const platform::ListModel& model) {
    view.clear();
    for (int i = 0; i < model.ListCount(); ++i) view.addItem(platform::qt::FromCp1252(model.List(i)));
    if (model.ListIndex() >= 0) {
        view.setCurrentRow(model.ListIndex());
        view.scrollToItem(view.item(model.ListIndex()));
    }
}

QSpinBox* Spin(const SpinState& state, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    // Range and step are read once here; Sync later copies only the value, which QSpinBox clamps
    // to this range.
    spin->setRange(state.Min, state.Max);
    spin->setSingleStep(state.Increment);
    // The box beside the up-down is locked: only the arrows change it.
    if (auto* box = spin->findChild<QLineEdit*>()) box->setReadOnly(true);
    return spin;
}

}  // namespace

frmAdjustChartView::frmAdjustChartView(frmAdjustChart& form, QWidget* parent) : QDialog(parent), form_(form) {
    setWindowTitle(platform::qt::FromCp1252(form_.Caption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    setFixedSize(Twips(6165), Twips(4710) - 20);

    auto* frame = new QGroupBox("Chart Range", this);
    QFont bold = frame->font();
    bold.setBold(true);
    bold.setPointSizeF(10);
    frame->setFont(bold);
    Place(frame, 120, 120, 5775, 3615);
    QFont plain = font();
    plain.setBold(false);
    plain.setPointSize(8);
    const auto label = [&](const std::string& text, int x, int y, int w, int h) {
        auto* l = new QLabel(platform::qt::FromCp1252(text), frame);
        l->setFont(plain);
        l->setWordWrap(true);
        Place(l, x, y, w, h);
    };
    label(form_.MaxLabel, 240, 480, 1455, 495);
    label(form_.MinLabel, 1920, 480, 1335, 495);
    label(form_.XLabel, 3480, 480, 2175, 495);

    max_ = new QListWidget(frame);
    max_->setObjectName("lstvwMax");
    max_->setFont(plain);
    Place(max_, 120, 960, 1575, 1815);
    min_ = new QListWidget(frame);
    min_->setObjectName("lstvwMin");
    min_->setFont(plain);
    Place(min_, 1800, 960, 1455, 1815);
    // The row is taken before Sync, which refills the list and deletes the clicked item.
    connect(max_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        form_.lstvwMax_ItemClick(max_->row(item));
        Sync();
    });
    connect(min_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        form_.lstvwMin_ItemClick(min_->row(item));
        Sync();
    });

    const auto spinFrame = [&](const std::string& caption, int y) {
        auto* box = new QGroupBox(platform::qt::FromCp1252(caption), frame);
        box->setFont(plain);
        Place(box, 3720, y, 1695, 855);
        return box;
    };
    begin_ = Spin(form_.updnBegin, spinFrame(form_.BeginFrame, 1200));
    Place(begin_, 240, 300, 1000, 405);
    end_ = Spin(form_.updnEnd, spinFrame(form_.EndFrame, 2400));
    Place(end_, 240, 300, 1000, 405);
    // setValue in Sync also emits valueChanged; without the guard the form would take its own
    // value back as a user's change.
    connect(begin_, &QSpinBox::valueChanged, this, [this](int v) {
        if (syncing_.Active()) return;
        form_.updnBegin_Change(v);
        Sync();
    });
    connect(end_, &QSpinBox::valueChanged, this, [this](int v) {
        if (syncing_.Active()) return;
        form_.updnEnd_Change(v);
        Sync();
    });

    log_ = new QCheckBox(platform::qt::FromCp1252(form_.LogCaption), frame);
    QFont logFont = plain;
    logFont.setBold(true);
    log_->setFont(logFont);
    log_->setToolTip("Check for logarithmic axis.");
    Place(log_, 720, 3000, 2400, 255);
    // setChecked in Sync does not emit clicked, so this handler needs no guard.
    connect(log_, &QCheckBox::clicked, this, [this](bool on) {
        form_.ckLog_Click(on);
        Sync();
    });

    ok_ = new QPushButton("OK", this);
    ok_->setDefault(true);
    Place(ok_, 1440, 3960, 855, 375);
    auto* cancel = new QPushButton("Cancel", this);
    Place(cancel, 3480, 3960, 855, 375);
    connect(ok_, &QPushButton::clicked, this, [this] {
        form_.pbOK_Click();
        closed();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        form_.pbCancel_Click();
        closed();
    });
    Sync();
}

void frmAdjustChartView::Sync() {
    // Held until the function ends, so that setting begin_ cannot send the form a change while
    // end_ still shows its old value.
    const auto hold = syncing_.Hold();
    FillList(*max_, form_.lstvwMax);
    FillList(*min_, form_.lstvwMin);
    begin_->setValue(form_.updnBegin.Value);
    end_->setValue(form_.updnEnd.Value);
    log_->setChecked(form_.ckLogChecked);
    log_->setEnabled(form_.ckLogEnabled);
    ok_->setEnabled(form_.pbOKEnabled);
}

int frmAdjustChartView::ShowModal() {
    // The form may have changed since the constructor's Sync.
    Sync();
    return exec();
}

void frmAdjustChartView::reject() {
    // Esc is Cancel.
    form_.pbCancel_Click();
    // QDialog::reject is not called: closed() ends the dialog through done(), and only if the form
    // has closed.
    closed();
}

void frmAdjustChartView::closed() {
    // The comparison gives 1 for OK and 0 otherwise, the values of QDialog::Accepted and Rejected,
    // which exec() then returns; while the form is Open the dialog stays up.
    if (form_.Closed() != frmAdjustChart::Result::Open) done(form_.Closed() == frmAdjustChart::Result::OK);
}

}  // namespace charts
