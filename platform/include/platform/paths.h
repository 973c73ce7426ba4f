// The program folder and the places the program keeps its files.
//
// PARVEX_HOME when set, else $XDG_DATA_HOME/Parvex, else ~/.local/share/Parvex. The
// program works in that very folder or in none: a name the program's text cannot
// hold is refused at start-up, never taken for another folder's.
// Windows locations of the original system map into it: the INI folder, the user
// folder "User1", "Diags", "Report Templates" and the diagnostics file.
#pragma once

#include <string>
#include <vector>

namespace platform::paths {

// The program folder in the file system's own bytes, as the environment names it;
// a relative name is taken from the working folder the program started in, once.
std::string ProgramFolderOnSystem();
// The same as the program's text.
std::string ProgramFolder();
// Whether the program's text names the folder the environment names, byte for byte:
// false for a name with characters the text cannot hold ("/data/Ωlab" would be
// "/data/?lab", another folder), and for one that is no UTF-8, which the file
// dialogs cannot name.
bool ProgramFolderHeld();
// EnsureProgramFolder's and MakeProgramFolder's answer for a folder that is not held.
inline constexpr int kProgramFolderNotHeld = -1;
// Makes the program folder itself, under the environment's own bytes, where it is
// missing; nothing when it is not held. 0, kProgramFolderNotHeld or an errno value.
int MakeProgramFolder();
std::string IniFolder();              // <program>/Ini
std::string UserFolder();             // <program>/User1
std::string DiagsFolder();            // <program>/Diags
std::string ReportTemplatesFolder();  // <program>/Report Templates
std::string DiagnosticsFile();        // <program>/ParvexDiags.txt
std::string RegistryFile();           // <program>/registry.ini
std::string TempFolder();             // <program>/Temp, for files kept aside
std::string ReportFilesFolder();      // <program>/User1/Report Files: saved reports, printouts as files

// The name, without extension, a printout is proposed under when it goes to a file:
// the source's file name without its folder and extension, then the printout's kind
// ("C:/data/quant.odm", "Amplification Graph" -> "quant Amplification Graph"), so
// that printouts of two kinds, or of two sources of different names, never share one.
std::string PrintoutName(const std::string& source, const std::string& kind);

// Joins with one '/' between the parts.
std::string Join(const std::string& folder, const std::string& name);

// Creates the program folder tree and writes each shipped default that is missing,
// whatever else the folder holds; a file already there is never replaced. Then the
// first-start files of platform/first_start.h. Answers 0, kProgramFolderNotHeld
// (nothing is written) or an errno value.
int EnsureProgramFolder();

// The shipped default files, as (path relative to the program folder, content).
struct DefaultFile {
    std::string relativePath;
    std::string content;
};
const std::vector<DefaultFile>& DefaultFiles();

}  // namespace platform::paths
