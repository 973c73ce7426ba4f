#include "frmColorDefinitonView.h"

#include "flexgrid_view.h"
#include "platform/ui_service.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace charts {
namespace {

TEST(TraceStyleView, ShowsTheBlocksAndTheGridAndForwardsClicks) {
    platform::ScopedRecordingUi ui;
    TraceStyleState styles;
    styles.WellsInfoArr = {{0, 0x100000, 1, 2, 0, 1, -1}, {13, 0x10000000, 1, 4, 0, 5, -1}};
    NoTraceStyleChart chart;
    const std::vector<std::int16_t> shapes(96, 4);
    frmColorDefiniton form(styles, chart, shapes, {0, 13});
    form.Form_Load();
    frmColorDefinitonView view(form);
    view.show();
    EXPECT_EQ(view.windowTitle(), "Define Trace Style");
    EXPECT_FALSE(view.grid().isVisible());

    QTest::mouseClick(&view.colorBlock(4), Qt::LeftButton);
    EXPECT_EQ(form.m_iColorIndex, 5);
    view.applyOption(frmColorDefiniton::ApplyOption::SelectedWell).click();
    EXPECT_EQ(styles.SelectedOption, "SELECTEDWELLS");
    EXPECT_TRUE(view.grid().isVisible());
    EXPECT_EQ(view.height(), (3810 + 3045 + 2 * 570) / 15);
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    ASSERT_TRUE(view.grab().save(PARVEX_BINARY_DIR "/artifacts/trace_style_dialog.png"));

    QTest::mouseClick(view.findChild<QWidget*>("picCancel"), Qt::LeftButton);
    EXPECT_FALSE(form.Visible);
    EXPECT_EQ(view.result(), QDialog::Accepted);
}

TEST(TraceStyleView, EscapeAfterAPreviewTakesTheCancelPath) {
    platform::ScopedRecordingUi ui;
    TraceStyleState styles;
    const std::vector<WellsInfoArrRec> opening = {{0, 0x100000, 1, 2, 0, 1, -1},
                                                  {13, 0x10000000, 1, 4, 0, 5, -1}};
    styles.WellsInfoArr = opening;
    NoTraceStyleChart chart;
    const std::vector<std::int16_t> shapes(96, 4);
    frmColorDefiniton form(styles, chart, shapes, {0, 13});
    form.Form_Load();
    frmColorDefinitonView view(form);
    view.show();
    QTest::mouseClick(&view.colorBlock(9), Qt::LeftButton);
    auto* preview = view.findChild<QWidget*>("picPreview");
    ASSERT_NE(preview, nullptr);
    // The user's click on the picture, not a raised event: the button is live.
    QTest::mouseClick(preview, Qt::LeftButton);
    ASSERT_NE(styles.WellsInfoArr, opening);

    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(styles.WellsInfoArr, opening);
    EXPECT_EQ(styles.SelectedOption, "SELECTEDWELLS");
    EXPECT_FALSE(form.Visible);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(view.result(), QDialog::Rejected);
}

// The dialog shown over an empty trace table, in its group mode.
class EmptyTraceStyleDialog : public ::testing::Test {
protected:
    EmptyTraceStyleDialog() { view.show(); }
    // The view is made over a loaded dialog.
    static frmColorDefiniton& Loaded(frmColorDefiniton& form) {
        form.Form_Load();
        return form;
    }
    platform::ScopedRecordingUi ui;
    TraceStyleState styles;
    NoTraceStyleChart chart;
    frmColorDefiniton form{styles, chart, std::vector<std::int16_t>(96, 4), {}};
    frmColorDefinitonView view{Loaded(form)};
};

// The symbol options stand close together: no option covers its neighbour.
TEST_F(EmptyTraceStyleDialog, TheSymbolOptionsDoNotOverlap) {
    const QList<QRadioButton*> options = view.findChildren<QRadioButton*>();
    std::vector<QRect> symbols;
    for (QRadioButton* b : options) {
        if (b->parentWidget() != options.front()->parentWidget()) continue;
        symbols.push_back(b->geometry());
    }
    ASSERT_EQ(symbols.size(), 7u);
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        for (std::size_t j = i + 1; j < symbols.size(); ++j)
            EXPECT_FALSE(symbols[i].intersects(symbols[j])) << i << " and " << j;
    }
}

// "All Replicates" is disabled until single wells are styled; its caption stays readable.
TEST_F(EmptyTraceStyleDialog, ADisabledCaptionStandsOutFromTheBackground) {
    auto* replicates = view.findChild<QCheckBox*>();
    ASSERT_NE(replicates, nullptr);
    ASSERT_FALSE(replicates->isEnabled());
    const QImage shot = replicates->grab().toImage();
    const QColor back = replicates->palette().color(QPalette::Window);
    int darker = 0;
    for (int y = 0; y < shot.height(); ++y) {
        // Right of the box: the caption's pixels.
        for (int x = shot.width() / 3; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) + 40 < qGray(back.rgb())) ++darker;
    }
    EXPECT_GT(darker, 20);
}

}  // namespace
}  // namespace charts
