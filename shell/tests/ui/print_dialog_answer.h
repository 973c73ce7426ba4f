// For the tests of printing on a machine without a printer: the modal windows that
// open inside a click answered as a user answers them.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace shell::testing {

// Runs `act` on the first modal window that `accepts`, once it is on screen; polls
// because the window opens inside a modal loop started after this call.
inline void WhenModal(const std::function<bool(QWidget*)>& accepts, const std::function<void(QWidget*)>& act,
                      int triesLeft = 200) {
    QTimer::singleShot(25, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && accepts(modal)) return act(modal);
        if (triesLeft > 0) WhenModal(accepts, act, triesLeft - 1);
    });
}

// What became of the print dialog that the next click opens.
struct PrintDialogAnswer {
    bool shown = false;
    QString offered;  // the file name the dialog proposed
    QString refusal;  // a message the dialog gave about the name, when it refused it
};

// Answers the next print dialog: the printer `printer` chosen in its list (empty: the
// one it offers), its file output named `file` (empty: the proposed name kept), then
// Print. A message box the dialog raises about the name is read into the answer; where
// it asks whether to overwrite the file and `overwrite` holds it is answered Yes, else
// it is closed and the dialog cancelled, as a user gives up. `beforePrint`, when
// given, runs just before Print is clicked.
inline void AnswerPrintDialog(const QString& file, const std::shared_ptr<PrintDialogAnswer>& answer,
                              const QString& printer = {}, bool overwrite = false,
                              const std::function<void()>& beforePrint = {}) {
    WhenModal([](QWidget* w) { return qobject_cast<QPrintDialog*>(w) != nullptr; },
              [file, answer, printer, overwrite, beforePrint](QWidget* dialog) {
                  answer->shown = true;
                  auto* name = dialog->findChild<QLineEdit*>("filename");
                  auto* buttons = dialog->findChild<QDialogButtonBox*>();
                  if (!name || !buttons) return qobject_cast<QDialog*>(dialog)->reject();
                  if (!printer.isEmpty()) {
                      auto* printers = dialog->findChild<QComboBox*>("printers");
                      const int at = printers ? printers->findText(printer) : -1;
                      if (at < 0) {
                          answer->refusal = "the dialog does not offer " + printer;
                          return qobject_cast<QDialog*>(dialog)->reject();
                      }
                      printers->setCurrentIndex(at);
                  }
                  answer->offered = name->text();
                  if (!file.isEmpty()) name->setText(file);
                  WhenModal([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                            [answer, overwrite](QWidget* w) {
                                auto* box = qobject_cast<QMessageBox*>(w);
                                answer->refusal = box->text();
                                if (overwrite && box->button(QMessageBox::Yes)) {
                                    answer->refusal.clear();
                                    return box->button(QMessageBox::Yes)->click();
                                }
                                box->done(QMessageBox::Ok);
                            },
                            40);
                  if (beforePrint) beforePrint();
                  QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
                  if (dialog->isVisible()) qobject_cast<QDialog*>(dialog)->reject();
              });
}

// Cancels the next print dialog once it is read: what it proposed goes into the
// answer and nothing is printed.
inline void CancelPrintDialog(const std::shared_ptr<PrintDialogAnswer>& answer) {
    WhenModal([](QWidget* w) { return qobject_cast<QPrintDialog*>(w) != nullptr; },
              [answer](QWidget* dialog) {
                  answer->shown = true;
                  if (auto* name = dialog->findChild<QLineEdit*>("filename")) answer->offered = name->text();
                  auto* buttons = dialog->findChild<QDialogButtonBox*>();
                  if (buttons && buttons->button(QDialogButtonBox::Cancel))
                      QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                  if (dialog->isVisible()) qobject_cast<QDialog*>(dialog)->reject();
              });
}

// Prints from the report viewer that the next click opens: its Print button, the
// print dialog answered with the proposed name, then the viewer closed. `read`, when
// given, sees the viewer first.
inline void PrintFromNextReportViewer(const std::shared_ptr<PrintDialogAnswer>& answer,
                                      const std::function<void(QWidget*)>& read = {}) {
    WhenModal(
        [](QWidget* w) { return w->findChild<QPushButton*>() != nullptr && !qobject_cast<QPrintDialog*>(w); },
        [answer, read](QWidget* viewer) {
            if (read) read(viewer);
            for (QPushButton* b : viewer->findChildren<QPushButton*>())
                if (b->text() == "Print") {
                    AnswerPrintDialog({}, answer);
                    QTest::mouseClick(b, Qt::LeftButton);
                }
            qobject_cast<QDialog*>(viewer)->reject();
        });
}

}  // namespace shell::testing
