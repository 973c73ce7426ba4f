/*
 * Drives a GradientBox as a program and as a user would, and checks what it shows, which entries
 * it refuses and which events it raises. The fixture loads the gradient tables, builds steps from
 * them and hands these to the box through SetData. Event handlers copy Exception, StepChanged and
 * GradientChanged into vectors, while message boxes and beeps land in the recording UI. These
 * records build up over a test, so a test that counts the effect of one call clears them just
 * before it. Layout, stored settings and rebuilding after Terminate are checked on the box's parts
 * directly.
 */
#include "protocol/gradient_box.h"

#include "common/failure.h"
#include "gradient_fixture.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "protocol/gradient_tables.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace protocol {
namespace {

using platform::VbRgb;

struct Raised {
    std::int32_t number;
    std::string source;
    std::string description;
};

// The shipped 8-row table: row A at base + span, row H at the base.
class GradientBoxTest : public testing::GradientFolder {
protected:
    // The order matters: the base fixture is set up first, then the program folder, then the
    // tables that Step() draws on. box_ already exists by now as a member, so events from its
    // construction are not recorded.
    void SetUp() override {
        GradientFolder::SetUp();
        ASSERT_EQ(platform::paths::EnsureProgramFolder(), 0);
        ASSERT_EQ(modTOPcolUtils::InitGradientTables(false, tables_), 0);
        box_.Exception.Connect([this](std::int32_t n, const std::string& s, const std::string& d) {
            raised_.push_back({n, s, d});
        });
        // Copies the caption while the event is being handled. That is how the tests tell whether
        // the display changed before or after StepChanged; reading lblCaption afterwards would
        // show just the final text.
        box_.StepChanged.Connect([this](std::int16_t index, std::int16_t cycle, std::int16_t step) {
            stepChanges_.push_back({index, cycle, step, box_.lblCaption.caption});
        });
        // Keeps the address of the step, not a copy, so a test can check that the edited object is
        // the very one the box has selected. The pointer is good only while that step lives.
        box_.GradientChanged.Connect([this](std::int16_t index, CGradientTemp& g) {
            gradientChanges_.push_back({index, &g});
        });
    }

    std::shared_ptr<CGradientTemp> Step(float base, float span, std::int16_t cycle = 1,
                                        std::int16_t step = 1) {
        return testing::MakeGradientStep(tables_, base, span, cycle, step);
    }
    // Index 0 is cycle 2 step 1, index 1 is cycle 2 step 3 and index 2 is cycle 4 step 2, so an
    // index can't be mistaken for a cycle or step number. Each call builds new step objects.
    GradientBox::Steps ThreeSteps() { return {Step(50, 5, 2, 1), Step(60, 10, 2, 3), Step(45, 20, 4, 2)}; }
    std::vector<std::string> RowTexts() const {
        std::vector<std::string> texts;
        for (auto* b : box_.RowBoxes()) texts.push_back(b->box.Text());
        return texts;
    }
    // Types `text` into a validated box and leaves it; answers whether the box kept the focus.
    static bool Type(common::CTextBox& field, const std::string& text) {
        // A refusal can show in two ways: Validate sets cancel, or the field asks for the focus
        // back. Both are watched, and either makes the result true.
        bool refocused = false;
        const int id = field.TextBox()->FocusRequested.Connect([&] { refocused = true; });
        field.TextBox_GotFocus();
        field.TextBox()->SetText(text);
        bool cancel = false;
        field.TextBox_Validate(cancel);
        // LostFocus is sent only when validation let the user go, as a cancelled validation keeps
        // the focus in the box.
        if (!cancel) field.TextBox_LostFocus();
        // The handler refers to the local `refocused`, so it must be disconnected before this
        // function returns; a later focus request would otherwise write to a dead variable.
        field.TextBox()->FocusRequested.Disconnect(id);
        return cancel || refocused;
    }

    struct StepChange {
        std::int16_t index, cycle, step;
        std::string shownCaption;  // what the box showed as the event came
    };
    struct GradientChange {
        std::int16_t index;
        CGradientTemp* step;
    };

    GradientTableSet tables_;
    // Declared before box_, so it is constructed earlier and destroyed later than the control
    // whose messages and beeps it records.
    platform::ScopedRecordingUi ui_;
    GradientBox box_;
    std::vector<Raised> raised_;
    std::vector<StepChange> stepChanges_;
    std::vector<GradientChange> gradientChanges_;
};

// Each case tries one bad assignment and expects four things: the error number as result, the old
// value kept, one message box and one Exception event. Three steps with index 0 selected are the
// state that has to survive.
TEST_F(GradientBoxTest, RefusedPropertiesKeepTheirValueAndAreReported) {
    ASSERT_EQ(box_.SetData(ThreeSteps()), 0);
    ASSERT_EQ(box_.SetSelected(0), 0);
    struct Case {
        const char* what;
        std::function<std::int32_t(GradientBox&)> assign;
        std::int32_t number;
        const char* tag;
        std::function<bool(const GradientBox&)> unchanged;
    } cases[] = {
        {"Selected 3 of 0..2", [](GradientBox& b) { return b.SetSelected(3); }, 380, "(Let Selected)",
         [](const GradientBox& b) { return b.Selected() == 0; }},
        {"BackStyle 2", [](GradientBox& b) { return b.SetBackStyle(2); }, 380, "(Let BackStyle)",
         [](const GradientBox& b) { return b.BackStyle() == 1; }},
        {"BorderStyle -1", [](GradientBox& b) { return b.SetBorderStyle(-1); }, 380, "(Let BorderStyle)",
         [](const GradientBox& b) { return b.BorderStyle() == 0; }},
        {"MousePointer 16", [](GradientBox& b) { return b.SetMousePointer(16); }, 380, "(Let MousePointer)",
         [](const GradientBox& b) { return b.MousePointer() == 0; }},
        {"Rows at run time", [](GradientBox& b) { return b.SetRows(6); }, 382, "(Let Rows)",
         [](const GradientBox& b) { return b.Rows() == 8 && b.RowBoxes().size() == 8; }},
        {"a step missing from the array",
         [this](GradientBox& b) {
             // The first step is good and the second null. The whole array is refused with 13, so
             // the box still counts the three earlier steps, not one or two.
             return b.SetData(GradientBox::Steps{Step(50, 5), nullptr});
         },
         13, "(Let Data)", [](const GradientBox& b) { return b.GradientCount() == 3 && b.Selected() == 0; }},
    };
    for (const auto& c : cases) {
        // Both records are emptied for each case, so the size checks of 1 below count this refusal
        // alone.
        ui_.ui.boxes.clear();
        raised_.clear();
        EXPECT_EQ(c.assign(box_), c.number) << c.what;
        EXPECT_TRUE(c.unchanged(box_)) << c.what;
        const std::string description = common::RunTimeText(c.number);
        const std::string source = std::string("GradientBox") + c.tag;
        ASSERT_EQ(ui_.ui.boxes.size(), 1u) << c.what;
        // For the first case the text begins "Run-time error 380 in GradientBox(Let Selected): ".
        // Number 382 is the exception to the rule that the ending comes from RunTimeText: the box
        // words it itself.
        EXPECT_EQ(ui_.ui.boxes[0].text, "Run-time error " + std::to_string(c.number) + " in " + source +
                                            ": " +
                                            (c.number == 382 ? "Set not supported at runtime" : description))
            << c.what;
        EXPECT_EQ(ui_.ui.boxes[0].style, platform::mb::OKOnly | platform::mb::Exclamation);
        ASSERT_EQ(raised_.size(), 1u) << c.what;
        EXPECT_EQ(raised_[0].number, c.number);
        EXPECT_EQ(raised_[0].source, source);
    }
    // The accepted pointer values are not one unbroken range: 16 was refused above, yet 99 is
    // taken.
    EXPECT_EQ(box_.SetMousePointer(99), 0);
    EXPECT_EQ(box_.MousePointer(), 99);
}

TEST_F(GradientBoxTest, StepsWithAnotherLastRowAreRefusedAndTheOldDataStays) {
    ASSERT_EQ(box_.SetData(ThreeSteps()), 0);
    ASSERT_EQ(box_.SetSelected(1), 0);
    auto table = CGradientTable::New();
    // tables_ was filled in SetUp, before this write, so Step() goes on making 8-row steps while
    // `table` reads the small file.
    WriteIni(testing::SmallTable());
    std::string name = "\\Ini\\Gradient.ini";
    ASSERT_EQ(table->LoadTable(name, 0), 0);
    auto short_ = std::make_shared<CGradientTemp>();
    ASSERT_EQ(short_->Init(table, 45, 5), 0);
    // The first two steps agree with each other; the third, from the small table, has another last
    // row. One such step is enough to refuse the array, and both the count and the selection stay.
    EXPECT_EQ(box_.SetData(GradientBox::Steps{Step(50, 5), Step(60, 5), short_}), 380);
    EXPECT_EQ(box_.GradientCount(), 3);
    EXPECT_EQ(box_.Selected(), 1);
    ASSERT_EQ(raised_.size(), 1u);
    EXPECT_EQ(raised_[0].source, "GradientBox(Let Data)");
}

TEST_F(GradientBoxTest, WithoutVerboseErrorsOnlyTheEventReports) {
    // Turns off the message box but not the event. With a single step loaded, index 0 is the only
    // one there is, so selecting 1 is refused.
    box_.SetVerboseErrors(false);
    ASSERT_EQ(box_.SetData(Step(50, 5)), 0);
    EXPECT_EQ(box_.SetSelected(1), 380);
    EXPECT_TRUE(ui_.ui.boxes.empty());
    ASSERT_EQ(raised_.size(), 1u);
    EXPECT_EQ(raised_[0].description, "Invalid property value");
}

// With userMode false a refusal is left in the return value and CurrentFailure, with neither a
// message box nor an Exception event. The rules differ as well: data can be neither read (394) nor
// set (383), while Rows, refused with 382 at run time, is accepted.
TEST_F(GradientBoxTest, InDesignModeRefusalsGoToTheCaller) {
    GradientBoxAmbient design;
    design.userMode = false;
    GradientBox box(design);
    int exceptions = 0;
    box.Exception.Connect([&](std::int32_t, const std::string&, const std::string&) { ++exceptions; });
    GradientBox::Steps out;
    EXPECT_EQ(box.GetData(out), 394);
    EXPECT_EQ(common::CurrentFailure().source, "GradientBox(Get Data)");
    EXPECT_EQ(box.SetData(Step(50, 5)), 383);
    EXPECT_EQ(common::CurrentFailure().source, "GradientBox(Set Data)");
    // Rows may be set at design time.
    EXPECT_EQ(box.SetRows(6), 0);
    EXPECT_EQ(box.RowBoxes().size(), 6u);
    EXPECT_EQ(exceptions, 0);
    EXPECT_TRUE(ui_.ui.boxes.empty());
}

// Needs no fixture, since ErrorBoxText is called without a box. kInitFailed is shown as 513 under
// the heading "Object Error", whereas a plain number such as 380 is printed unchanged as a
// "Run-time error".
TEST(GradientBoxErrors, ObjectErrorsShowTheirNumberAboveTheBase) {
    EXPECT_EQ(GradientBox::ErrorBoxText(GradientBox::kInitFailed, "_InitProperties",
                                        "Component initialization failed."),
              "Object Error 513 in GradientBox_InitProperties: Component initialization failed.");
    EXPECT_EQ(GradientBox::ErrorBoxText(380, "(Let Selected)", "Invalid property value"),
              "Run-time error 380 in GradientBox(Let Selected): Invalid property value");
}

TEST_F(GradientBoxTest, NoneSelectedIsAlwaysAcceptedAndEmptiesTheDisplay) {
    EXPECT_EQ(box_.GradientCount(), 1);  // a null reference until data arrives
    EXPECT_EQ(box_.SelectedGradientTemp(), nullptr);
    EXPECT_EQ(box_.ClearData(), 0);
    EXPECT_EQ(box_.GradientCount(), 0);
    EXPECT_EQ(box_.SetSelected(GradientBox::kNoneSelected), 0);
    ASSERT_EQ(box_.SetData(Step(50, 5)), 0);
    // A single step is selected without being asked for, even though the selection was just set to
    // none. Three steps given to a box with no selection leave it at none, as
    // StepChangedComesBeforeAProgramsSelectionShows checks.
    EXPECT_EQ(box_.Selected(), 0);
    EXPECT_EQ(box_.txtRange.box.Text(), "5.0");
    EXPECT_EQ(box_.SetSelected(GradientBox::kNoneSelected), 0);
    EXPECT_EQ(box_.txtRange.box.Text(), "");
    EXPECT_EQ(box_.lblCaption.caption, "");
    EXPECT_EQ(RowTexts(), std::vector<std::string>(8, ""));
    EXPECT_TRUE(raised_.empty());
}

// Neighbouring rows differ by span / 7, here 5 / 7 = 0.714. Row B is therefore 55 - 0.714 =
// 54.286, shown as 54.3, and row H comes out at the base, 50.0.
TEST_F(GradientBoxTest, OneStepShowsItsSpanAndRowsWithOneDecimal) {
    ASSERT_EQ(box_.SetData(Step(50, 5, 3, 2)), 0);
    EXPECT_EQ(box_.GradientCount(), 1);
    EXPECT_EQ(box_.txtRange.box.Text(), "5.0");
    EXPECT_EQ(box_.lblCaption.caption, "Cycle 3\r\nStep 2");
    EXPECT_EQ(RowTexts(),
              (std::vector<std::string>{"55.0", "54.3", "53.6", "52.9", "52.1", "51.4", "50.7", "50.0"}));
    EXPECT_FALSE(box_.VisibleSelectStep());  // a single step: no selector in run mode
    EXPECT_EQ(box_.SetSelected(1), 380);
    std::int16_t cycle = 0, step = 0;
    EXPECT_EQ(box_.GetSelectedCycleStep(cycle, step), 0);
    EXPECT_EQ(cycle, 3);
    EXPECT_EQ(step, 2);
    // The limits follow the step.
    EXPECT_EQ(std::get<double>(box_.RangeField()->Min), 1.0);
    EXPECT_EQ(std::get<double>(box_.RowField(0)->Min), 40.0);
}

// Caption and selector take 495 each from the top and the range band 735 from the bottom, which
// starts it at 3855 - 735 = 3120. The rows get 3120 - 990 = 2130. Headings use 255 of the 855
// width and leave 600 for the temperatures.
TEST_F(GradientBoxTest, TheWorkshopInstanceIsLaidOutInTwips) {
    box_.Resize(855, 3855);
    ASSERT_EQ(box_.SetData(ThreeSteps()), 0);
    EXPECT_TRUE(box_.fraSelectStep.visible);
    EXPECT_EQ(box_.lblCaption.rect, (GradientBoxRect{0, 0, 855, 495}));
    EXPECT_EQ(box_.fraSelectStep.rect, (GradientBoxRect{0, 495, 855, 495}));
    EXPECT_EQ(box_.hsbStep.rect.left, 180);
    EXPECT_EQ(box_.fraRange.rect, (GradientBoxRect{0, 3120, 855, 735}));
    EXPECT_EQ(box_.lblRange.rect.left, 60);
    EXPECT_EQ(box_.fraRowHeadings.rect, (GradientBoxRect{0, 990, 255, 2130}));
    EXPECT_EQ(box_.fraTemperatures.rect, (GradientBoxRect{255, 990, 600, 2130}));
    ASSERT_EQ(box_.RowBoxes().size(), 8u);
    ASSERT_EQ(box_.lblRowHeadings.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        // The row pitch is 2130 / 8 = 266.25, cut to 266. A box is 4 lower than the pitch, which
        // leaves a gap, while a heading fills it.
        EXPECT_EQ(box_.RowBoxes()[i]->rect, (GradientBoxRect{0, 266 * i, 600, 262})) << i;
        EXPECT_EQ(box_.lblRowHeadings[i]->rect, (GradientBoxRect{0, 266 * i, 255, 266})) << i;
        EXPECT_EQ(box_.lblRowHeadings[i]->caption, std::string(1, static_cast<char>('A' + i)));
        EXPECT_EQ(box_.lblRowHeadings[i]->foreColor, platform::vbcolor::White);
    }
}

TEST_F(GradientBoxTest, RowLettersRunFromRedToBlue) {
    // Red follows 255 * (7 - i) / 8 and blue 255 * i / 8, rounded, with green fixed at 125. For
    // row D, i = 3: red is 127.5, giving 128, and blue 95.6, giving 96.
    const int expected[8][3] = {{223, 125, 0},  {191, 125, 32}, {159, 125, 64}, {128, 125, 96},
                                {96, 125, 128}, {64, 125, 159}, {32, 125, 191}, {0, 125, 223}};
    // Back colour assigned later: the gradient colours still win.
    box_.SetBackColor(VbRgb(10, 20, 30));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(box_.lblRowHeadings[i]->backColor, VbRgb(expected[i][0], expected[i][1], expected[i][2]))
            << i;
    EXPECT_EQ(box_.fraRange.backColor, VbRgb(10, 20, 30));
    EXPECT_EQ(box_.txtRange.backColor, GradientBox::kEditableColor);  // text boxes keep theirs
}

TEST_F(GradientBoxTest, BandsFollowTheVisibleParts) {
    box_.Resize(855, 3855);
    // One step: the selector is hidden but its band stays reserved.
    ASSERT_EQ(box_.SetData(Step(50, 5)), 0);
    EXPECT_FALSE(box_.fraSelectStep.visible);
    EXPECT_EQ(box_.fraTemperatures.rect.top, 990);

    // Without headings the temperatures start at the left edge and take the full 855.
    box_.SetVisibleRowHeadings(false);
    EXPECT_EQ(box_.fraTemperatures.rect, (GradientBoxRect{0, 990, 855, 2130}));
    box_.SetVisibleRange(false);
    EXPECT_EQ(box_.fraTemperatures.rect.height, 3855 - 990);
    // Hiding the selector by this property does free its band, unlike the automatic hiding for a
    // single step. With the caption gone too, the rows begin at 0.
    box_.SetVisibleSelectStep(false);
    box_.SetVisibleCaption(false);
    EXPECT_EQ(box_.fraTemperatures.rect.top, 0);
}

TEST_F(GradientBoxTest, AControlSmallerThanItsBandsHasNoRoomForRows) {
    box_.Resize(855, 3855);
    const GradientBoxRect before = box_.RowBoxes()[3]->rect;
    // The bands need 495 + 495 + 735 = 1725, so 1500 leaves -225 for the rows. The frame is held
    // at height 0 and the row boxes keep their old places, but the headings collapse to top 0 and
    // height 0.
    box_.Resize(855, 1500);
    EXPECT_EQ(box_.fraTemperatures.rect.height, 0);
    EXPECT_EQ(box_.RowBoxes()[3]->rect, before);  // a negative height: not moved
    EXPECT_EQ(box_.lblRowHeadings[3]->rect, (GradientBoxRect{0, 0, 255, 0}));
}

TEST_F(GradientBoxTest, AnAcceptedRowEntryResolvesTheBase) {
    ASSERT_EQ(box_.SetData(Step(50, 5)), 0);
    ASSERT_TRUE(box_.RowField(3));
    EXPECT_FALSE(Type(*box_.RowField(3), "60"));
    // D sits 4/7 of the span above the base: base 57.14, span kept.
    EXPECT_EQ(RowTexts(),
              (std::vector<std::string>{"62.1", "61.4", "60.7", "60.0", "59.3", "58.6", "57.9", "57.1"}));
    EXPECT_EQ(box_.txtRange.box.Text(), "5.0");
    ASSERT_EQ(gradientChanges_.size(), 1u);
    // The index is that of the step in the array, not of the row typed into, which was 3.
    EXPECT_EQ(gradientChanges_[0].index, 0);
    EXPECT_EQ(gradientChanges_[0].step, box_.SelectedGradientTemp());
    float front = 0;
    // Row index -1 is accepted here and answers the base temperature, 57.14.
    ASSERT_EQ(box_.SelectedGradientTemp()->RowTemp(-1, front), 0);
    EXPECT_NEAR(front, 57.14f, 0.01f);
}

// Refused typing is handled more quietly than a refused property: a beep and the old text, but no
// Exception event and no GradientChanged. For "42" in row A with span 5, the base would be 42 - 5
// = 37.
TEST_F(GradientBoxTest, RefusedEntriesBeepAndPutTheOldTextBack) {
    ASSERT_EQ(box_.SetData(Step(50, 5)), 0);
    struct Case {
        const char* what;
        bool range;
        const char* text;
    } cases[] = {
        {"span above the maximum", true, "30"},
        {"emptied range", true, ""},
        {"span below the minimum", true, "0.4"},
        // Within the row box's limits, but the base would fall below 40.
        {"row A at 42", false, "42"},
        {"not a number", false, "4-2"},
    };
    for (const auto& c : cases) {
        ui_.ui.beeps = 0;
        common::CTextBox& field = c.range ? *box_.RangeField() : *box_.RowField(0);
        const std::string before = field.TextBox()->Text();
        EXPECT_TRUE(Type(field, c.text)) << c.what;
        EXPECT_EQ(field.TextBox()->Text(), before) << c.what;
        // At least one beep is asked for, not exactly one, so a refusal may beep more than once.
        EXPECT_GE(ui_.ui.beeps, 1) << c.what;
    }
    EXPECT_TRUE(gradientChanges_.empty());
    EXPECT_TRUE(raised_.empty());
    EXPECT_EQ(RowTexts().front(), "55.0");
}

// Editing the span holds the base and moves the upper rows: A becomes 50 + 14 = 64 and H stays at
// 50. Editing a row does the reverse, keeping the span and moving the base.
TEST_F(GradientBoxTest, AnAcceptedSpanRecomputesTheRows) {
    ASSERT_EQ(box_.SetData(Step(50, 5)), 0);
    EXPECT_FALSE(Type(*box_.RangeField(), "14"));
    EXPECT_EQ(RowTexts().front(), "64.0");
    EXPECT_EQ(RowTexts().back(), "50.0");
    ASSERT_EQ(gradientChanges_.size(), 1u);
    EXPECT_FLOAT_EQ(gradientChanges_[0].step->Span(), 14.0f);
}

TEST_F(GradientBoxTest, StepChangedComesBeforeAProgramsSelectionShows) {
    ASSERT_EQ(box_.SetData(ThreeSteps()), 0);
    ASSERT_EQ(box_.Selected(), GradientBox::kNoneSelected);  // nothing was selected before
    ASSERT_EQ(box_.SetSelected(0), 0);
    // Drops what the first selection recorded, so that the count below belongs to SetSelected(1).
    stepChanges_.clear();
    ASSERT_EQ(box_.SetSelected(1), 0);
    ASSERT_EQ(stepChanges_.size(), 1u);
    EXPECT_EQ(stepChanges_[0].index, 1);
    EXPECT_EQ(stepChanges_[0].cycle, 2);
    EXPECT_EQ(stepChanges_[0].step, 3);
    EXPECT_EQ(stepChanges_[0].shownCaption, "Cycle 2\r\nStep 1");  // still step 0
    EXPECT_EQ(box_.lblCaption.caption, "Cycle 2\r\nStep 3");
}

// The order is the reverse of SetSelected: the caption already shows the new step when StepChanged
// arrives. A value past the last index is brought back to 2, and since the selection doesn't
// change, no second event follows.
TEST_F(GradientBoxTest, TheUsersSelectorShowsTheStepFirstAndStopsAtTheEnds) {
    ASSERT_EQ(box_.SetData(ThreeSteps()), 0);
    ASSERT_EQ(box_.SetSelected(0), 0);
    stepChanges_.clear();
    box_.SetStepSelectorValue(2);
    ASSERT_EQ(stepChanges_.size(), 1u);
    EXPECT_EQ(stepChanges_[0].shownCaption, "Cycle 4\r\nStep 2");
    // The right arrow on the last step.
    box_.SetStepSelectorValue(3);
    EXPECT_EQ(box_.hsbStep.value, 2);
    EXPECT_EQ(box_.Selected(), 2);
    EXPECT_EQ(stepChanges_.size(), 1u);
    // A disabled selector raises nothing.
    box_.SetEnableSelectStep(false);
    ASSERT_EQ(box_.SetSelected(0), 0);
    EXPECT_EQ(stepChanges_.size(), 1u);
    EXPECT_EQ(box_.lblCaption.caption, "Cycle 2\r\nStep 1");
}

TEST_F(GradientBoxTest, NewDataKeepsTheIndexWhileTheArrayHasIt) {
    ASSERT_EQ(box_.SetData(ThreeSteps()), 0);
    ASSERT_EQ(box_.SetSelected(2), 0);
    auto again = ThreeSteps();
    // A caption set on the step is shown in place of the "Cycle, Step" text, which proves that the
    // box displays the new object and not the earlier third step.
    again[2]->SetCaption("new third");
    ASSERT_EQ(box_.SetData(again), 0);
    EXPECT_EQ(box_.Selected(), 2);
    EXPECT_EQ(box_.lblCaption.caption, "new third");
    // Index 2 doesn't exist in an array of two, so the selection falls back to none instead of
    // moving to the last step.
    ASSERT_EQ(box_.SetData(GradientBox::Steps{Step(50, 5), Step(55, 5)}), 0);
    EXPECT_EQ(box_.Selected(), GradientBox::kNoneSelected);
    EXPECT_TRUE(box_.fraSelectStep.visible);
    // Emptying leaves the selector as it was.
    ASSERT_EQ(box_.ClearData(), 0);
    EXPECT_TRUE(box_.fraSelectStep.visible);
    // A cycle and step nobody has: nothing changes.
    ASSERT_EQ(box_.SetData(ThreeSteps()), 0);
    box_.SetSelectedCycleStep(4, 2);
    EXPECT_EQ(box_.Selected(), 2);
    box_.SetSelectedCycleStep(9, 9);
    EXPECT_EQ(box_.Selected(), 2);
}

TEST_F(GradientBoxTest, StoredSettingsReadOverTheDefaults) {
    // The Library's instance.
    const GradientBoxFont tahoma{"Tahoma", 9.75f, true};
    const GradientBoxFont sans{"MS Sans Serif", 8.25f, true};
    // Holds just the settings that differ from the defaults. The comparison with WriteProperties
    // further down depends on this, as an extra default value written out would make the bags
    // unequal.
    GradientBoxPropertyBag library{{"CaptionFont", tahoma},
                                   {"CaptionForeColor", platform::vbcolor::Blue},
                                   {"Font", sans},
                                   {"EnableEditRange", false},
                                   {"EnableEditTemp", false},
                                   {"Rows", std::int32_t{1}}};
    std::vector<std::string> notices;
    box_.PropertyChanged.Connect([&](const std::string& name) { notices.push_back(name); });
    box_.ReadProperties(library);
    // Loading settings is silent; PropertyChanged is kept for later assignments, as the
    // SetVisibleRange call at the end shows. Loading may also change Rows on a running box, which
    // SetRows refuses.
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(box_.CaptionFont(), tahoma);
    EXPECT_EQ(box_.lblRange.font, tahoma);
    EXPECT_EQ(box_.txtRange.font, sans);
    EXPECT_TRUE(box_.txtRange.locked);
    EXPECT_EQ(box_.txtRange.backColor, GradientBox::kLockedColor);
    ASSERT_EQ(box_.RowBoxes().size(), 1u);
    EXPECT_TRUE(box_.RowBoxes()[0]->locked);
    EXPECT_EQ(box_.lblRowHeadings.size(), 1u);
    EXPECT_EQ(box_.WriteProperties(), library);

    box_.SetVisibleRange(false);
    EXPECT_EQ(notices, std::vector<std::string>{"VisibleRange"});
}

TEST_F(GradientBoxTest, APlainFontLeavesTheRowLettersBold) {
    // Bold is set first so that the second call really goes from bold to plain. The row boxes
    // follow it, the letters don't.
    box_.SetFont({"Tahoma", 8.25f, true});
    box_.SetFont({"Tahoma", 8.25f, false});
    for (const auto& letter : box_.lblRowHeadings) EXPECT_TRUE(letter->font.bold);
    EXPECT_FALSE(box_.RowBoxes()[0]->font.bold);
}

TEST_F(GradientBoxTest, AfterTerminateTheNextBuildReplacesTheRowBoxes) {
    ASSERT_EQ(box_.SetData(Step(50, 5)), 0);
    // Marks the old box object, so that an empty tooltip after the rebuild proves a new one was
    // made.
    box_.RowBoxes()[0]->toolTip = "the old box";
    box_.Terminate();
    // Terminate drops the row boxes and the edit fields and leaves one heading, but the eight old
    // boxes remain contained until the next build.
    EXPECT_TRUE(box_.RowBoxes().empty());
    EXPECT_EQ(box_.RangeField(), nullptr);
    EXPECT_EQ(box_.lblRowHeadings.size(), 1u);
    EXPECT_EQ(box_.ContainedRowBoxes(), 8u);  // still among the contained controls
    GradientBoxPropertyBag bag;
    // An empty bag means defaults, hence eight rows again. The contained count has to stay at 8:
    // had the old boxes not been removed, it would be 16.
    box_.ReadProperties(bag);
    ASSERT_EQ(box_.RowBoxes().size(), 8u);
    EXPECT_EQ(box_.ContainedRowBoxes(), 8u);
    EXPECT_EQ(box_.RowBoxes()[0]->toolTip, "");
}

}  // namespace
}  // namespace protocol
