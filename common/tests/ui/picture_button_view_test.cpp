/*
 * Runs picture buttons and a picture check box in real windows, sends them Qt mouse events, and
 * compares the image shown with the one stored under a key. Input goes from the view to the button
 * object, which picks the image, raises Click and, for a repeating button, runs a timer while the
 * mouse is held inside. Each window must be exposed before events are sent. The last test checks
 * the image set itself, on which the comparisons rely.
 */
#include "picture_button_view.h"
#include "common/picture_button.h"
#include "common/picture_keys.h"
#include "picture_images.h"
#include "timer_binding.h"

#include <gtest/gtest.h>
#include <QTest>

using namespace common;
using common::ui::PictureButtonView;
using common::ui::PictureImages;

namespace {

// Compares pixels, so it tells two states apart only if their images differ; EveryKeyHasItsOwnLook
// checks that for the normal image against the other three.
bool Shows(const PictureButtonView& view, const std::string& key) {
    return view.pixmap().toImage() == PictureImages::Standard().Image(key).toImage();
}

// Sends the event directly, without moving the real pointer. sendEvent returns after delivery, so
// the result can be checked on the next line.
void Leave(QWidget& widget) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &leave);
}

class PictureButtonOnScreen : public ::testing::Test {
protected:
    // The button gets its box and images before the view is built on both. The timer is handed
    // over here too, and its interval of 100 ms sets the pace of the repeat.
    void SetUp() override {
        button.SetPictureBox(&box);
        modChartAutoScale::InitPictureBox(button, "up_normal", "up_mouseover", "up_mousedown", "up_disabled",
                                          &PictureImages::Standard(), true, &timer);
        button.Click.Connect([this] { ++clicks; });
        timer.Timer.Connect([this] { ++ticks; });
        timer.SetInterval(100);
        view = std::make_unique<PictureButtonView>(button, box, PictureImages::Standard(), "up_normal");
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // Destroys the view while the button and box it was built on still exist.
    void TearDown() override { view.reset(); }

    PictureBoxModel box;
    TimerModel timer;
    // Runs the timer model on a real Qt timer. It must stay below timer, which it refers to.
    ui::TimerBinding binding{timer};
    CPictureBox button;
    std::unique_ptr<PictureButtonView> view;
    int clicks = 0;
    int ticks = 0;
};

TEST_F(PictureButtonOnScreen, OnlyTheLeftButtonClicks) {
    EXPECT_TRUE(Shows(*view, "up_normal"));
    QTest::mouseMove(view.get());
    EXPECT_TRUE(Shows(*view, "up_mouseover"));
    QTest::mouseClick(view.get(), Qt::RightButton);
    QTest::mouseClick(view.get(), Qt::MiddleButton);
    EXPECT_EQ(clicks, 0);
    QTest::mousePress(view.get(), Qt::LeftButton);
    EXPECT_TRUE(Shows(*view, "up_mousedown"));
    QTest::mouseRelease(view.get(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // The pointer is still inside after the release, so the hover image returns, not the normal
    // one.
    EXPECT_TRUE(Shows(*view, "up_mouseover"));
}

TEST_F(PictureButtonOnScreen, DisabledIgnoresInput) {
    button.SetPictureEnabled(false);
    EXPECT_TRUE(Shows(*view, "up_disabled"));
    QTest::mouseMove(view.get());
    QTest::mouseClick(view.get(), Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(binding.Timer().isActive());
    EXPECT_TRUE(Shows(*view, "up_disabled"));
}

TEST_F(PictureButtonOnScreen, LeavingShowsTheNormalImage) {
    QTest::mouseMove(view.get());
    Leave(*view);
    EXPECT_TRUE(Shows(*view, "up_normal"));
    EXPECT_FALSE(button.MouseInside());
}

TEST_F(PictureButtonOnScreen, RepeatsEvery100msWhileHeldInside) {
    QTest::mouseMove(view.get());
    QTest::mousePress(view.get(), Qt::LeftButton);
    ASSERT_TRUE(binding.Timer().isActive());
    EXPECT_EQ(binding.Timer().interval(), 100);
    EXPECT_FALSE(binding.Timer().isSingleShot());
    // Two ticks prove a repeat, which a single one would not. The long timeout only allows for
    // slow machines.
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 2, 5000);
    QTest::mouseRelease(view.get(), Qt::LeftButton);
    EXPECT_FALSE(binding.Timer().isActive());
    const int held = ticks;
    // Two and a half intervals, long enough for a timer still running to add ticks.
    QTest::qWait(250);
    EXPECT_EQ(ticks, held);

    // Leaving while held ends the repeat as well.
    QTest::mouseMove(view.get(), QPoint(2, 2));
    QTest::mousePress(view.get(), Qt::LeftButton);
    ASSERT_TRUE(binding.Timer().isActive());
    Leave(*view);
    EXPECT_FALSE(binding.Timer().isActive());
    // Balances the press, so no button is left down.
    QTest::mouseRelease(view.get(), Qt::LeftButton);
}

TEST(PictureCheckOnScreen, CodeChangeClicksOnce) {
    PictureBoxModel box;
    CPictureCheckBox check;
    check.SetPictureBox(&box);
    modChartAutoScale::InitPictureCheckBox(check, "logview_normal", "logview_mouseover", "logview_mousedown",
                                           "logview_disabled", "normalview_normal", "normalview_mouseover",
                                           "normalview_mousedown", "normalview_disabled",
                                           &PictureImages::Standard());
    int clicks = 0;
    check.Click.Connect([&] { ++clicks; });
    PictureButtonView view(check, box, PictureImages::Standard(), "logview_normal");
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Setting the state from code raises Click just as the mouse does, but only if the state
    // changes: the same call again leaves the count at 1.
    check.SetPictureChecked(true);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Shows(view, "normalview_normal"));
    check.SetPictureChecked(true);
    EXPECT_EQ(clicks, 1);
    QTest::mouseMove(&view);
    QTest::mouseClick(&view, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(check.PictureChecked());
    // The click cleared the check, so the first set of images applies again, in its hover form
    // because the pointer is inside.
    EXPECT_TRUE(Shows(view, "logview_mouseover"));
}

TEST(PictureImagesPainted, EveryKeyHasItsOwnLook) {
    const PictureImages& images = PictureImages::Standard();
    const auto keys = PictureImageKeys();
    // Equal counts, with each key found below, leave no room for an image under an unlisted key,
    // provided the keys are distinct.
    EXPECT_EQ(images.Count(), static_cast<int>(keys.size()));
    for (const auto& key : keys) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(images.HasImage(key));
        EXPECT_FALSE(images.Image(key).isNull());
    }
    for (const auto& c : PictureCommands()) {
        SCOPED_TRACE(c.word);
        // The other three states are each compared with normal, not with one another.
        const QImage normal = images.Image(PictureKey(c.word, PictureState::Normal)).toImage();
        EXPECT_NE(normal, images.Image(PictureKey(c.word, PictureState::MouseOver)).toImage());
        EXPECT_NE(normal, images.Image(PictureKey(c.word, PictureState::MouseDown)).toImage());
        EXPECT_NE(normal, images.Image(PictureKey(c.word, PictureState::Disabled)).toImage());
    }
    EXPECT_FALSE(images.HasImage("nosuch_normal"));
}

}  // namespace
