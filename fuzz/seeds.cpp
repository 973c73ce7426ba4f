// Writes a seed corpus for each target from the tests' own fixtures:
//   fuzz_seeds <corpus folder>   (one sub-folder per target)
#include "blocks.h"
#include "odf_records.h"
#include "test_support.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Creates the target's folder when needed and replaces a file of the same name, so the corpus can
// be written again over an old one.
void Put(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The text goes out byte for byte, so the mixed line ends in the seeds below stay as they are
// written.
void Put(const fs::path& folder, const std::string& name, const std::string& text) {
    Put(folder, name, Bytes(text.begin(), text.end()));
}

Bytes ReadFile(const fs::path& path) {
    // Binary mode keeps line ends unconverted, so the seed has the same bytes as its source.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Every hand-written image of a test data folder.
void PutHexFixtures(const fs::path& folder, const fs::path& data, const std::string& prefix) {
    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        // An empty prefix is found at position 0 of any name, so passing "" takes all the .hex
        // files of the folder.
        if (entry.path().extension() != ".hex" || name.rfind(prefix, 0) != 0) continue;
        // The seed keeps the fixture's name with its .hex ending, but its content is what
        // LoadHexFixture makes of the file.
        Put(folder, name, kessrin::testing::LoadHexFixture(entry.path().string()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument is accepted; anything else prints the usage and exits with 2 before a
    // file is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path src = PARVEX_SOURCE_DIR;

    Put(out / "odm", "empty_run.odm", opticaldata::testing::EmptyRunFile());
    Put(out / "odm", "small_run.odm", opticaldata::testing::SmallRunFile());

    // Two source folders feed one corpus folder, so fixtures need different names: a later one
    // would replace an earlier one. The prefixes here sort the protocol and plate-setup images
    // that share a folder.
    PutHexFixtures(out / "tmo", src / "kessrin/tests/data", "protocol_");
    PutHexFixtures(out / "tmo", src / "protocol/tests/data", "");
    PutHexFixtures(out / "psm", src / "kessrin/tests/data", "platesetup_");
    PutHexFixtures(out / "psm", src / "platesetup/tests/data", "");

    for (const auto& entry : fs::directory_iterator(src / "resources/defaults/Ini"))
        Put(out / "ini", entry.path().filename().string(), ReadFile(entry.path()));
    // The text ends in two carriage returns with no line feed, an ending that a line splitter can
    // easily lose or change in a rewrite.
    Put(out / "ini", "cr_cr_end.ini", std::string("[A]\r\nx=1\r\ny=2\r\r"));
    // Mixes both kinds of line end with a comment, a quoted value followed by a space, and an
    // empty value on a last line that has no end.
    Put(out / "ini", "mixed.ini", std::string("; note\n[A]\r\nk = \"v\" \n\n[b]\nz="));

    // The calibration readers: the shipped files and a persistent well-factor file.
    for (const auto& entry : fs::directory_iterator(src / "resources/defaults/Ini"))
        Put(out / "calib_ini", entry.path().filename().string(), ReadFile(entry.path()));
    // Run1 is one of the sections the calibration target asks for, so this seed gets past the
    // section lookup.
    std::string pwf = "[Identification]\r\nIniFileType=PWF\r\n[Run1]\r\nDate=03/31/26\r\n";
    // Makes 8 * 12 = 96 keys, row by row from A1 to H12, with the column number unpadded.
    for (int row = 0; row < 8; ++row)
        for (int column = 1; column <= 12; ++column)
            pwf += std::string(1, static_cast<char>('A' + row)) + std::to_string(column) + "=1.2500\r\n";
    Put(out / "calib_ini", "pwf.ini", pwf);
    // One element is a small number in exponent form; the other spells nan, which a reader must
    // not accept as finite.
    Put(out / "calib_ini", "rme.ini",
        std::string("[FAM]\r\n490_!_520=1.234568e-05\r\n[ROX]\r\n490_!_520=nan\r\n"));

    // Covers escaped quotes, a dword (hexadecimal 1c is 28), raw bytes and a key without values.
    Put(out / "registry", "catalog.ini",
        std::string(
            "; Parvex registry\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ambrel\\Parvex]\n"
            "\"Name\"=\"Value with \\\"quotes\\\"\"\n\"Number\"=dword:0000001c\n\"Raw\"=hex(3):01,ff\n"
            "\n[HKEY_CURRENT_USER\\Other]\n"));
    // Here a value sits directly under a root key, with no subkey in its path.
    Put(out / "registry", "root.ini", std::string("[HKEY_LOCAL_MACHINE]\n\"V\"=\"x\"\n[HKEY_USERS\\K]\n"));

    std::string wells;
    // Each third line is empty and the others repeat names through the integer division: wells 4,
    // 5 and 7 are all "Sample 1", while 6 is blank.
    for (int i = 0; i < 96; ++i) wells += (i % 3 ? "Sample " + std::to_string(i / 4) : "") + "\r\n";
    Put(out / "well_import", "plate.txt", wells);
    // Far fewer lines than the 96 above, with one name used twice.
    Put(out / "well_import", "short.txt", std::string("A\nB\nA\n"));

    for (const auto& entry : fs::recursive_directory_iterator(src / "resources/defaults/Report Templates")) {
        if (entry.path().extension() != ".rtf") continue;
        std::string name = fs::relative(entry.path(), src / "resources/defaults/Report Templates").string();
        // Put creates only the target folder itself, so a template from a sub-folder needs a flat
        // name: "a/b.rtf" becomes "a_b.rtf".
        for (char& c : name)
            if (c == '/') c = '_';
        Put(out / "rtf", name, ReadFile(entry.path()));
        Put(out / "report_merge", name, ReadFile(entry.path()));
    }
    Put(out / "rtf", "fixture.rtf", ReadFile(src / "reports/tests/data/fixture.rtf"));
    // The names are those of the merge target's own data. Index 7 lies beyond the table's first
    // bound of 2, and the doubled colons and the format given in the field try the less common
    // syntax.
    Put(out / "report_merge", "fields.txt",
        std::string(
            "Run :Name: of :Count: wells\n:Wells[]:\t:Data[0][]: :Data[2][]:\n::Ratio:: :Ratio,\"0.0\":"
            "\n:Chart: :Thing: :Data[7][1]: :::"));

    // The braces zero the record, so only the fields set below differ from zero; the protocol
    // records start the same way.
    RemoteUserRec user{};
    std::snprintf(user.text1, sizeof user.text1, "operator");
    user.words[0] = 7;
    Put(out / "remote_blocks", "user.bin", remote::EncodeUserBlock(user));
    RemoteProtocolRec protocol{};
    std::snprintf(protocol.name, sizeof protocol.name, "PCR");
    protocol.cycleCount = 1;
    protocol.cycles[0].header1 = 1;
    protocol.cycles[0].header2 = 2;
    protocol.cycles[0].steps[0].setpoint = 950;
    protocol.cycles[0].steps[1].setpoint = 600;
    Bytes block;
    // An answer of 0 means there is no block, so no seed is written. The same buffer is used again
    // for the run protocol once this one is on disk.
    if (remote::EncodeProtocolBlock(protocol, block) != 0) Put(out / "remote_blocks", "protocol1.bin", block);
    RunProtocolRec run{};
    std::snprintf(run.name, sizeof run.name, "Melt");
    run.cycleCount = 1;
    if (remote::EncodeProtocolBlock2(run, block) != 0) Put(out / "remote_blocks", "protocol2.bin", block);
    Put(out / "remote_blocks", "status.bin", Bytes(24, 1));

    // A call answered with its echo and a result, a memory read, a transfer read.
    Put(out / "remote_response", "call.bin", Bytes{0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x00});
    // The first byte picks a memory read (1 % 3 = 1) and the second its length, 2 * 2 = 4 bytes;
    // the rest is left for the port to answer with.
    Put(out / "remote_response", "memory.bin", Bytes{0x01, 0x02, 0x01, 0xAA, 0xBB, 0xCC, 0xDD, 0x01});
    // Here 2 % 3 = 2 picks a transfer read, and the next byte asks for 1 * 4 = 4 bytes.
    Put(out / "remote_response", "transfer.bin", Bytes{0x02, 0x01, 0x01, 1, 2, 3, 4, 0x01});
    return 0;
}
