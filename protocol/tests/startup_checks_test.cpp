/*
 * Checks the start-up steps that look for five ini files and hand the program folder and run
 * settings to the library. Each test works in a temporary folder with an Ini subfolder, writes the
 * files it needs and compares the returned status with the message boxes recorded by ui. The first
 * four files can fail the check; a missing Ruxo.ini only shows a message. The flag behind
 * IsPeloIniMissing outlasts a single call, so it is reset around each test and each table case.
 */
#include "protocol/startup_checks.h"

#include "gradient_fixture.h"

#include "kessrin/api.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui_service.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace protocol::modTOPcolUtils;

// Same order as the expected messages; the first four decide the status.
const char* const kIniNames[] = {"Mask96.ini", "RME.ini", "Gradient.ini", "Pelo.ini", "Ruxo.ini"};

class StartupChecks : public protocol::testing::GradientFolder {
protected:
    // The base fixture goes first, because folder_ is used right after it.
    void SetUp() override {
        GradientFolder::SetUp();
        ResetPeloIniMissingForTesting();
        ASSERT_EQ(platform::files::CreateDirectories(folder_.file("Ini")), 0);
    }
    void TearDown() override {
        ResetPeloIniMissingForTesting();
        GradientFolder::TearDown();
    }
    // An ASSERT in this helper leaves only the helper, so a failed write is reported but the
    // calling test runs on.
    void WriteAllBut(std::vector<std::string> missing) {
        for (const char* name : kIniNames) {
            if (std::find(missing.begin(), missing.end(), name) != missing.end()) continue;
            ASSERT_EQ(platform::files::WriteFileAtomic(folder_.file(std::string("Ini/") + name), "[x]\r\n"),
                      0);
        }
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : ui.ui.boxes) texts.push_back(box.text);
        return texts;
    }
    platform::ScopedRecordingUi ui;
};

TEST_F(StartupChecks, AllFiveMissingGiveFiveMessagesInOrder) {
    EXPECT_EQ(VerifyIniFiles(true), 1244);  // the last failure among the first four
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "Mask96.ini file cannot be found.",
                              "RME.ini file cannot be found.",
                              "Gradient.ini file cannot be found.",
                              "Pelo.ini file cannot be found.  ",
                              "Ruxo.ini file cannot be found.  Defaults will be used.",
                          }));
    EXPECT_TRUE(IsPeloIniMissing());
}

// With messages on, checking goes on and the last failure in file order wins, not the highest
// number: RME and Gradient missing give 1284, while all five missing give 1244. In quiet mode the
// check ends at the first failure, so with RME and Pelo missing it answers 1241 and the Pelo flag
// stays false.
TEST_F(StartupChecks, ResultsWithAndWithoutMessages) {
    struct Case {
        const char* name;
        std::vector<std::string> missing;
        bool showError;
        std::int32_t status;
        std::vector<std::string> boxes;
        bool peloMissing;
    } cases[] = {
        {"all present", {}, true, 0, {}, false},
        {"only Ruxo missing, quiet: shown, not answered",
         {"Ruxo.ini"},
         false,
         0,
         {"Ruxo.ini file cannot be found.  Defaults will be used."},
         false},
        {"quiet stops at the first failure", {"RME.ini", "Pelo.ini"}, false, 1241, {}, false},
        {"shown: the last of the first four",
         {"RME.ini", "Gradient.ini"},
         true,
         1284,
         {"RME.ini file cannot be found.", "Gradient.ini file cannot be found."},
         false},
        {"Pelo missing sets the camera flag", {"Pelo.ini"}, false, 1244, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Files, boxes and flag carry over from the previous case and are cleared first. The
        // result of remove is ignored, since a file may not exist.
        ResetPeloIniMissingForTesting();
        for (const char* name : kIniNames) std::remove(folder_.file(std::string("Ini/") + name).c_str());
        ui.ui.boxes.clear();
        WriteAllBut(c.missing);
        EXPECT_EQ(VerifyIniFiles(c.showError), c.status);
        EXPECT_EQ(BoxTexts(), c.boxes);
        EXPECT_EQ(IsPeloIniMissing(), c.peloMissing);
    }
}

TEST_F(StartupChecks, FileNamesMatchWithoutRegardToCase) {
    // The two files are then written with different letter case, which matters on file systems
    // that tell case apart.
    WriteAllBut({"Pelo.ini", "Ruxo.ini"});
    ASSERT_EQ(platform::files::WriteFileAtomic(folder_.file("Ini/pelo.ini"), "x"), 0);
    ASSERT_EQ(platform::files::WriteFileAtomic(folder_.file("Ini/Ruxo.Ini"), "x"), 0);
    EXPECT_EQ(VerifyIniFiles(true), 0);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(StartupChecks, AFolderOfThatNameIsNoFile) {
    WriteAllBut({"Mask96.ini"});
    // A directory with the right name must count as a missing file, so the quiet check answers
    // 1238, the status for Mask96.ini.
    ASSERT_EQ(platform::files::CreateDirectories(folder_.file("Ini/Mask96.ini")), 0);
    EXPECT_EQ(VerifyIniFiles(false), 1238);
}

TEST_F(StartupChecks, ReadOnlyIsClearedExceptOnGradientIni) {
    WriteAllBut({});
    for (const char* name : kIniNames) {
        ASSERT_EQ(platform::files::SetReadOnly(folder_.file(std::string("Ini/") + name), true), 0);
    }
    // The check has a side effect: it makes four of the files writable again and leaves
    // Gradient.ini read-only.
    EXPECT_EQ(VerifyIniFiles(true), 0);
    for (const char* name : kIniNames) {
        SCOPED_TRACE(name);
        EXPECT_EQ(platform::files::IsReadOnly(folder_.file(std::string("Ini/") + name)),
                  std::string(name) == "Gradient.ini");
    }
}

struct LibraryCalls {
    static inline std::string folder;
    static inline std::vector<std::pair<std::int32_t, std::int32_t>> prepared;
    static inline std::int32_t answer = 0;
    static std::int32_t SetPath(const char* f) {
        // Building a std::string from a null pointer is undefined, so null is recorded as a text.
        folder = f ? f : "(null)";
        return answer;
    }
    static std::int32_t Prepare(std::int32_t protocol, std::int32_t plate) {
        prepared.emplace_back(protocol, plate);
        return answer;
    }
};

TEST_F(StartupChecks, LibraryStepsHandOverAndShowTheirStatus) {
    kessrin::KessrinApi api = kessrin::RealKessrinApi();
    api.TcsSetApplicationPath = &LibraryCalls::SetPath;
    api.TcdPrepareForRun = &LibraryCalls::Prepare;
    kessrin::ScopedKessrinApi scoped(api);
    LibraryCalls::prepared.clear();

    LibraryCalls::answer = 0;
    EXPECT_EQ(SetApplicationPath(true), 0);
    EXPECT_EQ(LibraryCalls::folder, platform::paths::ProgramFolder());
    EXPECT_EQ(LoadRunIniValues(true), 0);
    EXPECT_TRUE(ui.ui.boxes.empty());

    // The same failing answer is returned in both modes, but only the two calls with true show a
    // box, hence two equal texts.
    LibraryCalls::answer = 1247;
    EXPECT_EQ(LoadRunIniValues(false), 1247);
    EXPECT_TRUE(ui.ui.boxes.empty());
    EXPECT_EQ(LoadRunIniValues(true), 1247);
    EXPECT_EQ(SetApplicationPath(true), 1247);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>(2, "Ruxo.ini file cannot be found.  Defaults will be used.")));
    // No buffers: only the run settings are read.
    for (const auto& args : LibraryCalls::prepared) EXPECT_EQ(args, std::make_pair(0, -1));
    // One quiet and two other LoadRunIniValues calls; SetApplicationPath does not go through
    // Prepare.
    EXPECT_EQ(LibraryCalls::prepared.size(), 3u);
}

TEST_F(StartupChecks, TheRealLibraryTakesTheFolderAndReadsItsRunSettings) {
    WriteAllBut({});
    EXPECT_EQ(SetApplicationPath(true), 0);
    EXPECT_EQ(LoadRunIniValues(true), 0);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

}  // namespace
