/*
 * Runs the assembled shell through its main window and checks that the widgets agree with the form
 * objects behind them. A shared fixture owns a fake clock and the ShellProgram built on it, so
 * timed behaviour moves when a test advances the clock and polls the error bar. Tests that need
 * visible windows, focus or input call ShowAndWait first, then click widgets, trigger menu actions
 * or call handlers, and read the result back.
 */
#include "ShellProgram.h"
#include "common/library_services.h"
#include "frmDiagnosticsMngrView.h"

#include "platform/clock.h"
#include "platform/ui_service.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using shell::ui::ShellProgram;

class ShellViewTest : public testing::Test {
protected:
    ShellViewTest() : program(clock) {}
    // This body runs before the members are destroyed, so widgets queued for deferred deletion go
    // while program still exists.
    ~ShellViewTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The ASSERT ends only this helper: if the window is not exposed, the failure is recorded but
    // the calling test goes on.
    void ShowAndWait() {
        program.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&program.MainView()));
    }
    shell::ErrorBar& Bar() { return program.MainScreen().StatusBarErrMsg(); }

    // Members are built in this order and destroyed in reverse, so ui and clock exist before
    // program and outlive it.
    platform::ScopedRecordingUi ui;
    // The second value is a Unix time in seconds, on the day the screenshot test expects in
    // StatusPanels()[3].
    platform::FakeClock clock{0, 1'700'000'000};
    ShellProgram program;
};

TEST_F(ShellViewTest, TheShellBindsTheRolesOfTheWindowsItOwns) {
    const std::set<std::string> bound = {"Protocols.mainWindow", "Protocols.fileList", "Protocols.saveAs",
                                         "Run.mainView",         "Reports.pictures",   "Reports.host",
                                         "Workshop.window"};
    // The count catches a role missing from Roles(), which the null check alone would pass over:
    // seven names must give seven entries.
    std::size_t seen = 0;
    for (const app::RoleEntry& role : program.App().Roles()) {
        if (bound.count(role.name) == 0) continue;
        ++seen;
        EXPECT_FALSE(role.null) << role.name;
    }
    EXPECT_EQ(seen, bound.size());
}

TEST_F(ShellViewTest, ScreenshotShowsStatusBarErrorBarAndMenus) {
    auto& main = program.MainScreen();
    // Panels count from 1 here but from 0 in StatusPanels(), so 1 and 3 are read back as [0] and
    // [2].
    main.SetStatusPanelText(1, "User: User1");
    main.SetStatusPanelText(3, "Running: EMULATION MODE ONLY");
    program.Module("frmLibrary")->Show();
    main.SetErrorStatusBarMessage("Cannot delete the protocol that is running.", 1, false);
    ShowAndWait();

    auto& view = program.MainView();
    EXPECT_EQ(view.windowTitle(), "Parvex");
    EXPECT_EQ(view.StatusPanels()[0]->text(), "User: User1");
    EXPECT_EQ(view.StatusPanels()[2]->text(), "Running: EMULATION MODE ONLY");
    EXPECT_EQ(view.StatusPanels()[3]->text(), "11/14/2023");
    EXPECT_TRUE(view.ErrorBarWidget()->isVisible());
    EXPECT_EQ(view.ErrorPrefixPanel()->text(), "Action Denied: ");
    QStringList menus;
    for (QAction* action : view.menuBar()->actions()) menus << action->text();
    EXPECT_EQ(menus, (QStringList{"&Services", "Help"}));

    QImage shot = view.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString folder = QString(PARVEX_BINARY_DIR) + "/artifacts";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/mdifrmMainScreen.png";
    ASSERT_TRUE(shot.save(file));
    // Reading the file back shows that it decodes; only the size is compared, so a changed look
    // does not fail the test.
    QImage back(file);
    EXPECT_EQ(back.size(), shot.size());
}

TEST_F(ShellViewTest, ErrorBarSeesTheUsersPressesOnlyWhileALineShows) {
    ShowAndWait();
    auto& view = program.MainView();
    EXPECT_FALSE(view.ErrorBarWidget()->isVisible());
    EXPECT_FALSE(program.InputFilter().IsFiltering());

    program.MainScreen().SetErrorStatusBarMessage("Denied", 1, false);
    EXPECT_TRUE(view.ErrorBarWidget()->isVisible());
    EXPECT_EQ(view.ErrorMessagePanel()->text(), "Denied");
    EXPECT_TRUE(program.InputFilter().IsFiltering());

    // The poll 100 ms after the message must find the bar armed, or the checks on disarming below
    // would prove nothing.
    clock.Advance(100);
    Bar().Poll();
    ASSERT_TRUE(Bar().IsStatusBarMessageArmed());

    // A move, and a key the program sends itself, are not the user's presses.
    QTest::mouseMove(view.ClientArea()->viewport(), QPoint(20, 20));
    // sendEvent delivers a key as not spontaneous, while QTest::keyClick marks its key as coming
    // from the window system. The same key leaves the bar armed here and disarms it below.
    QKeyEvent synthetic(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&view, &synthetic);
    EXPECT_TRUE(Bar().IsStatusBarMessageArmed());

    QTest::keyClick(&view, Qt::Key_A);
    EXPECT_FALSE(Bar().IsStatusBarMessageArmed());
    EXPECT_TRUE(view.ErrorBarWidget()->isVisible());

    // The press disarmed the bar without hiding it. The line goes at the poll once its four
    // seconds are over: 100 + 3900 = 4000 ms.
    clock.Advance(3900);
    Bar().Poll();
    EXPECT_FALSE(view.ErrorBarWidget()->isVisible());
    EXPECT_EQ(view.ErrorMessagePanel()->text(), "");
    EXPECT_FALSE(program.InputFilter().IsFiltering());
}

TEST_F(ShellViewTest, ErrorBarGoesAtARightClickAfterFourSeconds) {
    ShowAndWait();
    program.MainScreen().SetErrorStatusBarMessage("Advice", 2, false);
    clock.Advance(100);
    Bar().Poll();
    clock.Advance(3900);
    // The same 4000 ms have passed, but with no press so far the line stays; the click below then
    // removes it without another Poll.
    Bar().Poll();
    ASSERT_TRUE(program.MainView().ErrorBarWidget()->isVisible());
    QTest::mouseClick(program.MainView().ClientArea()->viewport(), Qt::RightButton);
    EXPECT_FALSE(program.MainView().ErrorBarWidget()->isVisible());
    EXPECT_FALSE(program.InputFilter().IsFiltering());
}

TEST_F(ShellViewTest, ActiveModuleWindowShowsItsOwnMenusWhichMirrorTheMainWindow) {
    ShowAndWait();
    auto& view = program.MainView();
    // The main window's own menus carry the invisible Save Bitmaps item.
    EXPECT_NE(view.ActionOf("mnuSaveBitmaps"), nullptr);

    program.Module("frmLibrary")->Show();
    EXPECT_EQ(program.Forms().ActiveChild(), program.Module("frmLibrary"));
    // The module's menus have taken the place of the main window's, so this item cannot be found
    // until the module is hidden.
    EXPECT_EQ(view.ActionOf("mnuSaveBitmaps"), nullptr);
    QAction* testing = view.ActionOf("mnuTesting");
    ASSERT_NE(testing, nullptr);
    EXPECT_TRUE(testing->isEnabled());

    auto* services = view.menuBar()->findChild<QMenu*>("mnuServices");
    ASSERT_NE(services, nullptr);
    // Emitted by hand because no popup is opened; the handler refreshes the items, and mnuTesting
    // goes from enabled to disabled.
    emit services->aboutToShow();
    EXPECT_FALSE(view.ActionOf("mnuTesting")->isEnabled());
    EXPECT_EQ(view.ActionOf("mnuDiagnosticsLoadDiagsMngr")->text(), "Open Diags Mngr");

    program.Module("frmLibrary")->Hide();
    EXPECT_EQ(program.Forms().ActiveChild(), nullptr);
    EXPECT_NE(view.ActionOf("mnuSaveBitmaps"), nullptr);
}

// The module chosen in the navigation bar is the active window and has the keyboard focus.
TEST_F(ShellViewTest, TheModuleChosenInTheNavigationBarTakesTheFocus) {
    ShowAndWait();
    program.MainView().activateWindow();
    struct Case {
        const char* module;
        void (shell::frmButtons::*click)();
    };
    // The Library's button again while it is shown: only the focus moves.
    for (const Case& c : {Case{"frmEdit", &shell::frmButtons::cmdWorkshop_Click},
                          Case{"frmLibrary", &shell::frmButtons::cmdLibrary_Click},
                          Case{"frmLibrary", &shell::frmButtons::cmdLibrary_Click}}) {
        SCOPED_TRACE(c.module);
        // The user's click leaves the focus on the navigation bar.
        QWidget& bar = program.NavigationBarView();
        bar.setFocusPolicy(Qt::StrongFocus);
        bar.setFocus();
        QCoreApplication::processEvents();
        // Proves that the focus starts outside the modules. Without this the third case could pass
        // on focus the second one left in the Library.
        ASSERT_EQ(QApplication::focusWidget(), &bar);
        (program.NavigationBar().*c.click)();
        QCoreApplication::processEvents();
        QMdiSubWindow* active = program.MainView().ClientArea()->activeSubWindow();
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active->windowTitle().toStdString(), program.Module(c.module)->Caption());
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // Focus may rest on the subwindow itself or on a widget inside it.
        EXPECT_TRUE(focus == active || active->isAncestorOf(focus));
    }
}

TEST_F(ShellViewTest, DiagnosticsItemTogglesTheDiagnosticsWindow) {
    ShowAndWait();
    auto* window = program.MainView().findChild<frmDiagnosticsMngrView*>("frmDiagnosticsMngr");
    ASSERT_NE(window, nullptr);
    program.MainView().ActionOf("mnuDiagnosticsLoadDiagsMngr")->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(program.Diagnostics().IsVisible());
    // The window pointer is read again after this click, so closing must hide the window and not
    // delete it.
    QTest::mouseClick(window->pbDiagsDisplayClose, Qt::LeftButton);
    EXPECT_FALSE(program.Diagnostics().IsVisible());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ShellViewTest, AboutBoxOpensOnceAndOkUnloadsIt) {
    ShowAndWait();
    program.MainView().ActionOf("mnuAbout")->trigger();
    auto* first = program.AboutBox().View();
    ASSERT_NE(first, nullptr);
    // A second call while the box is open must reuse it, so View() still returns the first
    // pointer.
    program.MainScreen().mnuAbout_Click();
    EXPECT_EQ(program.AboutBox().View(), first);
    EXPECT_TRUE(program.Forms().Contains(&program.AboutBox()));
    EXPECT_EQ(first->windowTitle(), "About Parvex");
    EXPECT_EQ(first->VersionLabel()->text(),
              QFileInfo(QCoreApplication::applicationFilePath()).fileName() + "    Version: 1.0.0");
    // The camera driver's version comes from the bound instrument library.
    std::string driver;
    // Stopping here keeps a failed or empty lookup from becoming the label text expected below.
    ASSERT_EQ(common::modTOBufferMngr::LoadString(driver, 25, 4, 0), 0);
    ASSERT_FALSE(driver.empty());
    EXPECT_EQ(first->CameraDriverLabel()->text().toStdString(), "libkessrin.so    Version: " + driver);

    QTest::mouseClick(first->OkButton(), Qt::LeftButton);
    EXPECT_EQ(program.AboutBox().View(), nullptr);
    EXPECT_FALSE(program.Forms().Contains(&program.AboutBox()));
}

TEST_F(ShellViewTest, ClosingTheWindowUnloadsEverythingAndEndsTheProgram) {
    ShowAndWait();
    program.Module("frmEdit")->Show();
    program.MainScreen().mnuAbout_Click();
    // Connected before close() so that the signal is counted. One is expected, although a module
    // and the About box unload too.
    QSignalSpy closed(&program.MainView(), &shell::ui::mdifrmMainScreenView::closed);

    EXPECT_TRUE(program.MainView().close());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(program.MainScreen().IsClosed());
    EXPECT_TRUE(program.Forms().InLoadOrder().empty());
    EXPECT_EQ(program.AboutBox().View(), nullptr);
}

TEST_F(ShellViewTest, ExitMenuClosesTheWindow) {
    ShowAndWait();
    QSignalSpy closed(&program.MainView(), &shell::ui::mdifrmMainScreenView::closed);
    program.MainView().ActionOf("mnuExit")->trigger();
    EXPECT_TRUE(program.MainScreen().IsClosed());
    // wait() succeeds only for a signal that arrives during the wait, so closed must come from the
    // event loop after trigger() has returned, although the form already reports itself closed.
    EXPECT_TRUE(closed.wait(2000));
    EXPECT_FALSE(program.MainView().isVisible());
}

}  // namespace
