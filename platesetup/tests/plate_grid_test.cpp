#include <gtest/gtest.h>

#include "plate_fixture.h"
#include "platesetup/plate_grid.h"
#include "platform/ui_service.h"

namespace platesetup {
namespace {

using namespace testing;
using namespace modPSUtils;
using platform::CellBlock;

class PlateGrid : public ::testing::Test {
protected:
    platform::ScopedRecordingUi ui;
    Plates p;
    platform::FlexGridModel& grid = p.ed.workshop.flxgrdSamplePlate;
    platform::SpreadModel& sheet = p.ed.workshop.vaSpreadPTSQuantitiesIDs;

    void SetUp() override {
        InitializePlateGrid(grid);
        InitializeQuantIDsSpread(sheet);
    }
    const std::string& text(int col, int row) { return sheet.Text(col, row); }
};

TEST_F(PlateGrid, AFreshGridHasHeadersAndEmptyWells) {
    EXPECT_EQ(grid.Rows(), 9);
    EXPECT_EQ(grid.Cols(), 13);
    EXPECT_EQ(grid.RowHeight(4), 500);
    EXPECT_EQ(grid.ColWidth(12), 500);
    const char* letters[] = {" A", " B", " C", " D", " E", " F", " G", " H"};
    for (int r = 1; r <= 8; ++r) EXPECT_EQ(grid.TextMatrix(r, 0), letters[r - 1]);
    for (int c = 1; c <= 12; ++c) EXPECT_EQ(grid.TextMatrix(0, c), " " + std::to_string(c));
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 12; ++c) {
            const auto& cell = grid.Cell(r, c);
            EXPECT_EQ(cell.picture, "Empty");
            EXPECT_EQ(cell.back, platform::vbcolor::ApplicationWorkspace);
            EXPECT_TRUE(cell.bold);
            EXPECT_EQ(cell.fontName, "Tahoma");
            EXPECT_EQ(cell.fontSize, 10);
        }
}

// Wells 0, 1, 13 and 95 are cells (1, 1), (1, 2), (2, 2) and (8, 12). The old text in cell (1, 5)
// stands over an empty well, so the display must also clear cells that have nothing to show.
TEST_F(PlateGrid, WholePlateDisplay) {
    p.fill({{0, {S(kSampleTypeStandard, 1, 3, 5)}},
            {1, {S(kSampleTypeStandard, 1, 0, 5)}},
            {13, {S(kSampleTypeUnknown, 1, 12)}},
            {95, {S(kSampleTypePureDye, 1, 4)}}});
    grid.SetRow(1);
    grid.SetCol(5);
    grid.SetText("stale");
    p.ed.DisplayEPSWellSamplesForWholePlateMode();
    EXPECT_EQ(grid.Cell(1, 1).picture, "standard");
    EXPECT_EQ(grid.Cell(1, 1).text, "3");
    EXPECT_EQ(grid.Cell(1, 2).text, "");  // replicate 0 shows no number
    EXPECT_EQ(grid.Cell(2, 2).picture, "Unknown");
    EXPECT_EQ(grid.Cell(2, 2).text, "12");
    EXPECT_EQ(grid.Cell(8, 12).picture, "Custom1");
    EXPECT_EQ(grid.Cell(8, 12).text, "");  // only Standards and Unknowns are numbered
    EXPECT_EQ(grid.Cell(1, 5).text, "");
    EXPECT_EQ(grid.Cell(1, 5).picture, "Empty");
    EXPECT_EQ(grid.Cell(0, 0).back, 0x00FF00);
    EXPECT_TRUE(grid.Visible());
    EXPECT_TRUE(ui.ui.boxes.empty());

    // An unknown type code has no picture: the display stops through the handler, and
    // the grid is shown again.
    p.eps(50).Samples[0].SampleTypeId = 3;
    p.eps(50).SampleCount = 1;
    p.ed.DisplayEPSWellSamplesForWholePlateMode();
    EXPECT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_TRUE(grid.Visible());
}

// Well 4 holds replicate 0 in layer 1 and 6 in layer 2, so the number shown tells which record was
// read. Per dye layer mode shows the selected layer's number, with a picture keyed by the colours
// of the fluors, BG for blue and green.
TEST_F(PlateGrid, SingleWorkshopWell) {
    p.fluors({kDyeBlue, kDyeGreen});
    p.fill({{4, {S(kSampleTypeStandard, 1, 0, 5), S(kSampleTypeStandard, 2, 6, 5)}}});
    grid.SetRow(1);
    grid.SetCol(5);
    p.ed.eps.EditMode = kWholePlateMode;
    p.ed.DisplayEPSSampleInWell(4, kSampleTypeStandard, grid);
    EXPECT_EQ(grid.CellPicture(), "standard");
    EXPECT_EQ(grid.Text(), "0");  // a zero replicate shows here
    p.ed.eps.EditMode = kPerDyeLayerMode;
    p.ed.SetEPSFluorCodeForSDL(2);
    p.ed.DisplayEPSSampleInWell(4, kSampleTypeStandard, grid);
    EXPECT_EQ(grid.CellPicture(), "StandardBG");
    EXPECT_EQ(grid.Text(), "6");
    // The well has no record in layer 4, and the number then falls back to 0.
    p.ed.SetEPSFluorCodeForSDL(4);
    p.ed.DisplayEPSSampleInWell(4, kSampleTypeStandard, grid);
    EXPECT_EQ(grid.Text(), "0");
    // The picture follows the type passed in, not the well's records, which are still Standards.
    p.ed.DisplayEPSSampleInWell(4, kSampleTypeBlank, grid);
    EXPECT_EQ(grid.CellPicture(), "BlankBG");
    EXPECT_EQ(grid.Text(), "");
    EXPECT_TRUE(ui.ui.boxes.empty());
    // Two layers of one colour give no key: the cell keeps its picture.
    p.fluors({kDyeBlue, kDyeBlue});
    p.ed.DisplayEPSSampleInWell(4, kSampleTypeBlank, grid);
    EXPECT_EQ(grid.CellPicture(), "BlankBG");
    EXPECT_EQ(ui.ui.boxes.size(), 1u);
}

// The quantity line shows a number for Standards, 1500 as 1.50e+03, and N/A for the other types
// checked here. Well 7 has type 0 and its type line stays empty.
TEST_F(PlateGrid, SheetFillForOneDyeLayer) {
    p.fluors({kDyeBlue, kDyeGreen});
    p.fill({{0, {S(kSampleTypeStandard, 1, 3, 1500, "std-A1", 0), S(kSampleTypeBlank, 2)}},
            {1, {S(kSampleTypeBlank, 1)}},
            {2, {S(kSampleTypeNegative, 1)}},
            {3, {S(kSampleTypePositive, 1)}},
            {4, {S(kSampleTypeUnknown, 1, 12, 7, "u", 9)}},
            {5, {S(kSampleTypeStandard, 1, 4, 2, "", 8)}},
            {6, {S(kSampleTypeBlank, 2)}},
            {7, {S(0, 1)}},
            {95, {S(kSampleTypeCustom, 1, 0, 0, "a much longer identifier")}}});
    // Column 7 is well 6, which has only a layer 2 record, so a fill for layer 1 must pass over it
    // and keep this text.
    sheet.SetText(7, 1, "left alone");
    p.ed.LoadQuantitiesIDsWells(1, kWorkshopSide);
    struct Cell {
        int col, row;
        const char* text;
    };
    for (const Cell& c :
         {Cell{1, 1, "Standard 3"}, Cell{1, 2, "1.50e+03"}, Cell{1, 3, "std-A1"}, Cell{2, 1, "Blank"},
          Cell{2, 2, "N/A"}, Cell{3, 1, "Neg Control"}, Cell{3, 2, "N/A"}, Cell{4, 1, "Pos Control"},
          Cell{4, 2, "N/A"}, Cell{5, 1, "Unknown 12"}, Cell{5, 2, "N/A"}, Cell{5, 3, "u"},
          Cell{6, 2, "2.00e+00"}, Cell{7, 1, "left alone"}, Cell{8, 1, ""}, Cell{12, 22, "Custom"},
          Cell{12, 23, "N/A"}, Cell{12, 24, "a much longer identifier"}})
        EXPECT_EQ(text(c.col, c.row), c.text) << c.col << "," << c.row;
    // Blue layer: light blue text on blue; alignments by line.
    const auto& f = sheet.Format(1, 2);
    EXPECT_EQ(f.back, kDyeBlue);
    EXPECT_EQ(f.fore, kDyeLightBlue);
    EXPECT_EQ(f.hAlign, platform::HAlign::Right);
    EXPECT_EQ(sheet.Format(1, 1).hAlign, platform::HAlign::Center);
    EXPECT_EQ(sheet.Format(1, 3).hAlign, platform::HAlign::Left);
    EXPECT_TRUE(sheet.Format(1, 3).bold);
    // The first Standard or Unknown with units gives the caption (well 4's, not well 5's).
    EXPECT_EQ(text(0, 2), "nanograms");
    EXPECT_EQ(text(0, 1), " A");
    EXPECT_EQ(text(0, 3), "Identifier");
    EXPECT_EQ(text(0, 22), " H");
    EXPECT_EQ(text(12, 0), "12");
    EXPECT_EQ(sheet.RowHeight(4), 19);
    EXPECT_EQ(sheet.RowHeight(5), 12);
    EXPECT_EQ(sheet.Format(3, 6).borderBottom, platform::vbcolor::Black);
    EXPECT_EQ(sheet.Format(3, 5).borderRight, platform::vbcolor::Black);
    // Shading of rows B, D, F, H where no well paints over it.
    EXPECT_EQ(sheet.Format(2, 4).back, platform::VbRgb(224, 224, 255));
    EXPECT_EQ(sheet.Format(2, 24).back, platform::VbRgb(224, 224, 255));
    EXPECT_FALSE(sheet.Format(2, 7).back.has_value());
    // Column 12 widened to its identifier; never narrowed afterwards.
    EXPECT_EQ(sheet.ColWidth(12), 24);
    EXPECT_EQ(sheet.ColWidth(2), 8);
    ClearQuantIDsSpread(sheet);
    p.fill({{95, {S(kSampleTypeBlank, 1)}}});
    p.ed.LoadQuantitiesIDsWells(1, kWorkshopSide);
    EXPECT_EQ(sheet.ColWidth(12), 24);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

// Both wells have unit code 0, so no units name is found and the caption is the plain word
// Quantity.
TEST_F(PlateGrid, SheetColoursCaptionAndSides) {
    p.fluors({kDyeBlue, kDyeGreen});
    p.fill({{0, {S(kSampleTypeStandard, 2, 1, 1, "", 0)}}, {1, {S(kSampleTypeUnknown, 2, 1, 1, "", 0)}}});
    p.ed.LoadQuantitiesIDsWells(2, kWorkshopSide);
    EXPECT_EQ(sheet.Format(1, 1).back, 0x00FF00);
    EXPECT_EQ(sheet.Format(1, 1).fore, platform::vbcolor::Black);
    EXPECT_EQ(text(0, 2), "Quantity");

    // The Library side fills its own sheet from its own wells and colours.
    auto& vsheet = p.ed.library.vaSpreadVPSQuantitiesIDs;
    InitializeQuantIDsSpread(vsheet);
    p.fluors({kDyeFuchsia}, true);
    p.fill({{12, {S(kSampleTypeBlank, 1, 0, 0, "lib")}}}, true);
    p.ed.LoadQuantitiesIDsWells(1, kLibrarySide);
    EXPECT_EQ(vsheet.Text(1, 4), "Blank");
    EXPECT_EQ(vsheet.Format(1, 4).back, kDyeFuchsia);
    EXPECT_EQ(text(1, 4), "");
    p.ed.LoadQuantitiesIDsWells(1, 3);  // no such side
}

TEST_F(PlateGrid, LoadEPSSelFluor) {
    // With no fluors selected and no wells filled, the id and layer 1 are taken, but the fluor
    // name and the caption stay empty.
    p.ed.LoadEPSSelFluor(24, "");
    EXPECT_EQ(p.docs->EPSSelFluors[0].FluorId, 24);
    EXPECT_EQ(p.ed.GetEPSFluorCodeForSDL(), 1);
    EXPECT_EQ(p.docs->EPSDocRec.Header.FluorName, "");
    EXPECT_EQ(text(0, 2), "");
    EXPECT_TRUE(p.ed.workshop.chkDilutionSeriesEnabled);

    p.fluors({kDyeGreen});
    p.fill({{0, {S(kSampleTypeBlank, 1)}}});
    struct Case {
        std::int32_t id;
        const char* user;
        const char* name;
    };
    // The cases run in order on one plate. A name given by the caller wins over the one known for
    // the id, as with 9, and id 5 without a name leaves the previous name in place.
    for (const Case& c : {Case{24, "", "SYBR-490"}, Case{9, "", "FAM-490"}, Case{9, "My dye", "My dye"},
                          Case{5, "", "My dye"}}) {
        p.ed.LoadEPSSelFluor(c.id, c.user);
        EXPECT_EQ(p.docs->EPSDocRec.Header.FluorName, c.name) << c.id << c.user;
        EXPECT_EQ(p.ed.workshop.txtEPSQIDsFluorName, c.name);
        EXPECT_EQ(text(1, 1), "Blank");
    }
}

}  // namespace
}  // namespace platesetup
