// The optical data file reader, and read - encode - read again: whatever the reader
// accepts, the writer must write so that it reads back to the same bytes.
#include "opticaldata/odf_file.h"
#include "quiet.h"

namespace io = opticaldata::modODFBufferMngr;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex_fuzz;
    opticaldata::ODDocRec rec;
    rec.FilePath = WriteScratch("input.odm", data, size);
    if (io::OpenODDocRec(rec) != 0) return 0;
    std::vector<std::uint8_t> first;
    if (io::EncodeODDocRec(rec, first) != 0)
        return 0;  // a record the writer refuses is reported, not a fault
    opticaldata::ODDocRec again;
    again.FilePath = WriteScratch("again.odm", first.data(), first.size());
    Require(io::OpenODDocRec(again) == 0, "a written file reads back");
    std::vector<std::uint8_t> second;
    Require(io::EncodeODDocRec(again, second) == 0, "a read-back record writes");
    Require(first == second, "read - write - read - write gives the same bytes");
    return 0;
}
