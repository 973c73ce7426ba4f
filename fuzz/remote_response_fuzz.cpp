// The link's response reader over a port whose bytes are the input: calls,
// memory reads and transfer-buffer reads, in the order the input asks for them.
#include "link.h"
#include "quiet.h"
#include "remote/function_table.h"

#include <algorithm>
#include <array>

namespace {

// Plays the device from the input bytes. Setup calls succeed, writes are dropped, and one
// position, at_, serves both the link's reads and the target's choice of requests, so request
// bytes and response bytes lie interleaved in the input.
class ScriptedPort final : public remote::PortDriver {
public:
    ScriptedPort(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    int Open(const std::string&) override { return 3; }
    bool Close(int) override { return true; }
    bool SetTimeouts(int) override { return true; }
    bool SetLineSettings(int, const remote::LineSettings&) override { return true; }
    bool GetProperties(int) override { return true; }
    bool SetQueues(int, std::uint32_t, std::uint32_t) override { return true; }
    bool SetEventMask(int) override { return true; }
    long Read(int, std::uint8_t* buffer, std::size_t count) override {
        // at_ never passes size_, so the subtraction cannot wrap. At the end of the input n is 0
        // and the read answers 0 bytes.
        const std::size_t n = std::min(count, size_ - at_);
        std::copy(data_ + at_, data_ + at_ + n, buffer);
        at_ += n;
        return static_cast<long>(n);
    }
    // Stale bytes come from the same input, so whatever the link drains here is gone for later
    // responses.
    long ReadStale(int h, std::uint8_t* buffer, std::size_t count) override { return Read(h, buffer, count); }
    long Write(int, const std::uint8_t*, std::size_t count) override { return static_cast<long>(count); }
    bool HungUp(int) override { return false; }

    // The next input byte, to choose the next request; 0 at the end.
    std::uint8_t Take() { return at_ < size_ ? data_[at_++] : 0; }
    bool Done() const { return at_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace

// Opens a link over the scripted port, then makes up to 16 requests, each chosen by the next
// unread byte, until the input runs out.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex_fuzz;
    // No scratch file is written here, so the quiet services have to be installed by this direct
    // call.
    Home();
    ::setenv("PARVEX_COM1", "/scripted/com1", 1);
    ScriptedPort port(data, size);
    platform::FakeClock clock;
    remote::Link link(port, clock, "/dev/null");
    Require(link.OpenCommPort(remote::kScanBaud, 0), "the scripted port opens");
    // Static, to keep 64 KiB off the stack. A memory read asks for at most 255 * 2 = 510 bytes, a
    // transfer read for at most 255 * 4 = 1020.
    static std::array<std::uint8_t, 65536> sink;
    for (int request = 0; request < 16 && !port.Done(); ++request) {
        const std::uint8_t choice = port.Take();
        // The remainder picks the kind of request and, for a call, the quotient picks the
        // function: byte 6 gives 6 % 3 = 0, a call, with index 6 / 3 = 2 before the wrap to
        // kFunctionCount.
        switch (choice % 3) {
            case 0:
                link.RemoteCall(choice / 3 % remote::kFunctionCount, 1, 2, 3);
                break;
            case 1: {
                const auto count = static_cast<std::uint16_t>(port.Take() * 2);
                link.ReadRemoteMemory(0x1000, sink.data(), count);
                break;
            }
            default:
                link.ReadTransferBuffer(std::min<std::size_t>(port.Take() * 4u, REMOTE_TRANSFER_SIZE),
                                        sink.data());
                break;
        }
        // Clearing the error lets the next request start fresh even when this one failed.
        link.ClearLinkError();
    }
    return 0;
}
