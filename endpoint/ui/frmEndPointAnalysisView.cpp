/*
 * Draws the end point analysis form with Qt widgets and passes what the user does back to it. The
 * constructor builds the page, with buildSettings and buildResults supplying two of the left-hand
 * panels, and then listens to the form's Changed event. The form holds the state, and refresh
 * copies it into the widgets. User actions go the other way: a handler calls the form's matching
 * event method and then, in most cases, refresh. While refresh runs it holds refreshing_, which
 * makes the option and check box handlers return early.
 */
#include "frmEndPointAnalysisView.h"

#include "option_style.h"
#include "picture_button_view.h"
#include "picture_images.h"
#include "qt_text.h"
#include "spread_view.h"
#include "text_box_view.h"
#include "twips.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace endpoint::ui {

namespace {

using platform::qt::FromCp1252;

// The strip holds ten boxes from its left margin, 270 twips apart.
constexpr int kRankStripTwips = 150 + 270 * 10;
// In pixels, unlike the strip width above. At 15 twips to the pixel the 270 twip step is 18
// pixels, which leaves a gap of 2 between boxes.
constexpr int kRankBoxWidth = 16;
constexpr int kRankBoxHeight = 18;

const char* const kPanelStyle = "background-color: #003366; color: white; font: bold 9pt 'Tahoma';";

// A VbColor keeps red in its lowest byte, then green, then blue, the reverse of the usual hex
// notation. For example 0x663300 gives red 0x00, green 0x33 and blue 0x66, which is #003366. Bits
// above the third byte are dropped.
QColor ToColor(platform::VbColor c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QString BackStyle(platform::VbColor c) {
    return QString("background-color: %1; border: 1px solid black;").arg(ToColor(c).name());
}

// The parent owns the frame. Its style sheet also reaches the child widgets, which is why labels
// and options placed on a panel set styles of their own.
QFrame* Panel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setStyleSheet(kPanelStyle);
    return panel;
}

QLabel* White(const QString& text, QWidget* parent, bool right = false) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet("color: white; background: transparent; font: bold 9pt 'Tahoma';");
    if (right) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A label that reports its clicks (the colour-scheme panels, the tolerance panel).
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    // May be left empty, in which case a press does nothing. It fires when the button goes down,
    // not on release, and for every mouse button, so a handler that cares must look at the event.
    std::function<void(QMouseEvent*)> pressed;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (pressed) pressed(event);
    }
};

}  // namespace

// The form must outlive the view, because the handlers and the destructor both use it. Widgets get
// a parent here or through their layout, so Qt deletes them with the view.
frmEndPointAnalysisView::frmEndPointAnalysisView(frmEndPointAnalysis& form,
                                                 const common::ui::PictureImages& images, QWidget* parent)
    : QWidget(parent), form_(form), images_(images) {
    setObjectName("frmEndPointAnalysis");
    setStyleSheet("QWidget#frmEndPointAnalysis { background-color: #C0C0C0; }");
    auto* outer = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    body->addLayout(left);
    auto* data = Panel(this);
    auto* dataRows = new QVBoxLayout(data);
    fileName_ = White(QString(), data);
    fluor_ = White(QString(), data);
    dataRows->addWidget(fileName_);
    dataRows->addWidget(fluor_);
    left->addWidget(data);

    auto* method = Panel(this);
    auto* methodRows = new QVBoxLayout(method);
    methodRows->addWidget(White("Analysis Method", method));
    const char* names[] = {"Positives", "Non-Negatives", "Positives and Negatives"};
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(names[i], method);
        option->setStyleSheet(common::ui::kOptionOnDarkStripStyle);
        option->setObjectName(QString("optEPAMethod%1").arg(i));
        // The index ties three things together: the caption, the number passed to
        // optEPAMethod_Click and the entry of form_.optEPAMethod that refresh reads. Reordering
        // the captions alone would select the wrong method.
        methods_[static_cast<std::size_t>(i)] = option;
        methodRows->addWidget(option);
        connect(option, &QRadioButton::clicked, this, [this, i] {
            if (refreshing_.Active()) return;
            form_.optEPAMethod_Click(i);
            // The click has already changed the button, but the form decides the result, so its
            // state is read back at once.
            refresh();
        });
    }
    left->addWidget(method);
    left->addWidget(buildSettings(images));
    left->addWidget(buildResults(), 1);

    auto* right = new QVBoxLayout;
    body->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    auto* actions = new QVBoxLayout;
    actions->addWidget(new common::ui::PictureButtonView(form_.m_picEPASelectWell, form_.picSelectWells,
                                                         images, "selectwell_normal", this));
    actions->addWidget(new common::ui::PictureButtonView(form_.m_picEPAAnalyze, form_.picEPAAnalyze, images,
                                                         "analyze_normal", this));
    buttons->addLayout(actions);
    buttons->addStretch(1);
    auto* reports = new QVBoxLayout;
    reports->addWidget(new common::ui::PictureButtonView(form_.m_picEPAReports, form_.picEPAReports, images,
                                                         "reports_normal", this));
    modifyWellFactors_ = new QCheckBox("Modify Well Factors", this);
    modifyWellFactors_->setObjectName("chkbxModifyPWFFile");
    modifyWellFactors_->setToolTip(
        "Click to open a dialog for replacing well factors with well factors from a persistent well factor "
        "file.");
    // Hidden, the box keeps its room, so the Reports button above it stays in its place.
    QSizePolicy keepRoom = modifyWellFactors_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    modifyWellFactors_->setSizePolicy(keepRoom);
    connect(modifyWellFactors_, &QCheckBox::clicked, this, [this](bool checked) {
        if (refreshing_.Active()) return;
        // The form has its own copy of the check state, so it is set before the click method runs;
        // otherwise that method would find the old value.
        form_.chkbxModifyPWFFile.value = checked;
        form_.chkbxModifyPWFFile_Click();
        refresh();
    });
    reports->addWidget(modifyWellFactors_);
    buttons->addLayout(reports);
    right->addLayout(buttons);
    auto* sheet = new platform::qt::SpreadView(form_.vaSpreadDAEndPoint, this);
    sheet->setObjectName("vaSpreadDAEndPoint");
    sheet->setToolTip("Define Positive and/or Negative controls and click on Analyze");
    right->addWidget(sheet, 1);

    auto* info = new QHBoxLayout;
    for (std::size_t i = 0; i < infoPanels_.size(); ++i) {
        infoPanels_[i] = new QLabel(this);
        // Object names count from 1 while the array counts from 0, so infoPanels_[0] is
        // staEPAInfo1. The second and third panels get twice the stretch of the others.
        infoPanels_[i]->setObjectName(QString("staEPAInfo%1").arg(i + 1));
        infoPanels_[i]->setFrameShape(QFrame::Panel);
        infoPanels_[i]->setFrameShadow(QFrame::Sunken);
        info->addWidget(infoPanels_[i], i == 1 || i == 2 ? 2 : 1);
    }
    outer->addLayout(info);

    // Comes after all the widgets exist, since refresh uses every one of them without a null
    // check. The direct call fills the page for the first time, without waiting for the form to
    // report a change.
    changedConnection_ = form_.Changed.Connect([this] { refresh(); });
    refresh();
}

// The connected lambda captures this, so a later change in the form would call into a destroyed
// view if the connection stayed.
frmEndPointAnalysisView::~frmEndPointAnalysisView() {
    form_.Changed.Disconnect(changedConnection_);
}

// Lays the settings out on a four column grid: cycles, ranks and sorting in columns 0 and 1,
// tolerance and RFU limits in columns 2 and 3. The last row holds the rank strip and the colour
// schemes. The widgets stay without form values until refresh runs.
QWidget* frmEndPointAnalysisView::buildSettings(const common::ui::PictureImages& images) {
    auto* panel = Panel(this);
    auto* grid = new QGridLayout(panel);
    grid->addWidget(White("End Cycles to Average", panel), 0, 0);
    auto* cycles =
        new common::ui::TextBoxView(form_.m_ctxtEPACyclesToAverage, form_.txtEPACyclesToAverage, panel);
    cycles->setAlignment(Qt::AlignRight);
    cycles->setObjectName("txtEPACyclesToAverage");
    cycles_ = cycles;
    grid->addWidget(cycles, 0, 1);
    grid->addWidget(White("Number of Ranks", panel), 1, 0);
    auto* ranks = new common::ui::TextBoxView(form_.m_ctxtEPANumOfRanks, form_.txtEPANumOfRanks, panel);
    ranks->setAlignment(Qt::AlignRight);
    // Two characters are enough for 10, the number of rank boxes. This limits length, not value:
    // 99 can still be typed, and is left to the form's validation.
    ranks->setMaxLength(2);
    ranks->setObjectName("txtEPANumOfRanks");
    ranks_ = ranks;
    grid->addWidget(ranks, 1, 1);
    sortByCall_ = new QCheckBox("Sort Data by Call", panel);
    sortByCall_->setStyleSheet(common::ui::kCheckOnDarkStripStyle);
    sortByCall_->setObjectName("chkbxSortDataByCall");
    connect(sortByCall_, &QCheckBox::clicked, this, [this](bool checked) {
        if (refreshing_.Active()) return;
        form_.chkbxSortDataByCall = checked;
        form_.chkbxSortDataByCall_Click();
        refresh();
    });
    grid->addWidget(sortByCall_, 2, 0, 1, 2);

    auto* tolerancePanel = new ClickLabel(panel);
    tolerancePanel_ = tolerancePanel;
    tolerancePanel->pressed = [this](QMouseEvent* event) {
        // Translates Qt's buttons to the numbers the form expects: left is 1, right is 2, and
        // anything else is sent as 4.
        const int button = event->button() == Qt::RightButton ? 2 : event->button() == Qt::LeftButton ? 1 : 4;
        // The form decides whether this press opens the menu. On false nothing is shown or
        // refreshed.
        if (!form_.picTolerance_MouseDown(button)) return;
        QMenu menu(this);
        QAction* rfus = menu.addAction("RFUs");
        rfus->setCheckable(true);
        rfus->setChecked(form_.mnuEPAToleranceRFUsChecked);
        QAction* percent = menu.addAction("Percent of Range");
        percent->setCheckable(true);
        percent->setChecked(form_.mnuEPATolerancePerOfRangeChecked);
        // exec blocks until the menu closes and returns null if it is dismissed. Null matches
        // neither action, so the unit stays as it was and only the refresh follows.
        QAction* chosen = menu.exec(event->globalPosition().toPoint());
        if (chosen == rfus) form_.mnuEPAToleranceRFUs_Click();
        if (chosen == percent) form_.mnuEPATolerancePerOfRange_Click();
        refresh();
    };
    grid->addWidget(tolerancePanel, 0, 2, 1, 2);
    auto* tolerance =
        new common::ui::TextBoxView(form_.m_ctxtEPAToleranceValue, form_.txtEPAToleranceValue, panel);
    tolerance->setAlignment(Qt::AlignRight);
    tolerance->setObjectName("txtEPAToleranceValue");
    tolerance_ = tolerance;
    // editingFinished comes on Enter as well as on loss of focus, so the form's lost focus method
    // can run while the cursor is still in the box.
    connect(tolerance, &QLineEdit::editingFinished, this, [this] { form_.txtEPAToleranceValue_LostFocus(); });
    grid->addWidget(White("Tolerance", panel), 1, 2);
    grid->addWidget(tolerance, 1, 3);
    grid->addWidget(White("Min RFU", panel), 2, 2);
    minRFU_ = White(QString(), panel, true);
    grid->addWidget(minRFU_, 2, 3);
    grid->addWidget(White("Max RFU", panel), 3, 2);
    maxRFU_ = White(QString(), panel, true);
    grid->addWidget(maxRFU_, 3, 3);

    // The rank boxes sit where the form puts them: fewer ranks, a row centred on
    // the same point as ten.
    auto* strip = new QWidget(panel);
    strip->setObjectName("rankColorStrip");
    // The strip has no layout, so the positions refresh gives the boxes are kept. Its width is
    // 2850 twips, or 190 pixels. A tenth box starting at 150 + 9 * 270 = 2580 twips, pixel 172,
    // ends at 188 and still fits.
    strip->setFixedSize(common::ui::Twips(kRankStripTwips), kRankBoxHeight);
    for (std::size_t i = 0; i < rankBoxes_.size(); ++i) {
        rankBoxes_[i] = new QLabel(strip);
        rankBoxes_[i]->setObjectName(QString("picRankColor%1").arg(i));
        rankBoxes_[i]->setFixedSize(kRankBoxWidth, kRankBoxHeight);
    }
    grid->addWidget(strip, 4, 0, 1, 2, Qt::AlignLeft);
    auto* schemes = new QHBoxLayout;
    for (std::size_t i = 0; i < schemes_.size(); ++i) {
        auto* scheme = new ClickLabel(panel);
        scheme->setFrameShape(QFrame::Panel);
        scheme->pressed = [this, i](QMouseEvent*) {
            // Panel numbers start at 1 for the click method, so schemes_[0] reports panel 1. The
            // form's staEPA array, read in refresh, is indexed from 0.
            form_.staEPA_PanelClick(static_cast<int>(i) + 1);
            refresh();
        };
        schemes_[i] = scheme;
        schemes->addWidget(scheme);
    }
    grid->addLayout(schemes, 4, 2, 1, 2);
    (void)images;
    return panel;
}

QWidget* frmEndPointAnalysisView::buildResults() {
    auto* panel = Panel(this);
    auto* grid = new QGridLayout(panel);
    int row = 0;
    // Adds one caption and value pair and stores the new label in the member passed by reference.
    // The row moves on only after the value is placed, so both land on the same line.
    auto line = [&](const char* caption, QLabel*& value) {
        grid->addWidget(White(caption, panel), row, 0);
        value = White(QString(), panel, true);
        grid->addWidget(value, row++, 1);
    };
    line("Data:", modeDesc_);
    line("Method:", methodDesc_);
    line("Tolerance:", toleranceDesc_);
    // No caption, so the parameters read as a second line of the tolerance entry above.
    line("", toleranceParams_);
    line("Range:", range_);
    line("Positive Controls Avg RFU:", positiveAverage_);
    line("Positive Limit:", positiveLimit_);
    line("Negative Controls Avg RFU:", negativeAverage_);
    line("Negative Limit:", negativeLimit_);
    // The nine lines fill rows 0 to 8, so row is now 9. Giving that empty row the stretch pushes
    // the lines together at the top of the panel.
    grid->setRowStretch(row, 1);
    return panel;
}

// Copies the form's whole visible state each time instead of tracking what changed, so it can be
// called after any action. A new widget that shows form data needs its line here.
void frmEndPointAnalysisView::refresh() {
    // Needs a name: the hold lasts until the end of the function, whereas an unnamed temporary
    // would be released on this line.
    const auto hold = refreshing_.Hold();
    fileName_->setText(FromCp1252(form_.lblVDOPDFileName));
    fluor_->setText(FromCp1252(form_.lblSelectedFluor));
    for (std::size_t i = 0; i < methods_.size(); ++i) {
        // Qt ignores setChecked(false) on the checked button of an exclusive group. Going from
        // option 0 to option 2, the first call has no effect and the last one, setting option 2,
        // clears option 0. If the form had no option set, the old mark would remain.
        methods_[i]->setChecked(form_.optEPAMethod[i].value);
        methods_[i]->setEnabled(form_.optEPAMethod[i].enabled);
    }
    sortByCall_->setChecked(form_.chkbxSortDataByCall);
    modifyWellFactors_->setChecked(form_.chkbxModifyPWFFile.value);
    modifyWellFactors_->setVisible(form_.chkbxModifyPWFFile.visible);
    cycles_->setEnabled(form_.txtEPACyclesToAverageEnabled);
    ranks_->setEnabled(form_.txtEPANumOfRanksEnabled);
    tolerance_->setEnabled(form_.txtEPAToleranceValueEnabled);
    tolerance_->setToolTip(FromCp1252(form_.txtEPAToleranceValueToolTip));
    tolerancePanel_->setPixmap(images_.Image(form_.picTolerancePicture));
    tolerancePanel_->setToolTip(FromCp1252(form_.picToleranceToolTip));
    minRFU_->setText(FromCp1252(form_.lblMinRFUvalue));
    maxRFU_->setText(FromCp1252(form_.lblMaxRFUValue));
    for (std::size_t i = 0; i < rankBoxes_.size(); ++i) {
        rankBoxes_[i]->setStyleSheet(BackStyle(form_.picRankColor[i].back));
        // Converts the form's twips to pixels within the strip, so 420 becomes 28. Boxes beyond
        // the rank count are coloured and moved too, then hidden by the next line.
        rankBoxes_[i]->move(common::ui::Twips(form_.picRankColor[i].left), 0);
        rankBoxes_[i]->setVisible(form_.picRankColor[i].visible);
    }
    for (std::size_t i = 0; i < schemes_.size(); ++i) {
        schemes_[i]->setText(FromCp1252(form_.staEPA[i].caption));
        // The sunken frame marks a scheme panel the form reports as inset; the others look raised.
        schemes_[i]->setFrameShadow(form_.staEPA[i].inset ? QFrame::Sunken : QFrame::Raised);
    }
    for (std::size_t i = 0; i < infoPanels_.size(); ++i) {
        infoPanels_[i]->setText(FromCp1252(form_.staEPAInfo[i].text));
        infoPanels_[i]->setEnabled(form_.staEPAInfo[i].enabled);
    }
    modeDesc_->setText(FromCp1252(form_.lblAnalysisModeDesc));
    methodDesc_->setText(FromCp1252(form_.lblEPACurrentMethodDesc));
    toleranceDesc_->setText(FromCp1252(form_.lbEPAToleranceDesc));
    toleranceParams_->setText(FromCp1252(form_.lblEPATolParamsDesc));
    range_->setText(FromCp1252(form_.lblEPARangeValue));
    positiveAverage_->setText(FromCp1252(form_.lblEPAPosControlsAvgRFUValue));
    positiveLimit_->setText(FromCp1252(form_.lblEPAPosControlsToleranceValue));
    negativeAverage_->setText(FromCp1252(form_.lblEPANegControlsAvgRFUValue));
    negativeLimit_->setText(FromCp1252(form_.lblEPANegControlsToleranceValue));
    // The form's pointer value 11 gives the wait cursor, and any other value falls back to the
    // arrow.
    setCursor(form_.mousePointer == 11 ? Qt::WaitCursor : Qt::ArrowCursor);
}

}  // namespace endpoint::ui
