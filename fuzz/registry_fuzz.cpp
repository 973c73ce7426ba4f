// The registry store file: a file that loads may be saved, and what is saved loads again.
#include "platform/registry.h"
#include "quiet.h"

namespace reg = platform::registry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex_fuzz;
    const std::string path = WriteScratch("registry.ini", data, size);
    reg::Store store(path);
    // A file the store refuses ends the run without a finding; the properties apply only to files
    // that load.
    if (store.OpenKey(reg::Root::LocalMachine, "") != 0) return 0;
    if (store.CreateKey(reg::Root::LocalMachine, "SOFTWARE\\Fuzz") != 0) return 0;
    std::string name;
    // The work is in the condition. The limit is tested after the call, so at most 65 calls are
    // made.
    for (std::uint32_t i = 0; store.EnumKey(reg::Root::LocalMachine, "", i, name, 255) == 0 && i < 64; ++i) {
    }
    // A second store on the same path has to find the new key through the file, not in the first
    // store's memory.
    reg::Store again(path);
    Require(again.OpenKey(reg::Root::LocalMachine, "SOFTWARE\\Fuzz") == 0, "a saved store loads again");
    // The explicit length 4 is needed: without it the string would end at the first zero byte and
    // hold one byte.
    Require(again.SetValue(reg::Root::LocalMachine, "SOFTWARE\\Fuzz", "V", reg::type::Dword,
                           std::string("\1\0\0\0", 4)) == 0,
            "a loaded store takes a value");
    return 0;
}
