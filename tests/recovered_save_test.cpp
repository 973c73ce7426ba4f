// A save of a data file killed before its new content took the file's place leaves
// that content beside the file. Opening the file from the Library offers it as
// recovered readings; nothing is deleted, and No leaves both files as they are.
#include "ShellProgram.h"

#include "analysis/data_analyst.h"
#include "four_well_run.h"
#include "kessrin/api.h"
#include "killed_save.h"
#include "opticaldata/odf_file.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"
#include "program_start_up.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kSaveChild = "KilledSaveChild.SavesUntilKilled";

// The program's save that KilledSave starts and kills.
TEST(KilledSaveChild, SavesUntilKilled) {
    if (!platform::testing::IsKilledSave()) GTEST_SKIP() << "started by KilledSave only";
    platform::testing::SaveUntilKilled();
}

// The program's save of `path` in a process of its own, killed once `bytes` are in
// its temporary file and before that file takes the place of `path`.
void KilledSave(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    platform::testing::KilledSave(kSaveChild, path, bytes.data(), bytes.size());
}

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class RecoveredSave : public ProgramStartUp {
protected:
    void SetUp() override {
        ProgramStartUp::SetUp();
        if (HasFatalFailure()) return;
        for (std::int32_t h = 1; h <= 10; ++h) kessrin::Kessrin().TcbCloseBuffer(h);
        program = std::make_unique<shell::ui::ShellProgram>(clock);
        platform::SetUi(&ui.ui);
        ASSERT_TRUE(program->RunStartUp());
        folder = platform::paths::Join(platform::paths::UserFolder(), "killed");
        ASSERT_EQ(platform::files::CreateDirectories(folder), 0);
        path = platform::paths::Join(folder, "run.odm");
        // The file as last saved: 20 cycles. The save that was killed held 30.
        WriteQuantificationRun(path, 20, false);
        const std::string scratch = platform::paths::Join(platform::paths::UserFolder(), "scratch.odm");
        WriteQuantificationRun(scratch, 30, false);
        newer = Bytes(scratch);
        std::filesystem::remove(scratch);
        saved = Bytes(path);
        ui.ui.boxes.clear();
    }
    void TearDown() override {
        program.reset();
        platform::SetUi(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramStartUp::TearDown();
    }

    std::string Leftover() const {
        for (const std::string& name : FolderNames(folder))
            if (name.rfind(".run.odm.parvex-save-", 0) == 0) return platform::paths::Join(folder, name);
        return {};
    }
    // The boxes that offered recovered readings.
    std::vector<std::string> Offers() const { return BoxesWith("recovered readings"); }
    analysis::DataAnalyst& Analyst() { return program->App().Analyst(); }

    std::unique_ptr<shell::ui::ShellProgram> program;
    std::string folder;
    std::string path;
    std::vector<std::uint8_t> newer;
    std::vector<std::uint8_t> saved;
};

TEST_F(RecoveredSave, YesOpensTheRecoveredReadingsAndTheUsersSaveWritesThemToTheFile) {
    KilledSave(path, newer);
    const std::string leftover = Leftover();
    ASSERT_FALSE(leftover.empty()) << "the killed save left no temporary named for run.odm";
    ASSERT_EQ(Bytes(path), saved);

    ui.ui.boxAnswers = {platform::mb::IdYes};
    ASSERT_EQ(program->App().OpenDataFile(path), 0) << Shown();
    const std::vector<std::string> offers = Offers();
    ASSERT_EQ(offers.size(), 1u) << Shown();
    EXPECT_NE(offers[0].find("run.odm"), std::string::npos) << offers[0];
    EXPECT_EQ(Analyst().QueryODMasterRecDataCount(0), 30) << Shown();
    EXPECT_EQ(Analyst().QueryODMasterRecFileName(0), path);
    EXPECT_TRUE(Analyst().QueryODMasterRecDirtyState(0));
    // Opening changes no file on disk.
    EXPECT_EQ(Bytes(path), saved);
    EXPECT_EQ(Bytes(leftover), newer);

    std::string current;
    ASSERT_EQ(program->App().Save().SaveOPDFile(current), 0) << Shown();
    EXPECT_EQ(current, path);
    opticaldata::ODDocRec back;
    back.FilePath = path;
    ASSERT_EQ(opticaldata::modODFBufferMngr::OpenODDocRec(back), 0);
    EXPECT_EQ(back.DataCount, 30);
    EXPECT_FALSE(Analyst().QueryODMasterRecDirtyState(0));
    // Saved, the file is the newer one: the next open offers nothing.
    ui.ui.boxes.clear();
    ASSERT_EQ(program->App().OpenDataFile(path), 0) << Shown();
    EXPECT_TRUE(Offers().empty()) << Shown();
    EXPECT_EQ(Analyst().QueryODMasterRecDataCount(0), 30);
}

TEST_F(RecoveredSave, NoOpensTheFileAsSavedAndLeavesBothFilesAlone) {
    KilledSave(path, newer);
    const std::string leftover = Leftover();
    ASSERT_FALSE(leftover.empty());
    const std::vector<std::string> before = FolderNames(folder);

    ui.ui.boxAnswers = {platform::mb::IdNo};
    ASSERT_EQ(program->App().OpenDataFile(path), 0) << Shown();
    EXPECT_EQ(Offers().size(), 1u) << Shown();
    EXPECT_EQ(Analyst().QueryODMasterRecDataCount(0), 20);
    EXPECT_FALSE(Analyst().QueryODMasterRecDirtyState(0));
    EXPECT_EQ(FolderNames(folder), before);
    EXPECT_EQ(Bytes(path), saved);
    EXPECT_EQ(Bytes(leftover), newer);

    // Asked again at the next open: the user's No deleted nothing.
    ui.ui.boxes.clear();
    ui.ui.boxAnswers = {platform::mb::IdNo};
    ASSERT_EQ(program->App().OpenDataFile(path), 0) << Shown();
    EXPECT_EQ(Offers().size(), 1u) << Shown();
}

// What is not offered: a leftover that is not a whole data file (the save was
// killed halfway), and one older than the file.
TEST_F(RecoveredSave, ADamagedOrOlderLeftoverIsNotOfferedAndStays) {
    struct Case {
        const char* name;
        bool half;
        bool older;
    };
    for (const Case& c : {Case{"half written", true, false}, Case{"older than the file", false, true}}) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : FolderNames(folder))
            if (name != "run.odm") std::filesystem::remove(platform::paths::Join(folder, name));
        std::vector<std::uint8_t> bytes = newer;
        if (c.half) bytes.resize(bytes.size() / 2);
        KilledSave(path, bytes);
        const std::string leftover = Leftover();
        ASSERT_FALSE(leftover.empty());
        if (c.older)
            std::filesystem::last_write_time(
                leftover, std::filesystem::last_write_time(path) - std::chrono::minutes(5));
        ui.ui.boxes.clear();
        ASSERT_EQ(program->App().OpenDataFile(path), 0) << Shown();
        EXPECT_TRUE(ui.ui.boxes.empty()) << Shown();
        EXPECT_EQ(Analyst().QueryODMasterRecDataCount(0), 20);
        EXPECT_FALSE(Analyst().QueryODMasterRecDirtyState(0));
        EXPECT_EQ(Bytes(leftover), bytes);
        EXPECT_EQ(Bytes(path), saved);
    }
}

}  // namespace
