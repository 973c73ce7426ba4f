// A save killed once every byte is in its temporary file and before that file takes
// the place of the file saved: what a crash leaves. The save runs in this test
// program run again with the filter of a test that calls SaveUntilKilled(); the path
// comes in its environment, the bytes in a file written before it starts.
#pragma once

#include "child_process.h"
#include "platform/files.h"
#include "test_folder.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace platform::testing {

// Set in the save started again: the file it saves, and the file of its bytes.
inline constexpr const char* kKilledSavePath = "PARVEX_KILLED_SAVE_PATH";
inline constexpr const char* kKilledSaveBytes = "PARVEX_KILLED_SAVE_BYTES";
// How the save ends when it was killed where it should be; any other end is a fault
// (1: the save ended by itself, 2: its bytes could not be read).
inline constexpr int kKilledBeforeRename = 3;

// Whether this process is the save that KilledSave started.
inline bool IsKilledSave() {
    return std::getenv(kKilledSavePath) != nullptr;
}

// The save of the process that KilledSave started; it never returns.
[[noreturn]] inline void SaveUntilKilled() {
    std::vector<std::uint8_t> bytes;
    const char* bytesFile = std::getenv(kKilledSaveBytes);
    if (bytesFile == nullptr || files::ReadWholeFile(bytesFile, bytes) != 0) ::_exit(2);
    files::SetWriteFaultHookForTesting([size = bytes.size()](std::size_t written) {
        if (written == size) ::_exit(kKilledBeforeRename);
        return true;
    });
    files::WriteFileAtomic(std::getenv(kKilledSavePath), bytes);
    ::_exit(1);
}

// `path` saved with `size` bytes at `data` by test `childTest` ("Suite.Test") of this
// test program, run again, which calls SaveUntilKilled().
inline void KilledSave(const std::string& childTest, const std::string& path, const void* data,
                       std::size_t size) {
    TempFolder handed;
    const std::string bytesFile = handed.file("bytes");
    std::ofstream(bytesFile, std::ios::binary)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    const std::string log = handed.file("save.log");
    const pid_t pid = ChildProcess("/proc/self/exe", {"killed-save", "--gtest_filter=" + childTest})
                          .Set(kKilledSavePath, path)
                          .Set(kKilledSaveBytes, bytesFile)
                          .OutputToFile(log)
                          .DieWithParent(SIGKILL)
                          .Start();
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    std::string said;
    files::ReadWholeFile(log, said);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kKilledBeforeRename)
        << "the save was not killed before its rename\n"
        << said;
}

}  // namespace platform::testing
