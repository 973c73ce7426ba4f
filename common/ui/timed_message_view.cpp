/*
 * Shows a form's timed message and drives the form's timer. StateChanged runs follow(), which
 * copies text and visibility to the widgets. The OK button and the window's close both end in
 * pbOK_Click(), so the form decides when the window hides.
 */
#include "timed_message_view.h"

#include "qt_text.h"
#include "twips.h"

#include <QCloseEvent>

namespace common::ui {

using platform::qt::Cp1252Code;
using platform::qt::FromCp1252;
using platform::qt::ToCp1252;

frmDataAnalystView::frmDataAnalystView(frmDataAnalyst& form, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(form),
      timer_(form.tmrMessageBox) {
    setWindowTitle(QString::fromLatin1(frmDataAnalyst::kCaption));
    setFixedSize(Twips(6585), Twips(4035));
    move(Twips(4170), Twips(3210));
    label_ = new QLabel(this);
    label_->setGeometry(Twips(0), Twips(720), Twips(6495), Twips(1575));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setGeometry(Twips(2640), Twips(2640), Twips(1215), Twips(375));
    connect(ok_, &QPushButton::clicked, this, [this] { form_.pbOK_Click(); });
    connection_ = form_.StateChanged.Connect([this] { follow(); });
    follow();
}

frmDataAnalystView::~frmDataAnalystView() {
    // Called while the connection and the widgets still exist, so a state change raised here can
    // still reach follow().
    form_.Form_Unload();
    form_.StateChanged.Disconnect(connection_);
}

void frmDataAnalystView::closeEvent(QCloseEvent* event) {
    // The window only hides; closing it closes the message.
    form_.pbOK_Click();
    event->ignore();
}

void frmDataAnalystView::follow() {
    label_->setText(FromCp1252(form_.MessageText()));
    label_->setVisible(form_.MessageVisible());
    // The comparison skips setVisible() when only the text has changed.
    if (form_.Visible() != isVisible()) setVisible(form_.Visible());
}

}  // namespace common::ui
