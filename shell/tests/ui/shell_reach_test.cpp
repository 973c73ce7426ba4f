// What a new user meets around the modules of the assembled program, started from a
// new program folder and used through its widgets: the log-on form, the
// preferences window reached from a Services menu, the About box and its system
// information, and the navigation bar when other windows switch modules.
#include "ShellProgram.h"

#include "program_home.h"

#include "frmAbout.h"
#include "frmButtonsView.h"
#include "frmPreferencesView.h"
#include "platform/clock.h"
#include "platform/ui_service.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSysInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

using shell::NavModule;
using shell::testing::FreshProgramFolder;
using shell::ui::ShellProgram;

// The serial library's search for the instrument: over (-1) or on a port (0 = COM1).
class SearchAt final : public shell::InstrumentSearch {
public:
    int PortBeingSearched() override { return port; }
    int port = -1;
};

// The label shows its whole text: nothing of it is cut or elided.
void ExpectWholeText(const QLabel* label) {
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible()) << label->objectName().toStdString();
    EXPECT_FALSE(label->text().isEmpty()) << label->objectName().toStdString();
    // The text is measured as one line in the label's own font and must be no wider than the area
    // inside its margins: 180 pixels of text pass in a width of 180 and fail in 179.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
        << label->text().toStdString();
}

// The option's caption is drawn: its pixels stand out from the face, enabled or not.
void ExpectDrawnCaption(QRadioButton* option) {
    const QImage image = option->grab().toImage();
    // The face is sampled at the right edge, halfway down, which takes for granted that neither
    // the caption nor the mark reaches that pixel.
    const int face = QColor(image.pixel(image.width() - 1, image.height() / 2)).lightness();
    int ink = 0;
    // The first 20 columns are left out so that the round mark is not counted as caption. A pixel
    // counts as ink when its lightness, on a scale of 0 to 255, is more than 40 from the face:
    // with a face of 240, 199 counts and 200 does not. The distance is absolute, so light text on
    // a dark face counts too.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 20; x < image.width(); ++x)
            if (std::abs(QColor(image.pixel(x, y)).lightness() - face) > 40) ++ink;
    EXPECT_GT(ink, 10) << option->text().toStdString() << (option->isEnabled() ? "" : " (disabled)");
}

class ShellReachTest : public testing::Test {
protected:
    // The recorder is set in the body, after the program has been built, because building it
    // installs the program's own service over the one the ui member put there.
    ShellReachTest() : program(clock, &search) {
        // Boxes are recorded, not shown.
        platform::SetUi(&ui.ui);
        program.SetOnEndProgram([] {});
    }
    // Runs while the members are still alive: objects given to deleteLater are deleted now, before
    // the program and the services they may use are destroyed.
    ~ShellReachTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Goes the user's way in: Start shows the log-on form and a key press on it logs on. With
    // search.port at -1 the main window is there as soon as keyClick returns; a running search
    // would hold the form open. The boxes are cleared last, so later counts of them start from
    // zero.
    void LogOn() {
        ASSERT_EQ(home.status, 0);
        ASSERT_TRUE(program.Start());
        QTest::keyClick(program.LogOnView(), Qt::Key_A);
        ASSERT_TRUE(program.MainView().isVisible());
        ui.ui.boxes.clear();  // the start-up's own advisories
    }
    QMdiSubWindow* Window(const char* name) {
        return program.MainView().ClientArea()->findChild<QMdiSubWindow*>(name);
    }
    void Navigate(NavModule module) {
        QTest::mouseClick(program.NavigationBarView().Picture(module), Qt::LeftButton);
    }
    // The menu-bar item of the window whose menus show, chosen as a click on it does.
    void Choose(const char* item) {
        QAction* action = program.MainView().ActionOf(item);
        ASSERT_NE(action, nullptr) << item;
        // trigger() does nothing on a disabled action, so a disabled item is reported here and not
        // as a puzzling failure further on.
        ASSERT_TRUE(action->isVisible() && action->isEnabled()) << item;
        action->trigger();
    }
    // The navigation pictures that show themselves selected.
    std::vector<std::string> SelectedPictures() {
        // The names come in the order of the loop, not of the clicks. Tests compare the whole
        // list, so a second picture left lit fails as surely as a missing one.
        std::vector<std::string> lit;
        for (NavModule m :
             {NavModule::Library, NavModule::Workshop, NavModule::Instrument, NavModule::DataAnalysis}) {
            const QString key = program.NavigationBarView().Picture(m)->property("imageKey").toString();
            if (key.endsWith("_selected")) lit.push_back(key.toStdString());
        }
        return lit;
    }

    // The order of the members matters: they are built from the top and destroyed from the bottom.
    // The folder is in place before the program exists, and the clock and search handed to its
    // constructor outlive it.
    FreshProgramFolder home;
    platform::ScopedRecordingUi ui;
    platform::FakeClock clock{0, 1'700'000'000};
    SearchAt search;
    ShellProgram program;
};

TEST_F(ShellReachTest, TheLogOnFormShowsTheProgramsNameVersionAndTheSearch) {
    ASSERT_EQ(home.status, 0);
    search.port = 0;
    ASSERT_TRUE(program.Start());
    shell::ui::frmSplashLogOnView* view = program.LogOnView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    // The size is settled and pending layout events are handled first, since the label widths
    // measured below depend on them.
    view->adjustSize();
    QCoreApplication::processEvents();

    // No start-up picture is shipped: the name and version stand in its place.
    ExpectWholeText(view->TitleLabel());
    EXPECT_EQ(view->TitleLabel()->text(), "Parvex");
    ExpectWholeText(view->VersionLabel());
    const shell::ProgramVersion version = shell::ThisProgramVersion();
    const QString number = QString("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.revision);
    EXPECT_TRUE(view->VersionLabel()->text().contains(number)) << view->VersionLabel()->text().toStdString();
    ExpectWholeText(view->SearchLabel());
    EXPECT_EQ(view->SearchLabel()->text(), "Looking for the instrument on COM1...");

    // Drawn: light text on the dark face, not an empty grey box.
    const QImage image = view->grab().toImage();
    // Light is a pixel of lightness above 200; dark is one with red and green under 30 and blue
    // from 71 to 129. The light ones need only pass 200, as text covers little, while the dark
    // ones must fill more than half: in a 400 by 300 picture, over 60000 of 120000.
    int light = 0;
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.lightness() > 200) ++light;
            if (c.red() < 30 && c.green() < 30 && c.blue() > 70 && c.blue() < 130) ++dark;
        }
    }
    EXPECT_GT(light, 200);
    EXPECT_GT(dark, image.width() * image.height() / 2);
}

TEST_F(ShellReachTest, PreferencesOpenFromTheServicesMenuAndLeaveWithTheNextModule) {
    LogOn();
    // The window exists, hidden, once the start-up is done; the menu item shows this same window
    // and does not make another.
    QMdiSubWindow* preferences = program.MainView().PreferencesWindow();
    ASSERT_NE(preferences, nullptr);
    EXPECT_FALSE(preferences->isVisible());

    // The Library's Services menu holds the item.
    ASSERT_TRUE(program.Module("frmLibrary")->IsVisible());
    QAction* item = program.MainView().ActionOf("mnuPreferences");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "&Preferences...");
    Choose("mnuPreferences");
    ASSERT_TRUE(preferences->isVisible());
    EXPECT_EQ(program.MainView().ClientArea()->activeSubWindow(), preferences);

    // It shows the catalog its load read at start-up, over the module windows.
    auto* view = dynamic_cast<frmPreferencesView*>(preferences->widget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->tabs()->tabText(view->tabs()->currentIndex()), "Preferences: Optical");
    EXPECT_GT(view->sheet(1)->rowCount(), 1);
    EXPECT_GT(view->sheet(2)->rowCount(), 1);
    // Covering is tested by the Library's centre lying inside the preferences, so the two need not
    // match in size. The left edge must also not run under the navigation bar.
    const QRect library = Window("frmLibrary")->geometry();
    EXPECT_TRUE(preferences->geometry().contains(library.center()));
    EXPECT_GE(preferences->geometry().left(), program.MainView().NavigationBar()->geometry().right());

    // A module chosen on the navigation bar hides it again; the menu brings it back.
    Navigate(NavModule::Workshop);
    EXPECT_FALSE(preferences->isVisible());
    EXPECT_TRUE(program.Module("frmEdit")->IsVisible());
    Choose("mnuPreferences");
    EXPECT_TRUE(preferences->isVisible());
    Navigate(NavModule::Library);
    EXPECT_FALSE(preferences->isVisible());
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(ShellReachTest, AboutNamesThisProgramsFilesAndSystemInfoDescribesThisSystem) {
    LogOn();
    Choose("mnuAbout");
    shell::ui::frmAboutView* about = program.AboutBox().View();
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(about->isVisible());

    // Taken from the running executable, which here is the test program itself, so the label has
    // to follow the real file name and not a fixed one.
    const QString program_file = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const shell::ProgramVersion version = shell::ThisProgramVersion();
    EXPECT_EQ(about->VersionLabel()->text(), QString("%1    Version: %2.%3.%4")
                                                 .arg(program_file)
                                                 .arg(version.major)
                                                 .arg(version.minor)
                                                 .arg(version.revision));
    // The camera-driver calls go to the instrument library, named as loaded.
    const QString driver = about->CameraDriverLabel()->text();
    EXPECT_TRUE(driver.startsWith("libkessrin.so")) << driver.toStdString();
    EXPECT_TRUE(driver.contains("    Version: ")) << driver.toStdString();
    QStringList texts;
    for (const QLabel* label : about->findChildren<QLabel*>()) texts << label->text();
    for (const QPlainTextEdit* box : about->findChildren<QPlainTextEdit*>()) texts << box->toPlainText();
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains(".exe", Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_FALSE(text.contains(".dll", Qt::CaseInsensitive)) << text.toStdString();
    }

    QTest::mouseClick(about->SysInfoButton(), Qt::LeftButton);
    // The recorder takes the box without waiting for a user, so the click returns. The size is
    // asserted, not just expected, because element 0 is read next; LogOn's clearing makes 1 the
    // right count.
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    const platform::RecordingUi::Box& box = ui.ui.boxes[0];
    EXPECT_EQ(box.title, "System Information");
    const QString info = QString::fromStdString(box.text);
    EXPECT_TRUE(info.contains("Operating system: " + QSysInfo::prettyProductName())) << box.text;
    EXPECT_TRUE(info.contains(QString("Qt: ") + qVersion())) << box.text;
    EXPECT_TRUE(info.contains("Processor: ")) << box.text;
    EXPECT_TRUE(info.contains("Memory: ")) << box.text;
    EXPECT_FALSE(info.contains("Unavailable")) << box.text;
}

TEST_F(ShellReachTest, EditProtocolFromTheLibraryLightsOnlyTheWorkshop) {
    LogOn();
    EXPECT_EQ(SelectedPictures(), std::vector<std::string>{"library_selected"});
    auto* edit = Window("frmLibrary")->findChild<QWidget*>("picEditProtocol");
    ASSERT_NE(edit, nullptr);
    // The switch comes from a button inside the Library, not from the navigation bar, so the bar
    // has to follow a change it did not make.
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(program.Module("frmEdit")->IsVisible());
    EXPECT_FALSE(program.Module("frmLibrary")->IsVisible());
    EXPECT_EQ(SelectedPictures(), std::vector<std::string>{"workshop_selected"});
}

TEST_F(ShellReachTest, ImagingServicesOptionButtonsShowTheirWholeCaptions) {
    LogOn();
    Navigate(NavModule::Instrument);
    auto* tabs = Window("frmInstrument")->findChild<QTabBar*>("tabstripInstrument");
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCoreApplication::processEvents();
    int shown = 0;
    for (const char* frame : {"fraBothFilters", "fraExpTime"}) {
        auto* box = Window("frmInstrument")->findChild<QWidget*>(frame);
        ASSERT_NE(box, nullptr) << frame;
        ASSERT_TRUE(box->isVisible()) << frame;
        for (QRadioButton* option : box->findChildren<QRadioButton*>()) {
            // Counted so that the test cannot pass on frames without options; the total is checked
            // after both frames.
            ++shown;
            EXPECT_FALSE(option->text().isEmpty()) << frame;
            // The caption beside the mark fits the button.
            EXPECT_LE(option->sizeHint().width(), option->width()) << option->text().toStdString();
            // An option wide enough for its caption could still be cut by the frame, so its right
            // edge must stay within the frame's contents too.
            EXPECT_LE(option->geometry().right(), box->contentsRect().right())
                << option->text().toStdString();
            ExpectDrawnCaption(option);
        }
    }
    EXPECT_EQ(shown, 10);  // two shutter positions and eight exposure times
}

TEST_F(ShellReachTest, TheWorkshopsWellFactorOptionsShowTheirCaptions) {
    LogOn();
    Navigate(NavModule::Workshop);
    auto* tabs = Window("frmEdit")->findChild<QTabBar*>("tabstripWorkshop");
    ASSERT_NE(tabs, nullptr);
    // The tab is taken as the last one, count() - 1, so with five tabs index 4 is clicked; a tab
    // added after it would send the click elsewhere.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tabs->count() - 1).center());
    QCoreApplication::processEvents();
    auto* source = Window("frmEdit")->findChild<QWidget*>("fraWellFactorSource");
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->isVisible());
    const QList<QRadioButton*> options = source->findChildren<QRadioButton*>();
    ASSERT_EQ(options.size(), 2);
    for (QRadioButton* option : options) {
        EXPECT_FALSE(option->text().isEmpty());
        EXPECT_LE(option->sizeHint().width(), option->width()) << option->text().toStdString();
        ExpectDrawnCaption(option);
    }
}

}  // namespace
