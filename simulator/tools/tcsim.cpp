// tcsim: the simulated thermal cycler as a program. It prints the pseudo-terminal
// it serves on its first line of output, then serves until it is stopped.
// With --link PATH it also serves at a fixed path: a symbolic link to its terminal,
// replaced when tcsim starts again and removed when it stops, so that a program
// whose port is PATH finds a restarted tcsim again.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "simulator/simulator.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: tcsim [--time-factor N] [--link PATH]\n");
    return 2;
}

// `link` made a symbolic link to `device`, in one step over any link left there.
bool MakeLink(const std::string& link, const std::string& device) {
    const std::string made = link + ".tcsim-" + std::to_string(::getpid());
    ::unlink(made.c_str());
    if (::symlink(device.c_str(), made.c_str()) != 0) return false;
    if (::rename(made.c_str(), link.c_str()) != 0) {
        const int error = errno;
        ::unlink(made.c_str());
        errno = error;
        return false;
    }
    return true;
}

// Removes `link` unless a later tcsim has taken it over.
void RemoveLink(const std::string& link, const std::string& device) {
    char target[4096];
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n < 0) return;
    target[n] = '\0';
    if (device == target) ::unlink(link.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    double timeFactor = 1.0;
    std::string link;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--time-factor") == 0 && i + 1 < argc) {
            char* end = nullptr;
            timeFactor = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end != '\0' || !(timeFactor > 0) || timeFactor > 100000) return Usage();
        } else if (std::strcmp(argv[i], "--link") == 0 && i + 1 < argc && argv[i + 1][0] != '\0') {
            link = argv[++i];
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

    simulator::Simulator sim(std::make_unique<simulator::ThermalCycler>());
    if (!sim.ok()) {
        std::fprintf(stderr, "tcsim: no pseudo-terminal could be opened: %s\n", std::strerror(errno));
        return 1;
    }
    // Simulated time runs `timeFactor` times as fast as real time.
    sim.SetTicker([timeFactor](simulator::Instrument& instrument, std::int64_t realMs) {
        static_cast<simulator::ThermalCycler&>(instrument).Advance(static_cast<double>(realMs) * timeFactor);
    });
    if (!link.empty() && !MakeLink(link, sim.DevicePath())) {
        std::fprintf(stderr, "tcsim: the link %s could not be made: %s\n", link.c_str(),
                     std::strerror(errno));
        return 1;
    }
    std::printf("%s\n", sim.DevicePath().c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stops, &signal);
    if (!link.empty()) RemoveLink(link, sim.DevicePath());
    return 0;
}
