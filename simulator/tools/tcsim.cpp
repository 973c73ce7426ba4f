// tcsim: the simulated thermal cycler as a program. It prints the pseudo-terminal
// it serves on its first line of output, then serves until it is stopped.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "simulator/simulator.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: tcsim [--time-factor N] [--reads-per-dwell N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    double timeFactor = 1.0;
    long readsPerDwell = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--time-factor") == 0 && i + 1 < argc) {
            char* end = nullptr;
            timeFactor = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end != '\0' || !(timeFactor > 0) || timeFactor > 100000) return Usage();
        } else if (std::strcmp(argv[i], "--reads-per-dwell") == 0 && i + 1 < argc) {
            // Each dwell waits for that many asks about its head (status or time to
            // complete): a client slowed by a busy machine still sees every step, at
            // any time factor, and one that stops asking holds the run.
            char* end = nullptr;
            readsPerDwell = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || readsPerDwell < 0 || readsPerDwell > 1000) return Usage();
        } else {
            return Usage();
        }
    }
    // The serving thread inherits the blocked set, so only sigwait() sees a stop.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);

    auto cycler = std::make_unique<simulator::ThermalCycler>();
    cycler->SetReadsPerDwell(static_cast<int>(readsPerDwell));
    simulator::Simulator sim(std::move(cycler));
    if (!sim.ok()) {
        std::fprintf(stderr, "tcsim: no pseudo-terminal could be opened: %s\n", std::strerror(errno));
        return 1;
    }
    // Simulated time runs `timeFactor` times as fast as real time.
    sim.SetTicker([timeFactor](simulator::Instrument& instrument, std::int64_t realMs) {
        static_cast<simulator::ThermalCycler&>(instrument).Advance(static_cast<double>(realMs) * timeFactor);
    });
    std::printf("%s\n", sim.DevicePath().c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stops, &signal);
    return 0;
}
