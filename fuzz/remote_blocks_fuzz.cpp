// The block decoders of the transfer buffer; a decoded protocol encodes and
// decodes again to the same record.
#include "blocks.h"
#include "quiet.h"

// Every decoder gets the same raw input from its first byte, whatever kind of block it is. The
// three that can be encoded again are then checked for stability.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex_fuzz;
    const std::span<const std::uint8_t> block(data, size);

    RemoteHeadStatusRec status1{};
    // The status decoders give nothing to compare, so they only have to survive a block of any
    // length.
    remote::DecodeHeadStatusBlock1(block, status1);
    RemoteHeadStatusRec2 status2{};
    remote::DecodeHeadStatusBlock2(block, status2);

    RemoteUserRec user{};
    if (remote::DecodeUserBlock(block, user)) {
        const std::vector<std::uint8_t> encoded = remote::EncodeUserBlock(user);
        RemoteUserRec back{};
        Require(remote::DecodeUserBlock(encoded, back), "an encoded user record decodes");
        // The comparison is between two encoded blocks, not with the input, which may hold bytes
        // that the record does not keep.
        Require(remote::EncodeUserBlock(back) == encoded, "the user block is stable");
    }

    RemoteProtocolRec protocol{};
    // The protocol decoder answers a length, with 0 for a refusal; a refused block skips the whole
    // round trip.
    if (remote::DecodeProtocolBlock(protocol, block) != 0) {
        std::vector<std::uint8_t> encoded;
        if (remote::EncodeProtocolBlock(protocol, encoded) != 0) {
            RemoteProtocolRec back{};
            // Asking for the full encoded size catches a decoder that stops early or an encoder
            // that writes bytes nobody reads.
            Require(remote::DecodeProtocolBlock(back, encoded) == encoded.size(),
                    "an encoded protocol decodes whole");
            std::vector<std::uint8_t> again;
            // The answer of this second encoding is not looked at; a failure shows as a difference
            // in the comparison below.
            remote::EncodeProtocolBlock(back, again);
            Require(again == encoded, "the protocol block is stable");
        }
    }
    RunProtocolRec run{};
    if (remote::DecodeProtocolBlock2(run, block) != 0) {
        std::vector<std::uint8_t> encoded;
        if (remote::EncodeProtocolBlock2(run, encoded) != 0) {
            RunProtocolRec back{};
            // Here any answer but 0 will do; the length is not compared as it is for the other
            // protocol block.
            Require(remote::DecodeProtocolBlock2(back, encoded) != 0, "an encoded run protocol decodes");
            std::vector<std::uint8_t> again;
            remote::EncodeProtocolBlock2(back, again);
            Require(again == encoded, "the run protocol block is stable");
        }
    }
    return 0;
}
