// The error bar of the assembled program takes its own line below the client
// area: while it shows a refusal of the Library, every button of the Library
// stays clear of it and inside the client area, at 1024x768 and maximised; and a
// name refused for letters the program cannot keep reads whole on it.
#include "ShellProgram.h"

#include "frmLibraryView.h"
#include "library/frmLibrary.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "program_home.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using shell::ui::ShellProgram;

// Boxes and dialogs recorded; the error-bar line goes where the program sends it,
// to its main window's bar.
class BarOnScreenUi final : public platform::RecordingUi {
public:
    void ErrorBarMessage(const std::string& text, int type, bool beep) override {
        RecordingUi::ErrorBarMessage(text, type, beep);
        if (bar) bar(text, type, beep);
    }
    shell::mdifrmMainScreen::ErrorBarLineFn bar;
};

// The program from the folder in force, its boxes recorded and its error-bar line
// shown on its own bar, until this ends.
struct ProgramWithBar {
    platform::FakeClock clock{0, 1'700'000'000};
    shell::NoInstrumentSearch search;
    BarOnScreenUi ui;
    ShellProgram program{clock, &search};
    platform::UiService* previous = platform::SetUi(&ui);

    ProgramWithBar() {
        ui.bar = program.MainScreen().ErrorBarLine();
        program.SetOnEndProgram([] {});
    }
    ~ProgramWithBar() { platform::SetUi(previous); }
    ProgramWithBar(const ProgramWithBar&) = delete;
    ProgramWithBar& operator=(const ProgramWithBar&) = delete;
};

// The main window at 1024x768, or maximised on the screen.
void ShowAt(QWidget& main, bool maximised) {
    if (maximised) {
        main.showMaximized();
    } else {
        main.showNormal();
        main.resize(1024, 768);
    }
}

QRect OnScreen(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

std::string Text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

TEST(ErrorBarPlace, TheLibrarysButtonsStayClearOfTheErrorBar) {
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "1024x768");
        shell::testing::FreshProgramFolder home;
        ASSERT_EQ(home.status, 0);
        {
            ProgramWithBar started;
            ShellProgram& program = started.program;
            BarOnScreenUi& ui = started.ui;
            ASSERT_TRUE(program.RunStartUp());
            QWidget& main = program.MainView();
            ShowAt(main, maximised);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

            // A protocol the Library cannot read: its click is refused on the error bar.
            ASSERT_EQ(platform::files::WriteFileAtomic(
                          platform::paths::Join(platform::paths::UserFolder(), "Note.tmo"),
                          std::string("This is a note, not a protocol.\r\n")),
                      0);
            QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Library), Qt::LeftButton);
            auto* library = main.findChild<library::ui::frmLibraryView*>();
            ASSERT_NE(library, nullptr);
            shell::testing::ClickLibraryFile(*library, library::frmLibrary::kTabProtocol, "Note.tmo");
            if (testing::Test::HasFatalFailure()) return;
            QCoreApplication::processEvents();
            QWidget* bar = program.MainView().ErrorBarWidget();
            ASSERT_TRUE(bar->isVisible());
            ASSERT_FALSE(ui.barLines.empty());

            const QRect barRect = OnScreen(bar);
            const QRect client = OnScreen(program.MainView().ClientArea()->viewport());
            int checked = 0;
            for (QAbstractButton* button : library->findChildren<QAbstractButton*>()) {
                if (!button->isVisible()) continue;
                ++checked;
                const QRect r = OnScreen(button);
                const std::string name = button->objectName().toStdString() + " \"" +
                                         button->text().toStdString() + "\" at " + Text(r) + ", bar " +
                                         Text(barRect) + ", client " + Text(client);
                EXPECT_FALSE(r.intersects(barRect)) << name;
                EXPECT_TRUE(client.contains(r)) << name;
                EXPECT_GT(r.height(), 10) << name;
            }
            EXPECT_GT(checked, 3);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The Workshop's protocol name box given `name` (UTF-8, its extension left out), key
// by key, and Save Protocol clicked.
void TypeAndSaveInTheWorkshop(ShellProgram& program, const std::string& name) {
    QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Workshop), Qt::LeftButton);
    auto* tabs = program.MainView().findChild<QTabBar*>("tabstripWorkshop");
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    auto* box = program.MainView().findChild<QLineEdit*>("txtEditTOPcolName");
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->selectAll();
    for (const QChar c : QString::fromUtf8(name).chopped(4))
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(box, Qt::Key_Return);
    auto* save = program.MainView().findChild<QWidget*>("picEPSave");
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
}

// The refusal of a file whose name has letters the program cannot keep, clicked in
// the Library or typed in the Workshop, reads whole on the error bar in a window 1024 pixels wide, at the
// window's default size and maximised on a screen of that width: its words as drawn
// fit the bar, to the instruction's last word, and name the letters as the system
// spells them; a name too long for the bar is elided in its middle.
TEST(ErrorBarPlace, ARefusedNameReadsWholeOnTheBarAt1024PixelsWide) {
    constexpr int kTypedInTheWorkshop = 0;
    struct Refused {
        int tab;             // of the Library, or typed in the Workshop's protocol name box
        const char* from;    // the file copied
        const char* onDisk;  // UTF-8, as the list shows it or as typed, with the extension
        const char* letters;
        bool elided;
    };
    const Refused names[] = {
        {library::frmLibrary::kTabProtocol, "2Step.tmo", "Ωmega.tmo", "Ω", false},
        {library::frmLibrary::kTabPlateSetup, "Template.psm", "Probe ł.psm", "ł", false},
        // Sixty letters.
        {library::frmLibrary::kTabProtocol, "2Step.tmo",
         "Ωmega run of the new primers at three dilutions, block 1.tmo", "Ω", true},
        {library::frmLibrary::kTabPlateSetup, "Template.psm",
         "Probe ł, a plate of the new primers at three dilutions 1.psm", "ł", true},
        {kTypedInTheWorkshop, "", "Ωmega, a protocol typed for the new primers at 3 dilution.tmo", "Ω", true},
    };
    const QString instruction = "cannot be kept in a file name. Rename the file or choose another name.";
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "1024x768");
        shell::testing::FreshProgramFolder home;
        ASSERT_EQ(home.status, 0);
        {
            ProgramWithBar started;
            ShellProgram& program = started.program;
            BarOnScreenUi& ui = started.ui;
            // Another program's files, there before the Library first lists the folder.
            const std::string user = platform::files::SystemPath(platform::paths::UserFolder());
            for (const Refused& name : names) {
                if (name.tab == kTypedInTheWorkshop) continue;
                ASSERT_EQ(std::system(
                              ("cd '" + user + "' && cp '" + name.from + "' '" + name.onDisk + "'").c_str()),
                          0);
            }
            ASSERT_TRUE(program.RunStartUp());
            shell::ui::mdifrmMainScreenView& main = program.MainView();
            ShowAt(main, maximised);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
            QTest::mouseClick(program.NavigationBarView().Picture(shell::NavModule::Library), Qt::LeftButton);
            auto* library = main.findChild<library::ui::frmLibraryView*>();
            ASSERT_NE(library, nullptr);
            int shot = 0;
            for (const Refused& name : names) {
                SCOPED_TRACE(name.onDisk);
                ui.barLines.clear();
                if (name.tab == kTypedInTheWorkshop) {
                    TypeAndSaveInTheWorkshop(program, name.onDisk);
                } else {
                    shell::testing::ClickLibraryFile(*library, name.tab, name.onDisk);
                }
                if (testing::Test::HasFatalFailure()) return;
                QCoreApplication::processEvents();
                ASSERT_EQ(ui.barLines.size(), 1U);
                ASSERT_EQ(ui.barLines[0].text, platform::files::NameNotHeldText(name.onDisk));
                QWidget* bar = main.ErrorBarWidget();
                ASSERT_TRUE(bar->isVisible());
                EXPECT_LE(bar->width(), 1024);
                const QLabel* prefix = main.ErrorPrefixPanel();
                EXPECT_LE(prefix->fontMetrics().horizontalAdvance(prefix->text()),
                          prefix->contentsRect().width())
                    << prefix->text().toStdString();
                // The words as drawn: they fit the room the label draws in, and end in
                // the instruction's last word.
                const platform::qt::FittedLabel* message = main.ErrorMessagePanel();
                const QString drawn = message->text();
                const int needed = message->fontMetrics().horizontalAdvance(drawn);
                EXPECT_LE(needed, message->TextRoom())
                    << drawn.toStdString() << " needs " << needed << " pixels of " << message->TextRoom();
                EXPECT_TRUE(drawn.endsWith(instruction)) << drawn.toStdString();
                const QString onDisk = QString::fromUtf8(name.onDisk);
                EXPECT_TRUE(drawn.startsWith(QString::fromUtf8("The letter \"") +
                                             QString::fromUtf8(name.letters) + "\" in \""))
                    << drawn.toStdString();
                if (name.elided) {
                    // Its two ends, with what is left out between them.
                    EXPECT_FALSE(drawn.contains(onDisk)) << drawn.toStdString();
                    EXPECT_TRUE(drawn.contains(onDisk.left(5))) << drawn.toStdString();
                    EXPECT_TRUE(drawn.contains(onDisk.right(5) + "\" " + instruction)) << drawn.toStdString();
                    EXPECT_TRUE(drawn.contains(QChar(0x2026))) << drawn.toStdString();
                } else {
                    EXPECT_TRUE(drawn.contains("\"" + onDisk + "\"")) << drawn.toStdString();
                }
                QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
                main.grab().save(QString(PARVEX_BINARY_DIR "/artifacts/refused_name_%1_%2.png")
                                     .arg(maximised ? "maximised" : "default")
                                     .arg(++shot));
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
