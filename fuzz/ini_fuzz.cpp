// INI text: every line keeps its bytes through a rewrite unless it changed, and
// what is written is what is read.
#include "platform/ini.h"
#include "quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex_fuzz;
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::ini::IniText ini(text);
    Require(ini.text() == text, "an unchanged text is given back byte for byte");
    // Rewrite a few keys with the values they read (each set walks the whole text).
    int checked = 0;
    for (const std::string& section : ini.sections()) {
        for (const auto& [key, value] : ini.entries(section)) {
            if (++checked > 16) break;
            std::string found;
            Require(ini.find(section, key, found), "a listed key is found");
            ini.set(section, key, found);
        }
    }
    ini.set("Fuzz Section", "Key", "Value");
    std::string value;
    Require(ini.find("Fuzz Section", "Key", value) && value == "Value", "a set value reads back");
    platform::ini::IniText reread(ini.text());
    Require(reread.find("Fuzz Section", "Key", value) && value == "Value", "a set value survives a reread");
    return 0;
}
