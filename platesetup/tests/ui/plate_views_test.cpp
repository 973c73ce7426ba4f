/*
 * Checks the plate pictures from key to screen: first each painted well picture by itself, then a
 * plate of 96 positions filled with samples and shown through a grid view and a sheet view. The
 * editor writes picture keys and texts into the grid model and sample values into the sheet model,
 * and the views' item models are then read by role. The last step grabs the grid view as an image
 * and looks for a known dye colour in it, which ties the key in a cell to the pixels drawn.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "../plate_fixture.h"
#include "flexgrid_view.h"
#include "platesetup/plate_grid.h"
#include "platesetup/well_pictures.h"
#include "platform/ui_service.h"
#include "spread_view.h"
#include "well_images.h"

namespace platesetup {
namespace {

using namespace testing;
using platform::qt::FlexGridView;
using platform::qt::ImageList;

TEST(WellImages, EveryKeyHasACrispPicture) {
    ImageList list;
    ui::LoadWellPictures(list, 2.0);
    EXPECT_EQ(list.count(), static_cast<int>(WellPictureKeys().size()));
    for (const std::string& key : WellPictureKeys()) {
        ASSERT_TRUE(list.contains(key)) << key;
        const QPixmap pic = list.picture(key);
        EXPECT_EQ(pic.devicePixelRatio(), 2.0) << key;
        EXPECT_EQ(pic.width(), 2 * ui::kWellPictureSize) << key;
    }
    // Corners and bands in the dye colours.
    auto at = [&](const std::string& key, int x, int y) {
        // The coordinates are device pixels of the image, so at ratio 2 the point (8, 8) lies at
        // (4, 4) in the units the painter used.
        return list.picture(key).toImage().pixelColor(x, y);
    };
    EXPECT_EQ(at("StandardB", 8, 8), QColor(0, 0, 255));
    // StandardB names blue alone, so the top right corner keeps the white ground.
    EXPECT_EQ(at("StandardB", 48, 8), QColor(255, 255, 255));
    EXPECT_EQ(at("UnknownLBG", 48, 8), QColor(0, 255, 255));
    EXPECT_EQ(at("UnknownLBG", 48, 48), QColor(0, 255, 0));
    EXPECT_EQ(at("PositiveF", 6, 50), QColor(255, 0, 255));
    EXPECT_EQ(at("RGBBGF", 8, 28), QColor(0, 0, 255));
    EXPECT_EQ(at("RGBBGF", 28, 28), QColor(0, 255, 0));
    EXPECT_EQ(at("RGBBGF", 48, 28), QColor(255, 0, 255));
    EXPECT_EQ(at("RGBBBglGF", 48, 8), QColor(0, 255, 0));    // green top right
    EXPECT_EQ(at("RGBBBglGF", 8, 48), QColor(0, 255, 255));  // light blue bottom left
    EXPECT_EQ(at("Empty", 28, 28), QColor(211, 211, 211));
    EXPECT_EQ(at("BlankB", 6, 6), QColor(0, 0, 255));  // the triangle outside the diamond
    EXPECT_EQ(at("BlankB", 50, 50), QColor(255, 255, 255));
}

TEST(PlateViews, FilledGridAndSheetThroughTheirViews) {
    platform::ScopedRecordingUi recording;
    Plates p;
    ImageList images;
    ui::LoadWellPictures(images, 2.0);
    auto& grid = p.ed.workshop.flxgrdSamplePlate;
    auto& sheet = p.ed.workshop.vaSpreadPTSQuantitiesIDs;
    grid.pictureExists = images.keyCheck();
    modPSUtils::InitializePlateGrid(grid);
    modPSUtils::InitializeQuantIDsSpread(sheet);
    p.fluors({kDyeBlue, kDyeGreen});
    const std::int32_t types[] = {kSampleTypeStandard, kSampleTypeUnknown,  kSampleTypeBlank,
                                  kSampleTypeNegative, kSampleTypePositive, kSampleTypePureDye};
    // Sample types repeat every six wells and the replicate number rises with each round: well 0
    // is standard 1, well 1 is unknown 1, well 6 is standard 2. The other types carry replicate 0.
    for (int i = 0; i < 96; ++i) {
        const std::int32_t type = types[i % 6];
        const std::int16_t rep = type == kSampleTypeStandard || type == kSampleTypeUnknown
                                     ? static_cast<std::int16_t>(i / 6 + 1)
                                     : 0;
        // Wells 3, 10, 17 and so on stay without samples; well 3 is the one expected below as
        // "Empty" in column 4.
        if (i % 7 == 3) continue;
        // Odd wells get samples in layers 1 and 2, even wells in layer 1 only, so that both
        // one-dye and two-dye keys come up.
        if (i % 2)
            Put(p.eps(i), {S(type, 1, rep, 10.0 * (i + 1), "id" + std::to_string(i)), S(type, 2, rep, 5)});
        else
            Put(p.eps(i), {S(type, 1, rep, 10.0 * (i + 1), "id" + std::to_string(i))});
    }
    p.ed.eps.EditMode = kPerDyeLayerMode;
    p.ed.SetEPSFluorCodeForSDL(1);
    for (int i = 0; i < 96; ++i) {
        // Row 0 and column 0 hold the headings, so wells start at 1: well 13 goes to row 2, column
        // 2.
        grid.SetRow(i / 12 + 1);
        grid.SetCol(i % 12 + 1);
        p.ed.DisplayEPSSampleInWell(static_cast<std::int16_t>(i),
                                    p.ed.GetEPSSampleTypeInWell(static_cast<std::int16_t>(i)), grid);
    }
    p.ed.LoadQuantitiesIDsWells(1, kWorkshopSide);
    EXPECT_TRUE(recording.ui.boxes.empty());

    FlexGridView view(grid, &images);
    const auto* gm = view.flexModel();
    EXPECT_EQ(gm->data(gm->index(1, 1), platform::qt::PictureKeyRole).toString(), "StandardB");
    EXPECT_EQ(gm->data(gm->index(1, 2), platform::qt::PictureKeyRole).toString(), "UnknownBG");
    EXPECT_EQ(gm->data(gm->index(1, 2), Qt::DisplayRole).toString(), "1");
    EXPECT_EQ(gm->data(gm->index(1, 4), platform::qt::PictureKeyRole).toString(), "Empty");
    EXPECT_EQ(gm->data(gm->index(1, 3), platform::qt::PictureKeyRole).toString(), "BlankB");
    EXPECT_EQ(gm->data(gm->index(0, 3), Qt::DisplayRole).toString(), " 3");

    platform::qt::SpreadView sheetView(sheet);
    const auto* sm = sheetView.spreadModel();
    // Here the column comes first and both numbers count from 1: (1, 2) is the second row for well
    // 0, its quantity 10.0 shown as "1.00e+01". The header section for that same row is 1, since
    // Qt counts sections from 0.
    EXPECT_EQ(sm->data(sm->indexOf(1, 1), Qt::DisplayRole).toString(), "Standard 1");
    EXPECT_EQ(sm->data(sm->indexOf(1, 2), Qt::DisplayRole).toString(), "1.00e+01");
    EXPECT_EQ(sm->data(sm->indexOf(1, 1), platform::qt::BackColorRole).toInt(), kDyeBlue);
    EXPECT_EQ(sm->data(sm->indexOf(1, 1), platform::qt::ForeColorRole).toInt(), kDyeLightBlue);
    EXPECT_EQ(sm->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "Quantity");

    // Room for 13 columns and 9 rows of 500 twips, headings included, with 4 pixels to spare.
    view.resize(13 * view.twipsToPixels(500, false) + 4, 9 * view.twipsToPixels(500, true) + 4);
    view.show();
    const QImage shot = view.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(PARVEX_BINARY_DIR "/artifacts");
    const QString path = PARVEX_BINARY_DIR "/artifacts/plate_grid.png";
    ASSERT_TRUE(shot.save(path));
    EXPECT_GT(QFileInfo(path).size(), 0);
    // The blue corner of A1's picture is on screen.
    const QRect a1 = view.visualRect(gm->index(1, 1));
    bool blue = false;
    for (int y = a1.top(); y <= a1.bottom() && !blue; ++y)
        for (int x = a1.left(); x <= a1.right() && !blue; ++x) {
            // visualRect answers in viewport coordinates, while the grabbed image covers the whole
            // view in device pixels; hence the mapping and the factor.
            const QPoint pt = view.viewport()->mapTo(&view, QPoint(x, y));
            blue = shot.pixelColor(pt * shot.devicePixelRatio()) == QColor(0, 0, 255);
        }
    EXPECT_TRUE(blue);
}

}  // namespace
}  // namespace platesetup
