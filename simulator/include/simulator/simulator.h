// The simulated thermal cycler on a pseudo-terminal: a thread answers whatever
// arrives on the terminal through an Instrument. Tests create one in-process and
// point the link at DevicePath(); the tcsim program does the same for a demo.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "simulator/instrument.h"
#include "simulator/thermal_cycler.h"

namespace simulator {

class Simulator {
public:
    // Serves `instrument`; the pseudo-terminal is open once the constructor returns.
    explicit Simulator(std::unique_ptr<Instrument> instrument = std::make_unique<ThermalCycler>());
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // False when no pseudo-terminal could be opened.
    bool ok() const { return master_ >= 0; }
    // The device a client opens ("/dev/pts/N").
    const std::string& DevicePath() const { return devicePath_; }

    // Runs `body` on the instrument while the serving thread keeps off it.
    template <typename Body>
    auto With(Body&& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        return body(*instrument_);
    }

    std::vector<Instrument::Bytes> Frames();
    void ClearFrames();
    void InjectFault(Fault fault, int code = -1, int times = 1);

    // Puts bytes on the line now, unasked.
    void SendStray(const Instrument::Bytes& bytes);
    // While on, the line never falls silent: stray bytes flow without a pause.
    void SetBabbling(bool on) { babbling_ = on; }
    // While on, the cable is out: whatever the client sends is lost on the way, and
    // the instrument, which hears nothing, answers nothing and runs on.
    void SetUnplugged(bool on) { unplugged_ = on; }
    bool Unplugged() const { return unplugged_; }
    // The cable plugged back, and the instrument hears and answers again (EndHold).
    // What was sent while it heard nothing and still waits on the line is lost with
    // the rest: the instrument answers only what is sent from now on.
    void PlugBack();

    // Called on the serving thread with the real milliseconds since the last call;
    // a run model uses it to move simulated time.
    void SetTicker(std::function<void(Instrument&, std::int64_t realMs)> ticker);

private:
    void Serve();
    void WriteAll(const std::uint8_t* data, std::size_t count);

    std::unique_ptr<Instrument> instrument_;
    std::mutex mutex_;
    std::function<void(Instrument&, std::int64_t)> ticker_;
    int master_ = -1;
    int slave_ = -1;
    std::string devicePath_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> babbling_{false};
    std::atomic<bool> unplugged_{false};
    std::thread thread_;
};

}  // namespace simulator
