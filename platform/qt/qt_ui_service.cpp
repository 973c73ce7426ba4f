#include "qt_ui_service.h"

#include "platform/files.h"
#include "qt_text.h"
#include "typed_name_field.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace platform::qt {

QStringList QtFileFilters(const std::string& filter) {
    QStringList parts = FromCp1252(filter).split(QChar('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed().replace(QChar(';'), QChar(' '));
        // Qt reads the patterns from the last parentheses of the name.
        qsizetype open = name.lastIndexOf(QChar('('));
        if (name.endsWith(QChar(')')) && open >= 0) name = name.left(open).trimmed();
        out << QString("%1 (%2)").arg(name, patterns);
    }
    if (parts.size() == 1 && !parts[0].isEmpty()) out << parts[0];
    return out;
}

void SetUpMessageBox(QMessageBox& box, const std::string& text, int style, const std::string& title) {
    box.setWindowTitle(FromCp1252(title));
    box.setText(FromProgramText(text));
    using B = QMessageBox::StandardButton;
    static const std::vector<B> sets[6] = {
        {B::Ok},         {B::Ok, B::Cancel},   {B::Abort, B::Retry, B::Ignore}, {B::Yes, B::No, B::Cancel},
        {B::Yes, B::No}, {B::Retry, B::Cancel}};
    int which = style & 7;
    const std::vector<B>& buttons = sets[which <= 5 ? which : 0];
    for (B b : buttons) box.addButton(b);
    int def = (style & mb::DefaultButton3) ? 2 : (style & mb::DefaultButton2) ? 1 : 0;
    if (def >= static_cast<int>(buttons.size())) def = 0;
    box.setDefaultButton(buttons[static_cast<std::size_t>(def)]);
    for (B b : buttons)
        if (b == B::Cancel || (buttons.size() == 1 && b == B::Ok)) box.setEscapeButton(b);
    switch (style & 0x70) {
        case mb::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case mb::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case mb::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case mb::Information:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
}

int AnswerOf(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Ok:
            return mb::IdOK;
        case QMessageBox::Cancel:
            return mb::IdCancel;
        case QMessageBox::Abort:
            return mb::IdAbort;
        case QMessageBox::Retry:
            return mb::IdRetry;
        case QMessageBox::Ignore:
            return mb::IdIgnore;
        case QMessageBox::Yes:
            return mb::IdYes;
        case QMessageBox::No:
            return mb::IdNo;
        default:
            return 0;
    }
}

namespace {

// The dialog's own layout names each file's size and date in columns set for short
// texts, and its side bar's places in a strip too narrow for them: the columns follow
// what they show, the names take the rest, and the side bar is as wide as its places.
void FitFileDialogTexts(QFileDialog& dialog) {
    if (auto* files = dialog.findChild<QTreeView*>("treeView")) {
        QHeaderView& header = *files->header();
        header.setStretchLastSection(false);
        header.setSectionResizeMode(0, QHeaderView::Stretch);
        for (int col = 1; col < header.count(); ++col)
            header.setSectionResizeMode(col, QHeaderView::ResizeToContents);
    }
    auto* places = dialog.findChild<QListView*>("sidebar");
    auto* splitter = dialog.findChild<QSplitter*>("splitter");
    if (places != nullptr && splitter != nullptr && splitter->count() == 2) {
        const int width = places->sizeHintForColumn(0) + 2 * places->frameWidth() +
                          places->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, places);
        places->setMinimumWidth(width);
        const int total = std::max(splitter->width(), dialog.width());
        splitter->setSizes({width, std::max(0, total - width)});
    }
    // Room for a name of some length beside the size, type and date, on the screen.
    const QSize screen = dialog.screen()->availableGeometry().size();
    dialog.resize(dialog.sizeHint().expandedTo(QSize(800, 500)).boundedTo(screen));
}

// What the user is told of a path whose names the program's text cannot all keep:
// the first such name, a folder's or the file's; empty when it keeps them all.
std::string NotHeldRefusal(const QString& path) {
    const QStringList names = path.split(QChar('/'));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const files::ProgramName name = TypedNameOf(names[i]);
        if (!name.held) return files::NameNotHeldText(name.spelled, i + 1 < names.size());
    }
    return {};
}

// The program's file dialog refuses such a path where the user chose it and stays
// open on the name as typed, as the program's own Save As does.
class ProgramFileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override {
        const QStringList chosen = selectedFiles();
        // A folder chosen is opened by the dialog, not taken.
        if (!chosen.isEmpty() && !QFileInfo(chosen.first()).isDir()) {
            const std::string refusal = NotHeldRefusal(chosen.first());
            if (!refusal.empty()) {
                QMessageBox box(this);
                SetUpMessageBox(box, refusal, mb::Exclamation, kProgramTitle);
                box.exec();
                return;
            }
        }
        QFileDialog::accept();
    }
};

}  // namespace

void SetUpFileDialog(QFileDialog& dialog, const FileDialogRequest& request, bool save) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(FromCp1252(request.title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(!save && request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    QStringList filters = QtFileFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        int at = request.filterIndex - 1;
        dialog.selectNameFilter(filters[at >= 0 && at < filters.size() ? at : 0]);
    }
    if (!request.defaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
    if (!request.initialFolder.empty()) dialog.setDirectory(FromCp1252(request.initialFolder));
    if (!request.fileName.empty()) dialog.selectFile(FromCp1252(request.fileName));
    FitFileDialogTexts(dialog);
}

int QtUiService::MsgBox(const std::string& text, int style, const std::string& title) {
    QMessageBox box(parent_);
    SetUpMessageBox(box, text, style, title);
    box.exec();
    int answer = AnswerOf(box.standardButton(box.clickedButton()));
    if (answer == 0) {
        // Closed without a button: the escape button's answer, else the default's.
        QAbstractButton* fallback = box.escapeButton() ? box.escapeButton() : box.defaultButton();
        answer = AnswerOf(box.standardButton(fallback));
    }
    return answer;
}

std::optional<std::string> QtUiService::runDialog(const FileDialogRequest& request, bool save) {
    ProgramFileDialog dialog(parent_);
    SetUpFileDialog(dialog, request, save);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The path as the program's text; one it cannot hold is refused rather than
    // taken for another file's.
    const QString chosen = QDir::toNativeSeparators(dialog.selectedFiles().first());
    std::string path = ToCp1252(chosen);
    if (FromCp1252(path) != chosen) {
        MsgBox(NotHeldRefusal(chosen), mb::Exclamation, kProgramTitle);
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> QtUiService::OpenFileDialog(const FileDialogRequest& request) {
    return runDialog(request, false);
}

std::optional<std::string> QtUiService::SaveFileDialog(const FileDialogRequest& request) {
    return runDialog(request, true);
}

void QtUiService::ErrorBarMessage(const std::string& text, int type, bool beep) {
    if (sink_) {
        sink_(text, type, beep);
        return;
    }
    pending_ = Pending{text, type};
    if (beep) Beep();
}

void QtUiService::SetErrorBarSink(ErrorBarSink sink) {
    sink_ = std::move(sink);
    if (sink_ && pending_) {
        Pending line = *pending_;
        pending_.reset();
        sink_(line.text, line.type, false);
    }
}

void QtUiService::Beep() {
    QApplication::beep();
}

}  // namespace platform::qt
