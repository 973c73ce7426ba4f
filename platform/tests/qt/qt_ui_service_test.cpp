#include "qt_ui_service.h"
#include "qt_app.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using namespace platform;
using namespace platform::qt;

namespace {

// Presses `button` of the next message box once it is on screen.
void pressWhenShown(QMessageBox::StandardButton button) {
    QTimer::singleShot(0, [button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (button == QMessageBox::NoButton)
            box->reject();
        else
            box->button(button)->click();
    });
}

}  // namespace

TEST(QtUiService, MessageBoxesCarryTheClassicButtons) {
    struct Case {
        int style;
        std::vector<QMessageBox::StandardButton> buttons;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::Icon icon;
    } cases[] = {
        {mb::OKOnly, {QMessageBox::Ok}, QMessageBox::Ok, QMessageBox::NoIcon},
        {mb::YesNo | mb::Question,
         {QMessageBox::Yes, QMessageBox::No},
         QMessageBox::Yes,
         QMessageBox::Question},
        {mb::YesNoCancel | mb::Exclamation | mb::DefaultButton3,
         {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel},
         QMessageBox::Cancel,
         QMessageBox::Warning},
        {mb::OKCancel | mb::Critical | mb::DefaultButton2,
         {QMessageBox::Ok, QMessageBox::Cancel},
         QMessageBox::Cancel,
         QMessageBox::Critical},
        {mb::RetryCancel | mb::Information,
         {QMessageBox::Retry, QMessageBox::Cancel},
         QMessageBox::Retry,
         QMessageBox::Information},
    };
    for (const auto& c : cases) {
        QMessageBox box;
        SetUpMessageBox(box, "Save changes to the protocol?", c.style, kProgramTitle);
        EXPECT_EQ(box.windowTitle(), "Parvex");
        EXPECT_EQ(box.buttons().size(), static_cast<qsizetype>(c.buttons.size())) << c.style;
        for (auto b : c.buttons) EXPECT_NE(box.button(b), nullptr) << c.style;
        EXPECT_EQ(box.standardButton(box.defaultButton()), c.defaultButton) << c.style;
        EXPECT_EQ(box.icon(), c.icon) << c.style;
    }
}

TEST(QtUiService, AnswersTheButtonPressed) {
    QtUiService ui;
    pressWhenShown(QMessageBox::Yes);
    EXPECT_EQ(ui.MsgBox("Save?", mb::YesNoCancel, kProgramTitle), mb::IdYes);
    pressWhenShown(QMessageBox::No);
    EXPECT_EQ(ui.MsgBox("Save?", mb::YesNoCancel, kProgramTitle), mb::IdNo);
    pressWhenShown(QMessageBox::NoButton);  // closed with Escape
    EXPECT_EQ(ui.MsgBox("Save?", mb::YesNoCancel, kProgramTitle), mb::IdCancel);
    pressWhenShown(QMessageBox::Ok);
    EXPECT_EQ(ui.MsgBox("Done.", mb::OKOnly, kProgramTitle), mb::IdOK);
}

TEST(QtUiService, FileFiltersAndDialogSetUp) {
    struct Case {
        const char* in;
        QStringList out;
    } cases[] = {
        {"Protocol Files (*.tmo)|*.tmo|All Files (*.*)|*.*", {"Protocol Files (*.tmo)", "All Files (*.*)"}},
        {"Data|*.odm;*.csv", {"Data (*.odm *.csv)"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(QtFileFilters(c.in), c.out) << c.in;

    FileDialogRequest req;
    req.title = "Save Protocol As";
    req.filter = "Protocol Files (*.tmo)|*.tmo|All Files (*.*)|*.*";
    req.filterIndex = 2;
    req.initialFolder = QDir::tempPath().toStdString();
    req.fileName = "Run 1.tmo";
    req.defaultExt = "tmo";
    req.overwritePrompt = true;
    QFileDialog dialog;
    SetUpFileDialog(dialog, req, true);
    EXPECT_EQ(dialog.windowTitle(), "Save Protocol As");
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.selectedNameFilter(), "All Files (*.*)");
    EXPECT_EQ(dialog.defaultSuffix(), "tmo");
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));

    req.fileMustExist = true;
    req.overwritePrompt = false;
    QFileDialog open;
    SetUpFileDialog(open, req, false);
    EXPECT_EQ(open.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(open.acceptMode(), QFileDialog::AcceptOpen);
}

TEST(QtUiService, CancelledDialogAnswersNothing) {
    QtUiService ui;
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    FileDialogRequest req;
    req.title = "Open Protocol";
    EXPECT_EQ(ui.OpenFileDialog(req), std::nullopt);
}

TEST(QtUiService, ErrorBarLinesGoToTheInstalledSink) {
    QtUiService ui;
    ui.ErrorBarMessage("first", 2, false);
    ui.ErrorBarMessage("no sink yet", 1, false);  // waits for the main window
    struct Line {
        std::string text;
        int type;
        bool beep;
    };
    std::vector<Line> lines;
    ui.SetErrorBarSink([&](const std::string& t, int type, bool beep) { lines.push_back({t, type, beep}); });
    UiService* before = SetUi(&ui);
    Ui().ErrorBarMessage("Unable to hide option column - column is not empty.", 1, true);
    SetUi(before);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "no sink yet") << "the latest waiting line reaches the sink";
    EXPECT_FALSE(lines[0].beep);
    EXPECT_EQ(lines[1].type, 1);
    EXPECT_TRUE(lines[1].beep);
}
