#include "frmEndPointAnalysisView.h"
#include "endpoint_fixture.h"
#include "picture_images.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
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

}  // namespace
}  // namespace endpoint::ui
