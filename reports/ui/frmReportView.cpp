#include "frmReportView.h"

#include "ReportDialogView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace reports::ui {

frmReportView::frmReportView(frmReport& form, QWidget* parent) : QDialog(parent), form_(form) {
    setWindowTitle(QString::fromLatin1(frmReport::kCaption));
    resize(10680 / 15, 6945 / 15);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ReportDialogView(form_.Report, this));
    // The user chose to cancel the report after an error: close once the event is over.
    exceptionConnection_ =
        form_.Report.Exception.Connect([this](std::int32_t, const std::string&, const std::string&) {
            if (form_.UnloadRequested()) QTimer::singleShot(0, this, &QDialog::reject);
        });
}

frmReportView::~frmReportView() {
    form_.Report.Exception.Disconnect(exceptionConnection_);
}

void frmReportView::closeEvent(QCloseEvent* event) {
    form_.Form_Unload();
    QDialog::closeEvent(event);
}

void ModalReportViewer::ShowModal(frmReport& viewer) {
    frmReportView view(viewer, parent_);
    if (shown_) QTimer::singleShot(0, &view, [this, &view] { shown_(view); });
    // The whole screen also where no window manager maximises windows (a bare X
    // display): the preview is as wide as the page it shows.
    const QScreen* screen = parent_ != nullptr ? parent_->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) view.setGeometry(screen->availableGeometry());
    view.setWindowState(Qt::WindowMaximized);
    view.exec();
    if (!viewer.Unloading()) viewer.Form_Unload();
}

}  // namespace reports::ui
