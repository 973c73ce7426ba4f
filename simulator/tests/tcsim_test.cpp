// The tcsim program: its first line names a terminal on which the instrument answers;
// with --link it also answers at a fixed path.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "test_folder.h"

namespace {

// tcsim started with `args`; its first line of output, without the line feed.
struct Started {
    pid_t pid = -1;
    std::string line;
};

Started StartTcsim(std::vector<const char*> args) {
    Started started;
    int out[2];
    if (::pipe(out) != 0) return started;
    args.insert(args.begin(), "tcsim");
    args.push_back(nullptr);
    started.pid = ::fork();
    if (started.pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execv(TCSIM_PATH, const_cast<char* const*>(args.data()));
        ::_exit(127);
    }
    ::close(out[1]);
    std::FILE* lines = ::fdopen(out[0], "r");
    char line[256] = {};
    if (lines != nullptr && std::fgets(line, sizeof line, lines) != nullptr) started.line = line;
    if (lines != nullptr) std::fclose(lines);
    if (!started.line.empty() && started.line.back() == '\n') started.line.pop_back();
    return started;
}

// The firmware version the instrument at `path` answers, -1 when none answers.
int AskVersion(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) return -1;
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    const unsigned char request[] = {0x02, 0x00, 0x00};
    unsigned char answer[5] = {};
    std::size_t got = 0;
    if (::write(fd, request, sizeof request) == 3) {
        for (int tries = 0; got < sizeof answer && tries < 500; ++tries) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                ssize_t n = ::read(fd, answer + got, sizeof answer - got);
                if (n > 0) got += static_cast<std::size_t>(n);
            }
        }
    }
    ::close(fd);
    if (got != sizeof answer || answer[0] != 0x02) return -1;
    return (answer[3] << 8) | answer[4];
}

// Ended by `signal`; the exit status as waitpid gives it.
int StopTcsim(pid_t pid, int signal) {
    ::kill(pid, signal);
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid ? status : -1;
}

std::string LinkTarget(const std::string& link) {
    char target[4096];
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n < 0 ? std::string() : std::string(target, static_cast<std::size_t>(n));
}

TEST(Tcsim, PrintsItsTerminalAndAnswersOnIt) {
    const Started tcsim = StartTcsim({"--time-factor", "10"});
    ASSERT_GT(tcsim.pid, 0);
    EXPECT_EQ(tcsim.line.rfind("/dev/pts/", 0), 0u) << tcsim.line;
    EXPECT_EQ(AskVersion(tcsim.line), 2032);
    const int status = StopTcsim(tcsim.pid, SIGTERM);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A port at a fixed path finds tcsim again after it died and was started anew.
TEST(Tcsim, ServesAtItsLinkAcrossARestartAndRemovesItWhenStopped) {
    platform::testing::TempFolder folder;
    const std::string link = folder.file("com1");
    const Started first = StartTcsim({"--link", link.c_str()});
    ASSERT_GT(first.pid, 0);
    EXPECT_EQ(LinkTarget(link), first.line);
    EXPECT_EQ(AskVersion(link), 2032);

    // Killed: the link is left behind, and the next tcsim takes it over.
    StopTcsim(first.pid, SIGKILL);
    EXPECT_TRUE(std::filesystem::is_symlink(link));

    const Started second = StartTcsim({"--link", link.c_str(), "--time-factor", "5"});
    ASSERT_GT(second.pid, 0);
    EXPECT_EQ(LinkTarget(link), second.line);
    EXPECT_EQ(AskVersion(link), 2032);
    // Only the link is left in the folder: no half-made one.
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);

    const int status = StopTcsim(second.pid, SIGTERM);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(link));
}

TEST(Tcsim, SaysSoWhenItsLinkCannotBeMade) {
    const Started tcsim = StartTcsim({"--link", "/nonexistent/parvex-tcsim/com1"});
    ASSERT_GT(tcsim.pid, 0);
    EXPECT_TRUE(tcsim.line.empty()) << tcsim.line;
    int status = 0;
    ASSERT_EQ(::waitpid(tcsim.pid, &status, 0), tcsim.pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(Tcsim, RefusesUnknownOptions) {
    for (const char* bad : {"--speed", "--time-factor", "--link"}) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 2);
            ::execl(TCSIM_PATH, "tcsim", bad, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2) << bad;
    }
}

}  // namespace
