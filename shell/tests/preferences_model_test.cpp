/*
 * Tests the preferences form by calling its event handlers directly and then reading its public
 * sheets, pictures, buttons and message boxes. The catalog of filters, fluorophores and wheel
 * setups lives in a test registry that is seeded before each Preferences test, and Form_Load reads
 * it into three sheets that end in an empty row for new entries. cmdDefine_Click switches an edit
 * mode on and off, typing and clicking build up new rows and pending setups, and
 * cmdSaveSettings_Click checks them and writes them back. The last tests need no catalog and run
 * the form's small helper functions over tables.
 */
#include "PreferencesModel.h"
#include "catalog_fixture.h"
#include "common/registry_utils.h"
#include "common/table_hop.h"

using catalog_testing::RegistryTest;
using prefs::CellColour;
using prefs::frmPreferences;
using prefs::PictureColour;
namespace th = modTableHop;

namespace {

using catalog_testing::kLM;

// Sheet rows count from 1, which leaves 0 free to mean "not found". Tests that hand the result
// straight to a click handler rely on the name being present.
int RowOf(const prefs::PrefSheet& sheet, const std::string& text, int col = 1) {
    for (int r = 1; r <= sheet.maxRows(); ++r) {
        if (sheet.text(col, r) == text) return r;
    }
    return 0;
}

bool Exists(const std::string& list, const std::string& name) {
    // Starts as false, and the query's own status is dropped, so a query that fails without
    // setting it counts as "not there".
    bool found = false;
    modRegistryUtils::QueryKey(kLM, list, name, found);
    return found;
}

}  // namespace

class Preferences : public RegistryTest {
protected:
    // The form is a member and already exists when this runs, so it sees the seeded catalog only
    // once Form_Load is called.
    void SetUp() override { seedDefaults(); }
    void Load() {
        form.Form_Load();
        // Drops whatever loading reported, so a later comparison of Boxes() covers just the
        // messages of the test's own actions.
        ui.ui.boxes.clear();
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& b : ui.ui.boxes) texts.push_back(b.text);
        return texts;
    }
    // A new setup in mode 3, typed into the sheet's last row.
    void NewSetup(const std::string& name) {
        // cmdDefine_Click is a toggle: calling it while mode 3 is on would end the mode. The check
        // lets a test add several setups in a row.
        if (form.editMode != prefs::kDefineSetups) form.cmdDefine_Click(3);
        form.TypeSetup(form.sprSetups.maxRows(), name);
    }
    // Picks a fluorophore's filter (column 2 excitation, 3 emission) and places it.
    void Place(prefs::Wheel wheel, int index, const std::string& fluor) {
        // The first click stores the filter's name in `pickedWheelFilter`, and the wheel click
        // then uses it up. The order cannot be swapped, because a wheel click with nothing picked
        // clears the position.
        form.sprFluors_Click(wheel == prefs::kExWheel ? 2 : 3, RowOf(form.sprFluors, fluor));
        form.picWheel_Click(wheel, index);
    }
    frmPreferences form;
};

TEST_F(Preferences, LoadFillsTheSheetsFromTheDefaultCatalog) {
    form.Form_Load();
    EXPECT_TRUE(ui.ui.boxes.empty());
    // 34 stored filters and one empty row for typing make 35, so the first new row is also 35. The
    // fluorophores (28 and 1) and the setups (5 and 1) follow the same rule.
    EXPECT_EQ(form.sprFilters.maxRows(), 35);
    EXPECT_EQ(form.firstNewFilterRow, 35);
    EXPECT_NE(RowOf(form.sprFilters, "530/30X2"), 0);
    // Row 34 is the last stored filter and is locked and grey, while row 35 is open. This border
    // between stored and new rows decides what typing may change.
    EXPECT_TRUE(form.sprFilters.cell(1, 34).locked);
    EXPECT_EQ(form.sprFilters.cell(1, 34).back, CellColour::ButtonFace);
    EXPECT_FALSE(form.sprFilters.cell(1, 35).locked);

    EXPECT_EQ(form.sprFluors.maxRows(), 29);
    EXPECT_EQ(form.firstNewFluorRow, 29);
    EXPECT_EQ(form.sprFluors.heading(2), "Excitation Filter");
    const int rox = RowOf(form.sprFluors, "ROX");
    EXPECT_EQ(form.sprFluors.text(2, rox), "580DF27");
    EXPECT_EQ(form.sprFluors.text(3, rox), "620DF35");
    EXPECT_TRUE(form.sprFluors.cell(3, rox).locked);

    EXPECT_EQ(form.sprSetups.maxRows(), 6);
    EXPECT_EQ(form.firstNewSetupRow, 6);
    EXPECT_EQ(form.sprSetups.text(1, 1), "FilterSet1");
    // Column 2 holds the setup's id. It is hidden from the user, but the form reads and numbers
    // setups by it.
    EXPECT_EQ(form.sprSetups.text(2, 5), "5");
    EXPECT_TRUE(form.sprSetups.idColumnHidden);
    EXPECT_EQ(form.sprSetups.cell(1, 1).fore, prefs::TextColour::Blue);
    EXPECT_EQ(form.lastSetupId, 5);

    // The first setup is shown, read-only.
    EXPECT_EQ(form.shownSetupId, 1);
    // In the wheel grid column 1 is the position, column 2 the excitation filter and column 4 the
    // emission filter. Grid rows count from 1 and the pictures from 0, so row 2 belongs to picture
    // [1].
    EXPECT_EQ(form.grdWheels.text(1, 6), "6");
    EXPECT_EQ(form.grdWheels.text(2, 1), "Black");
    EXPECT_EQ(form.grdWheels.text(2, 2), "485DF22");
    EXPECT_EQ(form.grdWheels.text(4, 6), "670DF10");
    EXPECT_TRUE(form.grdWheels.cell(4, 6).locked);
    EXPECT_EQ(form.pictures[prefs::kExWheel][0], PictureColour::Black);
    EXPECT_EQ(form.pictures[prefs::kExWheel][1], PictureColour::Blue);
    EXPECT_EQ(form.pictures[prefs::kEmWheel][1], PictureColour::Red);

    EXPECT_EQ(form.selectedTab, 3);
    EXPECT_EQ(form.frameVisible, (std::array<bool, 3>{false, false, true}));
    EXPECT_EQ(form.fileDefaults.at(3), "Default Custom Plate Setup Template");
    EXPECT_EQ(form.thermalTexts, (std::array<std::string, 4>{"92.5", "25", "0.1", "40"}));
    for (const auto& b : form.defineButtons) {
        EXPECT_EQ(b.tag, "Display");
        EXPECT_TRUE(b.enabled());
    }
}

TEST_F(Preferences, LoadFailuresShowTheirMessageAndDisableDefine) {
    const std::string optical = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ambrel\\Parvex\\1.0.0\\Optical";
    // Each case damages one thing, names the exact messages expected, and says which Define
    // buttons stay usable, in the order filters, fluorophores, setups.
    struct Case {
        std::string name;
        std::function<void()> damage;
        std::vector<std::string> messages;
        std::array<bool, 3> enabled;
    } cases[] = {
        {"damaged setup",
         [&] { writeFile(optical + "\\Filter Wheel Setups\\S1]\n\"FWS ID\"=\"1\"\n"); },
         {"LoadFilterWheelSetups: Error in call to ReadFilterWheelSetupRec()."},
         {true, true, false}},
        {"damaged fluorophore",
         [] { modRegistryUtils::SetKeyStringValue(kLM, th::FluorophoreListKey() + "\\CY3", "Fluor ID", ""); },
         {"LoadMasterFluorophorList: Error in call to ReadMasterFluorophoreRec()."},
         {true, false, true}},
        {"empty counter",
         [] { modRegistryUtils::SetKeyStringValue(kLM, th::SetupListKey(), "Last FWSId", ""); },
         {"LoadFilterWheelSetups: Error in call to LoadLastFWSId(). "},
         {true, true, false}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case damaged the store, so it is seeded again and a fresh form is used. The
        // boxes are cleared after both, right before the load under test.
        seedDefaults();
        c.damage();
        frmPreferences f;
        ui.ui.boxes.clear();
        f.Form_Load();
        EXPECT_EQ(Boxes(), c.messages);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f.defineButtons[static_cast<std::size_t>(i)].enabled(), c.enabled[i]);
        // Another define mode starting and ending does not bring a failed list's button back.
        int other = c.enabled[0] ? 1 : 2;
        // The first click starts another mode, which disables the other buttons, and the second
        // ends it and restores them. That restoring must remember which list had failed to load.
        f.cmdDefine_Click(other);
        f.cmdDefine_Click(other);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f.defineButtons[static_cast<std::size_t>(i)].enabled(), c.enabled[i]);
    }
}

TEST_F(Preferences, MissingLastFWSIdDisablesTheSetupDefineButton) {
    // Clears the store and generates just filters and fluorophores, so the setup list and its
    // "Last FWSId" counter are not written.
    writeFile("");
    th::GenerateBetaFilters();
    th::GenerateBetaFluors();
    frmPreferences f;
    f.Form_Load();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"LoadFilterWheelSetups: Error in call to LoadLastFWSId(). "});
    EXPECT_FALSE(f.defineButtons[2].enabled());
    // The handler itself refuses while the button is disabled, so the mode stays at kDisplay even
    // when it is called directly.
    f.cmdDefine_Click(3);
    EXPECT_EQ(f.editMode, prefs::kDisplay);
}

TEST_F(Preferences, ADamagedStoreFailsEveryListWithoutLosingIt) {
    writeFile("[HKEY_LOCAL_MACHINE\\K]\nbroken\n");
    const std::string before = fileText();
    form.Form_Load();
    std::vector<std::string> mine;
    for (const auto& t : Boxes()) {
        // The registry layer shows boxes of its own. They are filtered out so that the test
        // depends on the form's three messages alone.
        if (t.rfind("Registry error: ", 0) != 0) mine.push_back(t);
    }
    EXPECT_EQ(mine, (std::vector<std::string>{
                        "LoadMasterFilterList: Error in call to ReadMasterFilterRec().",
                        "LoadMasterFluorophorList: Error in call to ReadMasterFluorophoreRec().",
                        "LoadFilterWheelSetups: Error in call to ReadFilterWheelSetupRec()."}));
    for (const auto& b : form.defineButtons) EXPECT_FALSE(b.enabled());
    // A sheet whose list failed still has its one empty row.
    EXPECT_EQ(form.sprFilters.maxRows(), 1);
    // Loading from a store that cannot be read must not write to it, otherwise the text that could
    // still be repaired would be lost.
    EXPECT_EQ(fileText(), before);
}

// Each mode shows its own list and the one it picks from: fluorophores need the filters, setups
// need the fluorophores. The wheel grid appears in mode 3 alone, and saving is off until the mode
// ends.
TEST_F(Preferences, DefineModesHideDisableAndRestore) {
    Load();
    struct Case {
        int mode;
        std::array<bool, 3> visible;
        bool grid;
        std::string textStart;
    } cases[] = {
        {1, {true, false, false}, false, "To define a filter,"},
        {2, {true, true, false}, false, "To define a fluorophore,"},
        {3, {false, true, true}, true, "To define a FWS,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        form.cmdDefine_Click(c.mode);
        // A reference, so after the second click below it shows the button's restored caption
        // without being fetched again.
        const auto& own = form.defineButtons[static_cast<std::size_t>(c.mode - 1)];
        EXPECT_EQ(form.editMode, c.mode);
        EXPECT_EQ(own.tag, "Define");
        EXPECT_EQ(own.caption, "Finished");
        EXPECT_TRUE(form.instructionVisible);
        EXPECT_EQ(form.instructionText.rfind(c.textStart, 0), 0u);
        EXPECT_FALSE(form.saveEnabled);
        for (int i = 0; i < 3; ++i) {
            const auto k = static_cast<std::size_t>(i);
            EXPECT_EQ(form.areas[k].visible, c.visible[k]);
            EXPECT_EQ(form.defineButtons[k].enabled(), i + 1 == c.mode);
            EXPECT_EQ(form.areas[k].labelEnabled, i + 1 == c.mode);
        }
        EXPECT_EQ(form.wheelGridVisible, c.grid);
        EXPECT_EQ(form.cursorSheet, c.mode);
        form.cmdDefine_Click(c.mode);
        EXPECT_EQ(form.editMode, prefs::kDisplay);
        EXPECT_EQ(own.caption, "Define");
        EXPECT_FALSE(form.instructionVisible);
        EXPECT_TRUE(form.saveEnabled);
        for (const auto& a : form.areas) EXPECT_TRUE(a.visible && a.labelEnabled);
    }
    // Mode 3 starts from an empty grid showing only the black position.
    form.cmdDefine_Click(3);
    EXPECT_EQ(form.shownSetupId, 0);
    EXPECT_EQ(form.grdWheels.text(2, 1), "Black");
    EXPECT_EQ(form.grdWheels.text(2, 2), "");
    EXPECT_EQ(form.pictures[prefs::kEmWheel][0], PictureColour::Black);
    EXPECT_EQ(form.pictures[prefs::kEmWheel][1], PictureColour::ButtonFace);
    // Locked although white: the grid is filled by clicking the wheel pictures, not by typing into
    // it.
    EXPECT_TRUE(form.grdWheels.cell(2, 2).locked);
    EXPECT_EQ(form.grdWheels.cell(2, 2).back, CellColour::White);
}

TEST_F(Preferences, KeysAreTakenOnlyInTheSheetsOwnModeAndNeverABlank) {
    Load();
    form.cmdDefine_Click(2);
    struct Case {
        // KeyPress returns the key to accept it and 0 to swallow it. In mode 2 an 'A' passes for
        // sheet 2, but a blank does not, nor does any of the tried keys on sheets 1 and 3.
        int sheet, key, expected;
    } cases[] = {{2, 'A', 'A'}, {2, 32, 0}, {1, 'A', 0}, {3, 'A', 0}};
    for (const auto& c : cases)
        EXPECT_EQ(form.KeyPress(c.sheet, c.key), c.expected) << c.sheet << " " << c.key;
    form.TypeFluor(29, "My Dye With Blanks And A Long Name");
    EXPECT_EQ(form.sprFluors.text(1, 29), "MyDyeWithBlanksAndAL");  // blanks dropped, 20 characters
    form.TypeFilter(35, "Nope");                                    // not this mode
    EXPECT_EQ(form.sprFilters.text(1, 35), "");
    form.TypeFluor(3, "Over");  // a stored row is read-only
    EXPECT_NE(form.sprFluors.text(1, 3), "Over");
}

TEST_F(Preferences, FilterNamesStayUniqueWithoutRegardToCase) {
    Load();
    form.cmdDefine_Click(1);
    // The cases build on one another. Each fills the empty last row, which adds a new one, so the
    // rows typed into run from 35 to 38 and the sheet grows from 36 to 39.
    struct Case {
        int row;
        std::string typed, inCell;
        std::vector<std::string> messages;
        int rows;
    } cases[] = {
        {35, "530/30m", "530/30m1", {"This is a duplicate. Filter names must be unique."}, 36},
        {36,
         "530/30M",
         "530/30M11",
         {"This is a duplicate. Filter names must be unique.",
          "This is a duplicate. Filter names must be unique."},
         37},
        {37,
         "x_!_y",
         "x_!_y",
         {"x_!_y contains _!_, a special token that may not be part of a filter name."},
         38},
        {38, "New1", "New1", {}, 39},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.ui.boxes.clear();
        form.TypeFilter(c.row, c.typed);
        // A clash appends "1" and checks again. "530/30M" meets a stored name and becomes
        // "530/30M1", which meets "530/30m1" from the first case and becomes "530/30M11", hence
        // two messages. A name with the special token is reported but stays in the cell.
        EXPECT_EQ(form.sprFilters.text(1, c.row), c.inCell);
        EXPECT_EQ(Boxes(), c.messages);
        EXPECT_EQ(form.sprFilters.maxRows(), c.rows);
    }
    // Emptying a middle row removes it; the rows below move up.
    form.TypeFilter(36, "");
    EXPECT_EQ(form.sprFilters.text(1, 36), "x_!_y");
    EXPECT_EQ(form.sprFilters.text(1, 37), "New1");
}

TEST_F(Preferences, FluorophoreNamesStayUniqueAndEmptyRowsCloseUp) {
    Load();
    form.cmdDefine_Click(2);
    // Differs from the stored "ROX" in case alone, which is enough to clash.
    form.TypeFluor(29, "rox");
    EXPECT_EQ(form.sprFluors.text(1, 29), "rox1");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"This is a duplicate. Fluorophore names must be unique."});
    EXPECT_EQ(form.sprFluors.maxRows(), 30);
    form.TypeFluor(30, "Second");
    form.TypeFluor(31, "Third");
    ASSERT_EQ(form.sprFluors.maxRows(), 32);
    // Emptying a row between others closes the gap, and the edited row is followed.
    form.TypeFluor(29, "");
    EXPECT_EQ(form.sprFluors.text(1, 29), "Second");
    EXPECT_EQ(form.sprFluors.text(1, 30), "Third");
    // After the gap closed, rows 29 and 30 hold "Second" and "Third", and 31 is the empty row.
    // Typing here clashes with row 29, so the name gets a "1", and the sheet is back at 32 rows.
    form.TypeFluor(31, "second");
    EXPECT_EQ(form.sprFluors.text(1, 31), "second1");
    EXPECT_EQ(form.sprFluors.maxRows(), 32);
}

TEST_F(Preferences, FiltersArePlacedOnNewFluorophoresOnly) {
    Load();
    form.cmdDefine_Click(2);
    form.TypeFluor(29, "Dye");
    // In mode 2 a click on the filter sheet picks that filter. The pick survives the two refused
    // clicks below, on a stored row and on the name column, and is used up by the one that places
    // it.
    form.sprFilters_Click(1, RowOf(form.sprFilters, "488"));
    EXPECT_EQ(form.pickedFilter, "488");
    form.sprFluors_Click(2, 3);  // a stored row
    EXPECT_NE(form.sprFluors.text(2, 3), "488");
    form.sprFluors_Click(1, 29);  // the name column
    EXPECT_EQ(form.sprFluors.text(1, 29), "Dye");
    form.sprFluors_Click(2, 29);
    EXPECT_EQ(form.sprFluors.text(2, 29), "488");
    EXPECT_EQ(form.pickedFilter, "");
}

TEST_F(Preferences, SavingFluorophoresMarksCellsAndStoresOnlyValidRows) {
    struct Row {
        std::string name, ex, em;
    };
    // `marks` and `exAfter` run one row past the typed ones to cover the empty last row. Grey
    // means stored, yellow a missing entry, white untouched. One incomplete row holds back the
    // valid one beside it, and an excitation filter that is not in the master list is blanked, not
    // marked.
    struct Case {
        std::string name;
        std::vector<Row> rows;
        std::vector<std::string> stored;
        std::vector<std::array<CellColour, 3>> marks;
        std::vector<std::string> exAfter;
    } cases[] = {
        {"both valid",
         {{"DyeA", "488", "520LP"}, {"DyeB", "490df20", "610LP"}},
         {"DyeA", "DyeB"},
         {{CellColour::ButtonFace, CellColour::ButtonFace, CellColour::ButtonFace},
          {CellColour::ButtonFace, CellColour::ButtonFace, CellColour::ButtonFace},
          {CellColour::White, CellColour::White, CellColour::White}},
         {"488", "490df20", ""}},
        {"first lacks emission",
         {{"DyeA", "488", ""}, {"DyeB", "490df20", "610LP"}},
         {},
         {{CellColour::White, CellColour::White, CellColour::Yellow},
          {CellColour::White, CellColour::White, CellColour::White},
          {CellColour::White, CellColour::White, CellColour::White}},
         {"488", "490df20", ""}},
        {"excitation not a master filter",
         {{"DyeA", "NoSuch", "520LP"}},
         {},
         {{CellColour::White, CellColour::White, CellColour::White},
          {CellColour::White, CellColour::White, CellColour::White}},
         {"", ""}},
        {"name missing",
         {{"", "488", "520LP"}},
         {},
         {{CellColour::Yellow, CellColour::White, CellColour::White},
          {CellColour::White, CellColour::White, CellColour::White}},
         {"488", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seedDefaults();
        frmPreferences f;
        f.Form_Load();
        // Rows are filled as the user would leave them, then saved.
        f.sprFluors.setMaxRows(28 + static_cast<int>(c.rows.size()) + 1);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const int r = 29 + static_cast<int>(i);
            f.sprFluors.setText(1, r, c.rows[i].name);
            f.sprFluors.setText(2, r, c.rows[i].ex);
            f.sprFluors.setText(3, r, c.rows[i].em);
        }
        f.cmdSaveSettings_Click();
        for (const char* name : {"DyeA", "DyeB"}) {
            bool expected = std::find(c.stored.begin(), c.stored.end(), name) != c.stored.end();
            EXPECT_EQ(Exists(th::FluorophoreListKey(), name), expected) << name;
        }
        for (std::size_t i = 0; i < c.marks.size(); ++i) {
            const int r = 29 + static_cast<int>(i);
            for (int col = 1; col <= 3; ++col) {
                EXPECT_EQ(f.sprFluors.cell(col, r).back, c.marks[i][static_cast<std::size_t>(col - 1)])
                    << "row " << r << " col " << col;
            }
            EXPECT_EQ(f.sprFluors.text(2, r), c.exAfter[i]) << "row " << r;
        }
        // Moves on by the number of rows stored: 31 after both dyes were saved, and 29 when
        // nothing was.
        EXPECT_EQ(f.firstNewFluorRow, 29 + static_cast<int>(c.stored.size()));
    }
    std::string text;
    modRegistryUtils::QueryStringValue(kLM, th::FluorophoreListKey() + "\\DyeB", "Fluor ID", text);
    EXPECT_EQ(text, "");  // the last case stored nothing
}

TEST_F(Preferences, FluorophoreNameTakenMeanwhileIsReported) {
    Load();
    MasterFluorophoreRec other{0, "Late", "488", "520LP", false};
    // Written after the form has loaded, so its sheet knows nothing of "Late" and the clash can
    // only be found while saving.
    ASSERT_EQ(th::WriteMasterFluorophoreRec(other, false, false), 0);
    form.sprFluors.setMaxRows(30);
    form.sprFluors.setText(1, 29, "Late");
    form.sprFluors.setText(2, 29, "488");
    form.sprFluors.setText(3, 29, "520LP");
    form.cmdSaveSettings_Click();
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "Late has already been defined.  All fluorophore names must be unique."});
    // The refused row still counts as new, so the user can rename it and save again.
    EXPECT_EQ(form.firstNewFluorRow, 29);
}

TEST_F(Preferences, SavingFiltersWritesNewRowsAndLocksThem) {
    Load();
    form.cmdDefine_Click(1);
    form.TypeFilter(35, "500LP");
    // The second click ends the mode, since saving is disabled while defining.
    form.cmdDefine_Click(1);
    form.cmdSaveSettings_Click();
    EXPECT_TRUE(Exists(th::FilterListKey(), "500LP"));
    EXPECT_TRUE(form.sprFilters.cell(1, 35).locked);
    EXPECT_EQ(form.sprFilters.cell(1, 35).back, CellColour::ButtonFace);
    EXPECT_EQ(form.firstNewFilterRow, 35);
}

TEST_F(Preferences, NewSetupsNumberOnFromLastFWSId) {
    Load();
    NewSetup("MySetup");
    // The counter loaded from the store is 5, so the first new setup gets 6 and the next one 7,
    // before anything is saved.
    EXPECT_EQ(form.sprSetups.text(2, 6), "6");
    EXPECT_EQ(form.shownSetupId, 6);
    EXPECT_EQ(form.sprSetups.maxRows(), 7);
    NewSetup("filterset1");  // a stored name, case ignored
    EXPECT_EQ(form.sprSetups.text(1, 7), "filterset11");
    EXPECT_EQ(form.sprSetups.text(2, 7), "7");
    ASSERT_EQ(form.pendingSetups.size(), 2u);
    EXPECT_EQ(form.pendingSetups[1].name, "filterset11");
    // A new setup starts with the black filter in its first position on the excitation wheel.
    EXPECT_EQ(form.pendingSetups[1].ex[0].filterName, "Black");
    // Renaming keeps the id; emptying removes the pending setup.
    form.TypeSetup(6, "Renamed");
    EXPECT_EQ(form.pendingSetups[0].name, "Renamed");
    form.TypeSetup(6, "");
    ASSERT_EQ(form.pendingSetups.size(), 1u);
    // The remaining setup moves up from row 7 to row 6 but keeps its id, so ids are not closed up
    // as rows are. The removed setup was the one on show, which leaves none shown.
    EXPECT_EQ(form.pendingSetups[0].id, 7);
    EXPECT_EQ(form.sprSetups.text(1, 6), "filterset11");
    EXPECT_EQ(form.shownSetupId, 0);
}

TEST_F(Preferences, WheelPicturesPlaceThePickedFilter) {
    Load();
    NewSetup("Mine");
    Place(prefs::kExWheel, 1, "FAM/SYBR");
    // Picture index 1 is grid row 2. One click has to change three places alike: the grid cell,
    // the pending record and the picture's colour.
    EXPECT_EQ(form.grdWheels.text(2, 2), "485DF22");
    EXPECT_EQ(form.pendingSetups[0].ex[1].filterName, "485DF22");
    EXPECT_EQ(form.pendingSetups[0].ex[1].position, 1);
    EXPECT_EQ(form.pictures[prefs::kExWheel][1], PictureColour::Blue);
    Place(prefs::kEmWheel, 2, "FAM/SYBR");
    EXPECT_EQ(form.pendingSetups[0].em[2].filterName, "535RDF45");
    EXPECT_EQ(form.pictures[prefs::kEmWheel][2], PictureColour::Red);
    // An empty pick clears the position.
    form.picWheel_Click(prefs::kEmWheel, 2);
    EXPECT_EQ(form.pendingSetups[0].em[2].filterName, "");
    EXPECT_EQ(form.pictures[prefs::kEmWheel][2], PictureColour::ButtonFace);
    // The black position never changes.
    Place(prefs::kExWheel, 0, "FAM/SYBR");
    EXPECT_EQ(form.pendingSetups[0].ex[0].filterName, "Black");
    EXPECT_EQ(form.pictures[prefs::kExWheel][0], PictureColour::Black);
    EXPECT_EQ(form.pickedWheelFilter, "485DF22");  // that click did nothing at all
    // Outside mode 3 a click does nothing.
    form.cmdDefine_Click(3);
    form.picWheel_Click(prefs::kExWheel, 3);
    EXPECT_EQ(form.pendingSetups[0].ex[3].filterName, "");
}

TEST_F(Preferences, ShowingAStoredSetupWithBlackElsewhereWarnsOnce) {
    FilterWheelSetupRec odd;
    InitializeFilterPositions(odd);
    odd.id = 6;
    odd.name = "OddBlack";
    // Index 2 is the third position, so this "Black" is expected in grid row 3. The record is
    // written before Load() so that the form lists it as a stored setup.
    odd.ex[2].filterName = "Black";
    odd.em[1].filterName = "520LP";
    ASSERT_EQ(th::WriteFilterWheelSetupRec(odd, false), 0);
    Load();
    const int row = RowOf(form.sprSetups, "OddBlack");
    // The arguments are the cell being left and then the cell being entered. Entering a row is
    // what shows its setup in the grid and turns its name blue, while the row left goes back to
    // black.
    form.sprSetups_LeaveCell(1, 1, 1, row);
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{
                  "This Filter Wheel Setup has the Black filter in a different position than the default."});
    EXPECT_EQ(form.shownSetupId, 6);
    EXPECT_EQ(form.grdWheels.text(2, 3), "Black");
    EXPECT_EQ(form.pictures[prefs::kExWheel][2], PictureColour::Black);
    EXPECT_EQ(form.grdWheels.text(4, 2), "520LP");
    EXPECT_EQ(form.sprSetups.cell(1, 1).fore, prefs::TextColour::Black);
    EXPECT_EQ(form.sprSetups.cell(1, row).fore, prefs::TextColour::Blue);
    EXPECT_TRUE(form.grdWheels.cell(2, 3).locked);
    // Moving to the empty last row empties the grid.
    form.sprSetups_LeaveCell(1, row, 1, form.sprSetups.maxRows());
    EXPECT_EQ(form.shownSetupId, 0);
    EXPECT_EQ(form.grdWheels.text(4, 2), "");
}

TEST_F(Preferences, SaveSkipsASetupWithAnEmptyWheelAndListsItAgain) {
    Load();
    NewSetup("EmptyEx");
    Place(prefs::kEmWheel, 1, "FAM/SYBR");  // emission only; excitation holds Black and blanks
    form.cmdDefine_Click(3);
    form.cmdSaveSettings_Click();
    EXPECT_FALSE(Exists(th::SetupListKey(), "EmptyEx"));
    // A setup that fails the check is not thrown away. It stays pending, keeps id 6, and is listed
    // again in an unlocked row, so the user can complete it.
    ASSERT_EQ(form.pendingSetups.size(), 1u);
    EXPECT_EQ(form.firstNewSetupRow, 6);
    EXPECT_EQ(form.sprSetups.text(1, 6), "EmptyEx");
    EXPECT_EQ(form.sprSetups.text(2, 6), "6");
    EXPECT_EQ(form.sprSetups.maxRows(), 7);
    EXPECT_FALSE(form.sprSetups.cell(1, 6).locked);
}

TEST_F(Preferences, WheelFilterCheckTable) {
    // Both cases use one fluorophore's filters on both wheels, so neither wheel is empty. The
    // second case adds a filter that no fluorophore uses; index 2 is position 3, and that is the
    // cell to be marked.
    struct Case {
        std::string name;
        int index;  // excitation position index that gets the unknown filter; -1 none
        bool stored;
        CellColour markRow3;  // excitation grid cell of position 3
    } cases[] = {
        {"all filters used by fluorophores", -1, true, CellColour::ButtonFace},
        {"position 3 used by none", 2, false, CellColour::Yellow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seedDefaults();
        frmPreferences f;
        f.Form_Load();
        f.cmdDefine_Click(3);
        f.TypeSetup(6, "Checked");
        // Position 2 from a fluorophore on both wheels.
        f.sprFluors_Click(2, RowOf(f.sprFluors, "FAM/SYBR"));
        f.picWheel_Click(prefs::kExWheel, 1);
        f.sprFluors_Click(3, RowOf(f.sprFluors, "FAM/SYBR"));
        f.picWheel_Click(prefs::kEmWheel, 1);
        if (c.index >= 0) {
            // A master filter that no fluorophore uses.
            f.pickedWheelFilter = "590df20";
            f.picWheel_Click(prefs::kExWheel, c.index);
        }
        f.cmdDefine_Click(3);
        f.cmdSaveSettings_Click();
        EXPECT_EQ(Exists(th::SetupListKey(), "Checked"), c.stored);
        EXPECT_EQ(f.grdWheels.cell(2, 3).back, c.markRow3);
        EXPECT_EQ(f.sprSetups.cell(1, 6).back, c.stored ? CellColour::ButtonFace : CellColour::Yellow);
        if (c.stored) {
            std::string last;
            th::LoadLastFWSId(last);
            // Storing moves the counter on from 5 to 6, so the next form to load will number its
            // first new setup 7.
            EXPECT_EQ(last, "6");
            EXPECT_TRUE(f.pendingSetups.empty());
            EXPECT_EQ(f.firstNewSetupRow, 7);
            EXPECT_TRUE(f.sprSetups.cell(1, 6).locked);
            EXPECT_FALSE(f.sprSetups.cell(1, 7).locked);
            EXPECT_EQ(f.sprSetups.maxRows(), 7);
        }
    }
}

// Two setups wait at once and the faulty one is not on show. The check must read each pending
// record, because the grid holds the filters of "Good" alone.
TEST_F(Preferences, EachPendingSetupIsCheckedOnItsOwnFilters) {
    Load();
    NewSetup("Bad");
    form.pickedWheelFilter = "590df20";  // used by no fluorophore
    form.picWheel_Click(prefs::kExWheel, 1);
    // A proper emission filter, so the excitation filter is the one thing wrong with "Bad".
    form.pickedWheelFilter = "535RDF45";
    form.picWheel_Click(prefs::kEmWheel, 1);
    NewSetup("Good");  // now the shown one
    Place(prefs::kExWheel, 1, "FAM/SYBR");
    Place(prefs::kEmWheel, 1, "FAM/SYBR");
    form.cmdDefine_Click(3);
    form.cmdSaveSettings_Click();
    EXPECT_FALSE(Exists(th::SetupListKey(), "Bad"));
    EXPECT_TRUE(Exists(th::SetupListKey(), "Good"));
    // The stored setup is listed with the stored ones, the failed one after it, still marked.
    EXPECT_EQ(form.firstNewSetupRow, 7);
    // "Good" has the higher id, 7, yet moves up to row 6, since stored setups come before pending
    // ones. "Bad" follows in row 7, with the empty row after it.
    EXPECT_EQ(form.sprSetups.text(1, 6), "Good");
    EXPECT_TRUE(form.sprSetups.cell(1, 6).locked);
    EXPECT_EQ(form.sprSetups.text(1, 7), "Bad");
    EXPECT_EQ(form.sprSetups.cell(1, 7).back, CellColour::Yellow);
    EXPECT_EQ(form.sprSetups.maxRows(), 8);
}

TEST_F(Preferences, SaveStopsWhenTheSetupCounterIsGone) {
    Load();
    NewSetup("Mine");
    Place(prefs::kExWheel, 1, "FAM/SYBR");
    Place(prefs::kEmWheel, 1, "FAM/SYBR");
    form.cmdDefine_Click(3);
    // The counter is overwritten after loading, so the form opens normally and the trouble first
    // shows during the save.
    platform::registry::Registry().SetValue(kLM, th::SetupListKey(), "Last FWSId",
                                            platform::registry::type::String, std::string(1, '\0'));
    form.cmdSaveSettings_Click();
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "Error in saving Filter Wheel Setup records. Quitting save operation."});
    EXPECT_FALSE(Exists(th::SetupListKey(), "Mine"));
    // The setup is kept after the stopped save, so the user's work is still there to be saved
    // later.
    EXPECT_EQ(form.pendingSetups.size(), 1u);
}

// The result adds 1 for an empty excitation wheel and 2 for an empty emission wheel, so 3 means
// both. "Black" does not count as a filter, wherever it sits: in the third case it is in the last
// position and the wheel is still empty.
TEST(PreferencesServices, EmptyWheelsTable) {
    struct Case {
        std::array<const char*, 6> ex, em;
        int expected;
    } cases[] = {
        {{"Black", "", "", "", "", ""}, {"Black", "", "", "", "", ""}, 3},
        {{"Black", "488", "", "", "", ""}, {"Black", "", "", "", "", ""}, 2},
        {{"", "", "", "", "", "Black"}, {"", "", "520LP", "", "", ""}, 1},
        {{"Black", "488", "", "", "", ""}, {"", "", "", "", "", "520LP"}, 0},
    };
    for (const auto& c : cases) {
        FilterWheelSetupRec rec;
        for (std::size_t i = 0; i < 6; ++i) {
            rec.ex[i].filterName = c.ex[i];
            rec.em[i].filterName = c.em[i];
        }
        EXPECT_EQ(frmPreferences::EmptyWheels(rec), c.expected);
    }
}

// The index counts from 0. An index equal to the number of setups is already outside, so one setup
// with index 1 gives 1060 and leaves the list as it was. On success the others keep their order
// and ids.
TEST(PreferencesServices, RemovePendingSetupTable) {
    struct Case {
        int count, index;
        std::int32_t status;
        std::vector<std::int32_t> left;
    } cases[] = {
        {1, 0, 0, {}},     {1, 1, 1060, {1}}, {3, 1, 0, {1, 3}},
        {3, 0, 0, {2, 3}}, {3, 2, 0, {1, 2}}, {0, 0, 1060, {}},
    };
    for (const auto& c : cases) {
        frmPreferences f;
        for (int i = 1; i <= c.count; ++i) {
            FilterWheelSetupRec rec;
            rec.id = i;
            f.pendingSetups.push_back(rec);
        }
        EXPECT_EQ(f.RemovePendingSetup(c.index), c.status) << c.count << " " << c.index;
        std::vector<std::int32_t> ids;
        for (const auto& p : f.pendingSetups) ids.push_back(p.id);
        EXPECT_EQ(ids, c.left);
    }
}

TEST(PreferencesServices, CalculateFilledRowsStopsAtTheFirstEmptyRow) {
    frmPreferences f;
    prefs::PrefSheet sheet(3);
    EXPECT_EQ(f.CalculateFilledRows(sheet), 0);
    sheet.setMaxRows(5);
    sheet.setText(1, 1, "a");
    sheet.setText(3, 2, "b");
    sheet.setText(1, 4, "c");
    // Row 2 counts as filled through its third column alone. Row 3 is empty and ends the count at
    // 2, although row 4 has text.
    EXPECT_EQ(f.CalculateFilledRows(sheet), 2);
    for (int r = 1; r <= 5; ++r) sheet.setText(2, r, "x");
    // With no empty row to stop at, the count must end at the sheet's last row.
    EXPECT_EQ(f.CalculateFilledRows(sheet), 5);
}
