/*
 * Mirrors a progress form in a window: StateChanged runs follow() and BroughtToFront raises the
 * window. Both connections capture this, so the destructor drops them before the form can call a
 * destroyed view.
 */
#include "progress_window_view.h"

#include "twips.h"

#include <cmath>

namespace common::ui {

frmProgressBarView::frmProgressBarView(frmProgressBar& form, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), form_(form) {
    setWindowTitle(QString::fromLatin1(frmProgressBar::kCaption));
    setFixedSize(Twips(4980), Twips(405));
    move(Twips(4800), Twips(10230));
    bar_ = new QProgressBar(this);
    bar_->setGeometry(Twips(120), Twips(120), Twips(4785), Twips(255));
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    connection_ = form_.StateChanged.Connect([this] { follow(); });
    front_ = form_.BroughtToFront.Connect([this] { raise(); });
    follow();
}

frmProgressBarView::~frmProgressBarView() {
    form_.StateChanged.Disconnect(connection_);
    form_.BroughtToFront.Disconnect(front_);
}

void frmProgressBarView::follow() {
    bar_->setValue(static_cast<int>(std::lround(form_.Value())));
    if (form_.Visible() != isVisible()) {
        setVisible(form_.Visible());
        // repaint() draws at once instead of waiting for the event loop, so a caller that goes on
        // working still gets its bar drawn.
        if (form_.Visible()) repaint();
    }
}

}  // namespace common::ui
