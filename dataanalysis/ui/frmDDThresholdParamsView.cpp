/*
 * Puts a frmDDThresholdParams on screen and keeps window and form in step both ways. Clicks,
 * typing, closing and minimising go to the form; Sync() copies the form's state back into the
 * widgets, on each Changed and directly after a tab or option click. While Sync() writes, it holds
 * syncing_, and the handlers that would send such a write back to the form return early. The tab
 * pictures follow their own picture models instead. The form and the picture store are held by
 * reference and must outlive the window.
 */
#include "frmDDThresholdParamsView.h"

#include "option_style.h"
#include "picture_button_view.h"
#include "picture_images.h"
#include "qt_text.h"
#include "spread_view.h"
#include "text_door.h"
#include "twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace dataanalysis::ui {

namespace {

using common::ui::Twips;
using platform::qt::FromCp1252;
using platform::qt::ToCp1252;

const char* const kBlue = "background-color: rgb(0, 102, 153); color: white; font: bold 9pt 'Tahoma';";

// Buttons other than right and middle, such as a side button, are reported as the left one.
int MouseButtonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::RightButton:
            return common::kRightButton;
        case Qt::MiddleButton:
            return common::kMiddleButton;
        default:
            return common::kLeftButton;
    }
}

// One of the three picture tabs: its image follows the model, the mouse goes to the form.
class TabPictureView : public QLabel {
public:
    // The fixed size has to be set before the first showPicture(), which scales to size(). The
    // after callback runs once the form has handled a click.
    TabPictureView(frmDDThresholdParams& form, SettingsPage page, common::PictureBoxModel& box,
                   const common::ui::PictureImages& images, std::function<void()> after, QWidget* parent)
        : QLabel(parent), form_(form), page_(page), box_(box), images_(images), after_(std::move(after)) {
        setFixedSize(Twips(3555), Twips(540));
        setAlignment(Qt::AlignCenter);
        connection_ = box_.PictureChanged.Connect([this] { showPicture(); });
        showPicture();
    }
    // The tab listens to the picture model itself, so it has to disconnect itself as well; the
    // window's destructor covers only form_.Changed.
    ~TabPictureView() override { box_.PictureChanged.Disconnect(connection_); }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        form_.Tab_MouseDown(page_, MouseButtonCode(event->button()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Qt sends the release to the widget that was pressed, even when the pointer has left it.
        // Dragging off the tab before letting go therefore cancels the click.
        if (!rect().contains(event->position().toPoint())) return;
        form_.Tab_Click(page_);
        // Must follow Tab_Click(), so that the window reads the page the form has just chosen.
        after_();
    }

private:
    // Stretches the image to fill the tab, whatever its proportions. When there is no image for
    // the current picture, the tab keeps the one it had.
    void showPicture() {
        const QPixmap image = images_.Image(box_.Picture());
        if (!image.isNull()) setPixmap(image.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }

    frmDDThresholdParams& form_;
    SettingsPage page_;
    common::PictureBoxModel& box_;
    const common::ui::PictureImages& images_;
    std::function<void()> after_;
    int connection_ = 0;
};

// Wraps a grid in a page of its own, with an optional widget above it; null means the grid stands
// alone. Adding top to the layout makes it a child of the page, so it is shown and hidden with
// that page.
QWidget* GridPage(platform::SpreadModel& grid, QWidget* top, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    if (top != nullptr) layout->addWidget(top);
    auto* view = new platform::qt::SpreadView(grid, page);
    // The designed widths cut the settings' texts ("Weighted Mean", "Rolling BoxCar W = 5");
    // each column is as wide as what it shows, and the grid scrolls.
    view->FitColumnsToContents({});
    layout->addWidget(view, 1);
    return page;
}

}  // namespace

frmDDThresholdParamsView::frmDDThresholdParamsView(frmDDThresholdParams& form,
                                                   const common::ui::PictureImages& images, QWidget* owner)
    : QWidget(owner, Qt::Tool), form_(form) {
    setObjectName("frmDDThresholdParams");
    setWindowTitle(frmDDThresholdParams::kCaption);
    resize(Twips(12870), Twips(8220));
    setAutoFillBackground(true);
    // The selector limits the grey to the frame itself, so the grids and boxes inside keep their
    // own backgrounds.
    setStyleSheet("QWidget#fraPCRParams { background-color: rgb(192, 192, 192); }");

    auto* frame = new QWidget(this);
    frame->setObjectName("fraPCRParams");
    frame->setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);

    // Header band: file name and description left; save button, auto save and date right.
    auto* header = new QHBoxLayout();
    auto* left = new QVBoxLayout();
    fileName_ = new QLabel(frame);
    fileName_->setObjectName("lblVSDOPDFileName");
    fileName_->setStyleSheet("background-color: rgb(0, 51, 102); color: white; font: bold 11pt 'Tahoma';");
    left->addWidget(fileName_);
    description_ = new QPlainTextEdit(frame);
    description_->setObjectName("txtVDDescription");
    platform::qt::KeepTypedText(*description_);
    description_->setStyleSheet("font: 9pt 'Tahoma'; background: white;");
    description_->setFixedHeight(Twips(900));
    left->addWidget(description_);
    header->addLayout(left, 1);
    auto* right = new QVBoxLayout();
    right->addWidget(new common::ui::PictureButtonView(form_.m_picSaveODMFile, form_.picVDSaveAs, images,
                                                       "saveodmfile_normal", frame));
    autoSave_ = new QCheckBox("Auto Save to ODM", frame);
    autoSave_->setStyleSheet(kBlue);
    right->addWidget(autoSave_);
    date_ = new QLabel(frame);
    date_->setAlignment(Qt::AlignCenter);
    date_->setStyleSheet("background-color: rgb(0, 51, 102); color: white; font: bold 8pt 'Tahoma';");
    right->addWidget(date_);
    header->addLayout(right);
    layout->addLayout(header);

    // Called directly after a tab click, so the page switches whether or not the form raised
    // Changed. Capturing this is sound because the tabs are children of this window and go with
    // it.
    auto after = [this] { Sync(); };
    auto* tabRow = new QHBoxLayout();
    // Tab() uses the SettingsPage value as the index into tabs_, so these three have to stay in
    // the order of that enum.
    tabs_[0] = new TabPictureView(form_, SettingsPage::Settings, form_.picDataAnalysisSettings, images, after,
                                  frame);
    tabs_[1] = new TabPictureView(form_, SettingsPage::ModifiedWells, form_.picModifiedWellData, images,
                                  after, frame);
    tabs_[2] = new TabPictureView(form_, SettingsPage::MeltPeaks, form_.picModifiedMeltPeakData, images,
                                  after, frame);
    for (QWidget* tab : tabs_) tabRow->addWidget(tab);
    tabRow->addStretch();
    layout->addLayout(tabRow);

    auto* optionRow = new QWidget(frame);
    optionRow->setStyleSheet(kBlue);
    auto* options = new QHBoxLayout(optionRow);
    // The position decides the meaning: 0 is quantification, 1 melt curve, 2 both. The click
    // handler below and the list in Sync() rely on the same order.
    const char* captions[3] = {"PCR Quantification", "Melt Curve", "Both"};
    for (std::size_t i = 0; i < 3; ++i) {
        options_[i] = new QRadioButton(captions[i], optionRow);
        options_[i]->setStyleSheet(common::ui::kOptionOnDarkStripStyle);
        options->addWidget(options_[i]);
        connect(options_[i], &QRadioButton::clicked, this, [this, i] {
            if (syncing_.Active()) return;
            if (i == 0)
                form_.optShowQCOnly_Click();
            else if (i == 1)
                form_.optShowMCOnly_Click();
            else
                form_.optShowAll_Click();
            // Qt has already checked the clicked button by now. Sync() sets all three from the
            // form again, so the form's state has the last word.
            Sync();
        });
    }
    options->addStretch();

    pages_ = new QStackedWidget(frame);
    // Sync() picks pages by these indexes: 0 for settings, 1 for modified wells, 2 for melt peaks.
    // The option row goes into page 0 and so is seen only with the settings grid.
    pageWidgets_[0] = GridPage(form_.vaSpreadDAParams, optionRow, pages_);
    pageWidgets_[1] = GridPage(form_.vaSpreadMWParams, nullptr, pages_);
    pageWidgets_[2] = GridPage(form_.vaSpreadMPParams, nullptr, pages_);
    for (QWidget* page : pageWidgets_) pages_->addWidget(page);
    layout->addWidget(pages_, 1);

    // textChanged also fires when the program sets the text, so without the guard each Sync() that
    // altered the box would report the form's own text back as an edit.
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        if (syncing_.Active()) return;
        // The limit is checked after conversion. Cp1252 uses one byte per character, so the
        // string's size is the character count and the cut cannot split a character.
        std::string text = ToCp1252(description_->toPlainText());
        if (text.size() > static_cast<std::size_t>(frmDDThresholdParams::kDescriptionMax)) {
            // The box takes at most 800 characters.
            text.resize(frmDDThresholdParams::kDescriptionMax);
            // Writing the shortened text fires textChanged again; the hold makes that nested call
            // return at once. It ends with this block, before the form is told.
            auto hold = syncing_.Hold();
            platform::qt::ShowText(*description_, FromCp1252(text));
        }
        // The form receives the text after any cut: 805 typed characters arrive as the first 800.
        form_.txtVDDescription_Change(text);
    });
    connect(autoSave_, &QCheckBox::clicked, this, [this](bool ticked) {
        if (syncing_.Active()) return;
        form_.chkTPAutoSave_Click(ticked);
    });

    // Done last, since Sync() uses the widgets and pages made above. Calling it here also shows
    // the window at once if the form is already marked visible.
    connection_ = form_.Changed.Connect([this] { Sync(); });
    Sync();
}

frmDDThresholdParamsView::~frmDDThresholdParamsView() {
    form_.Changed.Disconnect(connection_);
}

// Copies the form into the widgets. The hold lasts to the end of the function, so it also covers
// the showing and minimising below, which would otherwise reach changeEvent() and write
// WindowState back.
void frmDDThresholdParamsView::Sync() {
    auto hold = syncing_.Hold();
    fileName_->setText(FromCp1252(form_.lblVSDOPDFileName));
    date_->setText(FromCp1252(form_.lbldatetimeOPD));
    platform::qt::ShowText(*description_, FromCp1252(form_.txtVDDescription));
    autoSave_->setChecked(form_.chkTPAutoSave);
    const SettingsOption* options[3] = {&form_.optShowQCOnly, &form_.optShowMCOnly, &form_.optShowAll};
    for (std::size_t i = 0; i < 3; ++i) {
        options_[i]->setChecked(options[i]->value);
        options_[i]->setEnabled(options[i]->enabled);
    }
    // Modified wells are tested first and win if both flags are set; with neither set, the
    // settings page is shown.
    if (form_.picCurrentWellDataMod)
        pages_->setCurrentWidget(pageWidgets_[1]);
    else if (form_.picCurrentMeltPeakMod)
        pages_->setCurrentWidget(pageWidgets_[2]);
    else
        pages_->setCurrentWidget(pageWidgets_[0]);
    // Three cases: a hidden window is opened, minimised or normal as the form says; one already on
    // screen is minimised if the form now asks for it; one the form no longer shows is hidden. In
    // any other case the window is left as it is.
    if (form_.Visible && !isVisible()) {
        if (form_.WindowState == frmDDThresholdParams::kMinimized)
            showMinimized();
        else
            showNormal();
        raise();
    } else if (form_.Visible && form_.WindowState == frmDDThresholdParams::kMinimized && !isMinimized()) {
        showMinimized();
    } else if (!form_.Visible && isVisible()) {
        hide();
    }
}

// Records only the user's own minimising and restoring. Other events, changes made by Sync() and
// changes while the window is hidden are passed over, so they cannot overwrite the state the form
// asked for. A maximised window is stored as normal.
void frmDDThresholdParamsView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || syncing_.Active() || !isVisible()) return;
    form_.WindowState = isMinimized() ? frmDDThresholdParams::kMinimized : frmDDThresholdParams::kNormal;
}

// The form's two unload steps run in this order before the event is accepted. Accepting hides the
// window but does not delete it, as WA_DeleteOnClose is not set here, so Sync() can show it again
// later.
void frmDDThresholdParamsView::closeEvent(QCloseEvent* event) {
    // The close box unloads the window: never refused.
    form_.Form_QueryUnload();
    form_.Form_Unload();
    event->accept();
}

}  // namespace dataanalysis::ui
