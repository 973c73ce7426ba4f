/*
 * Runs the UI service's message boxes, file dialogs and error bar lines on real Qt widgets, with
 * timers in the user's place. MsgBox and the file dialog calls block in an event loop of their own
 * until the window closes, so a test queues its answer before the call, and the timer finds the
 * open window as the active modal widget. How boxes and dialogs are set up is also tested without
 * showing them. File names pass between Qt's Unicode and the program's code page text, and a name
 * that does not fit must be refused.
 */
#include "qt_ui_service.h"
#include "file_dialog_typing.h"
#include "platform/files.h"
#include "qt_app.h"
#include "qt_text.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::qt;

namespace {

// Presses `button` of the next message box once it is on screen.
void pressWhenShown(QMessageBox::StandardButton button) {
    // The timer fires only when an event loop runs, here the one of the box itself, so this must
    // be called before MsgBox. It answers a single box; the next one needs another call.
    QTimer::singleShot(0, [button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // NoButton names no button that could be clicked, so the box is rejected instead, which is
        // what Escape does.
        if (button == QMessageBox::NoButton)
            box->reject();
        else
            box->button(button)->click();
    });
}

}  // namespace

// The default button is chosen by position: without a DefaultButton flag it is the first, while
// DefaultButton3 on Yes, No, Cancel gives Cancel. Without an icon flag the box has no icon.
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
        // The count catches a button too many, which the loop below would miss since it only looks
        // for the expected ones.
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
    // The input alternates label and pattern, split at the bars. A label that already shows its
    // pattern stays as it is; "Data" with "*.odm;*.csv" gets the patterns added in brackets, with
    // spaces for semicolons. Empty input gives an empty list, not one blank filter.
    for (const auto& c : cases) EXPECT_EQ(QtFileFilters(c.in), c.out) << c.in;

    FileDialogRequest req;
    req.title = "Save Protocol As";
    req.filter = "Protocol Files (*.tmo)|*.tmo|All Files (*.*)|*.*";
    // Counts from 1, so 2 selects "All Files (*.*)", the second pair.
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

    // The same request now serves an open dialog; the last argument of SetUpFileDialog, not a
    // field of the request, decides between saving and opening.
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
    // Without a sink only the latest line is kept: "no sink yet" replaces "first", so two lines
    // arrive in all, this one and the one sent through Ui().
    ui.ErrorBarMessage("first", 2, false);
    ui.ErrorBarMessage("no sink yet", 1, false);  // waits for the main window
    struct Line {
        std::string text;
        int type;
        bool beep;
    };
    std::vector<Line> lines;
    ui.SetErrorBarSink([&](const std::string& t, int type, bool beep) { lines.push_back({t, type, beep}); });
    // SetUi hands back the service installed before, which is restored after the call so that the
    // global does not keep pointing at this test's local object.
    UiService* before = SetUi(&ui);
    Ui().ErrorBarMessage("Unable to hide option column - column is not empty.", 1, true);
    SetUi(before);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "no sink yet") << "the latest waiting line reaches the sink";
    EXPECT_FALSE(lines[0].beep);
    EXPECT_EQ(lines[1].type, 1);
    EXPECT_TRUE(lines[1].beep);
}

namespace {

// Types `name` key by key into the open file dialog's name box and presses Return,
// after opening the folders named on lines before it with a double-click each;
// the box that may follow is answered with OK and its text kept in `told`. A dialog
// still open after it keeps in `stayedWith` what its name box shows, and is cancelled.
void chooseInDialog(const QString& name, std::string& told, std::optional<QString>& stayedWith) {
    // The name is copied because this function returns before the timer fires. The two results are
    // held by reference, so the caller's variables must outlive the dialog.
    QTimer::singleShot(0, [name, &told, &stayedWith] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!edit) return;
        if (!platform::testing::OpenFoldersAndTypeName(*dialog, *edit, name)) {
            ADD_FAILURE() << "no folder in " << name.toStdString();
            dialog->reject();
            return;
        }
        // Queued before Return is pressed, because a refusal box runs its own event loop inside
        // that key press and keyClick would not come back until the box is answered. When no box
        // follows, this does nothing and `told` stays empty.
        QTimer::singleShot(0, [&told, &stayedWith, dialog, edit] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told = box->text().toStdString();
                // Once the box has gone: the dialog, if it is in front again.
                auto* back = new QTimer(dialog);
                back->setInterval(20);
                // The box is still the active modal widget until its click has been dealt with, so
                // the dialog is looked at later, by polling. The timer is a child of the dialog
                // and goes with it.
                QObject::connect(back, &QTimer::timeout,
                                 [&stayedWith, dialog, edit, back, tries = 0]() mutable {
                                     // Waits while something else is in front, for at most 100
                                     // ticks of 20 ms, about two seconds.
                                     if (QApplication::activeModalWidget() != dialog && ++tries < 100) return;
                                     back->stop();
                                     // Reached after the last try too: if the dialog never came
                                     // back to the front, `stayedWith` stays empty and the
                                     // caller's assertion fails.
                                     if (QApplication::activeModalWidget() != dialog || !dialog->isVisible())
                                         return;
                                     stayedWith = edit->text();
                                     dialog->reject();
                                 });
                back->start();
                box->button(QMessageBox::Ok)->click();
            }
        });
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

}  // namespace

// The dialogs open in a folder named in the program's text and answer the chosen
// path in it; a name the program's text cannot hold is refused in words that name
// it as typed, not answered as a name with "?" in it, and the dialog stays on it.
TEST(QtUiService, FileDialogsSpeakTheProgramsTextAndRefuseANameItCannotHold) {
    // This folder's letters, ü and €, both exist in the code page, so the folder can be named in
    // the request. The subfolder's Ω does not, which the last case relies on.
    const QString folder = QDir::tempPath() + "/" + QString::fromUtf8("parvex-dialog-Müller-€");
    ASSERT_TRUE(QDir().mkpath(folder + "/" + QString::fromUtf8("Ωrdner")));
    QtUiService ui;
    FileDialogRequest req;
    req.title = "Save Protocol As";
    req.initialFolder = ToCp1252(folder);
    struct Case {
        const char* typed;  // UTF-8
        std::optional<std::string> answer;
        std::string told;  // UTF-8
    };
    // The literals are split after \xFC because the f or d that follows would be read as another
    // hex digit. In the third case ł occurs twice but is listed once, and € is left out because
    // the code page has it, so the message names "łΩ". A line break in `typed` separates folders
    // to open from the name to type.
    const Case cases[] = {
        {"Prüfung Süd ß €.tmo",
         ToCp1252(folder) + "/Pr\xFC"
                            "fung S\xFC"
                            "d \xDF \x80.tmo",
         ""},
        {"Ωmega.tmo", std::nullopt,
         "The letter \"Ω\" in \"Ωmega.tmo\" cannot be kept in a file name. Rename the file or choose another "
         "name."},
        {"Probe ł€Ω ł.tmo", std::nullopt,
         "The letters \"łΩ\" in \"Probe ł€Ω ł.tmo\" cannot be kept in a file name. Rename the file or choose "
         "another name."},
        // A file in a folder the user opened is refused for the folder's name.
        {"Ωrdner\nPlain.tmo", std::nullopt,
         "The letter \"Ω\" in the folder \"Ωrdner\" cannot be kept in a file name. Rename the folder or "
         "choose "
         "another."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string told;
        std::optional<QString> stayedWith;
        // Must come before SaveFileDialog, which does not return until the queued steps have
        // accepted or cancelled the dialog.
        chooseInDialog(QString::fromUtf8(c.typed), told, stayedWith);
        EXPECT_EQ(ui.SaveFileDialog(req), c.answer);
        EXPECT_EQ(told, c.told);
        if (c.answer) {
            EXPECT_FALSE(stayedWith);
        } else {
            ASSERT_TRUE(stayedWith);
            // The name box holds only what was typed after the last folder, so "Ωrdner\nPlain.tmo"
            // leaves "Plain.tmo" there.
            EXPECT_EQ(*stayedWith, QString::fromUtf8(c.typed).split(QChar('\n')).last());
        }
    }
    QDir(folder).removeRecursively();
}
