/*
 * Drives a serial port through termios and poll, and parses the mode text that describes its line.
 * The descriptor stays non-blocking and termios adds no wait of its own, so poll alone bounds each
 * read and write. Results keep two cases apart: 0 for a quiet or interrupted line, which the
 * caller may try again, and -1 for a device failure. SetTimeouts chooses the wait for stale bytes;
 * ordinary reads keep the full wait.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "port_driver.h"

namespace remote {
namespace {

bool SpeedFor(std::uint32_t baud, speed_t& speed) {
    struct Rate {
        std::uint32_t baud;
        speed_t speed;
    };
    static constexpr Rate kRates[] = {{1200, B1200},   {2400, B2400},     {4800, B4800},
                                      {9600, B9600},   {19200, B19200},   {38400, B38400},
                                      {57600, B57600}, {115200, B115200}, {230400, B230400}};
    for (const Rate& r : kRates) {
        if (r.baud == baud) {
            speed = r.speed;
            return true;
        }
    }
    return false;
}

// pos moves only on success. Signs, leading spaces and values beyond 32 bits are refused by
// from_chars.
bool ParseNumber(const std::string& text, std::size_t& pos, std::uint32_t& value) {
    const char* begin = text.data() + pos;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr == begin) return false;
    pos += static_cast<std::size_t>(ptr - begin);
    return true;
}

bool Expect(const std::string& text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

// "COM3:9600,n,8,1" gives 9600 baud, no parity, 8 data bits and 1 stop bit; the port number must
// be there but is not kept. out is written only once everything has passed, so a refused text
// leaves it as it was.
bool BuildLineSettings(const std::string& mode, LineSettings& out) {
    std::size_t pos = 0;
    std::uint32_t port = 0, baud = 0, data = 0, stop = 0;
    if (mode.compare(0, 3, "COM") != 0) return false;
    pos = 3;
    if (!ParseNumber(mode, pos, port) || !Expect(mode, pos, ':')) return false;
    if (!ParseNumber(mode, pos, baud) || !Expect(mode, pos, ',')) return false;
    if (pos >= mode.size()) return false;
    char parity = mode[pos++];
    if (parity != 'n' && parity != 'e' && parity != 'o') return false;
    if (!Expect(mode, pos, ',') || !ParseNumber(mode, pos, data) || !Expect(mode, pos, ',')) return false;
    if (!ParseNumber(mode, pos, stop) || pos != mode.size()) return false;
    speed_t speed;
    if (!SpeedFor(baud, speed) || data < 5 || data > 8 || (stop != 1 && stop != 2)) return false;
    out.baud = baud;
    out.parity = parity;
    out.dataBits = static_cast<int>(data);
    out.stopBits = static_cast<int>(stop);
    return true;
}

int PosixPortDriver::Open(const std::string& device) {
    // Non-blocking, so the open does not wait for a carrier signal; O_NOCTTY keeps the port from
    // becoming the process's controlling terminal.
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    // Anything that is not a terminal is refused; TIOCEXCL then makes further ordinary opens of
    // the port fail.
    if (!::isatty(fd) || ::ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool PosixPortDriver::Close(int handle) {
    if (handle < 0) return false;
    ::ioctl(handle, TIOCNXCL);
    return ::close(handle) == 0;
}

bool PosixPortDriver::SetTimeouts(int handle) {
    // Only the wait for stale bytes is ever shortened: an answer is always awaited
    // the whole budget of the link's reads.
    staleWaitMs_ = waitMs_;
    if (const char* text = std::getenv("PARVEX_COM_READ_WAIT_MS")) {
        int ms = 0;
        const char* end = text + std::strlen(text);
        auto [ptr, ec] = std::from_chars(text, end, ms);
        // With a wait of 10, "5" gives 5 and "50" stays at 10; "5ms" or a negative number is
        // ignored.
        if (ec == std::errc() && ptr == end && ptr != text && ms >= 0) staleWaitMs_ = std::min(ms, waitMs_);
    }
    // The short waits are poll()s of waitMs_; the descriptor only has to stay non-blocking.
    int flags = ::fcntl(handle, F_GETFL);
    return flags >= 0 && ::fcntl(handle, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool PosixPortDriver::SetLineSettings(int handle, const LineSettings& settings) {
    speed_t speed;
    if (!SpeedFor(settings.baud, speed)) return false;
    termios tio{};
    if (::tcgetattr(handle, &tio) != 0) return false;
    ::cfmakeraw(&tio);
    // The character size is a multi-bit field, so its old bits have to go before new ones are
    // OR-ed in.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    // dataBits must be 5 to 8, as BuildLineSettings ensures, or the index leaves the table. CLOCAL
    // ignores the modem lines, CREAD enables the receiver.
    tio.c_cflag |= kSizes[settings.dataBits - 5] | CLOCAL | CREAD;
    if (settings.parity != 'n') tio.c_cflag |= PARENB | (settings.parity == 'o' ? PARODD : 0);
    if (settings.stopBits == 2) tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0) return false;
    return ::tcsetattr(handle, TCSANOW, &tio) == 0;
}

bool PosixPortDriver::GetProperties(int handle) {
    termios tio{};
    return ::tcgetattr(handle, &tio) == 0;
}

bool PosixPortDriver::SetQueues(int handle, std::uint32_t, std::uint32_t) {
    // The kernel sizes its own queues; start from empty ones.
    return ::tcflush(handle, TCIOFLUSH) == 0;
}

bool PosixPortDriver::SetEventMask(int handle) {
    // Modem-line changes are not waited on; only check that the lines can be read.
    int lines = 0;
    // Pseudo-terminals, for one, may have no modem lines; these two errors count as success.
    return ::ioctl(handle, TIOCMGET, &lines) == 0 || errno == ENOTTY || errno == EINVAL;
}

long PosixPortDriver::Read(int handle, std::uint8_t* buffer, std::size_t count) {
    return read(handle, buffer, count, waitMs_);
}

long PosixPortDriver::ReadStale(int handle, std::uint8_t* buffer, std::size_t count) {
    return read(handle, buffer, count, staleWaitMs_);
}

long PosixPortDriver::read(int handle, std::uint8_t* buffer, std::size_t count, int waitMs) {
    pollfd p{handle, POLLIN, 0};
    int ready = ::poll(&p, 1, waitMs);
    if (ready < 0) return errno == EINTR ? 0 : -1;
    // A hang-up with nothing left to read counts as silence here, not as failure; HungUp is what
    // detects it.
    if (ready == 0 || (p.revents & POLLIN) == 0) return (p.revents & (POLLERR | POLLNVAL)) ? -1 : 0;
    ssize_t n = ::read(handle, buffer, count);
    if (n < 0) return (errno == EAGAIN || errno == EINTR) ? 0 : -1;
    return static_cast<long>(n);
}

long PosixPortDriver::Write(int handle, const std::uint8_t* bytes, std::size_t count) {
    pollfd p{handle, POLLOUT, 0};
    int ready = ::poll(&p, 1, waitMs_);
    if (ready < 0) return errno == EINTR ? 0 : -1;
    if (ready == 0) return 0;
    // Woken without room to write means an error or a hang-up.
    if ((p.revents & POLLOUT) == 0) return -1;
    ssize_t n = ::write(handle, bytes, count);
    if (n < 0) return (errno == EAGAIN || errno == EINTR) ? 0 : -1;
    return static_cast<long>(n);
}

bool PosixPortDriver::HungUp(int handle) {
    // No events are requested because poll reports hang-up, error and invalid descriptor
    // regardless; the zero timeout makes it return at once.
    pollfd p{handle, 0, 0};
    if (::poll(&p, 1, 0) < 0) return errno != EINTR;
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace remote
