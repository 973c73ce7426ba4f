/*
 * Checks the about box: its labels, its OK button, and the search for a system information
 * program. A fake stands in for the instrument library, registry, file system and program starter,
 * and keeps the start attempts and string requests for comparison. The search is covered by a
 * table that fills the fake registry and lists which programs must be tried and whether the
 * unavailable message must appear. Message boxes go to a scoped recorder, which has to exist
 * before the click that may raise one.
 */
#include "frmAbout.h"

#include "platform/ui_service.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using shell::AboutBoxServices;

class FakeAboutServices : public AboutBoxServices {
public:
    // Writes the text even when loadStatus reports a failure, so a test can tell whether the
    // caller honours the status or just uses the text.
    std::int32_t LoadString(std::string& text, std::int32_t length, std::int32_t stringId,
                            std::int32_t option) override {
        loadStringCalls.emplace_back(length, stringId, option);
        text = cameraText;
        return loadStatus;
    }
    // Entries are stored under key name, "|" and value name joined together. Another root than the
    // local machine is answered as not found, so a lookup under the wrong root fails the tests.
    std::optional<RegistryValue> QueryRegistryValue(std::uint32_t root, const std::string& keyName,
                                                    const std::string& valueName) override {
        if (root != shell::kHKeyLocalMachine) return std::nullopt;
        auto it = registry.find(keyName + "|" + valueName);
        if (it == registry.end()) return std::nullopt;
        return it->second;
    }
    bool FileExists(const std::string& path) override { return files.count(path) > 0; }
    // Records the attempt before deciding its outcome, so started also holds programs that could
    // not start.
    bool StartProgram(const std::string& path) override {
        started.push_back(path);
        return startable.count(path) > 0;
    }
    std::string ProgramFileName() override { return "parvex-bin"; }
    std::string InstrumentLibraryFileName() override { return "libinstrument.so.1"; }
    std::string SystemInformation() override { return systemInformation; }

    std::string cameraText;
    std::int32_t loadStatus = 0;
    std::vector<std::tuple<int, int, int>> loadStringCalls;
    std::map<std::string, RegistryValue> registry;
    std::set<std::string> files;
    std::set<std::string> startable;
    std::vector<std::string> started;
    std::string systemInformation;
};

// Already in the joined "key|value" form that the fake looks up, so these go straight into the
// registry map.
const char* kMsInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO|PATH";
const char* kLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location|MSINFO";
const char* kUnavailable = "System Information Is Unavailable At This Time";

// The three numbers are joined without padding: 2, 10 and 305 give "2.10.305". The tuple is the
// one expected string request: length 25, string 4, option 0.
TEST(frmAbout, LoadFillsCaptionTitleAndVersions) {
    FakeAboutServices services;
    services.cameraText = "4.1.2";
    shell::frmAbout about({2, 10, 305, "Needs remote 2.0.0.7."}, services);
    about.Form_Load();
    EXPECT_EQ(about.Caption, "About Parvex");
    EXPECT_EQ(about.lblTitle, "Parvex");
    EXPECT_EQ(about.lblVersion, "parvex-bin    Version: 2.10.305");
    EXPECT_EQ(about.txtDescription, "Needs remote 2.0.0.7.");
    EXPECT_EQ(about.lblCameraDriver, "libinstrument.so.1    Version: 4.1.2");
    ASSERT_EQ(services.loadStringCalls.size(), 1u);
    EXPECT_EQ(services.loadStringCalls[0], std::make_tuple(25, 4, 0));
}

// With status 1000 the returned "garbage" must not reach the label, which stays at "Version:" with
// nothing after it. The failure is also silent: no box is shown.
TEST(frmAbout, CameraDriverLabelKeepsItsDesignTextWhenTheLibraryFails) {
    platform::ScopedRecordingUi ui;
    FakeAboutServices services;
    services.cameraText = "garbage";
    services.loadStatus = 1000;
    shell::frmAbout about({1, 0, 0, ""}, services);
    about.Form_Load();
    EXPECT_EQ(about.lblCameraDriver, "libinstrument.so.1    Version:");
    EXPECT_EQ(about.lblVersion, "parvex-bin    Version: 1.0.0");
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST(frmAbout, ThisBuildsVersionComesFromTheProject) {
    shell::ProgramVersion v = shell::ThisProgramVersion();
    EXPECT_EQ(v.major, 1);
    EXPECT_EQ(v.minor, 0);
    EXPECT_EQ(v.revision, 0);
    EXPECT_FALSE(v.comments.empty());
}

TEST(frmAbout, OkUnloads) {
    FakeAboutServices services;
    shell::frmAbout about({1, 0, 0, ""}, services);
    int unloads = 0;
    about.SetOnUnload([&] { ++unloads; });
    about.cmdOK_Click();
    EXPECT_EQ(unloads, 1);
}

// The registry, files and startable fields set up the fake. The started field is the exact list of
// attempts expected, in order, including failed ones, and unavailable says whether the message
// must follow.
struct SysInfoCase {
    const char* name;
    std::map<std::string, AboutBoxServices::RegistryValue> registry;
    std::set<std::string> files;
    std::set<std::string> startable;
    std::vector<std::string> started;
    bool unavailable;
};

class StartSysInfo : public testing::TestWithParam<SysInfoCase> {};

// No system information text is set in the fake, so a search that fails has only the unavailable
// message to show.
TEST_P(StartSysInfo, StartsTheProgramTheRegistryNamesOrSaysItIsUnavailable) {
    const SysInfoCase& c = GetParam();
    platform::ScopedRecordingUi ui;
    FakeAboutServices services;
    services.registry = c.registry;
    services.files = c.files;
    services.startable = c.startable;
    shell::frmAbout about({1, 0, 0, ""}, services);
    about.cmdSysInfo_Click();
    EXPECT_EQ(services.started, c.started);
    if (c.unavailable) {
        ASSERT_EQ(ui.ui.boxes.size(), 1u);
        EXPECT_EQ(ui.ui.boxes[0].text, kUnavailable);
        EXPECT_EQ(ui.ui.boxes[0].style, platform::mb::OKOnly);
    } else {
        EXPECT_TRUE(ui.ui.boxes.empty());
    }
}

// The number beside each value is its type: rows with 1 are used as text, the row with 4 is
// rejected without a start attempt. "/opt/msinfo" has 11 characters, so the 12-character value
// carries one trailing NUL that must be cut. A location is a folder: "/opt/tools" leads to
// "/opt/tools/MSINFO32.EXE", which must exist before it is tried. When the path value is present
// but cannot start, the location is not tried. The lambda uses the row name as test name, so names
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, StartSysInfo,
    testing::Values(
        SysInfoCase{"PathValueStarts",
                    {{kMsInfoKey, {"/opt/msinfo", 1}}},
                    {},
                    {"/opt/msinfo"},
                    {"/opt/msinfo"},
                    false},
        SysInfoCase{"TrailingNulIsCut",
                    {{kMsInfoKey, {std::string("/opt/msinfo\0", 12), 1}}},
                    {},
                    {"/opt/msinfo"},
                    {"/opt/msinfo"},
                    false},
        SysInfoCase{"PathThatCannotStart", {{kMsInfoKey, {"/opt/broken", 1}}}, {}, {}, {"/opt/broken"}, true},
        SysInfoCase{"PathWinsOverLocation",
                    {{kMsInfoKey, {"/opt/broken", 1}}, {kLocationKey, {"/opt/tools", 1}}},
                    {"/opt/tools/MSINFO32.EXE"},
                    {"/opt/tools/MSINFO32.EXE"},
                    {"/opt/broken"},
                    true},
        SysInfoCase{
            "NonTextPathValueIsUnusable", {{kMsInfoKey, {"/opt/msinfo", 4}}}, {}, {"/opt/msinfo"}, {}, true},
        SysInfoCase{"LocationWithProgram",
                    {{kLocationKey, {"/opt/tools", 1}}},
                    {"/opt/tools/MSINFO32.EXE"},
                    {"/opt/tools/MSINFO32.EXE"},
                    {"/opt/tools/MSINFO32.EXE"},
                    false},
        SysInfoCase{"LocationWithoutProgram", {{kLocationKey, {"/opt/tools", 1}}}, {}, {}, {}, true},
        SysInfoCase{"NothingInTheRegistry", {}, {}, {}, {}, true},
        SysInfoCase{"ValueTooLongForTheBuffer",
                    {{kMsInfoKey, {std::string(1025, 'a'), 1}}},
                    {},
                    {std::string(1025, 'a')},
                    {},
                    true}),
    [](const testing::TestParamInfo<SysInfoCase>& p) { return std::string(p.param.name); });

// The fallback text is shown only when no program was started. The second click uses the same
// form, so the registry must be read again on each click.
TEST(frmAbout, WithoutARegisteredProgramTheSystemsOwnDescriptionIsShown) {
    platform::ScopedRecordingUi ui;
    FakeAboutServices services;
    services.systemInformation = "Operating system: Test OS\nMemory: 512 MB";
    shell::frmAbout about({1, 0, 0, ""}, services);
    about.cmdSysInfo_Click();
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_EQ(ui.ui.boxes[0].text, services.systemInformation);
    EXPECT_EQ(ui.ui.boxes[0].title, "System Information");
    // A program the registry names still comes first.
    ui.ui.boxes.clear();
    services.registry[kMsInfoKey] = {"/opt/msinfo", 1};
    services.startable = {"/opt/msinfo"};
    about.cmdSysInfo_Click();
    EXPECT_EQ(services.started, std::vector<std::string>{"/opt/msinfo"});
    EXPECT_TRUE(ui.ui.boxes.empty());
}

// The value starts as "stale" to prove that a failed lookup overwrites it with empty text. 1024
// characters are the longest accepted here; the table above refuses 1025.
TEST(frmAbout, GetKeyValueAnswersEmptyTextWhenNotFound) {
    FakeAboutServices services;
    shell::frmAbout about({1, 0, 0, ""}, services);
    std::string value = "stale";
    EXPECT_FALSE(about.GetKeyValue(shell::kHKeyLocalMachine, "SOFTWARE\\None", "PATH", value));
    EXPECT_EQ(value, "");
    services.registry[std::string("K|V")] = {std::string(1024, 'b'), 1};
    EXPECT_TRUE(about.GetKeyValue(shell::kHKeyLocalMachine, "K", "V", value));
    EXPECT_EQ(value.size(), 1024u);
}

}  // namespace
