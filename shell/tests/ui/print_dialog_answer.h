// For the tests of printing on a machine without a printer: the modal windows that
// open inside a click answered as a user answers them.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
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

// What became of a name typed in the file dialog behind the print dialog's "...".
struct TypedNameAnswer {
    bool shown = false;   // the file dialog showed
    bool stayed = false;  // it stayed open after its Save: the name was refused
    QString taken;        // the print dialog's file once the file dialog closed
};

// Answers the next print dialog through its "...": in the file dialog that opens,
// `typed` is typed as the file's name and Save clicked; the print dialog then prints
// to the file it took. Where the file dialog stays open, the user gives up: both are
// cancelled.
inline void TypeNameBehindPrintDialog(const QString& typed, const std::shared_ptr<TypedNameAnswer>& answer) {
    WhenModal([](QWidget* w) { return qobject_cast<QPrintDialog*>(w) != nullptr; },
              [typed, answer](QWidget* dialog) {
                  auto* browse = dialog->findChild<QAbstractButton*>("fileBrowser");
                  auto* name = dialog->findChild<QLineEdit*>("filename");
                  auto* buttons = dialog->findChild<QDialogButtonBox*>();
                  if (!browse || !name || !buttons) return qobject_cast<QDialog*>(dialog)->reject();
                  WhenModal([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                            [typed, answer](QWidget* w) {
                                auto* files = qobject_cast<QFileDialog*>(w);
                                answer->shown = true;
                                auto* field = files->findChild<QLineEdit*>("fileNameEdit");
                                auto* box = files->findChild<QDialogButtonBox*>("buttonBox");
                                if (!field || !box) return files->reject();
                                // Typed as a user types: in the field, which has the focus.
                                files->activateWindow();
                                (void)QTest::qWaitForWindowActive(files);
                                field->setFocus();
                                field->selectAll();
                                QTest::keyClicks(field, typed);
                                // The names the field offers while it is typed in are put away.
                                if (QCompleter* offers = field->completer())
                                    if (offers->popup() && offers->popup()->isVisible())
                                        offers->popup()->hide();
                                for (QAbstractButton* b : box->buttons())
                                    if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                                        QTest::mouseClick(b, Qt::LeftButton);
                                if (files->isVisible()) {
                                    answer->stayed = true;
                                    files->reject();
                                }
                            });
                  QTest::mouseClick(browse, Qt::LeftButton);
                  answer->taken = name->text();
                  if (!answer->stayed)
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
