// The print dialog's file output, as its "..." names the file: the name typed is
// taken as one name or refused with a word, and the file is a PDF file by its name.
#pragma once

#include <QFileDialog>
#include <QString>

class QPrintDialog;

namespace platform::qt {

// `file` as a PDF file: ".pdf" added when its name ends otherwise.
QString WithPdfEnding(const QString& file);

// The save dialog behind the print dialog's "...": it takes the name typed in its
// file field as one file. The field's own reading would take the words between
// quotation marks as names of several files and keep the first, and a "/" as the
// end of a folder's name: such a name is refused with a word, and the dialog stays.
class PdfFileDialog final : public QFileDialog {
public:
    // Proposes `file` (a path).
    PdfFileDialog(const QString& file, QWidget* parent);
    // The file chosen, ending in ".pdf"; empty before the dialog was accepted.
    QString ChosenFile() const;

    void accept() override;
};

// `dialog`'s "..." asks for its file through a PdfFileDialog, and a name typed in its
// file field gets ".pdf" when it ends otherwise.
void NameFileOutputWhole(QPrintDialog& dialog);

}  // namespace platform::qt
