/*
 * Lays out the run set-up widgets over a RunPrepTab and keeps them matching the tab's form. Typed
 * notes go straight into the form, while a click on a well-factor button goes to the tab, which
 * decides what is selected. State comes back through Refresh, called at the end of construction,
 * after those clicks and whenever the tab fires onChanged. The plate grid, volume box and Begin
 * Run button are bound to the tab's own objects when built, and Refresh leaves them alone.
 */
#include "run_prep_view.h"

#include "flexgrid_view.h"
#include "picture_button_view.h"
#include "qt_text.h"
#include "text_box_view.h"
#include "text_door.h"
#include "well_images.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace workshop::ui {

using platform::qt::FromCp1252;
using platform::qt::ToCp1252;

RunPrepView::RunPrepView(RunPrepTab& tab, const common::ui::PictureImages& images, QWidget* parent)
    : QWidget(parent), tab_(tab) {
    setObjectName("RunPrep");
    auto* outer = new QVBoxLayout(this);
    // The run protocol's profile graph goes here.
    auto* graph = new QWidget(this);
    graph->setObjectName("picViewProtocol");
    graph->setMinimumHeight(140);
    outer->addWidget(graph, 1);
    auto* row = new QHBoxLayout;
    outer->addLayout(row, 2);
    // One list serves every instance of this view and outlives them, as each grid is handed its
    // address. The count check paints the pictures once, at the pixel ratio of the first view
    // built.
    static platform::qt::ImageList wells;
    if (wells.count() == 0) platesetup::ui::LoadWellPictures(wells, devicePixelRatioF());
    auto* plate = new platform::qt::FlexGridView(tab_.flxgrdSamplePlateRP, &wells, this);
    plate->setObjectName("flxgrdSamplePlateRP");
    row->addWidget(plate, 1);

    auto* column = new QVBoxLayout;
    row->addLayout(column);
    column->addWidget(new QLabel("Run Notes:"));
    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName("txtDataRunNotes");
    platform::qt::KeepTypedText(*notes_);
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
        // Refresh also sets off textChanged when it puts text in the editor; without this check
        // the form would be rewritten from its own display.
        if (refreshing_.Active()) return;
        std::string text = ToCp1252(notes_->toPlainText());
        // The cut comes after conversion, so it counts Cp1252 bytes: 805 bytes are stored as the
        // first 800. The editor's own text is not shortened here.
        if (text.size() > 800) text.resize(800);
        tab_.Form().txtDataRunNotes = text;
    });
    column->addWidget(notes_, 1);

    auto* source = new QGroupBox("Well Factor Source", this);
    source->setObjectName("fraWellFactorSource");
    auto* sourceColumn = new QVBoxLayout(source);
    persistent_ = new QRadioButton("Use persistent well factors", source);
    persistent_->setObjectName("optRPWellFactors0");
    dynamic_ = new QRadioButton("Collect well factors from experimental plate", source);
    dynamic_->setObjectName("optRPWellFactors1");
    // The tab says which one is selected; both may be clear.
    persistent_->setAutoExclusive(false);
    // With auto-exclusion on, Qt refuses to uncheck the checked button of a group, so Refresh
    // could not show both clear.
    dynamic_->setAutoExclusive(false);
    // A click toggles the button itself; the tab may ignore it (no run prepared), so
    // the buttons show the tab's choice again afterwards either way.
    connect(persistent_, &QRadioButton::clicked, this, [this] {
        tab_.optRPWellFactors_Click(0);
        Refresh();
    });
    connect(dynamic_, &QRadioButton::clicked, this, [this] {
        tab_.optRPWellFactors_Click(1);
        Refresh();
    });
    wellFactor_ = new QLabel(source);
    wellFactor_->setObjectName("lblSelectedWellFactor");
    wellFactor_->setWordWrap(true);
    for (QWidget* w : {static_cast<QWidget*>(persistent_), static_cast<QWidget*>(dynamic_),
                       static_cast<QWidget*>(wellFactor_)})
        sourceColumn->addWidget(w);
    column->addWidget(source);

    auto* volumeRow = new QHBoxLayout;
    volumeRow->addWidget(new QLabel("Sample Volume:"));
    auto* volume = new common::ui::TextBoxView(tab_.m_TBSampleVol, tab_.Form().txtRPSampleVol, this);
    volume->setObjectName("txtRPSampleVol");
    volume->setMaxLength(3);
    volume->setMaximumWidth(60);
    volumeRow->addWidget(volume);
    volumeRow->addWidget(new QLabel("ul"));
    volumeRow->addStretch(1);
    beginRun_ = new common::ui::PictureButtonView(tab_.m_picBeginRun, tab_.picRPBegin, images,
                                                  "beginrun_normal", this);
    beginRun_->setObjectName("picRPBegin");
    volumeRow->addWidget(beginRun_);
    column->addLayout(volumeRow);
    progress_ = new QLabel(this);
    progress_->setObjectName("lblBeginRun");
    // A run withdrawn says why in a full sentence: it wraps within the column instead
    // of pushing the plate aside.
    progress_->setWordWrap(true);
    column->addWidget(progress_);

    // Hooked up last because Refresh dereferences widgets created above.
    tab_.onChanged = [this] { Refresh(); };
    Refresh();
}

RunPrepView::~RunPrepView() {
    // The callback captures this view, so it must not outlast it. The tab has to be alive here.
    tab_.onChanged = nullptr;
}

void RunPrepView::Refresh() {
    // Held until the function returns, covering the notes update below. The radio buttons need no
    // such guard: setChecked does not emit clicked.
    const auto hold = refreshing_.Hold();
    const protocol::RunPrepForm& f = tab_.Form();
    platform::qt::ShowText(*notes_, FromCp1252(f.txtDataRunNotes));
    notes_->setEnabled(f.runNotesEnabled);
    persistent_->setChecked(f.optRPWellFactors[0].value);
    persistent_->setEnabled(f.optRPWellFactors[0].enabled);
    dynamic_->setChecked(f.optRPWellFactors[1].value);
    dynamic_->setEnabled(f.optRPWellFactors[1].enabled);
    wellFactor_->setText(FromCp1252(f.lblSelectedWellFactor));
    progress_->setText(FromCp1252(f.lblBeginRun));
    // Paints at once instead of waiting for the event loop, so a new progress message appears even
    // if the caller stays busy.
    progress_->repaint();
}

}  // namespace workshop::ui
