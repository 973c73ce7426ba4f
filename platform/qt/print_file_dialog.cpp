/*
 * Settles the name of the file a print dialog writes to. The browse button is rewired to run a
 * PdfFileDialog, which refuses on accept the names its field would split, and the chosen path is
 * put into the print dialog's own field. That path and a name typed straight into the field both
 * pass through WithPdfEnding. The widgets involved are found by object name.
 */
#include "print_file_dialog.h"

#include "platform/ui_service.h"
#include "qt_text.h"
#include "qt_ui_service.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>

namespace platform::qt {

namespace {

// The field in which the user types the file's name.
QLineEdit* NameField(const QFileDialog& dialog) {
    // Null when the dialog has no child of that name; accept then goes ahead without a check.
    return dialog.findChild<QLineEdit*>("fileNameEdit");
}

// Why the dialog would not take `typed` whole as one file's name in `folder`;
// empty when it would.
std::string Refusal(const QString& typed, const QDir& folder) {
    const std::string name = ToCp1252(typed);
    if (typed.contains('"'))
        return "The file name " + name +
               " holds quotation marks: this dialog takes the words between them for names of other "
               "files. Type the name without quotation marks.";
    const int slash = typed.lastIndexOf('/');
    if (slash < 0) return {};
    // Only the part before the last slash has to be a folder: "a/b" typed in /home checks /home/a.
    // For "/b" the part is empty, which stands for the root and passes.
    const QString part = typed.left(slash);
    const QFileInfo inside(QDir::isAbsolutePath(part) || part.isEmpty() ? part : folder.filePath(part));
    if (part.isEmpty() || inside.isDir()) return {};
    return "The file name " + name +
           " holds \"/\", which ends the name of a folder, and there is no folder " +
           ToCp1252(QDir::toNativeSeparators(inside.absoluteFilePath())) + ". Type the name without \"/\".";
}

}  // namespace

QString WithPdfEnding(const QString& file) {
    const QString name = QFileInfo(file).fileName();
    // A path ending in a slash has an empty name and stays as it is. "plan.PDF" is kept too, while
    // "plan.v2" becomes "plan.v2.pdf".
    if (name.isEmpty() || name.endsWith(".pdf", Qt::CaseInsensitive)) return file;
    return file + ".pdf";
}

PdfFileDialog::PdfFileDialog(const QString& file, QWidget* parent) : QFileDialog(parent) {
    FileDialogRequest request;
    request.title = "Print To File ...";
    request.filter = "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*";
    // The print dialog asks before it writes over a file.
    request.overwritePrompt = false;
    SetUpFileDialog(*this, request, true);
    if (!file.isEmpty()) {
        setDirectory(QFileInfo(file).absolutePath());
        selectFile(QFileInfo(file).fileName());
    }
}

QString PdfFileDialog::ChosenFile() const {
    // selectedFiles can hold an entry after a cancel as well, so the result is tested first.
    if (result() != QDialog::Accepted || selectedFiles().isEmpty()) return {};
    return WithPdfEnding(selectedFiles().first());
}

void PdfFileDialog::accept() {
    if (const QLineEdit* field = NameField(*this)) {
        const std::string refusal = Refusal(field->text().trimmed(), directory());
        if (!refusal.empty()) {
            Ui().MsgBox(refusal, mb::Exclamation | mb::OKOnly);
            return;
        }
    }
    QFileDialog::accept();
}

void NameFileOutputWhole(QPrintDialog& dialog) {
    auto* browse = dialog.findChild<QAbstractButton*>("fileBrowser");
    auto* field = dialog.findChild<QLineEdit*>("filename");
    auto* printers = dialog.findChild<QComboBox*>("printers");
    // This test comes before the disconnect, so a dialog lacking one of the widgets keeps its own
    // browse button working.
    if (browse == nullptr || field == nullptr || printers == nullptr) return;
    // The file output is the list's last entry.
    const auto toFile = [printers] { return printers->currentIndex() == printers->count() - 1; };
    // Drops every receiver of the click, the dialog's own included; otherwise one click would open
    // two file dialogs.
    QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(browse, &QAbstractButton::clicked, &dialog, [&dialog, field, printers] {
        PdfFileDialog files(field->text(), &dialog);
        files.exec();
        const QString chosen = files.ChosenFile();
        if (chosen.isEmpty()) return;
        field->setText(QDir::toNativeSeparators(chosen));
        // Choosing a file also switches the output to the file entry, whichever printer was
        // selected.
        printers->setCurrentIndex(printers->count() - 1);
    });
    QObject::connect(field, &QLineEdit::editingFinished, &dialog, [field, toFile] {
        // editingFinished can come twice, on Return and on losing focus; the second run finds the
        // ending in place and changes nothing.
        if (toFile() && !field->text().trimmed().isEmpty()) field->setText(WithPdfEnding(field->text()));
    });
}

}  // namespace platform::qt
