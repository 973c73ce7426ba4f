/*
 * Builds the Library window's widgets over a frmLibrary state object and repaints them from it.
 * The constructor lays out the tab bar and frames, binds lists and grids to their models and
 * passes button clicks to the form's click methods. The form answers through onChanged, which runs
 * Refresh, and Refresh copies flags, folders, names and texts into the widgets. The drive and
 * folder lists change their browser model directly and then call Refresh themselves. The form is
 * held by reference and the destructor still uses it, so it must outlive the view.
 */
#include "frmLibraryView.h"

#include "folder_items.h"
#include "library/library_roles.h"

#include "GradientBoxView.h"
#include "flexgrid_view.h"
#include "grey_face.h"
#include "list_binding.h"
#include "platesetup/plate_edit.h"
#include "protocol/pcol_grid.h"
#include "protocol/pcol_session.h"
#include "qt_text.h"
#include "spread_view.h"
#include "tabstrip_binding.h"
#include "well_images.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <functional>

namespace library::ui {

using platform::qt::FromCp1252;
using platform::qt::ToCp1252;

namespace {

// The banners: white names on the Library's dark blue, as the picture banners were.
constexpr const char* kBannerStyle = "QLabel { background: #000066; color: white; padding: 2px 6px; }";

}  // namespace

// A null session or plate editor only leaves out its grid, and for the session the gradient box
// too. The frames, banners, buttons and text boxes are made in either case, so Refresh can use
// them without a check.
frmLibraryView::frmLibraryView(frmLibrary& form, protocol::ProtocolSession* protocols,
                               platesetup::PlateEditor* plates, QWidget* parent)
    : QWidget(parent), form_(form), plates_(plates) {
    setObjectName("frmLibrary");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName("tabstripLibrary");
    platform::qt::BindTabBar(tabs_, form_.tabstripLibrary);
    layout->addWidget(tabs_);

    // The order here fixes what an index into frames_ means: Frame(tab) subtracts one from the tab
    // number, and shown[] in Refresh lists the form's flags in the same order. Change all of them
    // together.
    const char* frameNames[] = {"fraViewThermal", "fraViewOptical", "fraViewQuantitiesIds",
                                "fraViewDataFiles"};
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        frames_[i] = new QWidget(this);
        frames_[i]->setObjectName(frameNames[i]);
        common::ui::PaintGreyFace(*frames_[i]);
        // A hidden widget takes no room in the layout, so a frame shown alone fills the space
        // under the tab bar.
        layout->addWidget(frames_[i], 1);
    }

    // 1 View Protocol.
    {
        auto* row = new QHBoxLayout(frames_[0]);
        row->addWidget(browserColumn(browsers_[0], form_.pcol, "Protocol Files:"));
        auto* right = new QVBoxLayout;
        auto* names = new QHBoxLayout;
        names->addWidget(banner("lblViewTOPcolName"));
        names->addWidget(banner("lblViewTOPColPSFileName"));
        right->addLayout(names);
        if (protocols) {
            auto* body = new QHBoxLayout;
            auto* grid = new platform::qt::SpreadView(protocols->library.vaSpreadView.grid, frames_[0]);
            grid->setObjectName("vaSpreadView");
            // The steps with all they hold, on a 1024x768 screen too: the option
            // columns show for the protocols that use them, each column as wide as it
            // needs, and no row headers (they say nothing here).
            namespace pcol = protocol::pcol;
            grid->FitColumnsToContents({pcol::Gradient, pcol::Range, pcol::MeltCurve, pcol::PlusTemp,
                                        pcol::MinusTemp, pcol::PlusTime, pcol::MinusTime, pcol::BeginRepeat,
                                        pcol::HowOften});
            grid->verticalHeader()->hide();
            body->addWidget(grid, 1);
            // The gradient box beside the grid, shown for a protocol with a gradient step.
            protocol::GradientBox& box = protocols->library.gbViewProtocol;
            gradient_ = new protocol::ui::GradientBoxView(box, frames_[0]);
            gradient_->setObjectName("gbViewProtocol");
            // The size is given in twips and divided down to pixels. With 15 twips to the pixel,
            // the usual figure at 96 dpi, this would be 57 by 257.
            gradient_->setFixedSize(855 / protocol::ui::GradientBoxView::kTwipsPerPixel,
                                    3855 / protocol::ui::GradientBoxView::kTwipsPerPixel);
            // Changed reports later changes only, so the first visibility is set by hand before
            // connecting.
            gradient_->setVisible(box.Visible());
            gradientBox_ = &box;
            // The handler captures this view while the box belongs to the session, so the
            // connection number is kept for the destructor to disconnect.
            gradientConnection_ =
                box.Changed.Connect([this] { gradient_->setVisible(gradientBox_->Visible()); });
            body->addWidget(gradient_, 0, Qt::AlignTop);
            right->addLayout(body, 1);
        }
        // The profile graph's place (the chart layer draws it).
        auto* profile = new QWidget(frames_[0]);
        profile->setObjectName("picViewProtocol");
        profile->setMinimumHeight(120);
        right->addWidget(profile, 1);
        auto* actions = new QHBoxLayout;
        // The last argument is a pointer to a member of frmLibrary, not a value: it names the
        // state the button follows, and Refresh looks it up in the form each time.
        auto addButton = [&](const char* caption, const char* name, std::function<void()> click,
                             LibraryButton frmLibrary::*state) {
            actions->addWidget(actionButton(frames_[0], caption, name, std::move(click), state));
        };
        addButton(
            "Edit Protocol", "picEditProtocol", [this] { form_.m_picEditProtocol_Click(); },
            &frmLibrary::m_picEditProtocol);
        addButton(
            "Create Protocol", "picCreateProtocol", [this] { form_.m_picCreateProtocol_Click(); },
            &frmLibrary::m_picCreateProtocol);
        addButton(
            "Print Protocol", "picPrintProtocol", [this] { form_.m_picPrintProtocol_Click(); },
            &frmLibrary::m_picPrintProtocol);
        addButton(
            "Run Protocol", "picRunProtocol", [this] { form_.m_picRunProtocol_Click(); },
            &frmLibrary::m_picRunProtocol);
        actions->addStretch(1);
        right->addLayout(actions);
        row->addLayout(right, 1);
    }
    // 2 View Plate Setup.
    {
        auto* row = new QHBoxLayout(frames_[1]);
        row->addWidget(browserColumn(browsers_[1], form_.ps, "Plate Setup Files:"));
        auto* right = new QVBoxLayout;
        auto* names = new QHBoxLayout;
        names->addWidget(banner("lblViewPSFileName"));
        names->addWidget(banner("lblFluorName"));
        names->addWidget(banner("lblViewPSTOPFileName"));
        right->addLayout(names);
        if (plates) {
            // Shared by all views and filled only while empty, so a second view loads nothing
            // again. Static storage also keeps the address passed to the grid valid after the
            // constructor has returned.
            static platform::qt::ImageList wells;
            if (wells.count() == 0) platesetup::ui::LoadWellPictures(wells, devicePixelRatioF());
            auto* grid =
                new platform::qt::FlexGridView(plates->library.flxgrdDyePlateView, &wells, frames_[1]);
            grid->setObjectName("flxgrdDyePlateView");
            right->addWidget(grid, 1);
        }
        // Made even without a plate editor; Refresh then leaves it empty.
        plateNotes_ = new QPlainTextEdit(frames_[1]);
        plateNotes_->setObjectName("txtViewPTSDesc");
        plateNotes_->setReadOnly(true);
        plateNotes_->setMaximumHeight(80);
        right->addWidget(plateNotes_);
        auto* actions = new QHBoxLayout;
        actions->addWidget(actionButton(
            frames_[1], "Edit Plate", "picVPSEdit", [this] { form_.m_picEditPlate_Click(); },
            &frmLibrary::m_picEditPlate));
        actions->addWidget(actionButton(
            frames_[1], "Create Plate", "picVPSCreateCustom", [this] { form_.m_picCreatePlate_Click(); },
            &frmLibrary::m_picCreatePlate));
        actions->addWidget(actionButton(
            frames_[1], "Run Plate", "picVPSRun", [this] { form_.m_picRunPlate_Click(); },
            &frmLibrary::m_picRunPlate));
        actions->addWidget(actionButton(
            frames_[1], "End Point Run", "picVPSEPARun", [this] { form_.m_picVPSRunEndPoint_Click(); },
            &frmLibrary::m_picVPSRunEndPoint));
        actions->addStretch(1);
        right->addLayout(actions);
        row->addLayout(right, 1);
    }
    // 3 View Quantities/Identifiers.
    {
        auto* column = new QVBoxLayout(frames_[2]);
        column->addWidget(banner("lblVPSFluorName"));
        if (plates) {
            auto* sheet = new platform::qt::SpreadView(plates->library.vaSpreadVPSQuantitiesIDs, frames_[2]);
            sheet->setObjectName("vaSpreadVPSQuantitiesIDs");
            column->addWidget(sheet, 1);
        }
        auto* actions = new QHBoxLayout;
        actions->addWidget(actionButton(
            frames_[2], "Copy to Clipboard", "picCopytoClipboard",
            [this] { form_.m_picCopyToClipboard_Click(); }, &frmLibrary::m_picCopyToClipboard));
        actions->addWidget(actionButton(
            frames_[2], "Print", "picPrintSpread", [this] { form_.m_picPrintSpread_Click(); },
            &frmLibrary::m_picPrintSpread));
        actions->addStretch(1);
        column->addLayout(actions);
    }
    // 4 View Post-Run Data.
    {
        auto* row = new QHBoxLayout(frames_[3]);
        // There are three browsers for four tabs, because the quantities tab has no file list. The
        // fourth tab therefore uses slot 2, and FileList maps it the same way.
        row->addWidget(browserColumn(browsers_[2], form_.vprd, "Data Files:"));
        auto* right = new QVBoxLayout;
        auto* names = new QHBoxLayout;
        names->addWidget(banner("lblVPRDODFileName"));
        names->addWidget(banner("lblVPRDPcolFilename"));
        names->addWidget(banner("lblVPRDPSFilename"));
        right->addLayout(names);
        description_ = new QPlainTextEdit(frames_[3]);
        description_->setObjectName("txtVPRDODDescription");
        description_->setReadOnly(true);
        right->addWidget(description_, 1);
        // Not made through actionButton, because its enabled flag lies in form_.postRun and not in
        // a LibraryButton member of the form. Refresh sets it on its own line.
        analyze_ = new QPushButton("Analyze Data", frames_[3]);
        analyze_->setObjectName("picVPRDQuantification");
        connect(analyze_, &QPushButton::clicked, this, [this] { form_.m_picAnalyzeData_Click(); });
        right->addWidget(analyze_, 0, Qt::AlignLeft);
        row->addLayout(right, 1);
    }

    // Hooked up last, since Refresh uses plateNotes_, description_ and analyze_ without a null
    // check and must not run before they exist. The direct call then shows the state the form
    // already has.
    form_.onChanged = [this] { Refresh(); };
    Refresh();
}

// Both callbacks hold a pointer to this view, while the form and the gradient box live on. They
// are cut here, before the base class destroys the child widgets that the callbacks would touch.
// Without a session there is no box to disconnect.
frmLibraryView::~frmLibraryView() {
    form_.onChanged = nullptr;
    if (gradientBox_) gradientBox_->Changed.Disconnect(gradientConnection_);
}

// Records the model and the new widgets in the browser, which refreshBrowser later works from. The
// handlers capture the browser by reference, so it must be an element of browsers_ and not a local
// variable.
QWidget* frmLibraryView::browserColumn(Browser& browser, FileBrowser& model, const QString& caption) {
    browser.model = &model;
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(4, 4, 4, 4);
    browser.drives = new QComboBox(column);
    // The drives are read once, here. Their order matters: refreshBrowser uses a position in
    // Drives() as the row of this box.
    for (const std::string& drive : model.drives.Drives()) browser.drives->addItem(FromCp1252(drive));
    // The activated signal comes from a user's choice and not from setCurrentIndex, so selecting
    // the drive in refreshBrowser does not set it again.
    connect(browser.drives, &QComboBox::activated, this, [this, &browser](int index) {
        browser.model->drives.SetDrive(ToCp1252(browser.drives->itemText(index)));
        Refresh();
    });
    browser.folders = new QListWidget(column);
    // A double-click opens a folder, as the folder list did; ".." goes up.
    connect(browser.folders, &QListWidget::itemDoubleClicked, this, [this, &browser](QListWidgetItem* item) {
        // The target is worked out first, because Refresh clears the list and deletes the clicked
        // item. An empty target means there is nothing to open, and path and list stay as they
        // are.
        const std::string target = library::OpenedFolder(browser.model->dirs, FolderIndex(*item));
        if (target.empty()) return;
        browser.model->dirs.SetPath(target);
        Refresh();
    });
    auto* label = new QLabel(caption, column);
    browser.files = new QListView(column);
    platform::qt::BindListView(browser.files, model.files.list);
    layout->addWidget(browser.drives);
    layout->addWidget(browser.folders, 1);
    layout->addWidget(label);
    layout->addWidget(browser.files, 2);
    column->setMaximumWidth(260);
    return column;
}

// Remembers the button with the form member that rules it, so a button made here is enabled and
// disabled by Refresh with no further code.
QPushButton* frmLibraryView::actionButton(QWidget* frame, const char* caption, const char* name,
                                          std::function<void()> click, LibraryButton frmLibrary::*state) {
    auto* button = new QPushButton(caption, frame);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, std::move(click));
    buttons_.emplace_back(button, state);
    return button;
}

// The object name is the label's key: Refresh finds the label by it through Banner. A name missing
// from the table in Refresh gives a label that stays blank, and case counts, as in
// "lblViewTOPcolName" beside "lblViewTOPColPSFileName".
QLabel* frmLibraryView::banner(const char* name) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->setStyleSheet(kBannerStyle);
    return label;
}

// The search goes down through all descendants, so a label is still found after a layout has moved
// it into a frame. An unknown name gives null.
QLabel* frmLibraryView::Banner(const char* name) const {
    return findChild<QLabel*>(name);
}

// Takes the form's tab constants, not an index into browsers_. A tab without a file list gives
// null, which callers must expect.
QListView* frmLibraryView::FileList(int tab) const {
    switch (tab) {
        case frmLibrary::kTabProtocol:
            return browsers_[0].files;
        case frmLibrary::kTabPlateSetup:
            return browsers_[1].files;
        case frmLibrary::kTabPostRun:
            return browsers_[2].files;
        default:
            return nullptr;
    }
}

// If no drive matches the model's, the box keeps its selection. The folder rows are rebuilt whole,
// while the file list is left alone because BindListView tied it to its model at the start.
void frmLibraryView::refreshBrowser(Browser& browser) {
    const auto& drives = browser.model->drives.Drives();
    for (int i = 0; i < static_cast<int>(drives.size()); ++i) {
        if (drives[static_cast<std::size_t>(i)] == browser.model->drives.Drive())
            browser.drives->setCurrentIndex(i);
    }
    FillFolderItems(*browser.folders, browser.model->dirs);
}

void frmLibraryView::Refresh() {
    // Setting widgets below may lead back here through a signal or the form's onChanged. Such a
    // nested call returns at once, so one pass cannot start another.
    if (refreshing_.Active()) return;
    const auto hold = refreshing_.Hold();
    const bool shown[] = {form_.fraViewThermal, form_.fraViewOptical, form_.fraViewQuantitiesIds,
                          form_.fraViewDataFiles};
    for (std::size_t i = 0; i < frames_.size(); ++i) frames_[i]->setVisible(shown[i]);
    // Each pair holds a member pointer, so the flag is read from the form as it is now, not as it
    // was when the button was made.
    for (const auto& [button, state] : buttons_) button->setEnabled((form_.*state).enabled);
    for (Browser& browser : browsers_) refreshBrowser(browser);
    // Ties label names to the form's texts. A new banner needs a row here as well as its banner()
    // call in the constructor.
    const std::pair<const char*, const MirroredName*> names[] = {
        {"lblViewTOPcolName", &form_.txtViewTOPcolName},
        {"lblViewTOPColPSFileName", &form_.txtViewTOPColPSFileName},
        {"lblViewPSFileName", &form_.txtViewPSFileName},
        {"lblFluorName", &form_.txtFluorName},
        {"lblViewPSTOPFileName", &form_.txtViewPSTOPFileName},
        {"lblVPSFluorName", &form_.txtVPSFluorName},
        {"lblVPRDODFileName", &form_.txtVPRDODFileName},
        {"lblVPRDPcolFilename", &form_.txtVPRDPcolFilename},
        {"lblVPRDPSFilename", &form_.txtVPRDPSFilename},
    };
    for (const auto& [name, mirrored] : names) {
        if (QLabel* label = Banner(name)) label->setText(FromCp1252(mirrored->caption));
    }
    // The notes text lives in the plate editor, so there is nothing to read when none was given.
    if (plates_) plateNotes_->setPlainText(FromCp1252(plates_->library.txtViewPTSDesc));
    description_->setPlainText(FromCp1252(form_.postRun.txtVPRDODDescription));
    analyze_->setEnabled(form_.postRun.analyzeDataEnabled);
}

}  // namespace library::ui
