// C exports of the protocols, folders, users and items kept on the instrument.
#include <cstring>

#include "blocks.h"
#include "operations.h"
#include "process_link.h"
#include "remote/function_table.h"
#include "remote/remote.h"

using remote::Guarded;
using remote::ProcessLink;
using remote::Reply16;

namespace {

// Write-then-call for the stores: 1 when the instrument's reply is non-zero.
std::int32_t StoreAfterWrite(std::size_t written, int code, std::int32_t handle) {
    // Nothing reached the transfer buffer, so the store call is not made; it would act on whatever
    // an earlier operation left there.
    if (written == 0) return 0;
    return Reply16(code, handle & 0xFFFF) != 0 ? 1 : 0;
}

// The name and its terminator, then the lookup.
std::int32_t HandleByName(const char* name, int code) {
    // 0xFFFF is the failure answer of the handle lookups and inserts, where the stores and fetches
    // use 0.
    if (name == nullptr) return 0xFFFF;
    // The bounded scan stops at the buffer size even if the name has no terminator. The longest
    // name accepted is one byte shorter than the buffer, leaving room for the 0 sent with it.
    const std::size_t length = ::strnlen(name, REMOTE_TRANSFER_SIZE);
    if (length >= REMOTE_TRANSFER_SIZE) return 0xFFFF;
    if (!remote::WriteBlock(ProcessLink(), reinterpret_cast<const std::uint8_t*>(name), length + 1))
        return 0xFFFF;
    // The call carries no arguments: the name written just before is its input, so nothing may use
    // the transfer buffer in between.
    return Reply16(code);
}

// Fetch-by-count of a record, then its decoder: 1 when both succeeded.
template <typename Record, typename Decode>
std::int32_t FetchRecord(Record* rec, int code, std::int32_t handle, std::size_t capacity, Decode decode) {
    // A null record or an empty fetch leaves the caller's record untouched. Once decoding starts,
    // the decoder decides: the protocol decoders clear the record first, so a 0 result can leave
    // it partly filled, while the user decoder changes it only on success.
    if (rec == nullptr) return 0;
    const std::size_t n = remote::FetchByCount(ProcessLink(), code, handle, 0, capacity);
    return n != 0 && decode(*rec, remote::Fetched(ProcessLink(), n)) ? 1 : 0;
}

}  // namespace

extern "C" {

// Stores a format 1 protocol under an existing handle: the block goes to the transfer buffer
// first, then the call names the handle. The arguments of StoreAfterWrite are evaluated before its
// body, which gives that order.
REMOTE_API std::int32_t StoreProtocol(const RemoteProtocolRec* protocol, std::int32_t protocolHandle) {
    return Guarded<std::int32_t>(0, [&] {
        if (protocol == nullptr) return 0;
        return StoreAfterWrite(remote::WriteProtocolBlock(ProcessLink(), *protocol), remote::kStoreProtocol,
                               protocolHandle);
    });
}

// Same sequence for format 2; the block writer and the call code must be changed together, as the
// code tells the instrument which layout to expect.
REMOTE_API std::int32_t StoreProtocol2(const RunProtocolRec* protocol, std::int32_t protocolHandle) {
    return Guarded<std::int32_t>(0, [&] {
        if (protocol == nullptr) return 0;
        return StoreAfterWrite(remote::WriteProtocolBlock2(ProcessLink(), *protocol), remote::kStoreProtocol2,
                               protocolHandle);
    });
}

// Answers through InsertAfterWrite, which is told whether the block was written, so a null
// protocol, one that does not fit its layout and a failed write take the same path. The null test
// stands first because the writer takes a reference.
REMOTE_API std::int32_t InsertProtocol(const RemoteProtocolRec* protocol, std::int32_t first,
                                       std::int32_t second) {
    return Guarded<std::int32_t>(0xFFFF, [&] {
        const bool written = protocol != nullptr && remote::WriteProtocolBlock(ProcessLink(), *protocol) != 0;
        return remote::InsertAfterWrite(ProcessLink(), written, remote::kInsertProtocol, first, second);
    });
}

REMOTE_API std::int32_t InsertProtocol2(const RunProtocolRec* protocol, std::int32_t first,
                                        std::int32_t second) {
    return Guarded<std::int32_t>(0xFFFF, [&] {
        const bool written =
            protocol != nullptr && remote::WriteProtocolBlock2(ProcessLink(), *protocol) != 0;
        return remote::InsertAfterWrite(ProcessLink(), written, remote::kInsertProtocol2, first, second);
    });
}

REMOTE_API std::int32_t InsertFolder(const char* name, std::int32_t first, std::int32_t second) {
    return Guarded<std::int32_t>(0xFFFF, [&] {
        // Sends REMOTE_FOLDER_SIZE bytes whatever the length of the name, so the caller must pass
        // a buffer of at least that size, not just a short terminated string.
        const bool written =
            name != nullptr && remote::WriteBlock(ProcessLink(), reinterpret_cast<const std::uint8_t*>(name),
                                                  REMOTE_FOLDER_SIZE);
        return remote::InsertAfterWrite(ProcessLink(), written, remote::kInsertFolder, first, second);
    });
}

REMOTE_API std::int32_t InsertUser(const RemoteUserRec* user, std::int32_t value) {
    return Guarded<std::int32_t>(0xFFFF, [&] {
        bool written = false;
        if (user != nullptr) {
            // The encoded bytes live in this local vector, so the write has to happen within the
            // same block.
            const auto block = remote::EncodeUserBlock(*user);
            written = remote::WriteBlock(ProcessLink(), block.data(), block.size());
        }
        return remote::InsertAfterWrite(ProcessLink(), written, remote::kInsertUser, value, 0);
    });
}

// Protocol blocks vary in length, so the fetch may use the whole transfer buffer and the decoder
// finds the end itself. Its byte count is reduced to success or failure here.
REMOTE_API std::int32_t GetProtocol(RemoteProtocolRec* protocol, std::int32_t protocolHandle) {
    return Guarded<std::int32_t>(0, [&] {
        return FetchRecord(
            protocol, remote::kProtocol, protocolHandle, REMOTE_TRANSFER_SIZE,
            [](auto& rec, auto block) { return remote::DecodeProtocolBlock(rec, block) != 0; });
    });
}

REMOTE_API std::int32_t GetProtocol2(RunProtocolRec* protocol, std::int32_t protocolHandle) {
    return Guarded<std::int32_t>(0, [&] {
        return FetchRecord(
            protocol, remote::kProtocol2, protocolHandle, REMOTE_TRANSFER_SIZE,
            [](auto& rec, auto block) { return remote::DecodeProtocolBlock2(rec, block) != 0; });
    });
}

// The fetch is capped at the size of one user record, and the decoder refuses anything shorter.
// The lambda swaps the arguments, since DecodeUserBlock takes the block first.
REMOTE_API std::int32_t GetUser(RemoteUserRec* user, std::int32_t userHandle) {
    return Guarded<std::int32_t>(0, [&] {
        return FetchRecord(user, remote::kUser, userHandle, REMOTE_USER_SIZE,
                           [](auto& rec, auto block) { return remote::DecodeUserBlock(block, rec); });
    });
}

// The caller's buffer must hold REMOTE_FOLDER_SIZE bytes, as all of them are written on success.
// On failure it is not touched.
REMOTE_API std::int32_t GetFolder(char* name, std::int32_t folderHandle) {
    return Guarded<std::int32_t>(0, [&] {
        if (name == nullptr) return 0;
        const std::size_t n =
            remote::FetchByCount(ProcessLink(), remote::kFolder, folderHandle, 0, REMOTE_FOLDER_SIZE);
        if (n == 0) return 0;
        // Zeroed before the copy so that a shorter reply is followed by zeros and no old text
        // shows behind it.
        std::memset(name, 0, REMOTE_FOLDER_SIZE);
        std::memcpy(name, ProcessLink().TransferImage().data(), n);
        return 1;
    });
}

REMOTE_API std::int32_t GetFolderHandle(const char* name) {
    return Guarded<std::int32_t>(0xFFFF, [&] { return HandleByName(name, remote::kFolderHandle); });
}

REMOTE_API std::int32_t GetProtocolHandle(const char* name) {
    return Guarded<std::int32_t>(0xFFFF, [&] { return HandleByName(name, remote::kProtocolHandle); });
}

REMOTE_API std::int32_t GetUserHandle(const char* name) {
    return Guarded<std::int32_t>(0xFFFF, [&] { return HandleByName(name, remote::kUserHandle); });
}

REMOTE_API std::int32_t GetItemCount(std::int32_t handle, std::int32_t selector) {
    return Guarded<std::int32_t>(0, [&] { return Reply16(remote::kItemCount, handle, selector & 0xFF); });
}

// Asks for the count first, then fetches the list and accepts it only if both agree. The caller's
// array needs room for the count, at most REMOTE_ITEM_LIST_CAPACITY entries. 0 stands for an empty
// list as well as for a failure.
REMOTE_API std::int32_t GetItemList(std::uint16_t* handles, std::int32_t handle, std::int32_t selector) {
    return Guarded<std::int32_t>(0, [&] {
        if (handles == nullptr) return 0;
        const std::int32_t count = Reply16(remote::kItemCount, handle, selector & 0xFF);
        if (count == 0) return 0;
        remote::Link& link = ProcessLink();
        const std::size_t n = remote::FetchByCount(link, remote::kItemList, handle, selector & 0xFF,
                                                   2 * REMOTE_ITEM_LIST_CAPACITY);
        // Two bytes make a handle: a count of 3 needs 6 bytes, and 4 bytes would give 2 and be
        // refused. Nothing has been copied to the caller yet.
        if (static_cast<std::int32_t>(n / 2) != count) {
            link.AppendLog("Remote DLL error: List length byte count mismatch.\n");
            return 0;
        }
        const auto& image = link.TransferImage();
        for (std::int32_t i = 0; i < count; ++i) {
            // Low byte first, whatever the machine's own byte order: 0x34, 0x12 becomes 0x1234.
            handles[i] = static_cast<std::uint16_t>(image[2 * i] | (image[2 * i + 1] << 8));
        }
        return count;
    });
}

// Copies just the bytes fetched, up to REMOTE_ITEM_NAME_CAPACITY, which the caller's buffer must
// be able to hold. Unlike GetFolder it does not clear the rest.
REMOTE_API std::int32_t GetItemName(char* name, std::int32_t itemHandle) {
    return Guarded<std::int32_t>(0, [&] {
        if (name == nullptr) return 0;
        const std::size_t n =
            remote::FetchByCount(ProcessLink(), remote::kItemName, itemHandle, 0, REMOTE_ITEM_NAME_CAPACITY);
        if (n == 0) return 0;
        std::memcpy(name, ProcessLink().TransferImage().data(), n);
        return 1;
    });
}

REMOTE_API std::int32_t GetItemType(std::int32_t itemHandle) {
    return Guarded<std::int32_t>(0, [&] { return Reply16(remote::kItemType, itemHandle); });
}

// Passes the instrument's reply on as it is, not reduced to 0 or 1 as the stores do.
REMOTE_API std::int32_t DeleteItem(std::int32_t itemHandle) {
    return Guarded<std::int32_t>(0, [&] { return Reply16(remote::kDeleteItem, itemHandle); });
}

}  // extern "C"
