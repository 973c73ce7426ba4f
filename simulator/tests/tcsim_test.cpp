// The tcsim program: its first line names a terminal on which the instrument answers.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(Tcsim, PrintsItsTerminalAndAnswersOnIt) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execl(TCSIM_PATH, "tcsim", "--time-factor", "10", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::FILE* lines = ::fdopen(out[0], "r");
    char device[256] = {};
    ASSERT_NE(std::fgets(device, sizeof device, lines), nullptr);
    std::string path(device);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), '\n');
    path.pop_back();
    EXPECT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;

    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    const unsigned char request[] = {0x02, 0x00, 0x00};
    ASSERT_EQ(::write(fd, request, sizeof request), 3);
    unsigned char answer[5] = {};
    std::size_t got = 0;
    for (int tries = 0; got < sizeof answer && tries < 500; ++tries) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10) > 0) {
            ssize_t n = ::read(fd, answer + got, sizeof answer - got);
            if (n > 0) got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    ASSERT_EQ(got, sizeof answer);
    EXPECT_EQ(answer[0], 0x02);
    EXPECT_EQ((answer[3] << 8) | answer[4], 2032);

    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::fclose(lines);
}

TEST(Tcsim, RefusesUnknownOptions) {
    for (const char* bad : {"--speed", "--time-factor", "--reads-per-dwell"}) {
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
