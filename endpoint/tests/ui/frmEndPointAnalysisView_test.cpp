/*
 * Runs the end point analysis view against a real form loaded with a synthetic plate. The first
 * test analyses the plate, clicks a method option in the view and checks that the form changed,
 * then saves a picture of the page. The second types several rank counts into the form and
 * compares the boxes on screen with the positions the form holds. Both follow the form's start
 * order: load the pictures, set the data flags, then show the page.
 */
#include "frmEndPointAnalysisView.h"
#include "endpoint_fixture.h"
#include "picture_images.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QRadioButton>

namespace endpoint::ui {
namespace {

using testing::kNeg;
using testing::kPos;
using testing::kUnk;

TEST(FrmEndPointAnalysisView, ShowsAnAnalysedPlate) {
    testing::EndPointPlate plate;
    std::vector<testing::PlateWell> wells;
    for (std::int16_t w = 0; w < 24; ++w) {
        // Wells 0 and 1 are positive at 40000 and 40500, wells 2 and 3 negative at 1000 and 1050.
        // The unknowns climb from 7800 at well 4 to 40100 at well 23, so they spread over the
        // range between the controls.
        const std::int32_t type = w < 2 ? kPos : w < 4 ? kNeg : kUnk;
        const double rfu = type == kPos   ? 40000.0 + 500 * w
                           : type == kNeg ? 900.0 + 50 * w
                                          : 1000.0 + 1700.0 * w;
        wells.emplace_back(w, type, rfu, "S" + std::to_string(w));
    }
    plate.Load(wells);
    const auto& images = common::ui::PictureImages::Standard();
    frmEndPointAnalysis form{plate.analyst};
    form.Form_Load(&images);
    form.DataChanged = true;
    form.NewOPDLoaded = true;
    form.ShowDataFileName("Run 7.odm");
    form.ShowPage();
    form.optEPAMethod_Click(kMethodPositivesAndNegatives);
    form.EndPointAnalyzeClick();
    ASSERT_TRUE(form.NowShowingAnalysis());

    frmEndPointAnalysisView view(form, images);
    view.resize(957, 640);
    view.show();
    // A click on an option goes to the form.
    auto options = view.findChildren<QRadioButton*>();
    ASSERT_EQ(options.size(), 3);
    EXPECT_TRUE(options[2]->isChecked());
    // click() emits clicked, as a user's press does, so the view's handler runs; setChecked()
    // would not. Changing the method also takes the form out of its analysis display, hence the
    // second analysis before the picture.
    options[0]->click();
    EXPECT_EQ(form.Calculator().AnalysisMethod(), kMethodPositives);
    EXPECT_FALSE(form.NowShowingAnalysis());
    form.EndPointAnalyzeClick();

    const QImage shot = view.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    const QString path = PARVEX_BINARY_DIR "/artifacts/frmEndPointAnalysis.png";
    ASSERT_TRUE(shot.save(path));
    EXPECT_GT(QFileInfo(path).size(), 0);
}

// The rank boxes on screen sit where the form places them: a row of fewer boxes
// centred on the same point as ten, not pressed against the strip's left edge.
TEST(FrmEndPointAnalysisView, RankBoxesSitWhereTheFormPlacesThem) {
    testing::EndPointPlate plate;
    std::vector<testing::PlateWell> wells;
    for (std::int16_t w = 0; w < 12; ++w)
        wells.emplace_back(w, w < 2 ? kPos : w < 4 ? kNeg : kUnk, 1000.0 + 2000.0 * w);
    plate.Load(wells);
    const auto& images = common::ui::PictureImages::Standard();
    frmEndPointAnalysis form{plate.analyst};
    form.Form_Load(&images);
    form.DataChanged = true;
    form.NewOPDLoaded = true;
    form.ShowPage();
    frmEndPointAnalysisView view(form, images);
    view.resize(957, 640);
    view.show();

    for (const char* ranks : {"3", "4", "6", "9", "10"}) {
        SCOPED_TRACE(ranks);
        // Focus, text, validation and loss of focus are replayed in the order a user's edit
        // produces them.
        form.m_ctxtEPANumOfRanks.TextBox_GotFocus();
        form.txtEPANumOfRanks.SetText(ranks);
        bool cancel = false;
        form.m_ctxtEPANumOfRanks.TextBox_Validate(cancel);
        ASSERT_FALSE(cancel);
        form.m_ctxtEPANumOfRanks.TextBox_LostFocus();
        const int n = std::stoi(ranks);
        ASSERT_EQ(form.Colors().NumberOfRanks(), n);
        for (int i = 0; i < 10; ++i) {
            auto* box = view.findChild<QLabel*>(QString("picRankColor%1").arg(i));
            ASSERT_NE(box, nullptr) << i;
            const RankColorBox& placed = form.picRankColor[static_cast<std::size_t>(i)];
            // isVisible() is true only when the parents are shown too, so view.show() has to come
            // before this loop.
            EXPECT_EQ(box->isVisible(), i < n) << i;
            if (i < n) {
                // The form keeps positions in twips, 15 to the pixel, so a left of 420 must give x
                // = 28 within the strip.
                EXPECT_EQ(box->x(), placed.left / 15) << "box " << i;
            }
        }
    }
}

}  // namespace
}  // namespace endpoint::ui
