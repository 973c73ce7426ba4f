// Helpers shared by the link tests: a driver that records what the link asks of
// the port, environment and file helpers, and a link wired to a simulator.
#pragma once

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "link.h"
#include "platform/clock.h"
#include "platform/tests/test_folder.h"
#include "process_link.h"
#include "remote_testing.h"
#include "simulator/simulator.h"

namespace remote::testing {

// The real POSIX driver, with every open and every read and write call counted.
class CountingDriver final : public PortDriver {
public:
    explicit CountingDriver(int waitMs = 2) : real_(waitMs) {}
    int Open(const std::string& device) override {
        opened.push_back(device);
        return real_.Open(device);
    }
    bool Close(int h) override { return real_.Close(h); }
    bool SetTimeouts(int h) override { return real_.SetTimeouts(h); }
    bool SetLineSettings(int h, const LineSettings& s) override { return real_.SetLineSettings(h, s); }
    bool GetProperties(int h) override { return real_.GetProperties(h); }
    bool SetQueues(int h, std::uint32_t i, std::uint32_t o) override { return real_.SetQueues(h, i, o); }
    bool SetEventMask(int h) override { return real_.SetEventMask(h); }
    long Read(int h, std::uint8_t* b, std::size_t n) override {
        ++reads;
        const long got = real_.Read(h, b, n);
        if (got > 0 && readsToFirstByte < 0) readsToFirstByte = reads;
        return got;
    }
    long ReadStale(int h, std::uint8_t* b, std::size_t n) override {
        ++reads;
        return real_.ReadStale(h, b, n);
    }
    long Write(int h, const std::uint8_t* b, std::size_t n) override {
        ++writes;
        return real_.Write(h, b, n);
    }
    bool HungUp(int h) override { return real_.HungUp(h); }

    void SetWaitMs(int ms) { real_.SetWaitMs(ms); }

    std::vector<std::string> opened;
    long reads = 0;
    long writes = 0;
    // The read that brought the first byte (counted in `reads`), or -1: a busy machine
    // may keep the instrument's answer waiting, never the link's reads after it.
    long readsToFirstByte = -1;

private:
    PosixPortDriver real_;
};

// Sets (or, with no value, removes) an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const std::string& name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name.c_str())) old_ = old;
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Points COM1..COM4 at the given devices ("" = a path that does not exist).
class ScopedPorts {
public:
    explicit ScopedPorts(const std::vector<std::string>& devices) {
        for (int i = 0; i < 4; ++i) {
            std::string device = i < static_cast<int>(devices.size()) ? devices[i] : "";
            if (device.empty()) device = "/nonexistent/parvex-com" + std::to_string(i + 1);
            env_.push_back(std::make_unique<ScopedEnv>("PARVEX_COM" + std::to_string(i + 1), device));
        }
    }

private:
    std::vector<std::unique_ptr<ScopedEnv>> env_;
};

// A link whose COM1 is a simulator, found by a search on a fake clock.
struct SimulatedLink {
    explicit SimulatedLink(
        std::unique_ptr<simulator::Instrument> instrument = std::make_unique<simulator::Instrument>())
        : sim(std::move(instrument)),
          ports({sim.DevicePath()}),
          link(driver, clock, folder.file("REMOTERR.LOG")) {}

    std::string Log() const { return ReadText(folder.file("REMOTERR.LOG")); }

    platform::testing::TempFolder folder;
    simulator::Simulator sim;
    ScopedPorts ports;
    CountingDriver driver;
    platform::FakeClock clock;
    Link link;
};

// Points the process link (the one behind the C exports) at a simulator on COM1,
// found by a search on a fake clock; leaves it as a fresh load would find it.
class ScopedProcessLink {
public:
    explicit ScopedProcessLink(simulator::Simulator& sim) : ports_({sim.DevicePath()}) {
        RemoteTestSetLogFile(folder.file("REMOTERR.LOG").c_str());
        RemoteTestSetReadWait(2);
        SetProcessClock(&clock_);
        found = RemoteTestRescan() == 1;
        sim.ClearFrames();
    }
    ~ScopedProcessLink() {
        ProcessLink().Reset();
        SetProcessClock(nullptr);
        RemoteTestSetLogFile(nullptr);
        RemoteTestSetReadWait(10);
    }
    std::string Log() const { return ReadText(folder.file("REMOTERR.LOG")); }

    platform::testing::TempFolder folder;
    bool found = false;

private:
    ScopedPorts ports_;
    platform::FakeClock clock_;
};

}  // namespace remote::testing
