// The scripted user interface standing in for the user in a three-way question.
#include "platform/ui_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// What a closing window does with an unsaved document: Yes saves, No drops the
// changes, Cancel stops the closing.
std::string closeDocument(const std::string& name) {
    switch (Ui().MsgBox("Save changes to " + name + "?", mb::YesNoCancel | mb::Question)) {
        case mb::IdYes:
            return "saved";
        case mb::IdNo:
            return "dropped";
        default:
            return "kept open";
    }
}

}  // namespace

TEST(RecordingUi, DrivesAScriptedYesNoCancelSequence) {
    ScopedRecordingUi scoped;
    scoped.ui.boxAnswers = {mb::IdYes, mb::IdNo, mb::IdCancel};
    std::vector<std::string> outcomes;
    for (const char* name : {"Protocol1.tmo", "Plate1.psm", "Run1.odm", "Run2.odm"})
        outcomes.push_back(closeDocument(name));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"saved", "dropped", "kept open", "saved"}))
        << "after the script the box answers its default button, Yes";
    ASSERT_EQ(scoped.ui.boxes.size(), 4u);
    EXPECT_EQ(scoped.ui.boxes[2].text, "Save changes to Run1.odm?");
    EXPECT_EQ(scoped.ui.boxes[2].style, mb::YesNoCancel | mb::Question);
    EXPECT_EQ(scoped.ui.boxes[2].title, "Parvex");
    EXPECT_TRUE(scoped.ui.boxAnswers.empty());
}
