// The request/response protocol: table-driven calls, memory chunks and block
// transfers, the transfer buffer and the link-error register.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "link.h"
#include "remote/function_table.h"

namespace remote {

// Byte 0 is the function code, which ExchangeRequest later takes from there as the echo to expect.
void Link::BeginRequest(std::uint8_t code) {
    requestCount_ = 0;
    request_[requestCount_++] = code;
}

// High byte first: a register of 0x1234 with size 2 appends 0x12, then 0x34.
void Link::AppendRequestBytes(int size) {
    for (int i = size - 1; i >= 0; --i) {
        request_[requestCount_++] = static_cast<std::uint8_t>(valueRegister_ >> (8 * i));
    }
}

// A result of 0 is ambiguous: the instrument may have answered zero, the code may lie outside the
// table, or the exchange may have failed. Callers recognise a failed exchange by lastLinkError_,
// which a successful call does not reset.
std::uint32_t Link::RemoteCall(int code, std::int32_t a1, std::int32_t a2, std::int32_t a3) {
    if (code < 0 || code >= kFunctionCount) return 0;
    currentFunction_ = static_cast<std::int16_t>(code);
    BeginRequest(static_cast<std::uint8_t>(code));
    const FunctionSizes& sizes = kFunctionSizeTable[static_cast<std::size_t>(code)];
    const std::int32_t args[3] = {a1, a2, a3};
    const int argCount = sizes.ArgCount();
    for (int i = 0; i < argCount; ++i) {
        const auto value = static_cast<std::uint32_t>(args[i]);
        // Just a lone 4-byte argument travels with all its 32 bits. Otherwise the value is cut to
        // 16 bits, so -1 in a 4-byte slot beside another argument goes out as 00 00 FF FF.
        valueRegister_ = (argCount == 1 && sizes.args[i] == 4) ? value : (value & 0xFFFFu);
        AppendRequestBytes(sizes.args[i]);
    }
    return ExchangeRequest(sizes.result) ? valueRegister_ : 0;
}

bool Link::ExchangeRequest(int resultSize) {
    const std::uint8_t code = request_[0];
    const std::int32_t asking = asking_;
    if ((asking & REMOTE_ASKING_STOPPED) != 0) {
        // An earlier request of the action failed: this one would only wait as long
        // again for the same silence. Not sent, it fails as that one did.
        lastLinkError_ = asking & 0xFF;
        return false;
    }
    if (!WritePortBytes(request_.data(), requestCount_)) {
        RecordLinkError(LINK_ERROR_WRITE);
        StopAsking(LINK_ERROR_WRITE);
        return false;
    }
    if (!ReadResponse(code, static_cast<std::size_t>(resultSize))) {
        RecordLinkError(LINK_ERROR_RESPONSE);
        StopAsking(LINK_ERROR_RESPONSE);
        return false;
    }
    // Memory transfers leave their data in request_ from index 1; the 32-bit register could keep
    // only the last four bytes.
    if (code == kWriteMemory || code == kReadMemory) return true;
    valueRegister_ = 0;
    for (int i = 0; i < resultSize; ++i) valueRegister_ = (valueRegister_ << 8) | request_[1 + i];
    return true;
}

// The exchange succeeds only from the armed state. When asking is off it stays off, and once
// stopped the first failure's code is kept, whatever fails later.
void Link::StopAsking(std::int32_t code) {
    std::int32_t armed = REMOTE_ASKING_ARMED;
    asking_.compare_exchange_strong(armed, REMOTE_ASKING_STOPPED | code);
}

// Only empty reads use up the budget here, which the caller shares between the opening echo, the
// data and the closing echo. A closed or abandoned port also reads as empty, so the loop still
// ends.
bool Link::ReadEcho(std::uint8_t code, int& budget, std::int64_t until, std::size_t at) {
    while (budget < kReadBudget && clock_->TickMs() < until) {
        std::uint8_t byte = 0;
        if (ReadPortByte(byte) == 1) {
            request_[at] = byte;
            return byte == code;  // no resynchronisation: any other byte fails at once
        }
        ++budget;
    }
    return false;
}

// The response is an echo at index 0, count data bytes from index 1 and, for memory transfers or
// an empty result, a second echo. Reading 4 bytes of memory thus fills indexes 0 to 5, with the
// closing echo at 5.
bool Link::ReadResponse(std::uint8_t code, std::size_t count) {
    const bool closingEcho = count == 0 || code == kWriteMemory || code == kReadMemory;
    if (count > 256 || 1 + count + (closingEcho ? 1 : 0) > request_.size() || handle_ < 0) return false;
    int budget = 0;
    const std::int64_t until = clock_->TickMs() + kReadBudgetMs;
    if (!ReadEcho(code, budget, until, 0)) return false;
    std::size_t got = 0;
    while (got < count) {
        if (budget >= kReadBudget || clock_->TickMs() >= until || abandoned_) return false;
        ++budget;
        long n = driver_->Read(handle_, request_.data() + 1 + got, count - got);
        if (n < 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return !closingEcho || ReadEcho(code, budget, until, 1 + count);
}

// Lays down a 7-byte header: code, 4-byte address, 2-byte count. A count over the chunk limit is
// refused first, which bounds the later copies into and out of request_.
bool Link::BeginMemoryRequest(std::uint8_t code, std::uint32_t address, std::uint16_t count) {
    currentFunction_ = code;
    const int limit = code == kWriteMemory ? kWriteChunk : kReadChunk;
    if (count > limit) {
        RecordLinkError(code == kWriteMemory ? LINK_ERROR_MEMORY_WRITE : LINK_ERROR_MEMORY_READ);
        return false;
    }
    BeginRequest(code);
    valueRegister_ = address;
    AppendRequestBytes(4);
    valueRegister_ = count;
    AppendRequestBytes(2);
    return true;
}

bool Link::WriteMemoryChunk(const std::uint8_t* bytes, std::uint32_t address, std::uint16_t count) {
    if (!BeginMemoryRequest(kWriteMemory, address, count)) return false;
    std::memcpy(request_.data() + requestCount_, bytes, count);
    requestCount_ += count;
    if (!ExchangeRequest(0)) {
        RecordLinkError(LINK_ERROR_MEMORY_WRITE);
        return false;
    }
    return true;
}

bool Link::ReadMemoryChunk(std::uint32_t address, std::uint8_t* destination, std::uint16_t count) {
    if (!BeginMemoryRequest(kReadMemory, address, count)) return false;
    if (!ExchangeRequest(count)) {
        RecordLinkError(LINK_ERROR_MEMORY_READ);
        return false;
    }
    std::memcpy(destination, request_.data() + 1, count);
    return true;
}

// A zero count succeeds without sending anything. When a later chunk fails, the earlier ones stay
// written.
bool Link::WriteRemoteMemory(const std::uint8_t* bytes, std::uint32_t address, std::uint16_t count) {
    std::size_t done = 0;
    while (done < count) {
        const auto chunk = static_cast<std::uint16_t>(std::min<std::size_t>(kWriteChunk, count - done));
        if (!WriteMemoryChunk(bytes + done, address + static_cast<std::uint32_t>(done), chunk)) {
            RecordLinkError(LINK_ERROR_MEMORY_WRITE);
            return false;
        }
        done += chunk;
    }
    return true;
}

bool Link::ReadRemoteMemory(std::uint32_t address, std::uint8_t* destination, std::uint16_t count) {
    std::size_t done = 0;
    while (done < count) {
        const auto chunk = static_cast<std::uint16_t>(std::min<std::size_t>(kReadChunk, count - done));
        if (!ReadMemoryChunk(address + static_cast<std::uint32_t>(done), destination + done, chunk)) {
            RecordLinkError(LINK_ERROR_MEMORY_READ);
            return false;
        }
        done += chunk;
    }
    return true;
}

bool Link::EnsureTransferAddress() {
    // The address is cached, with 0 meaning not yet known; a failed call also gives 0, so the next
    // transfer asks again.
    if (transferAddress_ == 0) transferAddress_ = RemoteCall(kGetSlaveParameter, kTransferAddress, 0);
    // An error still standing from before fails the transfer even with a cached address, so the
    // register must be clear beforehand.
    return lastLinkError_ == 0;
}

std::int32_t Link::WriteTransferBuffer(std::size_t count, const std::uint8_t* bytes) {
    if (count > REMOTE_TRANSFER_SIZE) return 0;
    if (!EnsureTransferAddress()) return 0;
    WriteRemoteMemory(bytes, transferAddress_, static_cast<std::uint16_t>(count));
    return lastLinkError_ == 0 ? 1 : 0;
}

std::int32_t Link::ReadTransferBuffer(std::size_t count, std::uint8_t* destination) {
    if (count > REMOTE_TRANSFER_SIZE) {
        // More than the transfer image holds: read nothing.
        currentFunction_ = kReadMemory;
        RecordLinkError(LINK_ERROR_MEMORY_READ);
        return 0;
    }
    if (!EnsureTransferAddress()) return 0;
    ReadRemoteMemory(transferAddress_, destination, static_cast<std::uint16_t>(count));
    return lastLinkError_ == 0 ? 1 : 0;
}

void Link::LogLinkError(std::int32_t code) {
    char line[64];
    std::snprintf(line, sizeof line, "Link error #%d in function %d @", code, currentFunction_);
    AppendLog(line + Now() + "\r\n");
}

// Draining discards the rest of a broken response, which could otherwise be taken for the next
// echo. The register holds the latest code: a failed chunk write ends as LINK_ERROR_MEMORY_WRITE,
// though ExchangeRequest may have recorded its own code first.
void Link::RecordLinkError(std::int32_t code) {
    LogLinkError(code);
    DrainInput();
    lastLinkError_ = code;
}

// The answer is 0 either way; lastLinkError_ tells whether the line fell silent.
std::int32_t Link::ClearLinkError() {
    if (DrainInput()) {
        lastLinkError_ = 0;
        return 0;
    }
    // The line would not fall silent: the link is not clear.
    LogLinkError(LINK_ERROR_WRITE);
    lastLinkError_ = LINK_ERROR_WRITE;
    return 0;
}

}  // namespace remote
