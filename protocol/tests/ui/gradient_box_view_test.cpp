// The gradient box on screen, offscreen: the Workshop's instance shows a protocol's
// gradient steps, a typed row temperature reaches the step, the selector pages, and
// a screenshot is kept.
#include "GradientBoxView.h"

#include "gradient_fixture.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "protocol/gradient_tables.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace protocol {
namespace {

// Prepares the program folder and the gradient tables for the view test, and records message boxes
// instead of showing them. The tables must be loaded before Step is called, because the steps are
// built from them.
class GradientBoxOnScreen : public testing::GradientFolder {
protected:
    void SetUp() override {
        GradientFolder::SetUp();
        ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
        ASSERT_EQ(modTOPcolUtils::InitGradientTables(false, tables_), 0);
    }
    std::shared_ptr<CGradientTemp> Step(float base, float span, std::int16_t cycle, std::int16_t step) {
        return testing::MakeGradientStep(tables_, base, span, cycle, step);
    }
    GradientTableSet tables_;
    platform::ScopedRecordingUi ui_;
};

TEST_F(GradientBoxOnScreen, TheWorkshopInstanceShowsAndEditsItsSteps) {
    GradientBox box;
    box.ReadProperties({{"CaptionFont", GradientBoxFont{"Tahoma", 9.75f, true}},
                        {"CaptionForeColor", platform::vbcolor::Blue},
                        {"Font", GradientBoxFont{"MS Sans Serif", 8.25f, true}}});
    ui::GradientBoxView view(box);
    // Gives 57 by 257 pixels.
    view.resize(855 / 15, 3855 / 15);
    std::vector<std::int16_t> changed;
    box.GradientChanged.Connect([&](std::int16_t index, CGradientTemp&) { changed.push_back(index); });
    std::vector<std::int16_t> steps;
    box.StepChanged.Connect([&](std::int16_t index, std::int16_t, std::int16_t) { steps.push_back(index); });

    // Begins with nothing selected, so the steps are set first and the first one is then chosen
    // explicitly.
    box.SetSelected(box.NoneSelected());
    ASSERT_EQ(box.SetData(GradientBox::Steps{Step(50, 5, 2, 2), Step(60, 10, 4, 1)}), 0);
    ASSERT_EQ(box.SetSelected(0), 0);
    view.show();
    // Focus and visibility can only be checked once the window is really exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    EXPECT_EQ(view.Caption()->text(), "Cycle 2\r\nStep 2");
    ASSERT_TRUE(view.RangeBox());
    EXPECT_EQ(view.RangeBox()->text(), "5.0");
    ASSERT_TRUE(view.RowBox(7));
    // Rows count from 0 with the hottest on top: base 50 plus span 5 gives 55.0 in row 0 and 50.0
    // in row 7.
    EXPECT_EQ(view.RowBox(0)->text(), "55.0");
    EXPECT_EQ(view.RowBox(7)->text(), "50.0");
    EXPECT_EQ(view.RowBox(1)->geometry(), QRect(0, 18, 40, 17));
    ASSERT_TRUE(view.RowLetter(3));
    EXPECT_EQ(view.RowLetter(3)->text(), "D");
    EXPECT_EQ(view.RowLetter(3)->palette().color(QPalette::Window), QColor(128, 125, 96));
    EXPECT_TRUE(view.StepSelector()->isVisible());

    // Row D typed as the user would, then Tab.
    view.RowBox(3)->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(view.RowBox(3)->hasFocus());
    // Without selecting the old text, the typed digits would be added to it.
    view.RowBox(3)->selectAll();
    QTest::keyClicks(view.RowBox(3), "60");
    QTest::keyClick(view.RowBox(3), Qt::Key_Tab);
    QApplication::processEvents();
    // Leaving the field reports one change, for step 0. The other rows move along: the bottom row
    // goes from 50.0 to 57.1, which keeps row D 2.9 above it.
    ASSERT_EQ(changed, std::vector<std::int16_t>{0});
    EXPECT_EQ(view.RowBox(3)->text(), "60.0");
    EXPECT_EQ(view.RowBox(7)->text(), "57.1");

    const QString artifacts = QString(PARVEX_BINARY_DIR) + "/artifacts";
    ASSERT_TRUE(QDir().mkpath(artifacts));
    QImage shot = view.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(artifacts + "/GradientBox.png"));

    // The selector's right arrow pages to the next step.
    QTest::mouseClick(view.StepSelector(), Qt::LeftButton, {},
                      QPoint(view.StepSelector()->width() - 3, view.StepSelector()->height() / 2));
    // The click lands three pixels inside the right edge, on the arrow. The list holds only this
    // entry, so the earlier SetSelected(0) did not raise StepChanged; the range now shows the
    // second step's span.
    EXPECT_EQ(steps, std::vector<std::int16_t>{1});
    EXPECT_EQ(view.RangeBox()->text(), "10.0");
    // Kept for last, because it takes the row boxes out of the view.
    box.Terminate();
    EXPECT_EQ(view.RowBox(0), nullptr);
}

}  // namespace
}  // namespace protocol

int main(int argc, char** argv) {
    // Qt needs the application object before any widget is created, so the tests have their own
    // main.
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
