// The tcsim program: its first line names a terminal on which the instrument answers;
// with --link it also answers at a fixed path; with --hold-dwells its dwells wait for
// the lines that let them go.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_folder.h"

namespace {

// tcsim started with `args`; its first line of output, without the line feed, and
// the socket on its standard input (`input`), or -1.
struct Started {
    pid_t pid = -1;
    std::string line;
    int input = -1;
};

Started StartTcsim(std::vector<const char*> args, bool input = false) {
    Started started;
    int out[2];
    if (::pipe(out) != 0) return started;
    int in[2] = {-1, -1};
    if (input && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) return started;
    args.insert(args.begin(), "tcsim");
    args.push_back(nullptr);
    started.pid = ::fork();
    if (started.pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        if (input) ::dup2(in[1], 0);
        ::execv(TCSIM_PATH, const_cast<char* const*>(args.data()));
        ::_exit(127);
    }
    ::close(out[1]);
    if (input) {
        ::close(in[1]);
        started.input = in[0];
    }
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

// A client on the terminal `path`: each request written whole, its answer of
// `size` bytes read back (empty when it does not come whole).
class Client {
public:
    explicit Client(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY)) {
        termios tio{};
        ::tcgetattr(fd_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(fd_, TCSANOW, &tio);
    }
    ~Client() {
        if (fd_ >= 0) ::close(fd_);
    }
    // `waitMs`: how long the answer may take.
    std::vector<std::uint8_t> Ask(const std::vector<std::uint8_t>& request, std::size_t size,
                                  int waitMs = 5000) {
        std::vector<std::uint8_t> answer(size);
        if (::write(fd_, request.data(), request.size()) != static_cast<ssize_t>(request.size())) return {};
        std::size_t got = 0;
        for (int tries = 0; got < size && tries < waitMs / 10; ++tries) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                const ssize_t n = ::read(fd_, answer.data() + got, size - got);
                if (n > 0) got += static_cast<std::size_t>(n);
            }
        }
        return got == size ? answer : std::vector<std::uint8_t>{};
    }
    // The run state of head 0 (0 idle, 1 running, 3 complete), -1 without an answer.
    int RunState() {
        const std::vector<std::uint8_t> length = Ask({96, 0}, 3);
        if (length.size() != 3) return -1;
        const std::vector<std::uint8_t> block = Ask({0x01, 0x00, 0x00, 0x40, 0x00, 0x00, 0x01}, 3);
        return block.size() == 3 ? block[1] : -1;
    }

private:
    int fd_;
};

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

// With --hold-dwells a dwell whose time is up waits for the line on tcsim's input
// that names its head, stage, step and repeat; other lines let nothing go.
// One step of 0:10 at the head's own 25 degrees, stored in slot 0 and started by `client`.
void StartOneStep(Client& client) {
    const std::vector<std::uint8_t> block = {'T', 0, 1, 1,  0, 1,    0, 0x58, 0x02, 0, 0, 0,
                                             0,   0, 0, 10, 0, 0xFA, 0, 0x00, 0x40, 0, 0};
    std::vector<std::uint8_t> write = {
        0x00, 0x00, 0x00, 0x40, 0x00, 0x00, static_cast<std::uint8_t>(block.size())};
    write.insert(write.end(), block.begin(), block.end());
    ASSERT_EQ(client.Ask(write, 2), (std::vector<std::uint8_t>{0x00, 0x00}));
    ASSERT_EQ(client.Ask({95, 0, 0}, 3), (std::vector<std::uint8_t>{95, 0, 1}));
    ASSERT_EQ(client.Ask({71, 3, 0, 0, 0}, 3), (std::vector<std::uint8_t>{71, 0, 1}));
}

// The held dwell of the one-step run let go on tcsim's input: the run completes.
void ReleaseTheDwellAndAwaitTheEnd(const Started& tcsim, Client& client) {
    const char line[] = "0 1 1 1\n";
    ASSERT_EQ(::write(tcsim.input, line, sizeof line - 1), static_cast<ssize_t>(sizeof line - 1));
    int state = -1;
    for (int tries = 0; tries < 100 && state != 3; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state = client.RunState();
    }
    EXPECT_EQ(state, 3);
}

TEST(Tcsim, AHeldDwellEndsWhenItsLineArrives) {
    const Started tcsim = StartTcsim({"--time-factor", "1000", "--hold-dwells"}, true);
    ASSERT_GT(tcsim.pid, 0);
    ASSERT_GE(tcsim.input, 0);
    ASSERT_EQ(tcsim.line.rfind("/dev/pts/", 0), 0u) << tcsim.line;
    {
        Client client(tcsim.line);
        ASSERT_NO_FATAL_FAILURE(StartOneStep(client));
        // Ten simulated seconds are ten real milliseconds: the dwell's time is long up.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(client.RunState(), 1);
        for (const char* other : {"1 1 1 1\n", "0 1 1 2\n", "0 2 1 1\n", "0 1 1\n", "let go\n"}) {
            ASSERT_EQ(::write(tcsim.input, other, std::char_traits<char>::length(other)),
                      static_cast<ssize_t>(std::char_traits<char>::length(other)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(client.RunState(), 1);
        ReleaseTheDwellAndAwaitTheEnd(tcsim, client);
    }
    ::close(tcsim.input);
    const int status = StopTcsim(tcsim.pid, SIGTERM);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// SIGUSR1 pulls the cable out: nothing is answered and what is sent is lost (a
// stop among it), while the run goes on; SIGUSR2 plugs it back.
TEST(Tcsim, APulledCableLosesWhatIsSentWhileTheRunGoesOn) {
    const Started tcsim = StartTcsim({"--time-factor", "1000", "--hold-dwells"}, true);
    ASSERT_GT(tcsim.pid, 0);
    ASSERT_EQ(tcsim.line.rfind("/dev/pts/", 0), 0u) << tcsim.line;
    {
        Client client(tcsim.line);
        ASSERT_NO_FATAL_FAILURE(StartOneStep(client));
        ::kill(tcsim.pid, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Asked or stopped, the instrument answers nothing: a second is long for it.
        EXPECT_TRUE(client.Ask({96, 0}, 3, 1000).empty());
        EXPECT_TRUE(client.Ask({71, 4, 0, 0, 0}, 3, 1000).empty());
        ::kill(tcsim.pid, SIGUSR2);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(client.RunState(), 1);
        ReleaseTheDwellAndAwaitTheEnd(tcsim, client);
    }
    ::close(tcsim.input);
    const int status = StopTcsim(tcsim.pid, SIGTERM);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// With --frame-log every frame that reaches tcsim is a line of that file as it
// arrives: those answered, the one its answers are held from ("hold any COUNT": the
// COUNTth frame of any function) and those lost after it. Plugged back after a
// SIGSTOP, what waited on the line is lost too, never answered late.
TEST(Tcsim, LogsEveryFrameAndWhatBecameOfIt) {
    platform::testing::TempFolder folder;
    const std::string log = folder.file("frames.log");
    const Started tcsim = StartTcsim({"--frame-log", log.c_str()}, true);
    ASSERT_GT(tcsim.pid, 0);
    ASSERT_EQ(tcsim.line.rfind("/dev/pts/", 0), 0u) << tcsim.line;
    const auto now = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    const long long before = now();
    const std::vector<std::uint8_t> version{0x02, 0x00, 0x00, 0x07, 0xF0};
    {
        Client client(tcsim.line);
        EXPECT_EQ(client.Ask({2, 0, 0}, 5), version);
        const std::string hold = "hold any 2\n";
        ASSERT_EQ(::send(tcsim.input, hold.data(), hold.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(hold.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(client.Ask({72}, 3).size(), 3u);
        EXPECT_TRUE(client.Ask({73, 0, 1}, 3, 500).empty());
        EXPECT_TRUE(client.Ask({71, 5, 0, 0, 0}, 3, 500).empty());
        ::kill(tcsim.pid, SIGSTOP);
        EXPECT_TRUE(client.Ask({72}, 3, 200).empty());
        ::kill(tcsim.pid, SIGCONT);
        ::kill(tcsim.pid, SIGUSR2);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(client.Ask({2, 0, 0}, 5), version);
    }
    const long long after = now();
    ::close(tcsim.input);
    StopTcsim(tcsim.pid, SIGTERM);
    std::FILE* file = std::fopen(log.c_str(), "r");
    ASSERT_NE(file, nullptr);
    std::vector<std::string> frames;
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        long long ms = 0;
        int at = 0;
        ASSERT_EQ(std::sscanf(line, "%lld %n", &ms, &at), 1) << line;
        EXPECT_GE(ms, before) << line;
        EXPECT_LE(ms, after) << line;
        std::string rest(line + at);
        if (!rest.empty() && rest.back() == '\n') rest.pop_back();
        frames.push_back(rest);
    }
    std::fclose(file);
    EXPECT_EQ(frames, (std::vector<std::string>{"answered 2 0 0", "answered 72", "held 73 0 1",
                                                "unheard 71 5 0 0", "unheard 72", "answered 2 0 0"}));
}

TEST(Tcsim, RefusesUnknownOptions) {
    for (const char* bad : {"--speed", "--time-factor", "--link", "--reads-per-dwell", "--free-stage"}) {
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
