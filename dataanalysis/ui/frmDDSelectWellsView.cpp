/*
 * Puts a frmDDSelectWells on screen as a tool window and returns the user's actions to it. The
 * button, the grid and the temperature box are given the form's own models, so follow() has just
 * the select-all check and the window's visibility to carry over on each Changed. Closing from the
 * title bar asks the form first and can be turned down. The form must outlive the window, which
 * holds it by reference and disconnects on destruction.
 */
#include "frmDDSelectWellsView.h"

#include "GradientBoxView.h"
#include "flexgrid_view.h"
#include "image_list.h"
#include "picture_button_view.h"
#include "picture_images.h"
#include "well_images.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace dataanalysis::ui {

namespace {

// Loads the pictures on first use and shares one list for the rest of the run, so the grid can
// hold a pointer to it. The ratio counts only while the list is still empty.
const platform::qt::ImageList& WellPictures(qreal ratio) {
    static platform::qt::ImageList wells;
    if (wells.count() == 0) platesetup::ui::LoadWellPictures(wells, ratio);
    return wells;
}

}  // namespace

frmDDSelectWellsView::frmDDSelectWellsView(frmDDSelectWells& form, const common::ui::PictureImages& images,
                                           QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), form_(form) {
    setObjectName("frmDDSelectWells");
    setWindowTitle(frmDDSelectWells::kCaption);
    // The selector names one widget, so the grey stays off the grid and the other children.
    setStyleSheet("QWidget#fraViewData { background-color: #C0C0C0; }");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QWidget(this);
    frame->setObjectName("fraViewData");
    frame->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(frame);
    auto* row = new QHBoxLayout(frame);
    auto* column = new QVBoxLayout;
    auto* analyze =
        new common::ui::PictureButtonView(form_.m_picAnalyzeSelectedWells, form_.picDDSelWellsDisplay, images,
                                          "analyzeselectedwells_normal", frame);
    analyze->setObjectName("picDDSelWellsDisplay");
    column->addWidget(analyze, 0, Qt::AlignHCenter);
    auto* instruction = new QHBoxLayout;
    selectAll_ = new QCheckBox(frame);
    selectAll_->setObjectName("chkbxDDSelAllWells");
    selectAll_->setToolTip("Select all wells");
    instruction->addWidget(selectAll_);
    auto* click = new QLabel("Click wells to select (blue) or deselect (black)", frame);
    click->setObjectName("picClickWells");
    instruction->addWidget(click, 1);
    column->addLayout(instruction);
    grid_ =
        new platform::qt::FlexGridView(form_.flxgrdDASelectWells, &WellPictures(devicePixelRatioF()), frame);
    grid_->setObjectName("flxgrdDASelectWells");
    grid_->setToolTip(frmDDSelectWells::kGridToolTip);
    column->addWidget(grid_, 1);
    row->addLayout(column, 1);
    auto* gradient = new protocol::ui::GradientBoxView(form_.gbPerRowSetpoint, frame);
    gradient->setObjectName("gbPerRowSetpoint");
    row->addWidget(gradient);

    // Listens to clicked rather than toggled, so only the user's own ticks reach the form.
    connect(selectAll_, &QCheckBox::clicked, this,
            [this](bool checked) { form_.SetSelectAllChecked(checked); });
    connection_ = form_.Changed.Connect([this] { follow(); });
    // Allows 13 steps of 325 twips across (4225) and 9 down (2925), plus 120 pixels each way for
    // what surrounds the grid. It needs grid_ for the conversion and precedes follow(), which may
    // already show the window.
    resize(grid_->twipsToPixels(13 * 325, false) + 120, grid_->twipsToPixels(9 * 325, true) + 120);
    follow();
}

frmDDSelectWellsView::~frmDDSelectWellsView() {
    form_.Changed.Disconnect(connection_);
}

// A true answer from the form means "do not unload": the event is ignored and Qt leaves the window
// open. Hiding it is then up to the form's Visible state, which follow() applies.
void frmDDSelectWellsView::closeEvent(QCloseEvent* event) {
    if (form_.Form_QueryUnload(frmDDSelectWells::kUnloadFromControlMenu)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frmDDSelectWellsView::follow() {
    const QSignalBlocker quiet(selectAll_);
    selectAll_->setChecked(form_.SelectAllChecked());
    // Acts only on a difference, so a Changed about something else leaves the window alone.
    if (form_.Visible() != isVisible()) setVisible(form_.Visible());
}

}  // namespace dataanalysis::ui
