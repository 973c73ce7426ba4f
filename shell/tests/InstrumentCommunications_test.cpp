/*
 * Runs the instrument link's start-up, run-button and local-mode paths against a scripted
 * instrument. The fixture replaces six entries of the library's function table with static
 * functions, so a call made by the link lands in the script, while panel texts, menu states,
 * message boxes, log lines and run services go to recorders. A test sets the script, calls the
 * link and compares what was recorded. The script is static and outlives a test, so it is reset
 * before each one and again between set-ups inside a test.
 */
#include "InstrumentCommunications.h"
#include "common/fault_services.h"

#include "diagnostics_capture.h"
#include "kessrin/api.h"
#include "platform/ui_service.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using shell::InstrumentCommunications;

// A scripted instrument behind the library's exports.
struct Instrument {
    static inline int openAnswer = 1;
    static inline int openCalls = 0;
    static inline std::deque<std::int16_t> words;  // successive status words
    static inline int remoteError = 0;
    static inline int controlAnswer = 0;
    static inline std::vector<int> controlRequests;
    static inline int emulation = 0;

    static void Reset() {
        openAnswer = 1;
        openCalls = 0;
        words.clear();
        remoteError = 0;
        controlAnswer = 0;
        controlRequests.clear();
        emulation = 0;
    }
    // Only 57600 baud gets the scripted answer; another rate gets 0, the same value the
    // failed-open test scripts. The second argument is ignored, so the port indices tried behave
    // alike.
    static std::int32_t InitRemoteComm(std::int32_t baud, std::int32_t) {
        ++openCalls;
        return baud == 57600 ? openAnswer : 0;
    }
    static std::int32_t GetRemoteError() { return remoteError; }
    // Leaves remoteError as it is, so a scripted error persists through the whole start-up until
    // Reset.
    static std::int32_t ClearRemoteError() { return 0; }
    // The last word stays in the queue. {0, 2} answers 0 once and then 2 on every later read, {3}
    // keeps answering 3, and an empty queue answers 0.
    static std::int32_t GetInstStatus(std::int16_t* word) {
        *word = words.empty() ? 0 : words.front();
        if (words.size() > 1) words.pop_front();
        return 0;
    }
    // Notes the request before answering, so refused requests are recorded too. The tests expect 1
    // when taking the instrument into remote and 0 when handing it back.
    static std::int32_t RequestInstControl(std::int32_t take) {
        controlRequests.push_back(take);
        return controlAnswer;
    }
    static std::int32_t QueryEmulationMode(std::int32_t* mode) {
        *mode = emulation;
        return 0;
    }
};

class RecordingRun : public common::RunFaultServices {
public:
    void rtuInitializeSlots() override { ++slotInits; }
    void rtuEnableRunButtons(bool enable) override { runButtons.push_back(enable); }
    int slotInits = 0;
    std::vector<bool> runButtons;
};

class InstrumentCommunicationsTest : public testing::Test {
protected:
    // Members are built in declaration order, so panels and menu already exist when link receives
    // the callbacks that write to them. The script is reset in the body, after link is built, so a
    // test must set its values afterwards.
    InstrumentCommunicationsTest()
        : scoped(Api()),
          link([this](int panel,
                      const std::string& text) { panels.push_back(std::to_string(panel) + ":" + text); },
               [this](bool enabled) { menu.push_back(enabled); }) {
        Instrument::Reset();
        previousRun = common::SetRunServices(&run);
    }
    // Runs before the members are destroyed, so the global run services never point at a dead
    // RecordingRun.
    ~InstrumentCommunicationsTest() override { common::SetRunServices(previousRun); }
    // Starts from the real table, so an entry not replaced here still reaches the real library.
    static kessrin::KessrinApi Api() {
        kessrin::KessrinApi api = kessrin::RealKessrinApi();
        api.TcrInitRemoteComm = &Instrument::InitRemoteComm;
        api.TcrGetRemoteError = &Instrument::GetRemoteError;
        api.TcrClearRemoteError = &Instrument::ClearRemoteError;
        api.TcrGetInstStatus = &Instrument::GetInstStatus;
        api.TcrRequestInstControl = &Instrument::RequestInstControl;
        api.TcdQueryEmulationMode = &Instrument::QueryEmulationMode;
        return api;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : ui.ui.boxes) texts.push_back(box.text);
        return texts;
    }

    platform::ScopedRecordingUi ui;
    common::testing::DiagnosticsCapture log;
    kessrin::ScopedKessrinApi scoped;
    RecordingRun run;
    common::RunFaultServices* previousRun = nullptr;
    std::vector<std::string> panels;
    std::vector<bool> menu;
    // Keep this last: its callbacks capture the fixture and use the members above, and it is
    // destroyed before them.
    InstrumentCommunications link;
};

// Recorded panels read as panel number, colon, text. The single entry shows that no status word
// was reported after the four failed opens.
TEST_F(InstrumentCommunicationsTest, ALinkThatDoesNotOpenRunsInEditModeOnly) {
    Instrument::openAnswer = 0;
    EXPECT_EQ(link.rtuInitializeInstrumentCommunications(), 1067);
    EXPECT_EQ(Instrument::openCalls, 4);  // two tries of two port indices
    EXPECT_EQ(panels, (std::vector<std::string>{"3:Running: Com Port Error"}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{" Com Port failure.  Running in Edit Mode only."}));
    EXPECT_EQ(run.slotInits, 0);
}

// Follow "taken into remote": the first read gives 0, request 1 is answered with 0, the next read
// gives 2, and the result is status 0 with "Ready". "Silent instrument" also starts from 0, but
// its remote error means no request is made, though it ends in the same 1207 as a refusal.
TEST_F(InstrumentCommunicationsTest, TheInstrumentStatesEndInTheirPanelsAndMessages) {
    struct Case {
        const char* name;
        std::deque<std::int16_t> words;
        int remoteError;
        int controlAnswer;
        int emulation;
        std::int32_t status;
        std::string panel;
        std::vector<std::string> boxes;
        std::vector<int> requests;
    } cases[] = {
        {"already in remote", {2}, 0, 0, 0, 0, "3:Running: Ready", {}, {}},
        {"emulated", {2}, 0, 0, 3, 0, "3:Running: EMULATION MODE ONLY", {}, {}},
        {"taken into remote", {0, 2}, 0, 0, 0, 0, "3:Running: Ready", {}, {1}},
        {"refuses remote",
         {0},
         0,
         1009,
         0,
         1207,
         "3:Running: Instrument not in Remote",
         {" Unable to put Instrument in Remote.  Running in Edit Mode only."},
         {1}},
        {"silent instrument",
         {0},
         1,
         0,
         0,
         1207,
         "3:Running: Instrument not in Remote",
         {" Unable to put Instrument in Remote.  Running in Edit Mode only."},
         {}},
        {"fault",
         {3},
         0,
         0,
         0,
         1208,
         "3:Running: Instrument Fault",
         {"  Instrument failure.  Running in Edit Mode only."},
         {}},
        {"self-test",
         {6},
         0,
         0,
         0,
         1209,
         "3:Running: Instrument Not Ready",
         {" Instrument performing self-test."},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Instrument::Reset();
        Instrument::words = c.words;
        Instrument::remoteError = c.remoteError;
        Instrument::controlAnswer = c.controlAnswer;
        Instrument::emulation = c.emulation;
        // One link serves all rows, so what the previous row recorded has to go first.
        // Instrument::Reset above has already emptied controlRequests.
        panels.clear();
        ui.ui.boxes.clear();
        run.slotInits = 0;
        EXPECT_EQ(link.rtuInitializeInstrumentCommunications(), c.status);
        // Stops the row here on a wrong count, since both entries are indexed next.
        ASSERT_EQ(panels.size(), 2u);
        // Takes the word from the row, because the script's own queue may have moved on: after {0,
        // 2} its front is 2, while the panel reported 0.
        EXPECT_EQ(panels[0], "3:Instrument Status: " + std::to_string(c.words.front()));
        EXPECT_EQ(panels[1], c.panel);
        EXPECT_EQ(BoxTexts(), c.boxes);
        EXPECT_EQ(Instrument::controlRequests, c.requests);
        EXPECT_EQ(run.slotInits, c.status == 0 ? 1 : 0);
    }
}

TEST_F(InstrumentCommunicationsTest, ALinkErrorIsLoggedAndReEnablesInitializeInstrument) {
    Instrument::remoteError = 1;
    link.rtuInitializeInstrumentCommunications();
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0], "Parvex return code = 1 from GetRemoteError");
    ASSERT_FALSE(menu.empty());
    EXPECT_TRUE(menu.back());
}

TEST_F(InstrumentCommunicationsTest, ControlsFollowTheRemoteBit) {
    Instrument::words = {2};
    link.rtuInitializeInstrumentCommunications();
    // Drops anything start-up recorded, so the single entry checked below comes from
    // rtuManageInstrumentControls.
    run.runButtons.clear();
    link.rtuManageInstrumentControls();
    EXPECT_EQ(run.runButtons, (std::vector<bool>{true}));

    Instrument::Reset();
    Instrument::words = {0};
    Instrument::controlAnswer = 1009;
    link.rtuInitializeInstrumentCommunications();
    run.runButtons.clear();
    link.rtuManageInstrumentControls();
    EXPECT_EQ(run.runButtons, (std::vector<bool>{false}));
    EXPECT_TRUE(menu.back());
}

TEST_F(InstrumentCommunicationsTest, LocalModeReleasesOnlyAnInstrumentInRemote) {
    Instrument::words = {0};
    Instrument::controlAnswer = 1009;
    link.rtuInitializeInstrumentCommunications();
    // The refused start-up has already recorded request 1 and shown a box. Both are cleared so
    // that only the effects of rtuLocalMode remain.
    Instrument::controlRequests.clear();
    ui.ui.boxes.clear();
    link.rtuLocalMode();
    EXPECT_TRUE(Instrument::controlRequests.empty());

    Instrument::Reset();
    Instrument::words = {2};
    link.rtuInitializeInstrumentCommunications();
    // Set after start-up so that only the release is refused. With word 2 start-up makes no
    // request, which leaves the 0 of the release as the sole entry.
    Instrument::controlAnswer = 1009;
    link.rtuLocalMode();
    EXPECT_EQ(Instrument::controlRequests, (std::vector<int>{0}));
    EXPECT_EQ(
        BoxTexts(),
        (std::vector<std::string>{" Instrument Error: Unable to restore instrument to local control."}));
}

}  // namespace
