/*
 * Shows message boxes and file dialogs through Qt for callers that use classic style numbers and
 * code page 1252 text. Text is converted on its way into Qt, and a chosen path is converted back.
 * A style number is split into buttons, default button and icon, and the button clicked is mapped
 * to a classic answer. Both file dialogs share one helper and return no value when the user
 * cancels. The boxes and dialogs run their own event loop, so a call returns only once the user
 * has answered.
 */
#include "QtUiService.h"

#include "common/str_utils.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <vector>

namespace mb = platform::mb;

namespace {

QString fromCodePage(const std::string& text) {
    // QString reads a std::string as UTF-8, so code page bytes above 127 must be converted first.
    return QString::fromStdString(common::MBytes::Cp1252ToUtf8(text));
}

std::string toCodePage(const QString& text) {
    return common::MBytes::Utf8ToCp1252(text.toStdString());
}

// The buttons of each classic button set, in their order on the box.
std::vector<QMessageBox::StandardButton> buttonList(int style) {
    // The low three bits hold the button set. An unknown set gives OK alone, so the list is never
    // empty and list[0] is valid for the callers.
    switch (style & 7) {
        case mb::OKCancel:
            return {QMessageBox::Ok, QMessageBox::Cancel};
        case mb::AbortRetryIgnore:
            return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
        case mb::YesNoCancel:
            return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        case mb::YesNo:
            return {QMessageBox::Yes, QMessageBox::No};
        case mb::RetryCancel:
            return {QMessageBox::Retry, QMessageBox::Cancel};
        default:
            return {QMessageBox::Ok};
    }
}

}  // namespace

QMessageBox::StandardButtons QtUiService::ButtonsOf(int style) {
    QMessageBox::StandardButtons buttons;
    // The flags lose the order of the buttons, which is why the default button is looked up in the
    // list instead.
    for (auto b : buttonList(style)) buttons |= b;
    return buttons;
}

QMessageBox::StandardButton QtUiService::DefaultButtonOf(int style) {
    std::vector<QMessageBox::StandardButton> list = buttonList(style);
    std::size_t which = (style & mb::DefaultButton3) ? 2 : (style & mb::DefaultButton2) ? 1 : 0;
    // A style may ask for a button its set lacks: Yes/No with the third as default falls back to
    // Yes.
    return which < list.size() ? list[which] : list[0];
}

QMessageBox::Icon QtUiService::IconOf(int style) {
    // The icon is one value in bits 4 to 6, so it is masked out and compared whole.
    switch (style & 0x70) {
        case mb::Critical:
            return QMessageBox::Critical;
        case mb::Question:
            return QMessageBox::Question;
        case mb::Exclamation:
            return QMessageBox::Warning;
        case mb::Information:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

int QtUiService::AnswerOf(QMessageBox::StandardButton button) {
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
            return mb::IdCancel;
    }
}

QStringList QtUiService::FiltersOf(const std::string& filter) {
    QStringList parts = fromCodePage(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Descriptions and patterns come in pairs; a last description without patterns is dropped. Qt
    // reads the patterns from the parentheses, so "Logs|*.log;*.txt" becomes "Logs (*.log *.txt)",
    // while a description that already has parentheses is kept as it is.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << (description.contains(QLatin1Char('(')) ? description
                                                           : description + " (" + patterns + ")");
    }
    return filters;
}

int QtUiService::MsgBox(const std::string& text, int style, const std::string& title) {
    QMessageBox box(IconOf(style), fromCodePage(title), fromCodePage(text), ButtonsOf(style), parent_);
    box.setDefaultButton(DefaultButtonOf(style));
    // Closing the box answers its cancel button when it has one, else its only button.
    std::vector<QMessageBox::StandardButton> list = buttonList(style);
    for (auto b : list) {
        // Yes/No and Abort/Retry/Ignore match neither condition, and their escape button is left
        // to Qt.
        if (b == QMessageBox::Cancel || list.size() == 1) box.setEscapeButton(b);
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // No button was clicked if the box closed in another way; the default button then answers.
    QMessageBox::StandardButton answer = clicked               ? box.standardButton(clicked)
                                         : box.defaultButton() ? box.standardButton(box.defaultButton())
                                                               : list[0];
    return AnswerOf(answer);
}

namespace {

std::optional<std::string> runFileDialog(QWidget* parent, const platform::FileDialogRequest& request,
                                         bool save) {
    QFileDialog dialog(parent, fromCodePage(request.title), fromCodePage(request.initialFolder));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // fileMustExist counts only when opening, since saving has to accept a new name.
    dialog.setFileMode(!save && request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (save && !request.overwritePrompt) dialog.setOptions(QFileDialog::DontConfirmOverwrite);
    QStringList filters = QtUiService::FiltersOf(request.filter);
    dialog.setNameFilters(filters);
    // The filter index counts from 1, so 2 selects filters[1]; an index out of range leaves Qt's
    // own choice.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    }
    if (save && !request.defaultExt.empty()) dialog.setDefaultSuffix(fromCodePage(request.defaultExt));
    if (!request.fileName.empty()) dialog.selectFile(fromCodePage(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return toCodePage(dialog.selectedFiles().first());
}

}  // namespace

std::optional<std::string> QtUiService::OpenFileDialog(const platform::FileDialogRequest& request) {
    return runFileDialog(parent_, request, false);
}

std::optional<std::string> QtUiService::SaveFileDialog(const platform::FileDialogRequest& request) {
    return runFileDialog(parent_, request, true);
}

void QtUiService::ErrorBarMessage(const std::string& text, int type, bool beep) {
    if (errorBar) {
        // The bar receives the beep flag and no beep is made here, so it cannot sound twice.
        errorBar(text, type, beep);
    } else if (beep) {
        Beep();
    }
}

void QtUiService::Beep() {
    QApplication::beep();
}
