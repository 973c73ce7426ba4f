// The names a shared library exports, read from the built file's dynamic symbol
// table: what another module can bind, and nothing the linker keeps inside.
#pragma once

#include <elf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace platform::testing {

inline std::vector<char> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <class T>
bool ReadElfAt(const std::vector<char>& bytes, std::uint64_t offset, T& out) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
    std::memcpy(&out, bytes.data() + offset, sizeof(T));
    return true;
}

// Every symbol that the file's dynamic symbol table defines for other modules to
// bind (functions and data alike), by name. Fails the test on a malformed file.
inline std::set<std::string> DynamicExports(const std::vector<char>& bytes) {
    std::set<std::string> names;
    Elf64_Ehdr header{};
    if (!ReadElfAt(bytes, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64) {
        ADD_FAILURE() << "not a 64-bit ELF file";
        return names;
    }
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (!ReadElfAt(bytes, header.e_shoff + i * sizeof(Elf64_Shdr), sections[i])) {
            ADD_FAILURE() << "section header " << i << " beyond the file";
            return names;
        }
    }
    for (const Elf64_Shdr& table : sections) {
        if (table.sh_type != SHT_DYNSYM) continue;
        if (table.sh_link >= sections.size() || table.sh_entsize != sizeof(Elf64_Sym)) {
            ADD_FAILURE() << "malformed dynamic symbol table";
            return names;
        }
        const Elf64_Shdr& strings = sections[table.sh_link];
        for (std::uint64_t at = 0; at + sizeof(Elf64_Sym) <= table.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol{};
            if (!ReadElfAt(bytes, table.sh_offset + at, symbol) || symbol.st_name >= strings.sh_size) {
                ADD_FAILURE() << "malformed dynamic symbol";
                return names;
            }
            const unsigned bind = ELF64_ST_BIND(symbol.st_info);
            const bool global = bind == STB_GLOBAL || bind == STB_WEAK || bind == STB_GNU_UNIQUE;
            if (symbol.st_shndx == SHN_UNDEF || !global) continue;
            if (ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT &&
                ELF64_ST_VISIBILITY(symbol.st_other) != STV_PROTECTED) {
                continue;
            }
            const char* name = bytes.data() + strings.sh_offset + symbol.st_name;
            const std::size_t room = bytes.size() - (strings.sh_offset + symbol.st_name);
            names.insert(std::string(name, strnlen(name, room)));
        }
    }
    return names;
}

// The exports of the shared library at `path`; fails the test when it cannot be read.
inline std::set<std::string> DynamicExportsOf(const std::string& path) {
    const std::vector<char> bytes = ReadFileBytes(path);
    if (bytes.empty()) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    return DynamicExports(bytes);
}

}  // namespace platform::testing
