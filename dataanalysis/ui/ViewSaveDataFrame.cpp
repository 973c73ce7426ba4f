/*
 * Builds the View/Save Data page as widgets over a frmData and keeps them in step with it. The
 * constructor creates every control once, hands the ones that have their own model straight to
 * that model, and turns the remaining user actions into events raised on the form. The way back is
 * a single path: form_.Changed runs follow(), which copies texts, checks, enabled flags and
 * visibility from the form into the widgets. The form is held by reference and the destructor
 * disconnects from it, so it has to outlive the page.
 */
#include "ViewSaveDataFrame.h"

#include "GradientBoxView.h"
#include "list_binding.h"
#include "option_style.h"
#include "picture_button_view.h"
#include "picture_images.h"
#include "qt_text.h"
#include "spread_view.h"
#include "text_box_view.h"
#include "twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace dataanalysis::ui {

namespace {

using platform::qt::FromCp1252;

// Set on the whole page, and Qt style sheets reach down to child widgets. A child that needs
// another background, such as the units list or the edit sheet, has to set its own.
const char* const kFrameStyle = "background-color: #C0C0C0;";
const char* const kBannerStyle = "background-color: #003366; color: white; font: bold 9pt 'Tahoma';";
// The transparent background lets the dark blue of the banner behind the label show through.
const char* const kWhiteText = "color: white; background: transparent; font: bold 10pt 'Tahoma';";

// The label starts without text; follow() fills it from the form.
QLabel* BannerLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(kWhiteText);
    return label;
}

QWidget* Banner(QWidget* parent) {
    auto* banner = new QFrame(parent);
    banner->setStyleSheet(kBannerStyle);
    return banner;
}

// The word serves twice: "reports" asks for the picture "reports_normal" and also becomes the
// widget's object name.
common::ui::PictureButtonView* Button(common::PictureButtonBase& button, common::PictureBoxModel& box,
                                      const common::ui::PictureImages& images, const std::string& word,
                                      QWidget* parent) {
    auto* view = new common::ui::PictureButtonView(button, box, images, word + "_normal", parent);
    view->setObjectName(QString::fromStdString(word));
    return view;
}

}  // namespace

// Builds the page from top to bottom. Widgets that follow() updates later are kept in members; the
// others are left to their Qt parents, which own and delete them.
ViewSaveDataFrame::ViewSaveDataFrame(frmData& form, const common::ui::PictureImages& images, QWidget* parent)
    : QFrame(parent), form_(form) {
    setObjectName("fraDDViewData");
    setStyleSheet(kFrameStyle);
    auto* column = new QVBoxLayout(this);

    // picDataFiles: file and fluor names, the fluor name box, the report button.
    auto* top = new QHBoxLayout;
    QWidget* banner = Banner(this);
    banner->setObjectName("picDataFiles");
    auto* names = new QVBoxLayout(banner);
    names->setContentsMargins(common::ui::Twips(240), 2, 6, 2);
    fileName_ = BannerLabel(banner, "lblVDOPDFileName");
    fluorName_ = BannerLabel(banner, "lblSelectedFluor");
    names->addWidget(fileName_);
    names->addWidget(fluorName_);
    top->addWidget(banner, 1);
    auto* fluorBox = new common::ui::TextBoxView(form_.m_TBEditedFluorName, form_.txtEditFluorName, this);
    fluorBox->setObjectName("txtEditFluorName");
    fluorBox->setMaxLength(frmData::kFluorNameMaxLength);
    fluorBox->setPlaceholderText("New Fluorophore Name");
    // Qt emits editingFinished on Return or when the box loses focus, not on each key. The event
    // carries no text, only the news that editing has ended.
    connect(fluorBox, &QLineEdit::editingFinished, this, [this] { form_.FluorNameLeft.Raise(); });
    top->addWidget(fluorBox);
    top->addWidget(
        Button(form_.m_picViewSaveDataReports, form_.picReportViewerVSData, images, "reports", this));
    column->addLayout(top);

    // picDisplayOptions: the four views and the units of the standards.
    QWidget* strip = Banner(this);
    strip->setObjectName("picDisplayOptions");
    auto* options = new QHBoxLayout(strip);
    // Each caption is paired with the view code it raises, because the codes are not the button
    // positions: the first button raises 4, the second 1, the third 3 and the fourth 5.
    const std::array<std::pair<const char*, std::int16_t>, 4> views{{{"Threshold Cycle", 4},
                                                                     {"Calculated Concentration", 1},
                                                                     {"Standard Quantities", 3},
                                                                     {"End Point", 5}}};
    // Runs parallel to views, and follow() lists the form's option states in the same order.
    // Reordering one of the three means reordering the others, or a button gets another option's
    // name or state.
    const std::array<const char*, 4> names_{"optVDTCycle", "optVDConcentration", "optVDStandardQuantities",
                                            "optVDEndPoint"};
    for (std::size_t i = 0; i < views.size(); ++i) {
        auto* option = new QRadioButton(views[i].first, strip);
        option->setObjectName(names_[i]);
        option->setStyleSheet(common::ui::kOptionOnDarkStripStyle);
        // Copied to a local so that the lambda keeps this button's own code after the loop has
        // moved on.
        const std::int16_t view = views[i].second;
        // clicked comes from the user's action and not from setChecked(), so follow() can set the
        // buttons without raising a view change.
        connect(option, &QRadioButton::clicked, this, [this, view] { form_.ViewOptionClicked.Raise(view); });
        options->addWidget(option);
        options_[i] = option;
    }
    options->addStretch(1);
    options->addWidget(Button(form_.m_picEditUnits, form_.picButtonEditUnits, images, "editunits", strip));
    units_ = BannerLabel(strip, "lblVDUnits");
    units_->setFrameShape(QFrame::Box);
    units_->setAlignment(Qt::AlignCenter);
    units_->setMinimumWidth(110);
    options->addWidget(units_);
    unitsList_ = new QListView(strip);
    unitsList_->setObjectName("lstbxVDEditUnits");
    unitsList_->setStyleSheet("background-color: white;");
    unitsList_->setMaximumHeight(90);
    // The list's content comes through this binding; follow() only decides whether the list is
    // shown.
    platform::qt::BindListView(unitsList_, form_.lstbxVDEditUnits);
    options->addWidget(unitsList_);
    column->addWidget(strip);

    // fraSpreadContainer: the plate sheet, with the per-row temperatures beside it.
    auto* middle = new QHBoxLayout;
    sheet_ = new platform::qt::SpreadView(form_.vaSpreadDAQuantitiesIDs, this);
    sheet_->setObjectName("vaSpreadDAQuantitiesIDs");
    sheet_->setToolTip("Click Well to modify contents.");
    middle->addWidget(sheet_, 1);
    auto* gradient = new protocol::ui::GradientBoxView(form_.gbPerRowSetpoints, this);
    gradient->setObjectName("gbPerRowSetpoints");
    // The sheet scrolls where the page is narrow; the temperatures beside it keep their room.
    gradient->setMinimumWidth(855 / protocol::ui::GradientBoxView::kTwipsPerPixel);
    middle->addWidget(gradient);
    column->addLayout(middle, 1);

    // The settings and restore buttons, and the post-run edit panel.
    auto* bottom = new QHBoxLayout;
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(
        Button(form_.m_picSaveODMFile, form_.picOpenViewSaveSettings, images, "saveodmfile", this));
    buttons->addWidget(Button(form_.m_picRestoreOriginalDefinition, form_.picUndoWellMods, images,
                              "restoreorigdefinition", this));
    bottom->addLayout(buttons);
    // The panel is a parent of the well label, the edit sheet and both buttons, so hiding it in
    // follow() hides them all together.
    panel_ = Banner(this);
    panel_->setObjectName("picPostRunEdit");
    auto* panelRow = new QHBoxLayout(panel_);
    wellName_ = BannerLabel(panel_, "lblPREWellID");
    wellName_->setAlignment(Qt::AlignCenter);
    wellName_->setMinimumWidth(40);
    panelRow->addWidget(wellName_);
    editSheet_ = new platform::qt::SpreadView(form_.vaSpreadVDEdit, panel_);
    editSheet_->setObjectName("vaSpreadVDEdit");
    // Without its own colours the sheet would take on the panel's white text and dark blue
    // background.
    editSheet_->setStyleSheet("background-color: white; color: black;");
    editSheet_->setFixedHeight(common::ui::Twips(825) + 8);
    panelRow->addWidget(editSheet_, 1);
    auto* panelButtons = new QVBoxLayout;
    // Kept in a member because follow() shows and hides it separately. The hide button next to it
    // needs no member, since it comes and goes with the panel.
    apply_ = Button(form_.m_picApplyWellChanges, form_.picApplyEdits, images, "applywellchange", panel_);
    panelButtons->addWidget(apply_);
    panelButtons->addWidget(
        Button(form_.m_picHideEditWell, form_.picHidePostRunEdit, images, "hideeditwell", panel_));
    panelRow->addLayout(panelButtons);
    bottom->addWidget(panel_, 1);
    column->addLayout(bottom);

    // Comes last, because follow() uses the widgets created above without null checks. The direct
    // call afterwards gives the page its starting state without waiting for the first change.
    connection_ = form_.Changed.Connect([this] { follow(); });
    follow();
}

ViewSaveDataFrame::~ViewSaveDataFrame() {
    // The connected lambda holds this page's address. Left connected, the next Changed would call
    // follow() on a destroyed object.
    form_.Changed.Disconnect(connection_);
}

// Copies the whole state each time instead of tracking what changed, so it can run at any moment
// once the constructor has made the widgets. Nothing is written to the form here.
void ViewSaveDataFrame::follow() {
    fileName_->setText(FromCp1252(form_.txtVDOPDFileName));
    fluorName_->setText(FromCp1252(form_.lblSelectedFluor));
    units_->setText(FromCp1252(form_.txtVDUnits));
    units_->setVisible(form_.lblVDUnitsVisible);
    unitsList_->setVisible(form_.lstbxVDEditUnitsVisible);
    // Same order as options_ was filled in: index 2 is Standard Quantities in both.
    const std::array<const OptionControl*, 4> states{&form_.optVDTCycle, &form_.optVDConcentration,
                                                     &form_.optVDStandardQuantities, &form_.optVDEndPoint};
    for (std::size_t i = 0; i < states.size(); ++i) {
        // Silences this button while its check is set from the form. The blocker lives for one
        // pass of the loop, so the button can signal again straight afterwards.
        const QSignalBlocker quiet(options_[i]);
        options_[i]->setChecked(states[i]->value);
        options_[i]->setEnabled(states[i]->enabled);
    }
    sheet_->setVisible(form_.vaSpreadDAQuantitiesIDsVisible);
    panel_->setVisible(form_.picPostRunEditVisible);
    wellName_->setText(FromCp1252(form_.lblPREWellID));
    // Hides the sheet within a visible panel. Qt shows a child only while its parent is visible
    // too, so true here has no effect on screen while the panel is hidden.
    editSheet_->setVisible(form_.vaSpreadVDEditVisible);
    // The flag is inverted: a read-only state of true disables the whole widget, which then takes
    // no mouse or key input.
    editSheet_->setEnabled(!form_.vaSpreadVDEditReadOnly);
    apply_->setVisible(form_.picApplyEditsVisible);
}

}  // namespace dataanalysis::ui
