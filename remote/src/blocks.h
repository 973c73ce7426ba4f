// The byte blocks that travel through the instrument's transfer buffer: both
// protocol formats, both head-status formats and the user record. Pure functions
// from records to bytes and back; every field is packed and unpacked on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "remote/records.h"

namespace remote {

inline constexpr std::size_t kHeadStatusBlock1Size = 19;
inline constexpr std::size_t kHeadStatusBlock2Size = 24;

// Encoders answer the block length, or 0 (and leave `out` empty) when the record
// does not fit its layout: more cycles than it has slots (9 for format 1, 12 for
// format 2), a cycle of more than 9 steps, or a block beyond the transfer buffer.
std::size_t EncodeProtocolBlock(const RemoteProtocolRec& rec, std::vector<std::uint8_t>& out);
std::size_t EncodeProtocolBlock2(const RunProtocolRec& rec, std::vector<std::uint8_t>& out);

// Decoders clear the record first; on failure it holds what was decoded so far.
// Format 1 answers the bytes consumed, format 2 answers 1; 0 on failure.
std::size_t DecodeProtocolBlock(RemoteProtocolRec& rec, std::span<const std::uint8_t> block);
int DecodeProtocolBlock2(RunProtocolRec& rec, std::span<const std::uint8_t> block);

// Head status: false when the block is shorter than its layout.
bool DecodeHeadStatusBlock1(std::span<const std::uint8_t> block, RemoteHeadStatusRec& rec);
bool DecodeHeadStatusBlock2(std::span<const std::uint8_t> block, RemoteHeadStatusRec2& rec);

// The user record: 43 bytes in record order.
std::vector<std::uint8_t> EncodeUserBlock(const RemoteUserRec& rec);
bool DecodeUserBlock(std::span<const std::uint8_t> block, RemoteUserRec& rec);

}  // namespace remote
