/*
 * Drives the threshold settings window through its view. Run details and stored settings go into
 * the record first, then the view is built over the window's model, and the load, restore and show
 * calls fill it. User actions follow as text edits, clicks on the tabs and a close, with the model
 * or the record read afterwards to see that the change crossed over.
 */
#include "frmDDThresholdParamsView.h"

#include "picture_images.h"
#include "screenshot.h"
#include "settings_fixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

namespace dataanalysis::ui {
namespace {

namespace col = settings_col;

class ThresholdParamsView : public ::testing::Test, public dataanalysis::testing::SettingsFixture {};

TEST_F(ThresholdParamsView, ShowsTheSettingsAndHandsTheUsersEditsToTheWindow) {
    const auto& images = common::ui::PictureImages::Standard();
    // The same picture list goes to the model and, below, to the view, so both look pictures up in
    // one place.
    window.SetImages(&images);
    amp.analyst.Record().FilePath = "/data/runs/plate7.opd";
    amp.analyst.Record().Description = "Plate 7, first run";
    Stored().TCC.BaseLineBegin = 2;
    Stored().TCC.BaseLineEnd = 14;
    Stored().TCC.Multiplier = 10.0;
    Stored().TCC.ThresholdOverride = -9999999.0;
    Stored().PCRDA.PCRDigitalFilter = 3;
    Stored().PCRDA.DataWindowWidth = 0.95;
    Stored().PCRDA.DataWindowPosition = 1.0;
    frmDDThresholdParamsView view(window, images);
    window.InitializeParamsForm(true);
    window.RestoreFileInfoToForm();
    window.ShowSettingsWindow();
    ASSERT_TRUE(view.isVisible());
    EXPECT_EQ(view.Description().toPlainText(), "Plate 7, first run");
    EXPECT_EQ(view.Pages().currentIndex(), 0);
    EXPECT_EQ(Cell(col::kWindowLocation), "End");

    // The user's description and auto-save tick reach the data.
    view.Description().setPlainText("Plate 7, checked");
    EXPECT_EQ(amp.analyst.Record().Description, "Plate 7, checked");
    view.AutoSaveBox().click();
    EXPECT_TRUE(window.GetAutoSaveStatus());

    // A left click on the modified-wells tab shows its page.
    QTest::mouseClick(&view.Tab(SettingsPage::ModifiedWells), Qt::LeftButton);
    EXPECT_EQ(view.Pages().currentIndex(), 1);
    QTest::mouseClick(&view.Tab(SettingsPage::Settings), Qt::LeftButton);
    EXPECT_EQ(view.Pages().currentIndex(), 0);

    // The data options show their round marks on their dark strip.
    for (QRadioButton* option : view.findChildren<QRadioButton*>()) {
        // Puts the option's text into a failure message, since the loop does not otherwise say
        // which button failed.
        SCOPED_TRACE(option->text().toStdString());
        // The count covers 18 pixel columns from the option's left edge; a pixel counts when its
        // grey differs by more than 60 from the strip just left of the button.
        EXPECT_GT(ui::testing::OptionMarkPixels(*option), 10);
    }
    ui::testing::SaveScreenshot(view, "analysis_settings_window.png");

    // The close box unloads the window; the next opening fills it again.
    view.close();
    EXPECT_FALSE(window.Loaded());
    EXPECT_TRUE(window.GetReloadStatus());
    EXPECT_EQ(Cell(col::kWindowLocation), "");
}

}  // namespace
}  // namespace dataanalysis::ui
