// The "Diagnostics Manager" window: shows the log's lines and forwards the
// buttons, the text box and the Data Analysis menu to the form state.
#pragma once

#include "common/frmDiagnosticsMngr.h"
#include "platform/echo_guard.h"

#include <QWidget>
#include <vector>

class QAction;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;

class frmDiagnosticsMngrView : public QWidget {
    Q_OBJECT

public:
    explicit frmDiagnosticsMngrView(common::frmDiagnosticsMngr& form, QWidget* parent = nullptr);
    ~frmDiagnosticsMngrView() override;

    QListWidget* lbDiagsDisplay = nullptr;
    QLineEdit* txtDiagsDisplay = nullptr;
    QPushButton* pbDiagsDisplayClear = nullptr;
    QPushButton* pbDiagsDisplayAdd = nullptr;
    QPushButton* pbDiagsDisplaySave = nullptr;
    QPushButton* pbDiagsDisplayClose = nullptr;
    QMenuBar* menuBar = nullptr;
    QMenu* mnuDiagsDA = nullptr;
    std::vector<QAction*> daActions;

    // Shows the state of the form (called whenever it changes).
    void refresh();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refreshList();
    void refreshMenu();

    common::frmDiagnosticsMngr& form_;
    platform::EchoGuard refreshing_;
};
