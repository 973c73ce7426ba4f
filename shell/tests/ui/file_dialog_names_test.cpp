// Names typed in the program's file dialogs that write a file, over a real run's
// file: the data file's save (and its comma-delimited export) and a report's save.
// A name with letters the program's text lacks ("Ω", "ł") is refused in words that
// name it as typed, the dialog stays on the name typed, and nothing is written.
#include "whole_texts.h"

#include "file_dialog_answer.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using shell::testing::WholeTextsTest;
using shell::testing::WindowSize;

// The files of a folder and of its folder of reports, as the file system names them
// (the report viewer's Save makes that folder before it asks for a name).
std::vector<std::string> Written(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& sub : {std::string(), std::string("/Report Files")}) {
        const std::string system = platform::files::SystemPath(folder + sub);
        if (DIR* dir = ::opendir(system.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                struct stat st {};
                if (::stat((system + "/" + entry->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
                    names.push_back(sub + "/" + entry->d_name);
            }
            ::closedir(dir);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class FileDialogNamesTest : public WholeTextsTest {
protected:
    // The settings window's save of the data file, its "Save Data" picture.
    QWidget* SettingsSave() {
        QWidget* settings = OpenTheSettingsWindow();
        return settings == nullptr ? nullptr : shell::testing::SettingsSave(*settings);
    }
    // The Quantification tab's report button, which opens the report viewer.
    QWidget* ReportButton() {
        if (!ShowTab(dataanalysis::kTabQuantification)) return nullptr;
        return DataWindow()->findChild<QWidget*>("picReportViewerPCRQC");
    }
};

TEST_P(FileDialogNamesTest, ANameWithLettersTheProgramLacksIsRefusedInTheDataAndReportFileDialogs) {
    OpenARealRun();
    if (HasFatalFailure()) return;
    ASSERT_NE(programUi, nullptr);
    struct Door {
        const char* what;
        std::function<QWidget*()> opener;
        const char* ending;  // typed after the name
        const char* saved;   // the name's ending as the dialog takes it
    };
    const Door doors[] = {
        {"the data file's save", [this] { return SettingsSave(); }, "", ".odm"},
        {"the comma-delimited export", [this] { return SettingsSave(); }, ".csv", ".csv"},
        {"a report's save", [this] { return ReportButton(); }, "", ".rtf"},
    };
    const char* const names[] = {"Ωmega", "Probe ł"};
    const std::string user = platform::paths::UserFolder();
    const std::vector<std::string> before = Written(user);
    for (const Door& door : doors) {
        for (const char* typed : names) {
            SCOPED_TRACE(std::string(door.what) + " " + typed);
            QWidget* opener = door.opener();
            ASSERT_NE(opener, nullptr);
            platform::SetUi(programUi);
            const shell::testing::Answered answered =
                shell::testing::AnswerFileDialog([opener] { QTest::mouseClick(opener, Qt::LeftButton); },
                                                 QString::fromUtf8(typed) + door.ending);
            platform::SetUi(&ui.ui);
            EXPECT_TRUE(answered.fileDialog);
            EXPECT_EQ(answered.boxes, std::vector<std::string>{
                                          shell::testing::RefusalShown(typed + std::string(door.saved))});
            EXPECT_EQ(answered.cameBackWith, typed + std::string(door.ending));
            EXPECT_EQ(Written(user), before);
            for (const auto& box : ui.ui.boxes) ADD_FAILURE() << box.text;
            ui.ui.boxes.clear();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, FileDialogNamesTest, testing::Values(WindowSize::Default),
                         shell::testing::SizeName);

}  // namespace
