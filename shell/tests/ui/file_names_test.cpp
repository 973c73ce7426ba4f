// Names with letters beyond ASCII in the assembled program: a protocol and a plate
// setup saved through the Save As dialog under such names are named in UTF-8 on
// disk, as every other program of the system names its files; files named by the
// shell in UTF-8 and files under an older save's single-byte names list in the
// Library with their letters and open; a name the program's letters cannot hold is
// listed and refused in words, typed in a field that names a file it is refused at
// the save, and a refused entry opens nothing, least of all the file before it.
#include "workshop_program.h"

#include "library/frmLibrary.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "protocol/pcol_session.h"
#include "workshop/frmEdit.h"

#include <QListWidget>
#include <QPushButton>

#include <dirent.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using shell::NavModule;

// The names of a folder's entries as the file system holds them, bytes unchanged.
std::vector<std::string> NamesOnDisk(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

bool Holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Copies `from` to `to` in the user's folder with the shell's cp; `to` is given as
// the shell is given it (UTF-8, or an older name's single bytes written by printf).
void ShellCopy(const std::string& from, const std::string& to) {
    const std::string folder = platform::paths::UserFolder();
    const std::string command = "cd '" + folder + "' && cp -- '" + from + "' \"" + to + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class FileNamesTest : public shell::testing::WorkshopProgramTest {
protected:
    // Typed key by key as a keyboard with these letters types them, then Return.
    static void TypeLetters(QLineEdit* edit, const QString& text) {
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(edit, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The Workshop's plate setup with one Unknown well: a plate there is to save.
    void PlateWithOneWell() {
        Navigate(NavModule::Workshop);
        ClickTab(In<QTabBar>("frmEdit", "tabstripWorkshop"), 1);
        ChooseTool("Unknown");
        Drag(In<platform::qt::FlexGridView>("frmEdit", "flxgrdSamplePlate"), 2, 1, 2, 1);
    }
    // The save through the Save As dialog, under the name the Workshop proposes.
    void SaveThroughDialog(QLabel* save, const QString& proposed) {
        InSaveAsDialog([&] { QTest::mouseClick(save, Qt::LeftButton); },
                       [&](QWidget* dialog) {
                           EXPECT_EQ(dialog->findChild<QLineEdit*>("txtSaveAsFileName")->text(), proposed);
                           QTest::mouseClick(dialog->findChild<QPushButton*>("picSave"), Qt::LeftButton);
                       });
        for (const auto& line : ui.ui.barLines) ADD_FAILURE() << line.text;
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
    }
    // The Library's frame goes up from the user's folder and into it again, as a user
    // makes it read the folder again.
    void ReadUserFolderAgain(const char* frameName) {
        QWidget* frame = Window("frmLibrary")->findChild<QWidget*>(frameName);
        ASSERT_NE(frame, nullptr);
        for (const char* name : {"..", "User1"}) {
            auto* folders = frame->findChild<QListWidget*>();
            ASSERT_NE(folders, nullptr);
            const auto items = folders->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1) << name;
            const QPoint at = folders->visualItemRect(items[0]).center();
            QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, at);
        }
    }
    QListView* Files(const char* frameName) {
        return FileList(Window("frmLibrary")->findChild<QWidget*>(frameName));
    }
    static bool Lists(QListView* list, const QString& text) {
        return list->model()
                   ->match(list->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly)
                   .size() == 1;
    }
    // The lines of a list that show `text`.
    static QModelIndexList LinesShowing(QListView* list, const QString& text) {
        return list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, text, -1, Qt::MatchExactly);
    }
    static void ClickLine(QListView* list, const QModelIndex& line) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(line).center());
    }
    // The files of the user's folder, as the file system names them.
    static std::vector<std::string> UserFiles() { return NamesOnDisk(platform::paths::UserFolder()); }
    // Clicks `save`; a modal dialog that shows instead of a refusal is saved through,
    // as a user would, and reported.
    bool ClickSaveAnsweringADialog(QWidget* save) {
        bool dialog = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) return;
            dialog = true;
            watch.stop();
            if (auto* button = modal->findChild<QPushButton*>("picSave")) button->click();
        });
        watch.start();
        QTest::mouseClick(save, Qt::LeftButton);
        watch.stop();
        return dialog;
    }
};

TEST_F(FileNamesTest, AProtocolAndAPlateSetupSavedUnderLettersBeyondAsciiAreNamedInUtf8OnDisk) {
    const QString protocolName = QString::fromUtf8("Prüfung Süd äöß é €");
    const QString plateName = QString::fromUtf8("Platte Müller äöß é €");
    Navigate(NavModule::Workshop);
    workshop::frmEdit& form = program.App().Workshop();
    TypeLetters(In<QLineEdit>("frmEdit", "txtEditTOPcolName"), protocolName);
    auto* saveProtocol = In<QLabel>("frmEdit", "picEPSave");
    ASSERT_TRUE(Shows(saveProtocol, "saveprotocol_normal"));
    SaveThroughDialog(saveProtocol, protocolName + ".tmo");
    EXPECT_FALSE(form.IsEPFormChanged());

    ClickTab(In<QTabBar>("frmEdit", "tabstripWorkshop"), 1);
    auto* grid = In<platform::qt::FlexGridView>("frmEdit", "flxgrdSamplePlate");
    ASSERT_NE(grid, nullptr);
    ChooseTool("Unknown");
    Drag(grid, 2, 1, 2, 1);
    TypeLetters(In<QLineEdit>("frmEdit", "txtEditPSFileName"), plateName);
    auto* savePlate = In<QLabel>("frmEdit", "picEPSSave");
    ASSERT_TRUE(Shows(savePlate, "saveplate_normal"));
    SaveThroughDialog(savePlate, plateName + ".psm");
    EXPECT_FALSE(form.IsPSFormChanged());

    // What `ls` shows: the letters, in the bytes of UTF-8.
    const std::vector<std::string> onDisk = NamesOnDisk(platform::paths::UserFolder());
    for (const QString& name : {protocolName + ".tmo", plateName + ".psm"})
        EXPECT_TRUE(Holds(onDisk, name.toUtf8().toStdString())) << name.toStdString();
    // The program's own text keeps them in its code page, and its lists show the letters.
    library::frmLibrary& lib = program.Library();
    const std::string kept =
        "Pr\xFC"
        "fung S\xFC"
        "d \xE4\xF6\xDF \xE9 \x80.tmo";
    bool listed = false;
    for (int k = 0; k < lib.pcol.files.ListCount(); ++k)
        listed = listed || lib.pcol.files.FileName(k) == kept;
    EXPECT_TRUE(listed);
    Navigate(NavModule::Library);
    EXPECT_TRUE(Lists(Files("fraViewThermal"), protocolName + ".tmo"));
    ClickTab(In<QTabBar>("frmLibrary", "tabstripLibrary"), 1);
    EXPECT_TRUE(Lists(Files("fraViewOptical"), plateName + ".psm"));
}

TEST_F(FileNamesTest, NamesGivenByTheShellAndOlderSingleByteNamesListAndOpenAndOthersAreRefused) {
    // Beside the program's own: a plate setup the shell named in UTF-8, one under an
    // older save's single-byte name (0xFC is "ü"), one whose "Ω" the program's letters
    // lack, a protocol under an older single-byte name, and a folder with "Ω".
    ShellCopy("Template.psm", "Müller Süd.psm");
    ShellCopy("Template.psm", "Alt S$(printf '\\374')d.psm");
    ShellCopy("Template.psm", "Ωmega.psm");
    ShellCopy("2Step.tmo", "Alt Pr$(printf '\\374')fung.tmo");
    ASSERT_EQ(std::system(("mkdir '" + platform::paths::UserFolder() + "/Ωrdner'").c_str()), 0);
    ASSERT_TRUE(Holds(NamesOnDisk(platform::paths::UserFolder()),
                      "Alt S\xFC"
                      "d.psm"));
    library::frmLibrary& lib = program.Library();
    platesetup::PlateEditor& plates = program.App().Workshop().Plates();
    Navigate(NavModule::Library);
    ClickTab(In<QTabBar>("frmLibrary", "tabstripLibrary"), 1);
    ReadUserFolderAgain("fraViewOptical");
    QListView* plateFiles = Files("fraViewOptical");
    ASSERT_NE(plateFiles, nullptr);
    for (const char* shown : {"Müller Süd.psm", "Alt Süd.psm", "Ωmega.psm"})
        EXPECT_TRUE(Lists(plateFiles, QString::fromUtf8(shown))) << shown;

    const std::pair<const char*, std::string> opened[] = {{"Müller Süd.psm",
                                                           "M\xFCller S\xFC"
                                                           "d.psm"},
                                                          {"Alt Süd.psm",
                                                           "Alt S\xFC"
                                                           "d.psm"}};
    for (const auto& [shown, name] : opened) {
        SCOPED_TRACE(shown);
        ClickEntry(plateFiles, QString::fromUtf8(shown));
        for (const auto& line : ui.ui.barLines) ADD_FAILURE() << line.text;
        EXPECT_EQ(lib.txtViewPSFileName.caption, name);
        EXPECT_EQ(plates.workshop.txtEditPSFileName, name);
    }

    // Names with "Ω" list and are refused as the system spells them: the plate setup
    // shown stays, and so does the folder shown.
    ClickEntry(plateFiles, QString::fromUtf8("Ωmega.psm"));
    ASSERT_EQ(ui.ui.barLines.size(), 1U);
    EXPECT_EQ(ui.ui.barLines[0].text, platform::files::NameNotHeldText("Ωmega.psm"));
    EXPECT_EQ(lib.txtViewPSFileName.caption,
              "Alt S\xFC"
              "d.psm");
    ui.ui.barLines.clear();
    auto* folders = Window("frmLibrary")->findChild<QWidget*>("fraViewOptical")->findChild<QListWidget*>();
    ASSERT_NE(folders, nullptr);
    const auto odd = folders->findItems(QString::fromUtf8("Ωrdner"), Qt::MatchExactly);
    ASSERT_EQ(odd.size(), 1);
    const QPoint oddAt = folders->visualItemRect(odd[0]).center();
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, oddAt);
    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, oddAt);
    ASSERT_EQ(ui.ui.barLines.size(), 1U);
    EXPECT_EQ(ui.ui.barLines[0].text, platform::files::NameNotHeldText("Ωrdner", true));
    EXPECT_EQ(lib.ps.files.Path(), platform::paths::UserFolder());
    ui.ui.barLines.clear();

    ClickTab(In<QTabBar>("frmLibrary", "tabstripLibrary"), 0);
    ReadUserFolderAgain("fraViewThermal");
    QListView* protocolFiles = Files("fraViewThermal");
    ASSERT_NE(protocolFiles, nullptr);
    ClickEntry(protocolFiles, QString::fromUtf8("Alt Prüfung.tmo"));
    for (const auto& line : ui.ui.barLines) ADD_FAILURE() << line.text;
    protocol::ProtocolSession& session = program.App().Workshop().Session();
    EXPECT_EQ(session.library.txtViewTOPcolName.text,
              "Alt Pr\xFC"
              "fung.tmo");
    EXPECT_EQ(session.vp.FilePath, platform::paths::Join(platform::paths::UserFolder(),
                                                         "Alt Pr\xFC"
                                                         "fung.tmo"));
}

}  // namespace

namespace {

// Names whose letters the program's text lacks ("Ω", "ł"), UTF-8; a refusal names them
// as typed.
const char* const kLackingLetters[] = {"Ωmega", "Probe ł"};

// Typed in the Workshop's protocol and plate-setup name boxes, such a name is refused
// in words when Save is clicked: no Save As dialog, no file.
TEST_F(FileNamesTest, ANameTypedInTheWorkshopWithLettersTheProgramLacksIsRefusedAtTheSave) {
    PlateWithOneWell();
    struct Field {
        int tab;
        const char* box;
        const char* save;
        const char* extension;
    };
    const Field fields[] = {{0, "txtEditTOPcolName", "picEPSave", ".tmo"},
                            {1, "txtEditPSFileName", "picEPSSave", ".psm"}};
    const std::vector<std::string> before = UserFiles();
    for (const Field& field : fields) {
        for (const char* typed : kLackingLetters) {
            SCOPED_TRACE(std::string(field.box) + " " + typed);
            ClickTab(In<QTabBar>("frmEdit", "tabstripWorkshop"), field.tab);
            auto* box = In<QLineEdit>("frmEdit", field.box);
            TypeLetters(box, QString::fromUtf8(typed));
            // The box keeps the letters as typed.
            EXPECT_EQ(box->text(), QString::fromUtf8(typed) + field.extension);
            ui.ui.barLines.clear();
            EXPECT_FALSE(ClickSaveAnsweringADialog(In<QLabel>("frmEdit", field.save))) << "a Save As dialog";
            ASSERT_EQ(ui.ui.barLines.size(), 1U);
            EXPECT_EQ(ui.ui.barLines[0].text,
                      platform::files::NameNotHeldText(typed + std::string(field.extension)));
            EXPECT_EQ(ui.ui.barLines[0].type, 1);
            EXPECT_EQ(UserFiles(), before);
        }
    }
}

// A lacking letter the program's own change of the extension took out of a typed name
// no longer stands in its way: Save writes the file under the name the box holds.
TEST_F(FileNamesTest, ANameWhoseLackingLetterTheExtensionTookOutIsSavedUnderIt) {
    PlateWithOneWell();
    struct Field {
        int tab;
        const char* box;
        const char* save;
        const char* saved;
    };
    const Field fields[] = {{0, "txtEditTOPcolName", "picEPSave", "Probe.tmo"},
                            {1, "txtEditPSFileName", "picEPSSave", "Probe.psm"}};
    for (const Field& field : fields) {
        SCOPED_TRACE(field.box);
        ClickTab(In<QTabBar>("frmEdit", "tabstripWorkshop"), field.tab);
        auto* box = In<QLineEdit>("frmEdit", field.box);
        TypeLetters(box, QString::fromUtf8("Probe.x\u03A9"));
        EXPECT_EQ(box->text(), field.saved);
        ui.ui.barLines.clear();
        SaveThroughDialog(In<QLabel>("frmEdit", field.save), field.saved);
        EXPECT_TRUE(
            platform::files::Exists(platform::paths::Join(platform::paths::UserFolder(), field.saved)));
    }
}

// The plate-setup name beside the protocol is the name in force: while the name typed
// has such letters it is the plate setup's own name, also after the Return that adds
// the extension and the refused save; a name the program keeps is shown as typed.
TEST_F(FileNamesTest, TheWorkshopsPlateSetupBannerKeepsTheNameInForceAfterARefusedName) {
    PlateWithOneWell();
    auto* banner = In<QLabel>("frmEdit", "lblEditTOPColPSFileName");
    ASSERT_NE(banner, nullptr);
    const QString inForce = banner->text();
    ASSERT_TRUE(inForce.startsWith("Plate Setup: ") && inForce.size() > 13) << inForce.toStdString();
    for (const char* typed : kLackingLetters) {
        SCOPED_TRACE(typed);
        ClickTab(In<QTabBar>("frmEdit", "tabstripWorkshop"), 1);
        auto* box = In<QLineEdit>("frmEdit", "txtEditPSFileName");
        box->setFocus();
        box->selectAll();
        for (const QChar c : QString::fromUtf8(typed))
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        EXPECT_EQ(banner->text(), inForce);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(banner->text(), inForce);
        ui.ui.barLines.clear();
        EXPECT_FALSE(ClickSaveAnsweringADialog(In<QLabel>("frmEdit", "picEPSSave")));
        EXPECT_EQ(ui.ui.barLines.size(), 1U);
        ClickTab(In<QTabBar>("frmEdit", "tabstripWorkshop"), 0);
        EXPECT_TRUE(banner->isVisible());
        EXPECT_EQ(banner->text(), inForce);
    }
    ClickTab(In<QTabBar>("frmEdit", "tabstripWorkshop"), 1);
    TypeLetters(In<QLineEdit>("frmEdit", "txtEditPSFileName"), "Probe l");
    EXPECT_EQ(banner->text(), "Plate Setup: Probe l.psm");
}

// The Library's Save As dialog refuses such a name typed in its name box and stays
// open; nothing is written.
TEST_F(FileNamesTest, ANameTypedInTheSaveAsDialogWithLettersTheProgramLacksIsRefusedThere) {
    PlateWithOneWell();
    const std::vector<std::string> before = UserFiles();
    const std::pair<int, const char*> saves[] = {{0, "picEPSave"}, {1, "picEPSSave"}};
    for (const auto& [tab, save] : saves) {
        ClickTab(In<QTabBar>("frmEdit", "tabstripWorkshop"), tab);
        TypeLetters(In<QLineEdit>("frmEdit", tab == 0 ? "txtEditTOPcolName" : "txtEditPSFileName"), "Held");
        for (const char* typed : kLackingLetters) {
            SCOPED_TRACE(std::string(save) + " " + typed);
            ui.ui.barLines.clear();
            bool stayed = false;
            InSaveAsDialog(
                [&] { QTest::mouseClick(In<QLabel>("frmEdit", save), Qt::LeftButton); },
                [&](QWidget* dialog) {
                    TypeLetters(dialog->findChild<QLineEdit*>("txtSaveAsFileName"), QString::fromUtf8(typed));
                    QTest::mouseClick(dialog->findChild<QPushButton*>("picSave"), Qt::LeftButton);
                    stayed = dialog->isVisible();
                    EXPECT_EQ(dialog->findChild<QLineEdit*>("txtSaveAsFileName")->text(),
                              QString::fromUtf8(typed));
                    QTest::mouseClick(dialog->findChild<QPushButton*>("picCancel"), Qt::LeftButton);
                });
            EXPECT_TRUE(stayed);
            ASSERT_FALSE(ui.ui.barLines.empty());
            EXPECT_EQ(ui.ui.barLines[0].text, platform::files::NameNotHeldText(typed));
            EXPECT_EQ(UserFiles(), before);
        }
    }
}

// The program's own "?mega" file (an older version wrote it; "?" is a letter a file
// name may hold) beside another program's "Ωmega" file, on each of the Library's file
// lists: the two list apart, the other as the system spells it; the program's own
// opens, the other is refused in words that name it, and its click leaves the list
// on the file shown; a double-click on it opens nothing.
TEST_F(FileNamesTest, TheProgramsOwnQuestionMarkNameOpensAndTheOtherListsApartAndOpensNothing) {
    struct Road {
        int tab;
        const char* frame;
        const char* own;    // copied to "?mega" + its extension
        const char* other;  // the file shown before, copied to "Ωmega" + its extension
        std::function<std::string()> shown;
    };
    library::frmLibrary& lib = program.Library();
    protocol::ProtocolSession& session = program.App().Workshop().Session();
    const Road roads[] = {
        {0, "fraViewThermal", "EndPointAnalysis.tmo", "2Step.tmo",
         [&] { return session.library.txtViewTOPcolName.text; }},
        {1, "fraViewOptical", "Template.psm", "Template.psm", [&] { return lib.txtViewPSFileName.caption; }},
        {3, "fraViewDataFiles", "Sample Linearity File.odm", "Sample Linearity File.odm",
         [&] { return lib.txtVPRDODFileName.text; }},
    };
    for (const Road& road : roads) {
        const std::string extension = std::string(road.own).substr(std::string(road.own).size() - 4);
        ShellCopy(road.own, "?mega" + extension);
        ShellCopy(road.other, "Ωmega" + extension);
    }
    const std::string analysed = program.App().Analyst().Record().FilePath;
    Navigate(NavModule::Library);
    for (const Road& road : roads) {
        SCOPED_TRACE(road.frame);
        const std::string extension = std::string(road.own).substr(std::string(road.own).size() - 4);
        const std::string name = "?mega" + extension;
        const std::string otherName = "Ωmega" + extension;  // UTF-8
        ClickTab(In<QTabBar>("frmLibrary", "tabstripLibrary"), road.tab);
        ReadUserFolderAgain(road.frame);
        QListView* list = Files(road.frame);
        ASSERT_NE(list, nullptr);
        const QModelIndexList own = LinesShowing(list, QString::fromStdString(name));
        const QModelIndexList other = LinesShowing(list, QString::fromUtf8(otherName));
        ASSERT_EQ(own.size(), 1);
        ASSERT_EQ(other.size(), 1);
        ASSERT_NE(own[0].row(), other[0].row());
        // The program's own opens; the other is refused by its name.
        ui.ui.barLines.clear();
        ClickLine(list, own[0]);
        for (const auto& line : ui.ui.barLines) ADD_FAILURE() << line.text;
        EXPECT_EQ(road.shown(), name);
        const int opened = own[0].row();
        const std::string before = road.shown();
        ClickLine(list, other[0]);
        ASSERT_EQ(ui.ui.barLines.size(), 1U);
        EXPECT_EQ(ui.ui.barLines[0].text, platform::files::NameNotHeldText(otherName));
        EXPECT_EQ(road.shown(), before);
        const int refused = other[0].row();
        EXPECT_EQ(list->currentIndex().row(), opened);
        // After a refusal the list stays on the file shown, whichever it is.
        for (const char* first : {road.other, name.c_str()}) {
            ClickEntry(list, QString::fromUtf8(first));
            const int shownLine = list->currentIndex().row();
            ui.ui.barLines.clear();
            ClickLine(list, list->model()->index(refused, 0));
            EXPECT_EQ(ui.ui.barLines.size(), 1U);
            EXPECT_EQ(road.shown(), first);
            EXPECT_EQ(list->currentIndex().row(), shownLine) << first;
            // A double-click on the refused line opens nothing.
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                               list->visualRect(list->model()->index(refused, 0)).center());
            QCoreApplication::processEvents();
            EXPECT_TRUE(program.Module("frmLibrary")->IsVisible());
            EXPECT_EQ(program.App().Analyst().Record().FilePath, analysed);
        }
    }
}

}  // namespace
