// The program's user-interface service: message boxes titled "Parvex" with the
// classic styles and answers, file dialogs and the beep. The main window hands in
// its error bar.
#pragma once

#include "platform/ui_service.h"

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

class QtUiService : public platform::UiService {
public:
    explicit QtUiService(QWidget* parent = nullptr) : parent_(parent) {}

    int MsgBox(const std::string& text, int style, const std::string& title) override;
    std::optional<std::string> OpenFileDialog(const platform::FileDialogRequest& request) override;
    std::optional<std::string> SaveFileDialog(const platform::FileDialogRequest& request) override;
    void ErrorBarMessage(const std::string& text, int type, bool beep) override;
    void Beep() override;

    void setParent(QWidget* parent) { parent_ = parent; }
    // The main window's error bar; until it is set, error-bar lines only beep.
    std::function<void(const std::string& text, int type, bool beep)> errorBar;

    // The mapping between the classic styles and answers and Qt's.
    static QMessageBox::StandardButtons ButtonsOf(int style);
    static QMessageBox::StandardButton DefaultButtonOf(int style);
    static QMessageBox::Icon IconOf(int style);
    static int AnswerOf(QMessageBox::StandardButton button);
    // "Protocol Files (*.tmo)|*.tmo|All Files (*.*)|*.*" as Qt's ";;" filter list.
    static QStringList FiltersOf(const std::string& filter);

private:
    QWidget* parent_;
};
