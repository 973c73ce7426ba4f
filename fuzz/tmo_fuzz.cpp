// The protocol file image (".tmo"): read, write, read again, write again.
#include "protocol_doc.h"
#include "quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex_fuzz;
    Home();
    kessrin::ProtocolDoc doc;
    // A refused image ends the run; only what the reader accepts has to survive the round trip.
    if (doc.ReadImage({data, size}) != 0) return 0;
    std::vector<std::uint8_t> first;
    if (doc.WriteImage(first) != 0) return 0;
    kessrin::ProtocolDoc again;
    Require(again.ReadImage(first) == 0, "a written protocol image reads back");
    std::vector<std::uint8_t> second;
    Require(again.WriteImage(second) == 0, "a read-back protocol writes");
    // Two written images are compared, not the input, because the first writing may differ from
    // the bytes that were read.
    Require(first == second, "the protocol image is stable");
    return 0;
}
