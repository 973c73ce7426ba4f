// A scripted thermal cycler behind the library's exports: every call is logged
// by name, answers come from the script. The rest of the table is the real library.
#pragma once

#include "kessrin/api.h"
#include "run/run_time_exec.h"
#include "run/run_view.h"

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace run::testing {

// Tests fill the static fields with answers, the run code reaches the static methods through a
// table of plain function pointers, and the methods leave traces for the test to compare. The
// state is static because such a pointer carries no object, so there is one instrument for the
// whole process and Reset must separate one scenario from the next. Status words and head reads
// are queues that reading uses up, while the other answers hold until changed. RecordingRunView
// stands at the other end and keeps what the run code asked the screen to show.
struct FakeInstrument {
    static inline std::vector<std::string> calls;
    static inline int openAnswer = 1;
    static inline int openCalls = 0;
    // The port index of each InitRemoteComm, with the ask to open it again when given.
    static inline std::vector<int> openPorts;
    static inline std::deque<std::int16_t> words;  // successive status words
    static inline int wordStatus = 0;
    static inline int remoteError = 0;
    static inline int controlAnswer = 0;
    static inline std::vector<int> controlRequests;
    static inline int emulation = 0;
    static inline std::array<int, 5> activeSlots{};
    static inline int clearAnswer = 0;
    static inline std::vector<float> temperatureValues;
    static inline int storeAnswer = 0;
    static inline int execAnswer = 0;
    static inline int resetAnswer = 0;
    static inline int hotStartAnswer = 0;
    // Head-status reads in order: the status answered and the record; when the
    // script is used up, the last record is answered again with 0.
    static inline std::deque<std::pair<int, PCRHeadStatusB>> headReads;
    static inline PCRHeadStatusB lastHead{};
    static inline int headReadCount = 0;
    static inline int estimateAnswer = 0;
    // Seconds left of a protocol paused on the head while no slot runs.
    static inline float pausedTimeLeft = 0.0f;
    // Run-time editing: skip step, set repeats, add repeats.
    static inline int editAnswer = 0;
    // Runs inside each slot query, as the event loop may during a slow answer.
    static inline std::function<void()> duringSlotQuery;

    // Static state outlives a test, so this puts back an instrument whose link opens and whose
    // calls answer 0. The status word is then 0 as well, without the remote bit, so a test that
    // wants a ready instrument must set words after the reset. An installed function table is
    // untouched, which lets a test reset in the middle and go on.
    static void Reset() {
        calls.clear();
        openAnswer = 1;
        openCalls = 0;
        openPorts.clear();
        words.clear();
        wordStatus = 0;
        remoteError = 0;
        controlAnswer = 0;
        controlRequests.clear();
        emulation = 0;
        activeSlots = {};
        clearAnswer = 0;
        temperatureValues.clear();
        storeAnswer = 0;
        execAnswer = 0;
        resetAnswer = 0;
        hotStartAnswer = 0;
        headReads.clear();
        lastHead = {};
        headReadCount = 0;
        estimateAnswer = 0;
        pausedTimeLeft = 0.0f;
        editAnswer = 0;
        // The callback may hold references to locals of the test that set it, so it must not
        // outlive that test.
        duringSlotQuery = nullptr;
    }
    static std::int32_t TerminateDwell(std::int32_t head) {
        calls.push_back("TerminateDwell " + std::to_string(head));
        return editAnswer;
    }
    // The fake keeps no repeat count. A test that wants the head to show the new repeats has to
    // script them in headReads.
    static std::int32_t SetCycles(std::int32_t head, std::int32_t repeats) {
        calls.push_back("SetCycles " + std::to_string(head) + "," + std::to_string(repeats));
        return editAnswer;
    }
    static std::int32_t AddCycles(std::int32_t head, std::int32_t repeats) {
        calls.push_back("AddCycles " + std::to_string(head) + "," + std::to_string(repeats));
        return editAnswer;
    }
    static std::int32_t GetHeadStatusGradient(std::int32_t, PCRHeadStatusB* rec) {
        // Head reads are counted here instead of being added to calls, so polling does not disturb
        // a comparison of the call list.
        ++headReadCount;
        // With the script used up, the caller gets a copy of lastHead. The change to state 2 below
        // is made in that copy only, so lastHead stays idle and setting pausedTimeLeft back to 0
        // ends the pause.
        if (headReads.empty()) {
            *rec = lastHead;
            // The protocol paused on the head is what the head says it holds.
            if (pausedTimeLeft > 0.0f && lastHead.RunState == 0) rec->RunState = 2;
            return 0;
        }
        // The pair is copied out before pop_front destroys the entry it came from.
        auto [status, head] = headReads.front();
        headReads.pop_front();
        // A failed read uses up its script entry but writes neither the caller's record nor
        // lastHead. With the script {0, A}, {1009, B}, the second read answers 1009 and a third
        // gives A again, never B.
        if (status == 0) {
            lastHead = head;
            *rec = head;
        }
        return status;
    }
    // An idle head has no time left; a protocol paused on it has.
    static std::int32_t GetEstimatedTimeToComplete(std::int32_t, float* time) {
        // One active slot is enough to give the fixed 12.5 seconds, whatever pausedTimeLeft says.
        const bool slotRuns =
            std::any_of(activeSlots.begin(), activeSlots.end(), [](int a) { return a != 0; });
        // Unread script entries count as a running head even if the next one is idle. With
        // pausedTimeLeft at 40, the answer is 12.5 while entries remain, and 40 once they are
        // gone, lastHead is idle and no slot is active.
        const bool headRuns = !headReads.empty() || lastHead.RunState == 1 || lastHead.RunState == 2;
        *time = slotRuns || headRuns ? 12.5f : pausedTimeLeft;
        // The time is written even when the answer is a failure, so a caller that ignores the
        // status still sees a number.
        return estimateAnswer;
    }
    static std::int32_t InitRemoteComm(std::int32_t baud, std::int32_t port) {
        ++openCalls;
        // The attempt is recorded before the baud rate is looked at, so refused attempts count
        // too.
        openPorts.push_back(port);
        // Here 1 means opened and 0 means failed, the reverse of the status calls, where 0 is
        // success. A rate other than 57600 fails whatever openAnswer holds.
        return baud == 57600 ? openAnswer : 0;
    }
    static std::int32_t GetRemoteError() { return remoteError; }
    static std::int32_t ClearRemoteError() { return 0; }
    static std::int32_t GetInstStatus(std::int16_t* word) {
        calls.push_back("GetInstStatus");
        // A failed read leaves the caller's word as it was, so the caller must go by the status
        // and not by the word.
        if (wordStatus != 0) return wordStatus;
        *word = words.empty() ? 0 : words.front();
        // The last word is never removed and repeats for ever. The script {0, 2} answers 0, then
        // 2, 2 and so on; an empty script answers 0.
        if (words.size() > 1) words.pop_front();
        return 0;
    }
    static std::int32_t RequestInstControl(std::int32_t take) {
        // Both directions land in one list: 1 asks for remote control and 0 gives it back.
        controlRequests.push_back(take);
        return controlAnswer;
    }
    static std::int32_t QueryEmulationMode(std::int32_t* mode) {
        *mode = emulation;
        return 0;
    }
    static std::int32_t QuerySlotActive(std::int32_t* active, std::int32_t head, std::int32_t slot) {
        calls.push_back("QuerySlotActive " + std::to_string(head) + "," + std::to_string(slot));
        *active = activeSlots.at(static_cast<std::size_t>(slot));
        // The callback runs after this slot's answer is written, so a change it makes to
        // activeSlots shows only in later queries.
        if (duringSlotQuery) duringSlotQuery();
        return 0;
    }
    static std::int32_t ClearRunProtocol(std::int32_t head, std::int32_t slot) {
        calls.push_back("ClearRunProtocol " + std::to_string(head) + "," + std::to_string(slot));
        return clearAnswer;
    }
    static std::int32_t StoreRunProtocol(std::int32_t handle, std::int32_t head, std::int32_t slot) {
        calls.push_back("StoreRunProtocol " + std::to_string(handle) + "," + std::to_string(head) + "," +
                        std::to_string(slot));
        return storeAnswer;
    }
    static std::int32_t ExecProtocol(std::int32_t handle, std::int32_t command) {
        calls.push_back("ExecProtocol " + std::to_string(handle) + "," + std::to_string(command));
        return execAnswer;
    }
    static std::int32_t ResetHead(std::int32_t head) {
        calls.push_back("ResetHead " + std::to_string(head));
        return resetAnswer;
    }
    static std::int32_t RequestHotStartMode(std::int32_t on, std::int32_t head, float temperature) {
        calls.push_back("RequestHotStartMode " + std::to_string(on) + "," + std::to_string(head));
        // Hot start and temperature control add to the same list, in call order. The value is left
        // out of the logged text, so tests compare it as a float.
        temperatureValues.push_back(temperature);
        return hotStartAnswer;
    }
    static std::int32_t RequestTemperatureControlMode(std::int32_t mode, std::int32_t head, float value) {
        calls.push_back("RequestTemperatureControlMode " + std::to_string(mode));
        temperatureValues.push_back(value);
        return 0;
    }
    // This shares controlAnswer with RequestInstControl, so a scripted refusal of remote control
    // refuses melt point mode too. It leaves no entry in calls.
    static std::int32_t RequestMeltPointMode(std::int32_t, std::int32_t, float) { return controlAnswer; }

    static kessrin::KessrinApi Api() {
        // The table is a local copy, so replacing entries here does not alter the one the library
        // hands out. An export newly used by the run code needs its own line below, or the call
        // goes to the real library.
        kessrin::KessrinApi api = kessrin::RealKessrinApi();
        api.TcrInitRemoteComm = &InitRemoteComm;
        api.TcrGetRemoteError = &GetRemoteError;
        api.TcrClearRemoteError = &ClearRemoteError;
        api.TcrGetInstStatus = &GetInstStatus;
        api.TcrRequestInstControl = &RequestInstControl;
        api.TcdQueryEmulationMode = &QueryEmulationMode;
        api.TcrQuerySlotActive = &QuerySlotActive;
        api.TcrClearRunProtocol = &ClearRunProtocol;
        api.TcrStoreRunProtocol = &StoreRunProtocol;
        api.TcrRequestTemperatureControlMode = &RequestTemperatureControlMode;
        api.TcrRequestMeltPointMode = &RequestMeltPointMode;
        api.TcrExecProtocol = &ExecProtocol;
        api.TcrResetHead = &ResetHead;
        api.TcrRequestHotStartMode = &RequestHotStartMode;
        api.TcrGetHeadStatusGradient = &GetHeadStatusGradient;
        api.TcrGetEstimatedTimeToComplete = &GetEstimatedTimeToComplete;
        api.TcrTerminateDwell = &TerminateDwell;
        api.TcrSetCycles = &SetCycles;
        api.TcrAddCycles = &AddCycles;
        return api;
    }
};

// Remembers what the run code showed.
class RecordingRunView : public RunView {
public:
    void SetStatusPanelText(int panel, const std::string& text) override {
        // Panel number and text are joined into one string, such as "3:Running: Ready", so that a
        // whole sequence can be compared at once.
        panels.push_back(std::to_string(panel) + ":" + text);
    }
    void EnableInitializeInstrumentMenu(bool enabled) override { menu.push_back(enabled); }
    // Only the last state of each button is kept, while the menu and timer keep their full
    // history. Looking up a button that was never set with [] gives false.
    void SetRunButtonEnabled(const std::string& button, bool enabled) override { buttons[button] = enabled; }
    void HideRunOptions() override { ++optionsHidden; }
    void ShowRunPlate(const platesetup::PSDocRec&) override { calls.push_back("ShowRunPlate"); }
    void ShowReturnCode(std::int32_t status) override { returnCodes.push_back(status); }
    void ShowSelectedFluor(const std::string& name) override { calls.push_back("ShowSelectedFluor " + name); }
    void ShowStartStopTime(std::int32_t duration) override {
        calls.push_back("ShowStartStopTime " + std::to_string(duration));
    }
    void StartRunGraph(const protocol::TODocRec&, std::int16_t head) override {
        calls.push_back("StartRunGraph " + std::to_string(head));
    }
    void EnableHeadStatusTimer(bool enabled) override { timer.push_back(enabled); }
    void ShowHeadFoundFree(std::int32_t runState) override {
        calls.push_back("ShowHeadFoundFree " + std::to_string(runState));
    }

    std::vector<std::string> panels;
    std::vector<bool> menu;
    std::map<std::string, bool> buttons;
    int optionsHidden = 0;
    // This list is separate from FakeInstrument::calls, so the order between a screen call and an
    // instrument call cannot be read from the two.
    std::vector<std::string> calls;
    std::vector<std::int32_t> returnCodes;
    std::vector<bool> timer;
};

}  // namespace run::testing
