#include "frmSplashLogOnView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace shell::ui {

frmSplashLogOnView::frmSplashLogOnView(frmSplashLogOn& form, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint),
      form_(form),
      timer_(form.Timer1),
      searchTimer_(form.tmrSearch) {
    setObjectName("frmSplashLogOn");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    picture_ = new QLabel(this);
    picture_->setObjectName("Picture1");
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setMinimumSize(480, 320);
    picture_->setFocusPolicy(Qt::StrongFocus);
    picture_->installEventFilter(this);
    layout->addWidget(picture_);
    search_ = new QLabel(this);
    search_->setObjectName("lblSearch");
    search_->setAlignment(Qt::AlignCenter);
    search_->setContentsMargins(8, 4, 8, 8);
    layout->addWidget(search_);
    form_.SetOnChanged([this] { Refresh(); });
    Refresh();
}

frmSplashLogOnView::~frmSplashLogOnView() {
    form_.SetOnChanged(nullptr);
}

void frmSplashLogOnView::Refresh() {
    setWindowTitle(QString::fromStdString(form_.Caption));
    if (form_.picture1File.empty()) {
        picture_->clear();
    } else {
        QPixmap image(QString::fromStdString(form_.picture1File));
        picture_->setPixmap(image);
    }
    search_->setText(QString::fromStdString(form_.lblSearchCaption));
    search_->setVisible(!form_.lblSearchCaption.empty());
    setCursor(form_.hourglass ? Qt::WaitCursor : Qt::ArrowCursor);
    if (!form_.IsVisible() && isVisible()) hide();
}

bool frmSplashLogOnView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picture_ && event->type() == QEvent::MouseButtonRelease) {
        form_.Picture1_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmSplashLogOnView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key() == Qt::Key_Escape ? frmSplashLogOn::kEscape
                    : event->text().isEmpty()      ? 0
                                                   : event->text().at(0).unicode();
    // Keys without a character (Shift, arrows) do not press a key in the picture area.
    if (key == 0) return;
    form_.Picture1_KeyPress(key);
}

}  // namespace shell::ui
