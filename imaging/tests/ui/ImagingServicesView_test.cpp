// The Imaging Services tab on screen over the emulated control.
#include "ImagingServicesView.h"

#include "imaging_fixture.h"

#include "qt_app.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

namespace imaging::ui {
namespace {

using imaging::testing::App;

class ImagingServicesViewTest : public ::testing::Test {
protected:
    // App() has to run before any widget or picture is made, since Qt needs its application object
    // first. The tab's picture buttons are created here, before a view binds to them.
    ImagingServicesViewTest() : api(testing::LibraryWithEmulation(false)) {
        App();
        tab.CreatePictureButtons(common::ui::PictureImages::Standard());
    }

    // The tab refers to the control and the three recorders, so they are declared before it and
    // outlive it.
    testing::ScopedProgramHome home;
    kessrin::ScopedKessrinApi api;
    common::testing::Capture capture;
    EmulatedAlivo control;
    testing::RecordingRunState run;
    testing::RecordingBiasLevels levels;
    testing::RecordingPWFCollection pwf;
    ImagingServices tab{control, ImagingServicesRoles{run, levels, pwf}};
};

// Searches by the text on screen and not by object name, so the tests check what the user reads.
// Gives null when no label matches.
QLabel* LabelWithText(QWidget& view, const QString& text) {
    for (auto* label : view.findChildren<QLabel*>())
        if (label->text() == text) return label;
    return nullptr;
}

TEST_F(ImagingServicesViewTest, ShowsTheImageWithItsMasksAndForwardsTheUsersClicks) {
    tab.ISInitialize();
    tab.ISShowForm();
    ImagingServicesView view(tab, control);
    view.resize(920, 640);
    view.show();

    EXPECT_NE(LabelWithText(view, "Camera ONLINE"), nullptr);
    EXPECT_NE(LabelWithText(view, "Door CLOSED"), nullptr);

    // The user opens both wheels, shows the masks and takes an exposure.
    QRadioButton* open = nullptr;
    // Without a break, the last button captioned "Open" is the one used.
    for (auto* radio : view.findChildren<QRadioButton*>())
        if (radio->text() == "Open") open = radio;
    ASSERT_NE(open, nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_EQ(tab.CameraWheelPosition(), 1);
    EXPECT_TRUE(open->isChecked());
    // A press followed by a click, the order in which a real mouse delivers them.
    tab.m_picMasks.PictureBox_MouseDown(common::kLeftButton);
    tab.m_picMasks.PictureBox_Click();
    EXPECT_TRUE(control.MaskOverlay());
    tab.Expose_Click();
    // Expose_Click was called on the tab directly and so bypassed the view's own updating. The
    // image must be current before its size is used below.
    view.Refresh();

    // A click on well B3 shows its values.
    AlivoView& image = view.Image();
    ASSERT_GT(image.width(), 0);
    // B is row 1 and 3 is column 2 counted from zero: 1 * 12 + 2 = 14.
    const WellMask& b3 = control.Masks().wells[14];
    // Mask centres are in image pixels, so they are scaled to the size on screen.
    // AlivoView::mousePressEvent does the reverse.
    const QPoint at(static_cast<int>(b3.x * image.width() / EmulatedAlivo::kImageWidth),
                    static_cast<int>(b3.y * image.height() / EmulatedAlivo::kImageHeight));
    QTest::mouseClick(&image, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(tab.SelectedWell(), 14);
    EXPECT_NE(LabelWithText(view, "Well B3"), nullptr);

    // The folder must exist, as saving the picture does not create it.
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    ASSERT_TRUE(view.grab().save(PARVEX_BINARY_DIR "/artifacts/imaging_services.png"));

    // The right button pops up the mask menu.
    QTest::mouseClick(&image, Qt::RightButton, Qt::NoModifier, at);
    EXPECT_TRUE(tab.MaskMenuShown());
    EXPECT_TRUE(view.MaskMenu().isVisible());
    // Hiding the menu makes the view tell the tab that it closed, which resets MaskMenuShown.
    view.MaskMenu().hide();
    EXPECT_FALSE(tab.MaskMenuShown());
    EXPECT_TRUE(capture.boxes().empty());
}

TEST_F(ImagingServicesViewTest, ALargerImageShowsTheScrollBars) {
    tab.ISInitialize();
    ImagingServicesView view(tab, control);
    // A child counts as visible only when its parents are shown, so without this the last check on
    // the bar could not pass.
    view.show();
    auto* hsb = view.findChild<QWidget*>("hsbImage");
    ASSERT_NE(hsb, nullptr);
    EXPECT_FALSE(hsb->isVisible());
    // Called on the tab and not through its button, hence the explicit Refresh that follows.
    tab.m_picExpand_Click();
    view.Refresh();
    EXPECT_TRUE(hsb->isVisible());
    EXPECT_EQ(view.Image().width(), control.Width());
}

}  // namespace
}  // namespace imaging::ui
