#include "frmEditView.h"

#include "GradientBoxView.h"
#include "flexgrid_view.h"
#include "qt_text.h"
#include "run_prep_view.h"
#include "spread_view.h"
#include "tabstrip_binding.h"
#include "well_images.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace workshop::ui {

using platform::qt::FromCp1252;

namespace {

// White names on dark blue, as the caption pictures were.
constexpr const char* kBannerStyle = "QLabel { background: #000066; color: white; padding: 2px 6px; }";

}  // namespace

frmEditView::frmEditView(frmEdit& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName("frmEdit");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName("tabstripWorkshop");
    platform::qt::BindTabBar(tabs_, form_.tabstripWorkshop);
    layout->addWidget(tabs_);

    const char* frameNames[] = {"fraEditProtocol", "fraEditOptical", "fraEditCitations", "fraEditRunPrep"};
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        frames_[i] = new QWidget(this);
        frames_[i]->setObjectName(frameNames[i]);
        frames_[i]->setAutoFillBackground(true);
        QPalette grey = frames_[i]->palette();
        grey.setColor(QPalette::Window, QColor(192, 192, 192));
        frames_[i]->setPalette(grey);
        layout->addWidget(frames_[i], 1);
    }

    // 1 Edit Protocol.
    {
        auto* column = new QVBoxLayout(frames_[0]);
        auto* top = new QHBoxLayout;
        protocolName_ = banner(frames_[0], "txtEditTOPcolName");
        top->addWidget(protocolName_, 1);
        saveProtocol_ = new QPushButton("Save Protocol", frames_[0]);
        saveProtocol_->setObjectName("picEPSave");
        connect(saveProtocol_, &QPushButton::clicked, this, [this] {
            if (form_.IsEPFormChanged()) form_.SaveTOPcolToFile();
        });
        top->addWidget(saveProtocol_);
        column->addLayout(top);
        auto* body = new QHBoxLayout;
        auto* grid = new platform::qt::SpreadView(form_.Session().workshop.vaSpreadEdit.grid, frames_[0]);
        grid->setObjectName("vaSpreadEdit");
        body->addWidget(grid, 1);
        // The Workshop's gradient box: 855 x 3855 twips.
        protocol::GradientBox& box = form_.Session().workshop.gbGradientBox;
        gradient_ = new protocol::ui::GradientBoxView(box, frames_[0]);
        gradient_->setObjectName("gbGradientBox");
        gradient_->setFixedSize(855 / protocol::ui::GradientBoxView::kTwipsPerPixel,
                                3855 / protocol::ui::GradientBoxView::kTwipsPerPixel);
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
        plateName_ = banner(frames_[1], "txtEditPSFileName");
        top->addWidget(plateName_, 1);
        savePlate_ = new QPushButton("Save Plate", frames_[1]);
        savePlate_->setObjectName("picEPSSave");
        connect(savePlate_, &QPushButton::clicked, this, [this] { form_.EPSSave_Click(); });
        top->addWidget(savePlate_);
        column->addLayout(top);
        static platform::qt::ImageList wells;
        if (wells.count() == 0) platesetup::ui::LoadWellPictures(wells, devicePixelRatioF());
        auto* grid =
            new platform::qt::FlexGridView(form_.Plates().workshop.flxgrdSamplePlate, &wells, frames_[1]);
        grid->setObjectName("flxgrdSamplePlate");
        column->addWidget(grid, 1);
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
    }
    // 4 Run Prep.
    {
        auto* column = new QVBoxLayout(frames_[3]);
        runProtocol_ = banner(frames_[3], "txtRPPcolFilename");
        runPlate_ = banner(frames_[3], "txtRPPSFilename");
        column->addWidget(runProtocol_);
        column->addWidget(runPlate_);
        column->addStretch(1);
    }

    form_.onChanged = [this] { Refresh(); };
    Refresh();
}

frmEditView::~frmEditView() {
    form_.onChanged = nullptr;
    form_.Session().workshop.gbGradientBox.Changed.Disconnect(gradientConnection_);
}

QLabel* frmEditView::banner(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(kBannerStyle);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return label;
}

void frmEditView::Refresh() {
    frames_[0]->setVisible(form_.fraEditProtocolVisible);
    frames_[1]->setVisible(form_.fraEditOpticalVisible);
    frames_[2]->setVisible(form_.fraEditCitationsVisible);
    frames_[3]->setVisible(form_.fraEditRunPrepVisible);
    const auto& plate = form_.Plates().workshop;
    const auto& session = form_.Session();
    protocolName_->setText("Protocol: " + FromCp1252(session.workshop.txtEditTOPcolName) +
                           "    Plate Setup: " + FromCp1252(plate.txtEditTOPColPSFileName));
    plateName_->setText("Plate Setup: " + FromCp1252(plate.txtEditPSFileName));
    fluorName_->setText("Fluorophore: " + FromCp1252(plate.txtEPSQIDsFluorName));
    runProtocol_->setText("Protocol: " + FromCp1252(session.runPrep.txtRPPcolFilename));
    runPlate_->setText("Plate Setup: " + FromCp1252(session.runPrep.txtRPPSFilename));
    for (QPushButton* run : {runWithSelectedPlate_, runWithSelectedProtocol_, runEndPoint_})
        if (run) run->setEnabled(form_.runButtonsEnabled);
    gradient_->setVisible(session.workshop.gbGradientBox.Visible());
    saveProtocol_->setEnabled(form_.m_picSaveProtocolEnabled);
    savePlate_->setEnabled(form_.m_picSavePlateEnabled);
    if (tabs_->currentIndex() != form_.tabstripWorkshop.SelectedIndex() - 1)
        tabs_->setCurrentIndex(form_.tabstripWorkshop.SelectedIndex() - 1);
}

void frmEditView::AttachRunPrep(RunPrepTab& runPrep) {
    auto topRow = [this](int frame) {
        return qobject_cast<QBoxLayout*>(
            frames_[static_cast<std::size_t>(frame)]->layout()->itemAt(0)->layout());
    };
    auto button = [this](QBoxLayout* row, const char* caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        row->addWidget(b);
        return b;
    };
    runWithSelectedPlate_ = button(topRow(0), "Run", "picEPRun");
    connect(runWithSelectedPlate_, &QPushButton::clicked, this,
            [&runPrep] { runPrep.InitiateRunFromWorkshop(); });
    runWithSelectedProtocol_ = button(topRow(1), "Run", "picEPSRun");
    connect(runWithSelectedProtocol_, &QPushButton::clicked, this,
            [&runPrep] { runPrep.InitiateRunFromWorkshop(); });
    runEndPoint_ = button(topRow(1), "End Point Run", "picEPSEPARun");
    connect(runEndPoint_, &QPushButton::clicked, this, [&runPrep] { runPrep.InitiateEPRunFromWorkshop(); });
    auto* column = qobject_cast<QBoxLayout*>(frames_[3]->layout());
    // The set-up takes the place of the stretch below the two names.
    delete column->takeAt(column->count() - 1);
    column->addWidget(new RunPrepView(runPrep, frames_[3]), 1);
    Refresh();
}

}  // namespace workshop::ui
