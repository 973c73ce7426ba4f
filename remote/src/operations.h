// The patterns the thermal-cycler operations are built from: fetching a block by
// the byte count a call announces, writing a block before a call, and bounded
// text copies into callers' buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "link.h"

namespace remote {

// Makes the call; reads the announced byte count from the transfer buffer into
// the transfer image. Answers the count, or 0 when the call or the read failed.
// A count above `capacity` (or the transfer image) reads nothing and records
// link error 9.
std::size_t FetchByCount(Link& link, int code, std::int32_t a1, std::int32_t a2, std::size_t capacity);

// The first `count` bytes of the transfer image.
std::span<const std::uint8_t> Fetched(Link& link, std::size_t count);

// Writes `count` bytes to the transfer buffer; false when the write failed.
bool WriteBlock(Link& link, const std::uint8_t* bytes, std::size_t count);

// Encodes the record into the transfer image and writes it; answers the block
// length, or 0 when the record was refused or the write failed.
std::size_t WriteProtocolBlock(Link& link, const RemoteProtocolRec& rec);
std::size_t WriteProtocolBlock2(Link& link, const RunProtocolRec& rec);

// Insert operations: 0xFFFF when the write failed or the call left a link error.
std::int32_t InsertAfterWrite(Link& link, bool written, int code, std::int32_t a1, std::int32_t a2);

// Copies at most `capacity` characters of `text` (padding with terminators), then
// puts a terminator in the last position. Nothing for a null or empty destination.
void CopyBounded(char* destination, std::int32_t capacity, const std::string& text);

}  // namespace remote
