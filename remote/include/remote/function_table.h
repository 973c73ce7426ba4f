// The thermal cycler's function-size table: for every function code the size of
// its result and of each argument, in bytes. Both ends of the serial line frame
// their messages from it (the library and the simulated instrument).
#pragma once

#include <array>
#include <cstdint>

namespace remote {

struct FunctionSizes {
    std::uint8_t result;   // 0, 1, 2 or 4
    std::uint8_t args[3];  // 1 or 2 each, in argument order; 0 = no such argument

    constexpr int ArgCount() const {
        int n = 0;
        for (int i = 0; i < 3; ++i)
            if (args[i] != 0) n = i + 1;
        return n;
    }
    constexpr int ArgBytes() const { return args[0] + args[1] + args[2]; }
};

inline constexpr int kFunctionCount = 103;

// clang-format off
inline constexpr std::array<FunctionSizes, kFunctionCount> kFunctionSizeTable = {{
    {0, {0, 0, 0}}, {0, {0, 0, 0}}, {4, {1, 1, 0}}, {0, {1, 2, 2}},  // 0-3
    {0, {2, 2, 2}}, {0, {2, 2, 1}}, {2, {2, 2, 0}}, {1, {2, 2, 0}},  // 4-7
    {2, {2, 0, 0}}, {0, {2, 2, 0}}, {1, {2, 0, 0}}, {0, {2, 1, 0}},  // 8-11
    {0, {0, 0, 0}}, {0, {0, 0, 0}}, {2, {2, 0, 0}}, {2, {2, 0, 0}},  // 12-15
    {2, {2, 0, 0}}, {0, {2, 1, 1}}, {0, {2, 2, 2}}, {0, {2, 0, 0}},  // 16-19
    {0, {2, 0, 0}}, {0, {1, 1, 0}}, {0, {1, 0, 0}}, {0, {2, 0, 0}},  // 20-23
    {0, {2, 0, 0}}, {0, {2, 2, 2}}, {0, {1, 1, 0}}, {1, {1, 0, 0}},  // 24-27
    {0, {1, 1, 0}}, {2, {0, 0, 0}}, {0, {1, 0, 0}}, {2, {1, 0, 0}},  // 28-31
    {0, {0, 0, 0}}, {0, {0, 0, 0}}, {0, {2, 1, 0}}, {0, {1, 1, 0}},  // 32-35
    {0, {1, 1, 0}}, {0, {2, 2, 0}}, {0, {2, 0, 0}}, {0, {1, 0, 0}},  // 36-39
    {0, {0, 0, 0}}, {0, {0, 0, 0}}, {1, {0, 0, 0}}, {0, {2, 0, 0}},  // 40-43
    {0, {1, 1, 0}}, {0, {1, 1, 0}}, {0, {1, 1, 0}}, {0, {1, 1, 0}},  // 44-47
    {0, {0, 0, 0}}, {0, {0, 0, 0}}, {0, {0, 0, 0}}, {2, {0, 0, 0}},  // 48-51
    {0, {0, 0, 0}}, {2, {2, 0, 0}}, {2, {0, 0, 0}}, {2, {0, 0, 0}},  // 52-55
    {2, {0, 0, 0}}, {2, {2, 0, 0}}, {2, {2, 2, 0}}, {2, {2, 2, 0}},  // 56-59
    {2, {2, 0, 0}}, {2, {1, 1, 0}}, {2, {2, 0, 0}}, {2, {2, 0, 0}},  // 60-63
    {2, {2, 0, 0}}, {2, {2, 0, 0}}, {2, {2, 1, 0}}, {2, {1, 0, 0}},  // 64-67
    {2, {2, 1, 0}}, {2, {2, 0, 0}}, {2, {2, 0, 0}}, {2, {1, 1, 2}},  // 68-71
    {2, {0, 0, 0}}, {2, {1, 1, 0}}, {1, {0, 0, 0}}, {2, {0, 0, 0}},  // 72-75
    {0, {0, 0, 0}}, {0, {1, 0, 0}}, {0, {2, 2, 0}}, {0, {2, 2, 0}},  // 76-79
    {0, {1, 0, 0}}, {0, {0, 0, 0}}, {1, {0, 0, 0}}, {0, {1, 2, 1}},  // 80-83
    {2, {1, 0, 0}}, {0, {2, 0, 0}}, {0, {1, 2, 0}}, {0, {1, 2, 0}},  // 84-87
    {0, {1, 1, 0}}, {0, {1, 0, 0}}, {2, {1, 0, 0}}, {2, {1, 0, 0}},  // 88-91
    {0, {1, 2, 0}}, {2, {2, 0, 0}}, {2, {2, 0, 0}}, {2, {1, 1, 0}},  // 92-95
    {2, {1, 0, 0}}, {2, {2, 2, 0}}, {1, {2, 0, 0}}, {0, {1, 1, 2}},  // 96-99
    {2, {1, 0, 0}}, {1, {1, 0, 0}}, {1, {1, 2, 0}},                  // 100-102
}};
// clang-format on

// The codes the library's own operations send; the others have only their sizes.
enum RemoteFunctionCode : std::uint8_t {
    kWriteMemory = 0,
    kReadMemory = 1,
    kGetSlaveParameter = 2,
    kSetSlaveParameter = 3,
    kFolderHandle = 54,
    kProtocolHandle = 55,
    kUserHandle = 56,
    kInsertUser = 57,
    kInsertFolder = 58,
    kInsertProtocol = 59,
    kStoreProtocol = 60,
    kStoreRunProtocol = 61,
    kItemName = 62,
    kUser = 63,
    kFolder = 64,
    kProtocol = 65,
    kItemList = 66,
    kHeadStatus = 67,
    kItemCount = 68,
    kItemType = 69,
    kDeleteItem = 70,
    kInstrumentControl = 71,
    kInstrumentStatus = 72,
    kClearRunProtocol = 73,
    kSerialNumber = 91,
    kProtocol2 = 93,
    kStoreProtocol2 = 94,
    kStoreRunProtocol2 = 95,
    kHeadStatus2 = 96,
    kInsertProtocol2 = 97,
};

// Slave parameters the system knows (code 2).
enum SlaveParameter : std::uint8_t {
    kFirmwareVersion = 0,           // version x 1000
    kTransferAddress = 4,           // address of the transfer buffer
    kEstimatedTimeToComplete = 24,  // index = head; tenths of a second
};

// Wire limits that follow from the 256-byte message buffer.
inline constexpr int kMessageSize = 256;
inline constexpr int kWriteChunk = 249;  // 7 header bytes + 249
inline constexpr int kReadChunk = 254;   // 254 + two echoes

}  // namespace remote
