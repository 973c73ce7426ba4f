// Helpers shared by the library's tests.
#pragma once

#include "test_folder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kessrin::testing {

using TempFolder = platform::testing::TempFolder;

// Reads a hand-written fixture: "size N" gives the image length (zero-filled),
// "@offset hex hex ..." places bytes, "@offset \"text\"" places characters,
// "#" starts a comment. Offsets are decimal.
inline std::vector<std::uint8_t> LoadHexFixture(const std::string& name) {
    std::ifstream in(std::string(PARVEX_TEST_DATA_DIR) + "/" + name);
    if (!in) throw std::runtime_error("missing fixture " + name);
    std::vector<std::uint8_t> image;
    std::string line;
    while (std::getline(in, line)) {
        std::string content = line;
        // Keep '#' inside quotes.
        bool quoted = false;
        for (std::size_t i = 0; i < content.size(); ++i) {
            // Each quote flips the state, so @4 "a#b" # note is cut at the second '#' only.
            if (content[i] == '"') quoted = !quoted;
            if (content[i] == '#' && !quoted) {
                content.resize(i);
                break;
            }
        }
        std::istringstream words(content);
        std::string first;
        // Blank lines and lines holding just a comment have no first word.
        if (!(words >> first)) continue;
        if (first == "size") {
            std::size_t size = 0;
            words >> size;
            // This line has to come before any '@' line, as the image is empty until then; a later
            // one would wipe the bytes already placed.
            image.assign(size, 0);
            continue;
        }
        if (first[0] != '@') throw std::runtime_error("bad fixture line: " + line);
        std::size_t at = std::stoul(first.substr(1));
        std::string rest;
        std::getline(words, rest);
        // A quote anywhere after the offset selects the text form, and only the characters between
        // the quotes are placed.
        std::size_t q = rest.find('"');
        std::vector<std::uint8_t> bytes;
        if (q != std::string::npos) {
            std::size_t end = rest.find('"', q + 1);
            std::string text = rest.substr(q + 1, end - q - 1);
            bytes.assign(text.begin(), text.end());
        } else {
            std::istringstream hex(rest);
            // Each word becomes one byte: "@16 0A FF" puts 10 at offset 16 and 255 at 17.
            std::string b;
            while (hex >> b) bytes.push_back(static_cast<std::uint8_t>(std::stoul(b, nullptr, 16)));
        }
        // The image never grows to fit. With size 8, two bytes at offset 6 just fit (6 + 2 = 8),
        // and three throw.
        if (at + bytes.size() > image.size()) throw std::runtime_error("fixture byte beyond size: " + line);
        std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return image;
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    // Binary mode keeps line-end bytes as they are. A file that cannot be opened yields an empty
    // vector, not an exception.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // An existing file is replaced entirely, so no old tail remains after shorter contents.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::int32_t I32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Lowest byte first: 01 02 00 00 gives 513, and FF FF FF FF gives -1. The top byte is widened
    // to unsigned before the shift, since a value from 0x80 up would not fit a signed int. An
    // offset too near the end throws through at().
    return static_cast<std::int32_t>(b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) |
                                     (static_cast<std::uint32_t>(b.at(at + 3)) << 24));
}
inline std::uint16_t U16At(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Same byte order: 34 12 gives 0x1234.
    return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

}  // namespace kessrin::testing
