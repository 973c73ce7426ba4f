// The Library window on screen, offscreen: its tabs show their frames, the lists
// show the folder's files, a click previews, and a screenshot is kept.
#include "frmLibraryView.h"
#include "frmSaveAsView.h"

#include "defaults_folder.h"
#include "hand_over_fixture.h"
#include "library/frmLibrary.h"
#include "platform/files.h"
#include "platform/ui_service.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace library {
namespace {

class OneFilePostRun final : public PostRunData {
public:
    // The description ends in the last five characters of the path, so "Data 2026-12-02.odm" gives
    // "2.odm" and differs from file to file. A path shorter than five characters would make substr
    // throw.
    std::int32_t LoadLibraryVPRD(const std::string& path, PostRunPanel& panel) override {
        previewed = path;
        panel.txtVPRDODDescription =
            "Ten-fold dilutions of the reference template, run " + path.substr(path.size() - 5);
        panel.protocolFileName = "2Step.tmo";
        panel.plateSetupFileName = "Template.psm";
        return 0;
    }
    // Qt ignores clicks on a disabled button, so the Analyze click in the test depends on this
    // being on.
    void ManageVPRDControlsAccess(PostRunPanel& panel) override { panel.analyzeDataEnabled = true; }
    std::string PreviewedFile() override { return previewed; }
    std::string previewed;
};

// With no protocol running and the instrument in remote, the plate test expects the end-point run
// button to be enabled.
class Idle final : public InstrumentState {
public:
    bool IsProtocolRunning() override { return false; }
    bool IsInRemote() override { return true; }
};

TEST(LibraryView, TabsShowTheirFramesAndTheDataListPreviewsAndAnalyses) {
    platform::testing::TempFolder folder;
    platform::ScopedRecordingUi ui;
    platform::files::CreateDirectories(folder.file("User1/Runs"));
    for (const char* name : {"Sample Linearity File.odm", "Data 2026-12-01.odm", "Data 2026-12-02.odm"})
        platform::files::WriteFileAtomic(folder.file(std::string("User1/") + name), "x");
    OneFilePostRun postRun;
    Idle instrument;
    frmLibrary::Links links;
    links.postRun = &postRun;
    links.instrument = &instrument;
    testing::RecordingHandOver analysis;
    links.analysis = &analysis;
    links.programFolder = folder.path();
    frmLibrary form(links);
    form.Form_Load();

    ui::frmLibraryView view(form, nullptr, nullptr);
    view.resize(1000, 640);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.TabBar()->count(), 4);
    EXPECT_EQ(view.TabBar()->tabText(3), "View Post-Run Data");
    EXPECT_TRUE(view.Frame(frmLibrary::kTabProtocol)->isVisible());
    EXPECT_FALSE(view.Frame(frmLibrary::kTabPostRun)->isVisible());

    view.TabBar()->setCurrentIndex(3);
    // The tab was changed in the widget; the form's own tab strip must have followed.
    EXPECT_EQ(form.tabstripLibrary.SelectedIndex(), frmLibrary::kTabPostRun);
    EXPECT_TRUE(view.Frame(frmLibrary::kTabPostRun)->isVisible());
    EXPECT_FALSE(view.Frame(frmLibrary::kTabProtocol)->isVisible());
    QListView* files = view.FileList(frmLibrary::kTabPostRun);
    ASSERT_EQ(files->model()->rowCount(), 3);
    EXPECT_EQ(view.Banner("lblVPRDODFileName")->text(), "Sample Linearity File.odm");

    // A click on another file previews it.
    const QModelIndex second = files->model()->index(1, 0);
    // Row 1 is the middle of the three names, the same whether they rise or fall in order. It is
    // not the file already previewed, so the click has to change the banner.
    EXPECT_EQ(second.data().toString(), "Data 2026-12-02.odm");
    // An item view takes mouse events on its viewport, and visualRect gives the place in the
    // viewport's coordinates.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualRect(second).center());
    EXPECT_EQ(view.Banner("lblVPRDODFileName")->text(), "Data 2026-12-02.odm");
    EXPECT_EQ(view.Banner("lblVPRDPcolFilename")->text(), "2Step.tmo");
    QTest::mouseClick(view.AnalyzeButton(), Qt::LeftButton);
    // Comparing the whole list proves one hand-over and no more, by file name without its folder.
    EXPECT_EQ(analysis.loaded, std::vector<std::string>{"Data 2026-12-02.odm"});

    QImage shot = view.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString artifacts = QString(PARVEX_BINARY_DIR) + "/artifacts";
    ASSERT_TRUE(QDir().mkpath(artifacts));
    EXPECT_TRUE(shot.save(artifacts + "/frmLibrary.png"));
}

// A failed ASSERT returns from this helper only: the failure is recorded, and the calling test
// goes on. mkpath also succeeds when the folder already exists, so repeated runs simply replace
// the picture.
void SaveShot(QWidget& widget, const QString& name) {
    const QString artifacts = QString(PARVEX_BINARY_DIR) + "/artifacts";
    ASSERT_TRUE(QDir().mkpath(artifacts));
    EXPECT_TRUE(widget.grab().toImage().save(artifacts + "/" + name));
}

// The plate-setup tabs over the shipped defaults: the template's plate, its action
// buttons by their states, and the quantities sheet with Copy and Print.
class PlateTabs : public testing::DefaultsFolderTest {};

// Takes the place of the real clipboard and printer and only counts the calls.
class CountingOutput final : public platesetup::SheetOutput {
public:
    void CopyToClipboard(const platform::SpreadModel&, const platform::CellBlock&) override { ++copies; }
    void Print(const platform::SpreadModel&) override { ++prints; }
    int copies = 0;
    int prints = 0;
};

TEST_F(PlateTabs, ThePlateButtonsFollowTheirStatesAndActOnTheShownPlateSetup) {
    Idle instrument;
    frmLibrary::Links links;
    links.protocols = &session;
    links.plates = &plates;
    links.instrument = &instrument;
    links.programFolder = platform::paths::ProgramFolder();
    frmLibrary form(links);
    CountingOutput output;
    form.BindPrinter(output);
    form.Form_Load();
    // The session and plates are passed here because this test shows plate contents; the post-run
    // test above passes null for both.
    ui::frmLibraryView view(form, &session, &plates);
    view.resize(1000, 640);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    view.TabBar()->setCurrentIndex(1);
    ASSERT_TRUE(view.Frame(frmLibrary::kTabPlateSetup)->isVisible());
    EXPECT_EQ(view.Banner("lblViewPSFileName")->text(), "Template.psm");
    auto* endPoint = view.findChild<QPushButton*>("picVPSEPARun");
    ASSERT_TRUE(endPoint);
    EXPECT_TRUE(endPoint->isEnabled());
    // Setting the field does not touch the widget. The view reads the form's state again when
    // onChanged is called, so the test calls it by hand before looking at the button.
    form.m_picVPSRunEndPoint.enabled = false;
    form.onChanged();
    EXPECT_FALSE(endPoint->isEnabled());
    SaveShot(view, "frmLibrary_PlateSetup.png");

    view.TabBar()->setCurrentIndex(2);
    ASSERT_TRUE(view.Frame(frmLibrary::kTabQuantities)->isVisible());
    EXPECT_EQ(view.Banner("lblVPSFluorName")->text(), "FAM-490");
    SaveShot(view, "frmLibrary_Quantities.png");
    QTest::mouseClick(view.findChild<QPushButton*>("picPrintSpread"), Qt::LeftButton);
    QTest::mouseClick(view.findChild<QPushButton*>("picCopytoClipboard"), Qt::LeftButton);
    // One click each must give one call each; a button connected twice would count 2.
    EXPECT_EQ(output.prints, 1);
    EXPECT_EQ(output.copies, 1);
}

TEST(SaveAsView, NameTypedAndSavedClosesTheDialogWithTheChoice) {
    platform::testing::TempFolder folder;
    platform::ScopedRecordingUi recording;
    ASSERT_EQ(platform::files::CreateDirectories(folder.file("User1")), 0);
    ASSERT_EQ(platform::files::WriteFileAtomic(folder.file("User1/Old.psm"), "x"), 0);
    frmSaveAs form(folder.path(), nullptr);
    form.Form_Load();
    // The service has already prepared the form when it runs this callback, so the view is built
    // on the caption, folder and pattern of the request. An ASSERT that fails inside leaves only
    // the callback, and the checks after the service's return still run.
    SaveAsDialogService service(form, [&] {
        ui::frmSaveAsView view(form);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        EXPECT_EQ(view.windowTitle(), " Saving a Plate Setup");
        auto* files = view.findChild<QListView*>("fillstbxSavePcolFiles");
        ASSERT_TRUE(files);
        EXPECT_EQ(files->model()->rowCount(), 1);  // only plate setups are listed
        auto* name = view.findChild<QLineEdit*>("txtSaveAsFileName");
        ASSERT_TRUE(name);
        // Selects the offered "Custom.psm" so that the typed text replaces it instead of being
        // inserted into it.
        name->selectAll();
        QTest::keyClicks(name, "New Plate");
        const QString artifacts = QString(PARVEX_BINARY_DIR) + "/artifacts";
        ASSERT_TRUE(QDir().mkpath(artifacts));
        EXPECT_TRUE(view.grab().toImage().save(artifacts + "/frmSaveAs.png"));
        QTest::mouseClick(view.findChild<QPushButton*>("picSave"), Qt::LeftButton);
        EXPECT_EQ(view.result(), QDialog::Accepted);
    });
    const protocol::SaveAsChoice choice =
        service.ShowSaveAsDialog({" Saving a Plate Setup", "Custom.psm", folder.file("User1"), "*.psm"});
    EXPECT_EQ(choice.folder, folder.file("User1"));
    // The name comes back as typed, without the extension of the kind being saved.
    EXPECT_EQ(choice.fileName, "New Plate");
}

}  // namespace
}  // namespace library

// The application object must exist before any widget is made, hence a main of its own.
// QApplication comes first and removes the arguments it knows, leaving the rest for GoogleTest.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
