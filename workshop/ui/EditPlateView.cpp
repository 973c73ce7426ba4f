/*
 * Builds the plate set-up panel out of Qt widgets and keeps it in step with the plate controls
 * held by the form. User actions go out through signal handlers to EditPlateTab, with text
 * converted to code page 1252 on the way; what is shown comes back through Refresh, which reads
 * the shared controls and the tab. A guard, refreshing_, is held while widgets are being filled,
 * so the text handlers don't take a redraw for typing. After the redraw, a pending focus request
 * left in the shared controls is carried out if its box is on screen.
 */
#include "EditPlateView.h"

#include "picture_button_view.h"
#include "qt_text.h"
#include "text_door.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace workshop::ui {

using platform::qt::FromCp1252;
using platform::qt::ToCp1252;

namespace {

// Caption, tag (the tool's key).
const std::pair<const char*, const char*> kTools[] = {
    {"Cursor", "Cursor"},      {"Standard", "Standard"},  {"Unknown", "Unknown"}, {"Blank", "Blank"},
    {"+ Control", "Positive"}, {"- Control", "Negative"}, {"Erase", "Erase"},
};

}  // namespace

// Creates the widgets from top to bottom and wires them, then fills them with one Refresh. The
// object names matter: moveFocus looks a box up by the name a handler has put in the focus
// request.
EditPlateView::EditPlateView(frmEdit& form, const common::ui::PictureImages& images, QWidget* parent)
    : QWidget(parent), form_(form) {
    // The option and check box handlers below capture this reference. It refers to the form's own
    // tab object, not to a local copy, so they stay valid after the constructor returns, provided
    // the form outlives the view.
    EditPlateTab& tab = form_.EditPlate();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    tools_ = new QListWidget(this);
    tools_->setObjectName("lstvwSampleSetup");
    tools_->setFlow(QListView::LeftToRight);
    tools_->setWrapping(true);
    tools_->setFixedHeight(3 * tools_->fontMetrics().height() + 16);
    for (const auto& [caption, tag] : kTools) {
        auto* item = new QListWidgetItem(caption, tools_);
        // The click handler and the redraw work with this key, not the caption: a click on "+
        // Control" sends "Positive".
        item->setData(Qt::UserRole, QString(tag));
    }
    connect(tools_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!refreshing_.Active())
            form_.EditPlate().lstvwSampleSetup_ItemClick(ToCp1252(item->data(Qt::UserRole).toString()));
    });
    column->addWidget(tools_);

    // The series boxes take the places of the well editor's boxes, so that each
    // caption has a box beside it whether or not a dilution series is defined.
    auto* fields = new QFormLayout;
    newNumber_ = box("txtNewNumber", 2, &EditPlateTab::txtNewNumber_Commit);
    fields->addRow("Replicate #", newNumber_);
    wellName_ = new QLabel(this);
    wellName_->setObjectName("lblFirstRepRowCol");
    repFirst_ = box("txtDilSeriesRepFirst", 2, &EditPlateTab::txtDilSeriesRepFirst_Commit);
    repTo_ = new QLabel("to", this);
    repLast_ = box("txtDilSeriesRepLast", 2, &EditPlateTab::txtDilSeriesRepLast_Commit);
    // These boxes accept two characters; the width leaves room for three digits plus 16 pixels for
    // the frame and margins.
    for (QLineEdit* rep : {repFirst_, repLast_})
        rep->setMaximumWidth(rep->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 16);
    wellCaption_ = new QLabel(this);
    QWidget* well = shared({wellName_, repFirst_, repTo_, repLast_});
    // The cast holds because shared() always installs a QHBoxLayout. The stretch takes the spare
    // width, keeping the narrow replicate boxes together on the left.
    static_cast<QHBoxLayout*>(well->layout())->addStretch(1);
    fields->addRow(wellCaption_, well);
    sampleId_ = box("txtSampleID", 20, &EditPlateTab::txtSampleID_Commit);
    seriesId_ = box("txtSeriesID", 20, &EditPlateTab::txtSeriesID_Commit);
    fields->addRow("Identifier", shared({sampleId_, seriesId_}));
    // Wired by hand in the same way as box() does it, so a change to the commit sequence there has
    // to be repeated here.
    quantity_ = new QLineEdit(this);
    quantity_->setObjectName("txtStandardQuantity");
    quantity_->setMaxLength(10);
    platform::qt::KeepTypedText(*quantity_);
    connect(quantity_, &QLineEdit::editingFinished, this, [this] {
        if (!refreshing_.Active()) form_.EditPlate().txtStandardQuantity_Commit(ToCp1252(quantity_->text()));
        Refresh();
    });
    start_ = box("txtSeriesStartQuantity", 10, &EditPlateTab::txtSeriesStartQuantity_Commit);
    fields->addRow("Quantity", shared({quantity_, start_}));
    units_ = new QComboBox(this);
    units_->setObjectName("lstbxStandardUnits");
    connect(units_, &QComboBox::activated, this, [this](int index) {
        if (!refreshing_.Active()) form_.EditPlate().lstbxStandardUnits_Click(index);
    });
    fields->addRow("Units", units_);
    notation_ = new QCheckBox("Scientific Notation", this);
    notation_->setObjectName("chkbxNotations");
    // clicked comes from the user's action and not from setChecked, so this handler and the radio
    // button handlers need no echo guard.
    connect(notation_, &QCheckBox::clicked, this,
            [this](bool on) { form_.EditPlate().chkbxNotations_Click(on); });
    fields->addRow(notation_);
    column->addLayout(fields);

    auto* fluors = new QHBoxLayout;
    fam_ = new QRadioButton("FAM-490", this);
    fam_->setObjectName("optFAM");
    sybr_ = new QRadioButton("SYBR-490", this);
    sybr_->setObjectName("optSYBR");
    other_ = new QRadioButton("OTHER", this);
    other_->setObjectName("optUserDefinedFluorName");
    connect(fam_, &QRadioButton::clicked, this, [&tab] { tab.optFAM_Click(); });
    connect(sybr_, &QRadioButton::clicked, this, [&tab] { tab.optSYBR_Click(); });
    connect(other_, &QRadioButton::clicked, this, [&tab] { tab.optUserDefinedFluorName_Click(); });
    otherName_ = box("txtUserDefinedFluorName", 20, &EditPlateTab::txtUserDefinedFluorName_Commit);
    for (QWidget* w : std::initializer_list<QWidget*>{fam_, sybr_, other_, otherName_}) fluors->addWidget(w);
    column->addLayout(fluors);

    series_ = new QCheckBox("Define a dilution series", this);
    series_->setObjectName("chkDilutionSeries");
    connect(series_, &QCheckBox::clicked, this, [&tab](bool on) { tab.chkDilutionSeries_Click(on); });
    column->addWidget(series_);
    seriesFields_ = new QWidget(this);
    auto* seriesForm = new QFormLayout(seriesFields_);
    seriesForm->setContentsMargins(0, 0, 0, 0);
    // box() makes this a child of the view, but adding it to the form layout moves it under
    // seriesFields_. It therefore hides with that panel and is absent from the visibility loops in
    // refreshWidgets.
    factor_ = box("txtDilutionFactor", 6, &EditPlateTab::txtDilutionFactor_Commit);
    seriesForm->addRow("Dilution factor", factor_);
    // The parent is seriesFields_, not the view: radio buttons exclude each other among siblings,
    // so under the view these two would join the fluor options in one group and choosing a
    // direction would clear the fluor.
    increasing_ = new QRadioButton("Increasing", seriesFields_);
    increasing_->setObjectName("optIncreaseConc");
    decreasing_ = new QRadioButton("Decreasing", seriesFields_);
    decreasing_->setObjectName("optDecreaseConc");
    connect(increasing_, &QRadioButton::clicked, this, [&tab] { tab.optIncreaseConc_Click(); });
    connect(decreasing_, &QRadioButton::clicked, this, [&tab] { tab.optDecreaseConc_Click(); });
    auto* direction = new QHBoxLayout;
    direction->addWidget(increasing_);
    direction->addWidget(decreasing_);
    seriesForm->addRow(direction);
    auto* apply =
        new common::ui::PictureButtonView(form_.m_picApplyDilution, form_.picCalculateDilutionSeries, images,
                                          "applydilution_normal", seriesFields_);
    apply->setObjectName("picCalculateDilutionSeries");
    seriesForm->addRow(apply);
    column->addWidget(seriesFields_);

    auto* import =
        new common::ui::PictureButtonView(form_.m_picImport, form_.picImport, images, "import_normal", this);
    import->setObjectName("picImport");
    column->addWidget(import);
    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName("txtEditPTSDesc");
    notes_->setPlaceholderText("Notes");
    platform::qt::KeepTypedText(*notes_);
    // textChanged also fires when the program sets the text, so without the guard each redraw that
    // alters the notes would be reported as an edit.
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
        if (!refreshing_.Active()) form_.EditPlate().txtEditPTSDesc_Change(ToCp1252(notes_->toPlainText()));
    });
    column->addWidget(notes_, 1);
    // Must stay last, because refreshWidgets uses the widgets created above without null checks.
    Refresh();
}

// Puts several widgets in one form row. Adding them to the layout makes them children of the new
// place widget; findChild searches recursively, so moveFocus still finds them by name.
QWidget* EditPlateView::shared(std::initializer_list<QWidget*> widgets) {
    auto* place = new QWidget(this);
    auto* row = new QHBoxLayout(place);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) row->addWidget(w);
    return place;
}

// Makes a line edit whose text goes to the given tab method when editing finishes, by Return or by
// loss of focus. The Refresh that follows redraws the panel from the controls, which may have
// changed in the commit.
QLineEdit* EditPlateView::box(const char* name, int maxLength,
                              void (EditPlateTab::*commit)(const std::string&)) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    platform::qt::KeepTypedText(*edit);
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, commit] {
        if (!refreshing_.Active()) (form_.EditPlate().*commit)(ToCp1252(edit->text()));
        Refresh();
    });
    return edit;
}

void EditPlateView::setText(QLineEdit* edit, const std::string& text) {
    platform::qt::ShowText(*edit, FromCp1252(text));
}

// Widgets come first so that a box made visible by this redraw can take the focus in the same
// pass, as the quantity box does when the series box is unticked.
void EditPlateView::Refresh() {
    refreshWidgets();
    // Outside the echo guard: the box losing the focus may commit its edit.
    moveFocus();
}

void EditPlateView::refreshWidgets() {
    // Needs a named variable: the guard lasts until the end of the function, while a temporary
    // would end at once. It also covers a focused box that is hidden or disabled here, whose loss
    // of focus could otherwise commit a half-finished edit.
    const auto hold = refreshing_.Hold();
    const platesetup::WorkshopPlateControls& w = form_.Plates().workshop;
    const EditPlateTab& tab = form_.EditPlate();
    // A tag that matches no tool leaves the current row as it was.
    for (int i = 0; i < tools_->count(); ++i)
        if (tools_->item(i)->data(Qt::UserRole).toString() == FromCp1252(w.lstvwSampleSetupTag))
            tools_->setCurrentRow(i);
    setText(newNumber_, w.txtNewNumber);
    newNumber_->setEnabled(form_.txtNewNumberEnabled);
    wellName_->setText(FromCp1252(w.txtFirstRepRowCol));
    setText(sampleId_, w.txtSampleID);
    sampleId_->setReadOnly(w.sampleIdLocked);
    setText(quantity_, w.txtStandardQuantity);
    quantity_->setReadOnly(w.standardQuantityLocked);
    // Only the number of entries is compared, so an ordinary redraw doesn't rebuild the list.
    // Entries are added in the order of the controls' list, which lets the index from a click
    // serve as a position in it.
    if (units_->count() != static_cast<int>(w.lstbxStandardUnits.size())) {
        units_->clear();
        for (const auto& entry : w.lstbxStandardUnits) units_->addItem(FromCp1252(entry.first));
    }
    // Comes after the refill, since clearing and adding items changes the current index. An index
    // of -1 shows no unit.
    units_->setCurrentIndex(w.unitsListIndex);
    notation_->setChecked(w.chkbxNotations);
    fam_->setChecked(w.fluorOption == platesetup::WorkshopPlateControls::kFAM);
    sybr_->setChecked(w.fluorOption == platesetup::WorkshopPlateControls::kSYBR);
    other_->setChecked(w.fluorOption == platesetup::WorkshopPlateControls::kOtherFluor);
    setText(otherName_, w.txtUserDefinedFluorName);
    otherName_->setEnabled(w.userFluorNameEnabled);
    series_->setChecked(w.chkDilutionSeries);
    series_->setEnabled(w.chkDilutionSeriesEnabled);
    const bool series = tab.seriesFieldsVisible;
    seriesFields_->setVisible(series);
    // This group and the next share form rows and are shown in turn: with a series the Quantity
    // row holds start_, without one quantity_.
    for (QWidget* box : std::initializer_list<QWidget*>{repFirst_, repTo_, repLast_, seriesId_, start_})
        box->setVisible(series);
    for (QWidget* box : std::initializer_list<QWidget*>{wellName_, sampleId_, quantity_})
        box->setVisible(!series);
    wellCaption_->setText(series ? "Replicates" : "Well");
    setText(repFirst_, w.txtDilSeriesRepFirst);
    setText(repLast_, w.txtDilSeriesRepLast);
    setText(factor_, w.txtDilutionFactor);
    setText(start_, w.txtSeriesStartQuantity);
    setText(seriesId_, w.txtSeriesID);
    increasing_->setChecked(w.optIncreaseConc);
    decreasing_->setChecked(!w.optIncreaseConc);
    platform::qt::ShowText(*notes_, FromCp1252(w.txtEditPTSDesc));
}

void EditPlateView::moveFocus() {
    // A reference, so that clearing it below removes the request from the shared controls
    // themselves.
    std::string& target = form_.Plates().workshop.focus;
    if (target.empty()) return;
    auto* box = findChild<QWidget*>(FromCp1252(target));
    // A box on a hidden tab takes the focus when the tab shows.
    if (!box || !box->isVisible()) return;
    // Cleared before the focus moves: setFocus can make the old box commit and call Refresh again,
    // which comes back here. The nested call must not find the same request, and a new one made by
    // that commit must not be wiped afterwards.
    target.clear();
    box->setFocus(Qt::OtherFocusReason);
}

}  // namespace workshop::ui
