// C exports of instrument control, run protocols and head status.
#include "blocks.h"
#include "operations.h"
#include "process_link.h"
#include "remote/function_table.h"
#include "remote/remote.h"

using remote::Guarded;
using remote::ProcessLink;
using remote::Reply16;

namespace {

// Code 96 or 67, then the block from the transfer buffer. A block shorter than
// its layout is refused rather than unpacked from stale bytes.
template <typename Record, typename Decoder>
std::int32_t ReadHeadStatus(Record* status, std::int32_t head, int code, std::size_t size, Decoder decode) {
    if (status == nullptr) return 0;
    remote::Link& link = ProcessLink();
    // Fetches up to the whole transfer buffer, so a reply longer than the layout is still accepted
    // and its extra bytes are ignored.
    const std::size_t count = remote::FetchByCount(link, code, head & 0xFF, 0, REMOTE_TRANSFER_SIZE);
    if (count == 0) return 0;
    // A reply that arrived but cannot be unpacked is recorded as a read error, so GetRemoteError
    // shows why the result is 0. The decoders leave the caller's record unchanged in that case.
    if (count < size || !decode(remote::Fetched(link, count), *status)) {
        link.RecordLinkError(LINK_ERROR_MEMORY_READ);
        return 0;
    }
    return 1;
}

}  // namespace

extern "C" {

// Each argument is cut to its width in the request: command and head to 8 bits, value to 16, so a
// value of -1 is passed as 65535.
REMOTE_API std::int32_t InstrumentControl(std::int32_t command, std::int32_t head, std::int32_t value) {
    return Guarded<std::int32_t>(
        0, [&] { return Reply16(remote::kInstrumentControl, command & 0xFF, head & 0xFF, value & 0xFFFF); });
}

REMOTE_API std::int32_t GetInstrumentStatus(void) {
    return Guarded<std::int32_t>(0, [] { return Reply16(remote::kInstrumentStatus); });
}

REMOTE_API std::int32_t ClearRunProtocol(std::int32_t head, std::int32_t slot) {
    return Guarded<std::int32_t>(
        0, [&] { return Reply16(remote::kClearRunProtocol, head & 0xFF, slot & 0xFF); });
}

// The size and the decoder passed here must belong to the same layout as the call code: 24 bytes
// with the gradient fields, against 19 for GetHeadStatus.
REMOTE_API std::int32_t GetHeadStatus2(RemoteHeadStatusRec2* status, std::int32_t head) {
    return Guarded<std::int32_t>(0, [&] {
        return ReadHeadStatus(status, head, remote::kHeadStatus2, remote::kHeadStatusBlock2Size,
                              remote::DecodeHeadStatusBlock2);
    });
}

REMOTE_API std::int32_t GetHeadStatus(RemoteHeadStatusRec* status, std::int32_t head) {
    return Guarded<std::int32_t>(0, [&] {
        return ReadHeadStatus(status, head, remote::kHeadStatus, remote::kHeadStatusBlock1Size,
                              remote::DecodeHeadStatusBlock1);
    });
}

// The block is written first because the call itself carries only head and slot. A null protocol
// or a failed write ends here, before the instrument is asked to store anything.
REMOTE_API std::int32_t StoreRunProtocol2(const RunProtocolRec* protocol, std::int32_t head,
                                          std::int32_t slot) {
    return Guarded<std::int32_t>(0, [&] {
        if (protocol == nullptr || remote::WriteProtocolBlock2(ProcessLink(), *protocol) == 0) return 0;
        return Reply16(remote::kStoreRunProtocol2, head & 0xFF, slot & 0xFF) != 0 ? 1 : 0;
    });
}

REMOTE_API std::int32_t StoreRunProtocol(const RemoteProtocolRec* protocol, std::int32_t head,
                                         std::int32_t slot) {
    return Guarded<std::int32_t>(0, [&] {
        if (protocol == nullptr || remote::WriteProtocolBlock(ProcessLink(), *protocol) == 0) return 0;
        // Any non-zero reply counts as success and is reduced to 1.
        return Reply16(remote::kStoreRunProtocol, head & 0xFF, slot & 0xFF) != 0 ? 1 : 0;
    });
}

}  // extern "C"
