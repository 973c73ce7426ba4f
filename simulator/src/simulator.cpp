/*
 * Puts an instrument model behind a pseudo-terminal, so that a client can open a device path and
 * talk to it as on a serial line. One thread polls the master side, hands arriving bytes to the
 * instrument, passes elapsed real time to the ticker and writes the answer back. SetTicker,
 * SendStray and PlugBack take the same mutex as that thread. The thread starts last in the
 * constructor and is joined first in the destructor, so the descriptors outlive it.
 */
#include "simulator/simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iterator>

namespace simulator {

Simulator::Simulator(std::unique_ptr<Instrument> instrument) : instrument_(std::move(instrument)) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128] = {};
    // The chain stops at the first step that fails. No thread is started then, which is why the
    // destructor asks joinable() first.
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
        ::ptsname_r(master_, name, sizeof name) != 0) {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
        return;
    }
    devicePath_ = name;
    // Holding the terminal side open keeps the line up while clients come and go,
    // and sets it raw before any client has configured it.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ >= 0) {
        termios tio{};
        if (::tcgetattr(slave_, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(slave_, TCSANOW, &tio);
        }
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    thread_ = std::thread([this] { Serve(); });
}

Simulator::~Simulator() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

std::vector<Instrument::Bytes> Simulator::Frames() {
    return With([](Instrument& i) { return i.Frames(); });
}

void Simulator::ClearFrames() {
    With([](Instrument& i) { i.ClearFrames(); });
}

void Simulator::InjectFault(Fault fault, int code, int times) {
    With([&](Instrument& i) { i.InjectFault(fault, code, times); });
}

void Simulator::SetTicker(std::function<void(Instrument&, std::int64_t)> ticker) {
    // Serve runs the ticker with this mutex held, so a ticker that called SetTicker or SendStray
    // would deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    ticker_ = std::move(ticker);
}

void Simulator::SendStray(const Instrument::Bytes& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    WriteAll(bytes.data(), bytes.size());
}

// Callers hold mutex_, so an answer and stray bytes cannot mix. Each wait lasts at most 5 ms and
// progress resets the count, so 2000 idle turns give up after about 10 seconds without a byte
// taken.
void Simulator::WriteAll(const std::uint8_t* data, std::size_t count) {
    std::size_t sent = 0;
    int idle = 0;
    // A client that stops reading must not hold the simulator for ever.
    while (sent < count && !stop_ && idle < 2000) {
        ssize_t n = ::write(master_, data + sent, count - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            idle = 0;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return;
        pollfd p{master_, POLLOUT, 0};
        ::poll(&p, 1, 5);
        ++idle;
    }
}

void Simulator::PlugBack() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::uint8_t buffer[512];
    // Drains what was sent while unplugged before answers resume; under the lock, Serve cannot
    // take those bytes for fresh requests.
    for (;;) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0) break;
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        instrument_->Overhear(buffer, static_cast<std::size_t>(n));
    }
    instrument_->EndHold();
    unplugged_ = false;
}

void Simulator::Serve() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    std::uint8_t buffer[512];
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        int ready = ::poll(&p, 1, babbling_ ? 0 : 2);
        Instrument::Bytes out;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (ready > 0 && (p.revents & POLLIN)) {
                // PlugBack may have emptied the line between the poll and the lock; the master is
                // non-blocking, so the read then fails at once instead of hanging with the mutex
                // held.
                ssize_t n = ::read(master_, buffer, sizeof buffer);
                if (n > 0 && !unplugged_) instrument_->Receive(buffer, static_cast<std::size_t>(n), out);
                if (n > 0 && unplugged_) instrument_->Overhear(buffer, static_cast<std::size_t>(n));
            }
            auto now = Clock::now();
            auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
            // Below a whole millisecond `last` stays put, so short turns add up: three of 0.4 ms
            // count as 1 ms.
            if (elapsed > 0) {
                last = now;
                if (ticker_) ticker_(*instrument_, elapsed);
            }
            if (!out.empty()) WriteAll(out.data(), out.size());
        }
        if (babbling_) {
            std::uint8_t noise[512];
            std::fill(std::begin(noise), std::end(noise), std::uint8_t{0xA5});
            ssize_t ignored = ::write(master_, noise, sizeof noise);  // a full line just drops it
            (void)ignored;
        }
    }
}

}  // namespace simulator
