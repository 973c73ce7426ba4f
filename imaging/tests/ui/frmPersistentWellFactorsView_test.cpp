// The persistent well-factor dialog on screen.
#include "frmPersistentWellFactorsView.h"

#include "analyst_fixture.h"
#include "imaging_fixture.h"
#include "platform/files.h"

#include "qt_app.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace imaging::ui {
namespace {

using imaging::testing::App;

TEST(PWFDialogView, ShowsTheChosenFactorsOnThePlate) {
    App();
    testing::ScopedProgramHome home;
    common::testing::Capture capture;
    analysis::testing::FakeFiles files;
    analysis::DataAnalyst analyst(files);
    // The layer needs only its filter names, which select the file's section. No wells or factors
    // are given because nothing is applied here.
    analyst.Record().WellFactorFPList = {{11, "FAM", "485/20", "530/30", 0, {}}};
    NoAutoSave autoSave;
    frmPersistentWellFactors form(analyst, autoSave);
    // The file has no revision line and is still expected to load.
    std::string text = "[Identification]\r\nIniFileType=PWF\r\n[485/20_!_530/30]\r\nDate=01/02/20\r\n";
    // The factors run from 0.90 to 1.20 in seven repeating steps, so neighbouring wells differ in
    // the saved picture. A1 gets 0.900000.
    for (int w = 0; w < 96; ++w)
        text += std::string(1, static_cast<char>('A' + w / 12)) + std::to_string(w % 12 + 1) + "=" +
                std::to_string(0.9 + (w % 7) * 0.05) + "\r\n";
    const std::string path = home.folder().file("PersistentWF.ini");
    ASSERT_EQ(platform::files::WriteFileAtomic(path, text), 0);

    frmPersistentWellFactorsView view(form);
    form.Form_Load();
    // Queued before the click, which asks for the file and uses the answer at once.
    capture.ui.ui.dialogAnswers = {path};
    QPushButton* browse = nullptr;
    QPushButton* apply = nullptr;
    // The buttons are told apart by caption, so a changed caption leaves a null pointer for the
    // assertions to catch.
    for (auto* b : view.findChildren<QPushButton*>()) {
        if (b->text() == "Browse") browse = b;
        if (b->text() == "Apply") apply = b;
    }
    ASSERT_NE(browse, nullptr);
    ASSERT_NE(apply, nullptr);
    // Before a file is chosen there is nothing to apply, so the button must be off.
    view.Refresh();
    EXPECT_FALSE(apply->isEnabled());
    view.show();
    browse->click();
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_EQ(view.findChild<QLabel*>("lblPWFFileName")->text(), "PersistentWF.ini");
    auto* grid = view.findChild<QTableView*>("flxgrdPWF");
    ASSERT_NE(grid, nullptr);
    // Cell (1, 1) is A1, since row 0 and column 0 are headings; 0.900000 is shown with two
    // decimals.
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), "0.90");

    // Creates the folder first, because the save would fail without it.
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    ASSERT_TRUE(view.grab().save(PARVEX_BINARY_DIR "/artifacts/persistent_well_factors.png"));
    EXPECT_TRUE(capture.boxes().empty());
}

}  // namespace
}  // namespace imaging::ui
