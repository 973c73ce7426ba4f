// A file dialog of the program answered as a user answers it: the name typed key by
// key and Return pressed, the program's message boxes read and closed, and a report
// viewer in front of it saved from and closed.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "file_dialog_typing.h"
#include "platform/files.h"
#include "qt_text.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace shell::testing {

// What showed while a file dialog was answered with a typed name.
struct Answered {
    bool fileDialog = false;
    std::vector<std::string> boxes;  // UTF-8, as shown
    // What the dialog's name box showed when the dialog came back after a box (it
    // is then cancelled); nothing when it did not come back.
    std::optional<std::string> cameBackWith;
};

// A refusal of a name the program cannot keep as a box shows it (UTF-8).
inline std::string RefusalShown(const std::string& spelled, bool folder = false) {
    return platform::qt::FromProgramText(platform::files::NameNotHeldText(spelled, folder)).toStdString();
}

// Runs `open` and answers the modal windows it shows, each after its own call
// returns: the report viewer's Save clicked once and the viewer closed after, the
// file dialog's name typed key by key and Return pressed, message boxes read and
// closed, the file dialog cancelled when it comes back. Lines of `typed` before the
// last name folders the user opens first.
inline Answered AnswerFileDialog(const std::function<void()>& open, const QString& typed) {
    Answered out;
    bool saved = false;
    QWidget* handled = nullptr;  // the window last acted on, until the next shows
    // The name is typed once the dialog has listed its folder and put the proposed
    // file's name into its box, which it does as the folder's entries come in.
    QPointer<QFileDialog> dialog;
    int settled = 0;
    int waited = 0;
    QTimer typing;
    typing.setInterval(50);
    QObject::connect(&typing, &QTimer::timeout, [&] {
        if (dialog == nullptr) {
            typing.stop();
            return;
        }
        auto* entries = dialog->findChild<QAbstractItemView*>("treeView");
        const bool listed = entries != nullptr && entries->model()->rowCount(entries->rootIndex()) > 0;
        settled = listed ? settled + 1 : 0;
        if (settled < 4 && ++waited < 200) return;
        typing.stop();
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (name == nullptr) return;
        if (!platform::testing::OpenFoldersAndTypeName(*dialog, *name, typed)) {
            QTimer::singleShot(0, dialog, &QDialog::reject);
            return;
        }
        QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
    });
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || modal == handled) return;
        handled = modal;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            out.boxes.push_back(box->text().toStdString());
            QTimer::singleShot(0, box, &QDialog::accept);
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            if (out.fileDialog) {
                if (auto* name = files->findChild<QLineEdit*>("fileNameEdit"))
                    out.cameBackWith = name->text().toStdString();
                QTimer::singleShot(0, files, &QDialog::reject);
                return;
            }
            out.fileDialog = true;
            dialog = files;
            typing.start();
        } else {
            // The report viewer: its Save once, then closed.
            QPushButton* save = nullptr;
            for (QPushButton* button : modal->findChildren<QPushButton*>())
                if (button->text() == "Save") save = button;
            if (save == nullptr) return;
            if (saved) {
                QTimer::singleShot(0, modal, &QWidget::close);
                return;
            }
            saved = true;
            QTimer::singleShot(0, save, &QPushButton::click);
        }
    });
    watch.start();
    open();
    watch.stop();
    typing.stop();
    return out;
}

}  // namespace shell::testing
