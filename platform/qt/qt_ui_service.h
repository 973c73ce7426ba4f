// The program's user-interface service on Qt: message boxes titled "Parvex" with
// the classic buttons and answers, file dialogs built from a FileDialogRequest, the
// error-bar line handed to the sink the main window installs, and the beep.
#pragma once

#include "platform/ui_service.h"

#include <QMessageBox>
#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

namespace platform::qt {

class QtUiService : public UiService {
public:
    using ErrorBarSink = std::function<void(const std::string& text, int type, bool beep)>;

    explicit QtUiService(QWidget* parent = nullptr) : parent_(parent) {}

    int MsgBox(const std::string& text, int style, const std::string& title) override;
    std::optional<std::string> OpenFileDialog(const FileDialogRequest& request) override;
    std::optional<std::string> SaveFileDialog(const FileDialogRequest& request) override;
    // Without a sink the beep is given at once and the latest line waits for the sink.
    void ErrorBarMessage(const std::string& text, int type, bool beep) override;
    void Beep() override;

    void SetParent(QWidget* parent) { parent_ = parent; }
    // Installing a sink hands it the line that was waiting, if any (without a beep).
    void SetErrorBarSink(ErrorBarSink sink);

private:
    std::optional<std::string> runDialog(const FileDialogRequest& request, bool save);

    QWidget* parent_;
    ErrorBarSink sink_;
    struct Pending {
        std::string text;
        int type = 0;
    };
    std::optional<Pending> pending_;
};

// The pieces, for the views that need them and for tests.
// "Protocol Files (*.tmo)|*.tmo|All Files (*.*)|*.*" -> "Protocol Files (*.tmo);;All Files (*.*)".
QStringList QtFileFilters(const std::string& filter);
void SetUpMessageBox(QMessageBox& box, const std::string& text, int style, const std::string& title);
// The classic answer number of a standard button (0 for none).
int AnswerOf(QMessageBox::StandardButton button);
void SetUpFileDialog(QFileDialog& dialog, const FileDialogRequest& request, bool save);

}  // namespace platform::qt
