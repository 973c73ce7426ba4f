// A thermal cycler with one head behind the library's exports, for runs on a fake
// clock: it stores the run protocol it is sent, runs it with the simulator's head
// model (ramps, dwells, repeats, pause, continue, stop, run-time edits) when the
// test moves time, and a camera that reads a plate of rising curves. Every call
// that reaches the instrument is logged by name. The library's exports are raw
// function pointers, so the state is static.
#pragma once

#include "kessrin/api.h"
#include "protocol/to_buffer_mngr.h"
#include "simulator/run_model.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace runroad {

struct FakeHead {
    static inline simulator::HeadRun head;
    static inline std::array<std::optional<simulator::SimProtocol>, 5> stored;
    static inline std::map<std::int32_t, std::int32_t> slotOfHandle;
    // The last protocol stored, kept after the slot is cleared.
    static inline simulator::SimProtocol lastStored;
    static inline std::vector<std::string> calls;
    // Head-status reads that fail from now on (a silent link answers each with this status).
    static inline int failReads = 0;
    static inline std::int32_t failStatus = 0;
    static inline std::int32_t aux = 0;
    // Wells 0..n: the reading at repeat r of the collecting stage rises from cycle 2 + w.
    static inline float plateAmplitude = 2000.0f;
    static inline std::int16_t saturatedWells = 0;
    // Wells that read nothing but the dark level, as a well without its tube.
    static inline std::int16_t darkWell = -1;
    static inline int readings = 0;
    static inline std::int32_t exposureCode = 0;
    // Seconds the head still reports left once its protocol was stopped or reset, as
    // a real head does just after: 0 reports none.
    static inline float timeLeftAfterStop = 0.0f;
    static inline bool stopped = false;

    static void Reset() {
        head = simulator::HeadRun{};
        stored = {};
        slotOfHandle.clear();
        lastStored = {};
        calls.clear();
        failReads = 0;
        failStatus = 0;
        aux = 0;
        plateAmplitude = 2000.0f;
        saturatedWells = 0;
        darkWell = -1;
        readings = 0;
        exposureCode = 0;
        timeLeftAfterStop = 0.0f;
        stopped = false;
    }

    static void Advance(double ms) { head.Advance(ms); }

    // The stored protocol's rows as the instrument holds them.
    static simulator::SimProtocol Convert(const std::vector<protocol::ThermalTableRec>& rows) {
        simulator::SimProtocol p;
        for (const protocol::ThermalTableRec& row : rows) {
            if (row.Step == 0) continue;  // the spare row after the last
            if (row.Cycle != -32768) {
                p.cycles.push_back({});
                p.cycles.back().repeats = row.Repeats;
            }
            if (p.cycles.empty()) continue;
            simulator::SimStep step;
            step.setpoint = static_cast<std::int16_t>(std::lround(row.Setpoint * 10.0f));
            step.dwell = row.Dwell == 32767 ? simulator::kHoldDwell : static_cast<std::uint16_t>(row.Dwell);
            step.rampWord = static_cast<std::uint16_t>(row.Ramp ^ 0x4000);
            step.flags = static_cast<std::uint8_t>(row.Flags);
            p.cycles.back().steps.push_back(step);
        }
        return p;
    }

    static std::int32_t StoreRunProtocol(std::int32_t handle, std::int32_t head, std::int32_t slot) {
        calls.push_back("store " + std::to_string(slot));
        if (head != 0 || slot < 0 || slot >= 5) return 1001;
        if (FakeHead::head.state() == simulator::HeadRun::Running ||
            FakeHead::head.state() == simulator::HeadRun::Paused)
            return 1206;
        protocol::ProtocolHeaderRec header;
        std::vector<protocol::ThermalTableRec> rows;
        std::int32_t status =
            protocol::modTOBufferMngr::LoadProtocolHeaderRecB(static_cast<std::int16_t>(handle), header);
        if (status == 0)
            status = protocol::modTOBufferMngr::LoadThermalTableB(static_cast<std::int16_t>(handle), rows,
                                                                  header.ThermalRowCount);
        if (status != 0) return status;
        lastStored = Convert(rows);
        stored[static_cast<std::size_t>(slot)] = lastStored;
        slotOfHandle[handle] = slot;
        return 0;
    }
    static std::int32_t ClearRunProtocol(std::int32_t, std::int32_t slot) {
        calls.push_back("clear " + std::to_string(slot));
        if (slot < 0 || slot >= 5) return 1001;
        stored[static_cast<std::size_t>(slot)].reset();
        // As the library forgets it: no buffer is stored at that slot any longer.
        for (auto at = slotOfHandle.begin(); at != slotOfHandle.end();)
            at = at->second == slot ? slotOfHandle.erase(at) : std::next(at);
        return 0;
    }
    // As the library finds a run's head: through the buffer of a protocol the program
    // stored on it. 1001 for a handle that is no open buffer, 1205 for one with
    // nothing stored (a protocol started at the instrument, or by another program, is
    // reached by no handle of this one).
    static std::int32_t Locate(std::int32_t handle, std::int32_t& slot) {
        const auto at = slotOfHandle.find(handle);
        if (at == slotOfHandle.end()) {
            protocol::ProtocolHeaderRec header;
            const bool open = protocol::modTOBufferMngr::LoadProtocolHeaderRecB(
                                  static_cast<std::int16_t>(handle), header) == 0;
            return open ? 1205 : 1001;
        }
        slot = at->second;
        return stored[static_cast<std::size_t>(slot)] ? 0 : 1205;
    }
    // As the library answers it: a paused protocol is no active one.
    static std::int32_t QuerySlotActive(std::int32_t* active, std::int32_t, std::int32_t slot) {
        *active = head.state() == simulator::HeadRun::Running && head.slot() == slot ? 1 : 0;
        return 0;
    }
    static std::int32_t ExecProtocol(std::int32_t handle, std::int32_t command) {
        static constexpr const char* kNames[] = {"", "pause", "continue", "start", "stop"};
        calls.push_back(command >= 1 && command <= 4 ? kNames[command] : "exec " + std::to_string(command));
        std::int32_t slot = 0;
        if (const std::int32_t located = Locate(handle, slot); located != 0) return located;
        const std::size_t at = static_cast<std::size_t>(slot);
        bool ok = false;
        switch (command) {
            case 1:
                ok = head.Pause();
                break;
            case 2:
                ok = head.Continue();
                break;
            case 3:
                ok = head.Start(*stored[at], slot);
                if (ok) stopped = false;
                break;
            case 4:
                ok = head.Stop();
                stopped = ok;
                break;
            default:
                return 1300;
        }
        return ok ? 0 : 1208;
    }
    static std::int32_t ResetHead(std::int32_t) {
        calls.push_back("reset");
        if (head.state() == simulator::HeadRun::Running || head.state() == simulator::HeadRun::Paused) {
            head.Stop();
            stopped = true;
        }
        return 0;
    }
    static std::int32_t HotStart(std::int32_t on, std::int32_t, float) {
        calls.push_back("hot start " + std::to_string(on));
        return 0;
    }
    static std::int32_t TemperatureMode(std::int32_t mode, std::int32_t, float) {
        calls.push_back("temperature mode " + std::to_string(mode));
        return 0;
    }
    static std::int32_t MeltPointMode(std::int32_t on, std::int32_t, float) {
        calls.push_back("melt point " + std::to_string(on));
        return 0;
    }
    static std::int32_t TerminateDwell(std::int32_t) {
        calls.push_back("terminate dwell");
        return head.EndDwell() ? 0 : 1208;
    }
    static std::int32_t SetCycles(std::int32_t, std::int32_t repeats) {
        calls.push_back("set cycles " + std::to_string(repeats));
        return head.SetRepeats(repeats) ? 0 : 1208;
    }
    static std::int32_t AddCycles(std::int32_t, std::int32_t repeats) {
        calls.push_back("add cycles " + std::to_string(repeats));
        return head.AddRepeats(repeats) ? 0 : 1208;
    }
    static PCRHeadStatusB Status() {
        const simulator::HeadReport r = head.Report();
        PCRHeadStatusB s{};
        s.RunState = r.runState;
        s.StepState = r.stepState;
        s.TempControlMethod = r.method;
        s.Slot = r.slot;
        s.Stage = static_cast<std::int16_t>(r.stage + 1);
        s.Step = static_cast<std::int16_t>(r.step + 1);
        s.Repeat = static_cast<std::int16_t>(r.repeat + 1);
        s.Setpoint = r.setpoint / 10.0f;
        s.DwellTime = static_cast<std::int16_t>(r.dwellTime);
        s.DwellTimeRemaining = static_cast<std::int16_t>(r.dwellRemaining);
        s.Temperature = r.temperature / 10.0f;
        s.SecondTemperature = r.temperature2 / 10.0f;
        s.GradientSetpoint = r.gradientSetpoint / 10.0f;
        s.GradientTemperature = r.gradientTemperature / 10.0f;
        return s;
    }
    static std::int32_t GetHeadStatus(std::int32_t handle, PCRHeadStatusB* rec) {
        std::int32_t slot = 0;
        if (const std::int32_t located = Locate(handle, slot); located != 0) {
            calls.push_back("head status " + std::to_string(located));
            return located;
        }
        if (failReads > 0) {
            --failReads;
            calls.push_back("head status failed");
            return failStatus;
        }
        *rec = Status();
        return 0;
    }
    static std::int32_t Estimate(std::int32_t, float* seconds) {
        *seconds = static_cast<float>(head.RemainingMs() / 1000.0);
        if (stopped && head.state() != simulator::HeadRun::Running &&
            head.state() != simulator::HeadRun::Paused)
            *seconds = timeLeftAfterStop;
        return failReads > 0 ? failStatus : 0;
    }
    static std::int32_t InitRemoteComm(std::int32_t, std::int32_t) { return 1; }
    static std::int32_t NoError() { return 0; }
    static std::int32_t InstStatus(std::int16_t* word) {
        *word = 2 | 8;  // remote, two heads
        return 0;
    }
    static std::int32_t RequestInstControl(std::int32_t) { return 0; }
    static std::int32_t Aux() { return aux; }
    static std::int32_t Exposure(std::int32_t code) {
        exposureCode = code;
        return kessrin::RealKessrinApi().TcdSetCameraExposure(code);
    }
    // A plate of rising curves: well w starts to rise at repeat 2 + w; the counts
    // grow with the exposure (32 ms at code 0, doubling with each code) and saturate.
    static std::int32_t Acquire(std::int32_t count, float* values, float* dark, float* offsets,
                                std::int16_t* saturated, std::int32_t) {
        ++readings;
        const PCRHeadStatusB s = Status();
        for (std::int32_t w = 0; w < count; ++w) {
            const double rise = 1.0 / (1.0 + std::exp(-(s.Repeat - 2.0 - w) * 1.5));
            const double counts = (0.3 + plateAmplitude / 1000.0 * rise) * (32 << exposureCode);
            const bool full = counts > 60000.0 || w < saturatedWells;
            values[w] = w == darkWell ? 0.0f : static_cast<float>(full ? 60000.0 : counts);
            offsets[w] = 0.0f;
            saturated[w] = static_cast<std::int16_t>(full ? 50 : 0);
        }
        *dark = 100.0f;
        return 0;
    }

    // The thermal-cycler and acquisition entries of `api` replaced.
    static kessrin::KessrinApi Api(kessrin::KessrinApi api) {
        api.TcrInitRemoteComm = &InitRemoteComm;
        api.TcrGetRemoteError = &NoError;
        api.TcrClearRemoteError = &NoError;
        api.TcrGetInstStatus = &InstStatus;
        api.TcrRequestInstControl = &RequestInstControl;
        api.TcrQuerySlotActive = &QuerySlotActive;
        api.TcrClearRunProtocol = &ClearRunProtocol;
        api.TcrStoreRunProtocol = &StoreRunProtocol;
        api.TcrExecProtocol = &ExecProtocol;
        api.TcrResetHead = &ResetHead;
        api.TcrRequestHotStartMode = &HotStart;
        api.TcrRequestTemperatureControlMode = &TemperatureMode;
        api.TcrRequestMeltPointMode = &MeltPointMode;
        api.TcrGetHeadStatusGradient = &GetHeadStatus;
        api.TcrGetEstimatedTimeToComplete = &Estimate;
        api.TcrTerminateDwell = &TerminateDwell;
        api.TcrSetCycles = &SetCycles;
        api.TcrAddCycles = &AddCycles;
        api.TcdGetAuxiliaryStatus = &Aux;
        api.TcdAcquireDataHPF = &Acquire;
        api.TcdSetCameraExposure = &Exposure;
        return api;
    }
};

}  // namespace runroad
