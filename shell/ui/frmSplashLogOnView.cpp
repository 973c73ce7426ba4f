/*
 * Builds a frameless dialog that mirrors a frmSplashLogOn and passes clicks and keys back to it.
 * The form reports a change through the callback set in the constructor, and Refresh then copies
 * its captions, picture and cursor onto the widgets. Input goes the other way, from the event
 * filter and keyPressEvent into the form's Picture1 handlers. The form is held by reference, so it
 * has to outlive this window.
 */
#include "frmSplashLogOnView.h"

#include "qt_text.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

namespace shell::ui {

frmSplashLogOnView::frmSplashLogOnView(frmSplashLogOn& form, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint),
      form_(form),
      timer_(form.Timer1),
      searchTimer_(form.tmrSearch) {
    setObjectName("frmSplashLogOn");
    // The main window's dark blue, so the form never shows as an empty grey box.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0, 0, 102));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    picture_ = new QLabel(this);
    picture_->setObjectName("Picture1");
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setMinimumSize(480, 320);
    picture_->setFocusPolicy(Qt::StrongFocus);
    picture_->installEventFilter(this);
    // The name and version lie on the picture area; a click on them is a click on it.
    auto* onPicture = new QVBoxLayout(picture_);
    onPicture->setContentsMargins(16, 16, 16, 16);
    title_ = new QLabel(picture_);
    title_->setObjectName("lblTitle");
    title_->setAlignment(Qt::AlignCenter);
    QFont titleFont = title_->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 3.0);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    version_ = new QLabel(picture_);
    version_->setObjectName("lblVersion");
    version_->setAlignment(Qt::AlignCenter);
    for (QLabel* label : {title_, version_}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    onPicture->addStretch(1);
    onPicture->addWidget(title_);
    onPicture->addWidget(version_);
    onPicture->addStretch(1);
    layout->addWidget(picture_);
    search_ = new QLabel(this);
    search_->setObjectName("lblSearch");
    search_->setAlignment(Qt::AlignCenter);
    search_->setContentsMargins(8, 4, 8, 8);
    layout->addWidget(search_);
    // Registered after the labels exist, because Refresh uses them all without testing for null.
    // The direct call that follows shows the state the form already has.
    form_.SetOnChanged([this] { Refresh(); });
    Refresh();
}

frmSplashLogOnView::~frmSplashLogOnView() {
    // The callback captures this window, so it must be gone before the form reports another
    // change.
    form_.SetOnChanged(nullptr);
}

void frmSplashLogOnView::Refresh() {
    setWindowTitle(QString::fromStdString(form_.Caption));
    QPixmap image;
    // A file that fails to load leaves the image null, so it ends the same way as no file at all:
    // the title label stands in.
    if (!form_.picture1File.empty()) image.load(platform::qt::FromCp1252(form_.picture1File));
    if (image.isNull()) {
        picture_->clear();
    } else {
        picture_->setPixmap(image);
    }
    // A picture of its own carries the name; without one the labels say it.
    title_->setText(QString::fromStdString(form_.lblTitleCaption));
    title_->setVisible(image.isNull() && !form_.lblTitleCaption.empty());
    version_->setText(QString::fromStdString(form_.lblVersionCaption));
    version_->setVisible(form_.lblVersionVisible && !form_.lblVersionCaption.empty());
    search_->setText(QString::fromStdString(form_.lblSearchCaption));
    search_->setVisible(!form_.lblSearchCaption.empty());
    setCursor(form_.hourglass ? Qt::WaitCursor : Qt::ArrowCursor);
    // The window follows the form when it is hidden, but is not shown from here; showing it is
    // left to the caller.
    if (!form_.IsVisible() && isVisible()) hide();
}

void frmSplashLogOnView::ShowInstrumentWait(const std::string& text) {
    form_.ShowInstrumentWait(text);
    // The program's events wait with the call: paint now.
    repaint();
}

bool frmSplashLogOnView::eventFilter(QObject* watched, QEvent* event) {
    // The release of any mouse button counts. Returning true ends the event here, so the label
    // does not handle it as well.
    if (watched == picture_ && event->type() == QEvent::MouseButtonRelease) {
        form_.Picture1_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmSplashLogOnView::keyPressEvent(QKeyEvent* event) {
    // Esc is recognised by its key code, before the text is looked at. Other keys pass on their
    // first UTF-16 unit: "a" gives 97, and Shift alone has no text and gives 0.
    const int key = event->key() == Qt::Key_Escape ? frmSplashLogOn::kEscape
                    : event->text().isEmpty()      ? 0
                                                   : event->text().at(0).unicode();
    // Keys without a character (Shift, arrows) do not press a key in the picture area.
    if (key == 0) return;
    form_.Picture1_KeyPress(key);
}

}  // namespace shell::ui
