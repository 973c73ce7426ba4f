/*
 * Moves data blocks between the program and the instrument through the link's transfer image, a
 * local buffer that fetches and writes share. A fetch makes a call, then reads as many bytes as
 * the call announced; a write fills the image and sends it, and an insert call may follow. The
 * next transfer overwrites the image, so fetched bytes must be used or copied before it.
 */
#include "operations.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "blocks.h"
#include "remote/function_table.h"

namespace remote {

std::size_t FetchByCount(Link& link, int code, std::int32_t a1, std::int32_t a2, std::size_t capacity) {
    const std::size_t count = link.RemoteCall(code, a1, a2) & 0xFFFF;
    if (count == 0) return 0;
    if (count > std::min<std::size_t>(capacity, REMOTE_TRANSFER_SIZE)) {
        link.RecordLinkError(LINK_ERROR_MEMORY_READ);  // more than the destination holds
        return 0;
    }
    return link.ReadTransferBuffer(count, link.TransferImage().data()) != 0 ? count : 0;
}

std::span<const std::uint8_t> Fetched(Link& link, std::size_t count) {
    return {link.TransferImage().data(), std::min<std::size_t>(count, REMOTE_TRANSFER_SIZE)};
}

bool WriteBlock(Link& link, const std::uint8_t* bytes, std::size_t count) {
    if (count > REMOTE_TRANSFER_SIZE) return false;
    auto& image = link.TransferImage();
    // memmove, since bytes may already point into the image.
    if (count > 0) std::memmove(image.data(), bytes, count);
    return link.WriteTransferBuffer(count, image.data()) != 0;
}

namespace {

template <typename Record, typename Encoder>
std::size_t EncodeAndWrite(Link& link, const Record& rec, Encoder encode) {
    std::vector<std::uint8_t> block;
    const std::size_t length = encode(rec, block);
    if (length == 0) return 0;
    return WriteBlock(link, block.data(), length) ? length : 0;
}

}  // namespace

std::size_t WriteProtocolBlock(Link& link, const RemoteProtocolRec& rec) {
    return EncodeAndWrite(link, rec, EncodeProtocolBlock);
}

std::size_t WriteProtocolBlock2(Link& link, const RunProtocolRec& rec) {
    return EncodeAndWrite(link, rec, EncodeProtocolBlock2);
}

std::int32_t InsertAfterWrite(Link& link, bool written, int code, std::int32_t a1, std::int32_t a2) {
    if (!written) return 0xFFFF;
    const std::uint32_t handle = link.RemoteCall(code, a1, a2);
    // A failed call also returns 0, so the link error decides, not the handle.
    return link.GetLinkError() != 0 ? 0xFFFF : static_cast<std::int32_t>(handle & 0xFFFF);
}

void CopyBounded(char* destination, std::int32_t capacity, const std::string& text) {
    if (destination == nullptr || capacity <= 0) return;
    const auto size = static_cast<std::size_t>(capacity);
    std::size_t i = 0;
    // With capacity 4, "ABCDEF" ends as "ABC" and a terminator: four characters are copied, then
    // the last is overwritten.
    for (; i < size && i < text.size() && text[i] != '\0'; ++i) destination[i] = text[i];
    for (; i < size; ++i) destination[i] = '\0';
    destination[size - 1] = '\0';
}

}  // namespace remote
