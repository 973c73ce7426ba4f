/*
 * Lays out the About box and joins its buttons to frmAbout, which holds the texts and decides what
 * a click does. Texts go one way, from the form to the labels, each time Refresh runs. OK, Esc and
 * the window's close button all end in cmdOK_Click, the last two through the dialog's rejected
 * signal.
 */
#include "frmAboutView.h"

#include "qt_text.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace shell::ui {

using platform::qt::FromCp1252;

namespace {
QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}
}  // namespace

// The form is bound by reference first and its ownership taken afterwards. Moving the pointer
// leaves the object where it is, so form_ stays valid.
frmAboutView::frmAboutView(std::unique_ptr<frmAbout> form, QWidget* parent) : frmAboutView(*form, parent) {
    owned_ = std::move(form);
}

frmAboutView::frmAboutView(frmAbout& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName("frmAbout");
    // 5730 x 3855 twips.
    setFixedSize(382, 257);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(false);

    auto* logo = new QLabel(this);
    logo->setFixedSize(48, 48);
    logo->setAutoFillBackground(true);
    logo->setStyleSheet("background-color: rgb(0, 0, 102); color: white; font-weight: bold;");
    logo->setAlignment(Qt::AlignCenter);
    logo->setText("P");

    title_ = new QLabel(this);
    QFont titleFont = title_->font();
    titleFont.setPointSizeF(9.75);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    version_ = new QLabel(this);
    cameraDriver_ = new QLabel(this);
    description_ = new QPlainTextEdit(this);
    description_->setReadOnly(true);
    description_->setFrameShape(QFrame::NoFrame);
    description_->setBackgroundRole(QPalette::Button);
    // The text is drawn on the viewport, a widget of its own, so it needs the same background role
    // as the frame around it.
    description_->viewport()->setBackgroundRole(QPalette::Button);

    ok_ = new QPushButton("OK", this);
    ok_->setDefault(true);
    sysInfo_ = new QPushButton("&System Info...", this);

    auto* layout = new QGridLayout(this);
    // The logo spans the three rows of texts beside it.
    layout->addWidget(logo, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(title_, 0, 1);
    layout->addWidget(version_, 1, 1);
    layout->addWidget(cameraDriver_, 2, 1);
    layout->addWidget(separator(this), 3, 0, 1, 3);
    layout->addWidget(description_, 4, 0, 1, 3);
    layout->addWidget(separator(this), 5, 0, 1, 3);
    layout->addWidget(ok_, 6, 2);
    layout->addWidget(sysInfo_, 7, 2);
    layout->setColumnStretch(1, 1);

    connect(ok_, &QPushButton::clicked, this, [this] { form_.cmdOK_Click(); });
    // Esc answers OK as well: OK is also the cancel button.
    connect(this, &QDialog::rejected, this, [this] { form_.cmdOK_Click(); });
    connect(sysInfo_, &QPushButton::clicked, this, [this] { form_.cmdSysInfo_Click(); });
    // Shows the texts as they stand now, so an owner should have run Form_Load before building the
    // view.
    Refresh();
}

// Later changes to the form's texts reach the screen only when this is called again.
void frmAboutView::Refresh() {
    setWindowTitle(FromCp1252(form_.Caption));
    title_->setText(FromCp1252(form_.lblTitle));
    version_->setText(FromCp1252(form_.lblVersion));
    cameraDriver_->setText(FromCp1252(form_.lblCameraDriver));
    description_->setPlainText(FromCp1252(form_.txtDescription));
}

}  // namespace shell::ui
