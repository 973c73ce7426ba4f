#include "platform/ui_service.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(RecordingUi, ScriptedAnswersThenDefaultButton) {
    ScopedRecordingUi scoped;
    scoped.ui.boxAnswers = {mb::IdNo, mb::IdCancel};
    EXPECT_EQ(Ui().MsgBox("Save changes?", mb::YesNoCancel | mb::Question), mb::IdNo);
    EXPECT_EQ(Ui().MsgBox("Really?", mb::YesNoCancel), mb::IdCancel);
    // With the script used up, the style alone picks the answer: the first button unless a
    // DefaultButton flag moves it, so YesNoCancel with DefaultButton3 gives Cancel. An icon flag
    // such as Exclamation has no effect.
    struct Case {
        int style;
        int answer;
    } defaults[] = {{mb::OKOnly, mb::IdOK},
                    {mb::YesNo, mb::IdYes},
                    {mb::YesNo | mb::DefaultButton2, mb::IdNo},
                    {mb::YesNoCancel | mb::DefaultButton3, mb::IdCancel},
                    {mb::OKCancel | mb::Exclamation | mb::DefaultButton2, mb::IdCancel}};
    for (const auto& c : defaults) EXPECT_EQ(Ui().MsgBox("x", c.style), c.answer) << c.style;
    // Scripted and default answers are both recorded: 2 + 5.
    ASSERT_EQ(scoped.ui.boxes.size(), 7u);
    EXPECT_EQ(scoped.ui.boxes[0].text, "Save changes?");
    EXPECT_EQ(scoped.ui.boxes[0].title, "Parvex");
}

TEST(RecordingUi, DialogsAndErrorBar) {
    ScopedRecordingUi scoped;
    scoped.ui.dialogAnswers = {std::string("/tmp/a.tmo")};
    FileDialogRequest req;
    req.title = "Save Protocol As";
    EXPECT_EQ(Ui().SaveFileDialog(req), std::optional<std::string>("/tmp/a.tmo"));
    EXPECT_EQ(Ui().OpenFileDialog(req), std::nullopt) << "no answer left means cancelled";
    Ui().ErrorBarMessage("Invalid entry", 1, true);
    ASSERT_EQ(scoped.ui.barLines.size(), 1u);
    EXPECT_EQ(scoped.ui.barLines[0].type, 1);
    EXPECT_EQ(scoped.ui.beeps, 1);
}

TEST(RecordingUi, ScopeRestoresPreviousService) {
    UiService* before = &Ui();
    {
        // The inner block ends the scope before the last check.
        ScopedRecordingUi scoped;
        EXPECT_EQ(&Ui(), &scoped.ui);
    }
    EXPECT_EQ(&Ui(), before);
}
