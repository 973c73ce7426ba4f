/*
 * Builds the widgets of the four frames over state held by frmEdit and keeps them in step with it.
 * Typing, clicks and menu choices are passed to the form's tab objects. A call of the form's
 * onChanged runs Refresh, which rereads the state, while ToolsChanged runs refreshTools for the
 * protocol tools alone. The constructor hooks these callbacks up and the destructor unhooks them,
 * so the form has to outlive the view. AttachRunPrep is a separate, later step that relies on the
 * layouts the constructor made.
 */
#include "frmEditView.h"

#include "EditPlateView.h"
#include "GradientBoxView.h"
#include "flexgrid_view.h"
#include "grey_face.h"
#include "list_binding.h"
#include "picture_button_view.h"
#include "picture_images.h"
#include "protocol_pictures.h"
#include "qt_text.h"
#include "run_prep_view.h"
#include "spread_view.h"
#include "tabstrip_binding.h"
#include "tree_view.h"
#include "typed_name_field.h"
#include "well_images.h"

#include "common/picture_keys.h"

#include <QCursor>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace workshop::ui {

using platform::qt::FromCp1252;

namespace {

// White names on dark blue, as the caption pictures were.
constexpr const char* kBannerStyle = "QLabel { background: #000066; color: white; padding: 2px 6px; }";

// Painted on the first call and not at program start, because a QPixmap needs the running GUI
// application. Later calls return the same list, so the first ratio settles its resolution.
const platform::qt::ImageList& EditToolPictures(qreal ratio) {
    static platform::qt::ImageList pictures;
    if (pictures.count() == 0) LoadEditToolPictures(pictures, ratio);
    return pictures;
}

// Mouse buttons as the tools' handlers number them: 1 left, 2 right, 4 middle.
int VbButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 1;
    }
}

}  // namespace

frmEditView::frmEditView(frmEdit& form, const common::ui::PictureImages& images, QWidget* parent)
    : QWidget(parent), form_(form), images_(images) {
    setObjectName("frmEdit");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName("tabstripWorkshop");
    platform::qt::BindTabBar(tabs_, form_.tabstripWorkshop);
    layout->addWidget(tabs_);

    // The order fixes the indexes used in Refresh and AttachRunPrep: 0 protocol, 1 plate, 2
    // quantities, 3 run prep. A hidden frame takes no room in the layout, so the shown one fills
    // the space.
    const char* frameNames[] = {"fraEditProtocol", "fraEditOptical", "fraEditCitations", "fraEditRunPrep"};
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        frames_[i] = new QWidget(this);
        frames_[i]->setObjectName(frameNames[i]);
        common::ui::PaintGreyFace(*frames_[i]);
        layout->addWidget(frames_[i], 1);
    }

    // 1 Edit Protocol.
    {
        auto* column = new QVBoxLayout(frames_[0]);
        auto* top = new QHBoxLayout;
        protocolName_ = new QLineEdit(frames_[0]);
        protocolName_->setObjectName("txtEditTOPcolName");
        // textEdited fires for the user's typing and not for text set by code, so a name that
        // Refresh writes back does not reach the Change handler again.
        connect(protocolName_, &QLineEdit::textEdited, this, [this](const QString& text) {
            const platform::files::ProgramName typed = platform::qt::TypedNameOf(text);
            form_.EditProtocol().txtEditTOPcolName_Change(typed.text, typed.held, typed.spelled);
        });
        // Comes on Return as well as on losing the focus. Refresh follows the handler so that the
        // box shows the name as the handler left it.
        connect(protocolName_, &QLineEdit::editingFinished, this, [this] {
            form_.EditProtocol().txtEditTOPcolName_LostFocus();
            Refresh();
        });
        top->addWidget(protocolName_, 1);
        protocolPlateName_ = banner(frames_[0], "lblEditTOPColPSFileName");
        top->addWidget(protocolPlateName_, 1);
        saveProtocol_ =
            pictureButton(form_.m_picSaveProtocol, form_.picEPSave, "picEPSave", "saveprotocol", frames_[0]);
        top->addWidget(saveProtocol_);
        column->addLayout(top);
        column->addWidget(protocolTools(frames_[0]));
        auto* body = new QHBoxLayout;
        auto* grid = new platform::qt::SpreadView(form_.Session().workshop.vaSpreadEdit.grid, frames_[0]);
        grid->setObjectName("vaSpreadEdit");
        protocolGrid_ = grid;
        body->addWidget(grid, 1);
        // The Workshop's gradient box: 855 x 3855 twips.
        protocol::GradientBox& box = form_.Session().workshop.gbGradientBox;
        gradient_ = new protocol::ui::GradientBoxView(box, frames_[0]);
        gradient_->setObjectName("gbGradientBox");
        gradient_->setFixedSize(855 / protocol::ui::GradientBoxView::kTwipsPerPixel,
                                3855 / protocol::ui::GradientBoxView::kTwipsPerPixel);
        // Follows the box's own Changed signal, so its visibility is right without a full Refresh.
        // The callback captures this, and the destructor needs the number kept here to cut it.
        gradientConnection_ = box.Changed.Connect(
            [this] { gradient_->setVisible(form_.Session().workshop.gbGradientBox.Visible()); });
        body->addWidget(gradient_, 0, Qt::AlignTop);
        column->addLayout(body, 1);
        // The profile graph's place (picEditProtocol); the graph is drawn by the chart layer.
        auto* profile = new QWidget(frames_[0]);
        profile->setObjectName("picEditProtocol");
        profile->setMinimumHeight(120);
        column->addWidget(profile, 1);
    }
    // 2 Edit Plate Setup.
    {
        auto* column = new QVBoxLayout(frames_[1]);
        auto* top = new QHBoxLayout;
        plateName_ = new QLineEdit(frames_[1]);
        plateName_->setObjectName("txtEditPSFileName");
        connect(plateName_, &QLineEdit::textEdited, this, [this](const QString& text) {
            const platform::files::ProgramName typed = platform::qt::TypedNameOf(text);
            form_.EditPlate().txtEditPSFileName_Change(typed.text, typed.held, typed.spelled);
        });
        connect(plateName_, &QLineEdit::editingFinished, this,
                [this] { form_.EditPlate().txtEditPSFileName_LostFocus(); });
        top->addWidget(plateName_, 1);
        savePlate_ =
            pictureButton(form_.m_picSavePlate, form_.picEPSSave, "picEPSSave", "saveplate", frames_[1]);
        top->addWidget(savePlate_);
        column->addLayout(top);
        // Filled once and shared by later views. The grid is given the list's address, so the list
        // must not end with this constructor.
        static platform::qt::ImageList wells;
        if (wells.count() == 0) platesetup::ui::LoadWellPictures(wells, devicePixelRatioF());
        auto* body = new QHBoxLayout;
        plateTools_ = new EditPlateView(form_, images_, frames_[1]);
        plateTools_->setFixedWidth(320);
        body->addWidget(plateTools_);
        auto* grid =
            new platform::qt::FlexGridView(form_.Plates().workshop.flxgrdSamplePlate, &wells, frames_[1]);
        grid->setObjectName("flxgrdSamplePlate");
        plateGrid_ = grid;
        // A scroll area's mouse events arrive at its viewport and not at the table itself, so the
        // filter has to sit there.
        grid->viewport()->installEventFilter(this);
        body->addWidget(grid, 1);
        column->addLayout(body, 1);
    }
    // 3 View Quantities/Identifiers.
    {
        auto* column = new QVBoxLayout(frames_[2]);
        fluorName_ = banner(frames_[2], "lblEPSQIDsFluorName");
        column->addWidget(fluorName_);
        auto* sheet =
            new platform::qt::SpreadView(form_.Plates().workshop.vaSpreadPTSQuantitiesIDs, frames_[2]);
        sheet->setObjectName("vaSpreadPTSQuantitiesIDs");
        column->addWidget(sheet, 1);
        auto* output = new QHBoxLayout;
        output->addWidget(pictureButton(form_.m_picCopyToClipboard, form_.picCopytoClipboard,
                                        "picCopytoClipboard", "copytoclip", frames_[2]));
        output->addWidget(pictureButton(form_.m_picPrintSpread, form_.picPrintSpread, "picPrintSpread",
                                        "printspread", frames_[2]));
        output->addStretch(1);
        column->addLayout(output);
        // Replaces the output that previousOutput_ saved before this body ran; the destructor puts
        // that one back.
        form_.EditPlate().sheetOutput = sheetOutput_;
    }
    // 4 Run Prep.
    {
        auto* column = new QVBoxLayout(frames_[3]);
        runProtocol_ = banner(frames_[3], "txtRPPcolFilename");
        runPlate_ = banner(frames_[3], "txtRPPSFilename");
        column->addWidget(runProtocol_);
        column->addWidget(runPlate_);
        // Keeps the two names at the top until AttachRunPrep removes it. That method takes the
        // column's last item, so nothing may be added below this stretch.
        column->addStretch(1);
    }

    // Set last, because Refresh uses widgets from all four frames without checking them for null.
    form_.onChanged = [this] { Refresh(); };
    Refresh();
}

// The callbacks capture this and the form lives on, so they are cut here. QWidget's destructor
// deletes the child widgets only after this body, and a later call would reach a dead view.
frmEditView::~frmEditView() {
    form_.onChanged = nullptr;
    form_.EditPlate().sheetOutput = previousOutput_;
    form_.EditProtocol().ToolsChanged.Disconnect(toolsConnection_);
    form_.EditProtocol().PopupMenuRequested.Disconnect(menuConnection_);
    form_.Session().workshop.gbGradientBox.Changed.Disconnect(gradientConnection_);
}

common::ui::PictureButtonView* frmEditView::pictureButton(common::CPictureBox& button,
                                                          common::PictureBoxModel& box, const char* name,
                                                          const char* word, QWidget* parent) {
    // The parent owns the button, so callers may drop the returned pointer. The word and the
    // Normal state together make the key of the button's picture.
    auto* picture = new common::ui::PictureButtonView(
        button, box, images_, common::PictureKey(word, common::PictureState::Normal), parent);
    picture->setObjectName(name);
    return picture;
}

QLabel* frmEditView::banner(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(kBannerStyle);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return label;
}

// Copies the whole state instead of tracking what changed, so it can be called repeatedly. The
// tools' icons and the grid's cursor are left to refreshTools.
void frmEditView::Refresh() {
    frames_[0]->setVisible(form_.fraEditProtocolVisible);
    frames_[1]->setVisible(form_.fraEditOpticalVisible);
    frames_[2]->setVisible(form_.fraEditCitationsVisible);
    frames_[3]->setVisible(form_.fraEditRunPrepVisible);
    const auto& plate = form_.Plates().workshop;
    const auto& session = form_.Session();
    // The letters the user typed stay in the name boxes, also those the program keeps as "?".
    platform::qt::ShowTypedName(*protocolName_, session.workshop.txtEditTOPcolName);
    protocolPlateName_->setText("Plate Setup: " + FromCp1252(plate.txtEditTOPColPSFileName));
    platform::qt::ShowTypedName(*plateName_, plate.txtEditPSFileName);
    plateTools_->Refresh();
    fluorName_->setText("Fluorophore: " + FromCp1252(plate.txtEPSQIDsFluorName));
    runProtocol_->setText("Protocol: " + FromCp1252(session.runPrep.txtRPPcolFilename));
    runPlate_->setText("Plate Setup: " + FromCp1252(session.runPrep.txtRPPSFilename));
    gradient_->setVisible(session.workshop.gbGradientBox.Visible());
    // SelectedIndex counts from 1 and QTabBar from 0: selection 3 is bar index 2. A bar that
    // already agrees, as after a click on it, is left alone.
    if (tabs_->currentIndex() != form_.tabstripWorkshop.SelectedIndex() - 1)
        tabs_->setCurrentIndex(form_.tabstripWorkshop.SelectedIndex() - 1);
}

QWidget* frmEditView::protocolTools(QWidget* parent) {
    EditProtocolTab& tab = form_.EditProtocol();
    auto* strip = new QWidget(parent);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    // A tool is known by its position: refreshTools picks its picture and eventFilter its handlers
    // by the same index, so a change of order has to be made in all three.
    const char* names[] = {"picAddStage", "picAddStep", "picDeleteStage", "picDeleteStep"};
    const char* tips[] = {"Right mouse click for context menu.", "Right mouse click for context menu.",
                          "Delete Stage", "Delete Step"};
    for (std::size_t i = 0; i < tools_.size(); ++i) {
        tools_[i] = new QToolButton(strip);
        tools_[i]->setObjectName(names[i]);
        tools_[i]->setToolTip(tips[i]);
        tools_[i]->setIconSize(QSize(24, 24));
        tools_[i]->setAutoRaise(true);
        // The handlers want press and release apart and the mouse button's number, which clicked()
        // does not give, so eventFilter takes the raw events.
        tools_[i]->installEventFilter(this);
        row->addWidget(tools_[i]);
    }
    insertStageMenu_ = new QMenu("Insert Stage Here...", this);
    insertStageMenu_->setObjectName("mnuInsertStage");
    insertStageMenu_->addAction("1-Step ", this, [&tab] { tab.mnu1StepStage_Click(); })
        ->setObjectName("mnu1StepStage");
    insertStageMenu_->addAction("2-Step", this, [&tab] { tab.mnu2StepStage_Click(); })
        ->setObjectName("mnu2StepStage");
    insertStageMenu_->addAction("3-Step ", this, [&tab] { tab.mnu3StepStage_Click(); })
        ->setObjectName("mnu3StepStage");
    addStepMenu_ = new QMenu("Add Step...", this);
    addStepMenu_->setObjectName("mnuAddStep");
    addStepMenu_->addAction("Before", this, [&tab] { tab.mnuAddStepBefore_Click(); })
        ->setObjectName("mnuAddStepBefore");
    addStepMenu_->addAction("After", this, [&tab] { tab.mnuAddStepAfter_Click(); })
        ->setObjectName("mnuAddStepAfter");
    // The tab asks for a menu by number and gives no position, so it opens at the mouse. popup()
    // returns at once; the choice arrives later through the action's callback.
    menuConnection_ =
        tab.PopupMenuRequested.Connect([this](int menu) { ToolMenu(menu)->popup(QCursor::pos()); });
    toolsConnection_ = tab.ToolsChanged.Connect([this] { refreshTools(); });

    auto* options = new QListView(strip);
    options->setObjectName("lstbxEditOptions");
    // Options run down and wrap into further columns at the fixed height. With a line height of 16
    // that is 5 * 16 + 16 = 96 pixels.
    options->setFlow(QListView::TopToBottom);
    options->setWrapping(true);
    options->setResizeMode(QListView::Adjust);
    options->setFixedHeight(5 * options->fontMetrics().height() + 16);
    platform::qt::BindListView(options, form_.Session().workshop.vaSpreadEdit.editOptions);
    row->addWidget(options, 2);

    static platform::qt::ImageList treePictures;
    if (treePictures.count() == 0) LoadDataCollectionPictures(treePictures, devicePixelRatioF());
    auto* tree = new platform::qt::TreeView(form_.Session().workshop.tvwDataCollection, &treePictures, strip);
    tree->setObjectName("tvwDataCollection");
    tree->setToolTip(
        "1st Click turns data analysis on.  2nd Click selects step for real-time display. 3rd Click turns "
        "data "
        "analysis off.");
    tree->setFixedHeight(options->height());
    row->addWidget(tree, 1);
    refreshTools();
    return strip;
}

QMenu* frmEditView::ToolMenu(int menu) const {
    return menu == EditProtocolTab::kInsertStageMenu ? insertStageMenu_ : addStepMenu_;
}

void frmEditView::refreshTools() {
    const EditProtocolTab& tab = form_.EditProtocol();
    const platform::qt::ImageList& pictures = EditToolPictures(devicePixelRatioF());
    const std::string* keys[] = {&tab.picAddStagePicture, &tab.picAddStepPicture, &tab.picDeleteStagePicture,
                                 &tab.picDeleteStepPicture};
    for (std::size_t i = 0; i < tools_.size(); ++i) tools_[i]->setIcon(pictures.picture(*keys[i]));
    // protocolTools calls this before the constructor has made the grid, so the first run sets the
    // icons only.
    if (!protocolGrid_) return;
    // An empty key gives the grid back its inherited cursor. Otherwise the picture becomes the
    // cursor with its hot spot in the middle, QCursor's default for a pixmap.
    if (tab.gridMouseIcon.empty())
        protocolGrid_->unsetCursor();
    else
        protocolGrid_->setCursor(QCursor(pictures.picture(tab.gridMouseIcon)));
}

bool frmEditView::eventFilter(QObject* watched, QEvent* event) {
    // The tools have this filter before the plate grid is made, so plateGrid_ can still be null
    // here.
    if (plateGrid_ && watched == plateGrid_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The keys held add up as bits: Shift with Ctrl gives 3, and all three give 7.
        int shift = 0;
        if (mouse->modifiers() & Qt::ShiftModifier) shift |= 1;
        if (mouse->modifiers() & Qt::ControlModifier) shift |= 2;
        if (mouse->modifiers() & Qt::AltModifier) shift |= 4;
        form_.EditPlate().flxgrdSamplePlate_MouseDown(VbButton(mouse->button()), shift);
        // False lets the grid handle the same press afterwards, so the tab's handler runs before
        // the grid's own response to the click.
        return false;
    }
    const auto at = std::find(tools_.begin(), tools_.end(), watched);
    if (at == tools_.end() ||
        (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease))
        return QWidget::eventFilter(watched, event);
    EditProtocolTab& tab = form_.EditProtocol();
    const int button = VbButton(static_cast<QMouseEvent*>(event)->button());
    const auto index = at - tools_.begin();
    // The add tools act on the press alone, the delete tools on the press and again on the
    // release. A release on an add tool runs no handler but is still swallowed.
    if (event->type() == QEvent::MouseButtonPress) {
        if (index == 0) tab.picAddStage_MouseDown(button);
        if (index == 1) tab.picAddStep_MouseDown(button);
        if (index == 2) tab.picDeleteStage_MouseDown(button);
        if (index == 3) tab.picDeleteStep_MouseDown(button);
    } else {
        if (index == 2) tab.picDeleteStage_Click();
        if (index == 3) tab.picDeleteStep_Click();
    }
    // The QToolButton does not see these events, so it neither draws itself pressed nor emits
    // clicked(). A pressed look has to come from the icon that refreshTools sets.
    return true;
}

void frmEditView::AttachRunPrep(RunPrepTab& runPrep) {
    // Needs the first item of the frame's column to be a row, as in frames 0 and 1. Where it is a
    // banner, layout() gives null.
    auto topRow = [this](int frame) {
        return qobject_cast<QBoxLayout*>(
            frames_[static_cast<std::size_t>(frame)]->layout()->itemAt(0)->layout());
    };
    // The view is only the first parent: addWidget moves the button into the frame that holds the
    // row, so it shows and hides with that frame.
    topRow(0)->addWidget(
        pictureButton(form_.m_picRunWithSelectedPlate, form_.picEPRun, "picEPRun", "runwithselplate", this));
    topRow(1)->addWidget(pictureButton(form_.m_picRunWithSelectedProtocol, form_.picEPSRun, "picEPSRun",
                                       "runwithselprotocol", this));
    topRow(1)->addWidget(
        pictureButton(form_.m_picEPSRunEndPoint, form_.picEPSEPARun, "picEPSEPARun", "endpointrun", this));
    // takeAt hands the item over, so it is deleted here. This allows for one call per view: on a
    // second, the last item would be the set-up and not the stretch.
    auto* column = qobject_cast<QBoxLayout*>(frames_[3]->layout());
    // The set-up takes the place of the stretch below the two names.
    delete column->takeAt(column->count() - 1);
    column->addWidget(new RunPrepView(runPrep, images_, frames_[3]), 1);
    Refresh();
}

}  // namespace workshop::ui
