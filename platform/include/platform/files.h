// File access shared by every document and settings file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::files {

// Names of files and folders are the program's text, code page 1252, as everywhere
// in the program; the file system names them in UTF-8, as Debian's locales and Qt 6
// do whatever the locale says. They cross here, and only here: every function below
// takes and answers the program's text.

// The path the file system knows for `path`: each name in UTF-8, or, where only that
// exists, in the single bytes an older save wrote it in.
std::string SystemPath(const std::string& path);

// A name from the file system as the program's text. A name that is no UTF-8 is one
// of those older single-byte names and keeps its bytes. `held` is false when the
// name has characters the program's text cannot hold: they show as "?", and the
// file cannot be named by the program.
struct ProgramName {
    std::string text;
    bool held = true;
    // When not held: the name as the system or the keyboard spells it (UTF-8).
    std::string spelled;
};
ProgramName FromSystemName(const std::string& name);
// A whole path from the system (an environment variable), name by name; `held`
// false when a name has characters the program's text cannot hold.
ProgramName PathFromSystem(const std::string& path);
std::string FromSystemPath(const std::string& path);
// The program's text that names exactly the path the system gave (SystemPath of it
// gives those very bytes back); empty when the program's text cannot name it.
std::string ProgramPathOf(const std::string& systemPath);
// What the user is told of such a name, given as the system or the keyboard spells
// it (UTF-8): the letters the program's text cannot keep and the name, each carried
// as spelled (cp1252::Spelled) for the view to show and, short of room, to elide in
// its middle, so the words around them always read whole. `folder` when the name is
// a folder's on the way to the file.
std::string NameNotHeldText(const std::string& spelledName, bool folder = false);

// Each call answers 0 or an errno value, so callers can map it to their own statuses.

int ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out);
int ReadWholeFile(const std::string& path, std::string& out);

// Writes a temporary file in the target's folder, flushes it and renames it over
// the target, so a failed save leaves the old file byte-identical. The temporary's
// name says which file it is for (see NewerLeftoverSave). The target's
// permission bits are kept. A read-only target (no write bit set, the stand-in for
// the read-only attribute, which holds even for root) answers EACCES and is not touched.
int WriteFileAtomic(const std::string& path, const void* data, std::size_t size);
int WriteFileAtomic(const std::string& path, const std::string& data);
int WriteFileAtomic(const std::string& path, const std::vector<std::uint8_t>& data);

// The temporary file of a save of `path` that was killed before it could take the
// file's place ("." + the file's name + ".parvex-save-" + six letters or digits, in
// the file's folder), when one is newer than the file: the newest such, or "". A
// save leaves such a file in place; it removes only those that are not newer.
std::string NewerLeftoverSave(const std::string& path);

bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);
bool IsReadOnly(const std::string& path);
int SetReadOnly(const std::string& path, bool readOnly);
int CreateDirectories(const std::string& path);

// Finds an existing path whose components match `path` without regard to case
// ("Ruxo.Ini" finds "Ruxo.ini"). Components that match nothing are kept as given,
// so the result is also the path at which a new file should be created.
std::string ResolveCaseInsensitive(const std::string& path);

// Test seam: when set, WriteFileAtomic asks it before writing each block with the
// number of bytes written so far; answering false makes the write fail with EIO.
using WriteFaultHook = std::function<bool(std::size_t writtenSoFar)>;
void SetWriteFaultHookForTesting(WriteFaultHook hook);

}  // namespace platform::files
