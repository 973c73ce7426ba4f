// The plate-setup file image (".psm" and the older forms): read, write, read again.
#include "platesetup_doc.h"
#include "quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex_fuzz;
    Home();
    // The extension chooses how old images are taken; the last byte picks one.
    static const char* const kExtensions[] = {"psm", "old", "PSM"};
    const std::string extension = kExtensions[size == 0 ? 0 : data[size - 1] % 3];
    kessrin::PlateSetupDoc doc;
    if (doc.ReadImage({data, size}, extension) != 0) return 0;
    std::vector<std::uint8_t> first;
    if (doc.WriteImage(first) != 0) return 0;
    kessrin::PlateSetupDoc again;
    Require(again.ReadImage(first, "psm") == 0, "a written plate setup reads back");
    std::vector<std::uint8_t> second;
    Require(again.WriteImage(second) == 0, "a read-back plate setup writes");
    Require(first == second, "the plate-setup image is stable");
    return 0;
}
