// A CUPS scheduler of the test's own: cupsd started as its own process with a
// configuration folder of its own, listening only on a socket in that folder, and
// its queues made with the administration commands as a user makes them. The queues
// write what they print to /dev/null, or go to a printer that takes each job and
// fails it some seconds later. While it lives, the test process's print clients (the
// CUPS client library, and with it Qt's printers) talk to it; it can be stopped and
// started again on the same queues and jobs, or hang.
#pragma once

#include "child_process.h"
#include "test_folder.h"

#include <cups/cups.h>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace platform::testing {

class PrintScheduler {
public:
    static constexpr const char* kScheduler = "/usr/sbin/cupsd";
    static constexpr const char* kAdmin = "/usr/sbin/lpadmin";

    // Whether this machine has the scheduler and its commands.
    static bool Installed() { return ::access(kScheduler, X_OK) == 0 && ::access(kAdmin, X_OK) == 0; }

    PrintScheduler() {
        // Its jobs' processes run as the scheduler's user: they must reach the folder.
        ::chmod(folder_.path().c_str(), 0755);
        socket_ = folder_.file("cups.sock");
    }
    ~PrintScheduler() {
        Stop();
        if (pointed_) {
            if (oldServer_) {
                ::setenv("CUPS_SERVER", oldServer_->c_str(), 1);
            } else {
                ::unsetenv("CUPS_SERVER");
            }
            cupsSetServer(nullptr);
        }
    }
    PrintScheduler(const PrintScheduler&) = delete;
    PrintScheduler& operator=(const PrintScheduler&) = delete;

    // Started and answering; the test's print clients talk to it from now on. An
    // empty answer when it runs, else what went wrong.
    std::string Start() {
        Write("cupsd.conf",
              "Listen " + socket_ +
                  "\n"
                  "LogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
        for (const char* sub : {"spool", "cache", "state", "tmp", "log"})
            ::mkdir(folder_.file(sub).c_str(), 0755);
        WriteServerBin();
        Write("cups-files.conf",
              "ServerRoot " + folder_.path() + "\nServerBin " + folder_.file("bin") + "\nRequestRoot " +
                  folder_.file("spool") + "\nCacheDir " + folder_.file("cache") + "\nStateDir " +
                  folder_.file("state") + "\nTempDir " + folder_.file("tmp") + "\nErrorLog " +
                  folder_.file("log/error_log") + "\nAccessLog " + folder_.file("log/access_log") +
                  "\nPageLog " + folder_.file("log/page_log") + "\nFileDevice Yes\n");
        const std::string conf = folder_.file("cupsd.conf");
        const std::string files = folder_.file("cups-files.conf");
        // Stopped with the test, even when it dies before its end.
        pid_ =
            ChildProcess(kScheduler, {"cupsd", "-f", "-c", conf, "-s", files}).DieWithParent(SIGTERM).Start();
        if (pid_ < 0) return "cupsd could not be started";
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Run({"lpstat", "-r"}).output.find("scheduler is running") == std::string::npos) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return "cupsd ended at its start:\n" + Log();
            }
            if (std::chrono::steady_clock::now() > until) return "cupsd does not answer:\n" + Log();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!pointed_)
            if (const char* old = std::getenv("CUPS_SERVER")) oldServer_ = old;
        ::setenv("CUPS_SERVER", socket_.c_str(), 1);
        // The client library keeps the server it read first; it reads it again now.
        cupsSetServer(nullptr);
        pointed_ = true;
        return {};
    }

    // A queue named `name` that prints to /dev/null; one that refuses jobs
    // (cupsreject) unless `accepting`. With `media` (a PWG name, such as
    // "iso_a4_210x297mm") it prints on that page unless a job asks for another, as
    // its "media-default" says.
    void AddQueue(const std::string& name, bool accepting, const std::string& media = {}) {
        std::vector<std::string> add{"lpadmin", "-p", name, "-E", "-v", "file:///dev/null"};
        if (!media.empty()) add.insert(add.end(), {"-o", "media-default=" + media});
        Expect(add);
        if (!accepting) Expect({"cupsreject", name});
    }
    // A queue that takes each job and then fails it: its driver's filter fails.
    void AddFailingQueue(const std::string& name) {
        Write(
            name + ".ppd",
            "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
            "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"FAILS.PPD\"\n"
            "*Manufacturer: \"Test\"\n*Product: \"(Fails)\"\n*ModelName: \"Fails\"\n"
            "*ShortNickName: \"Fails\"\n*NickName: \"Fails\"\n*PSVersion: \"(3010.000) 0\"\n"
            "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n"
            "*FileSystem: False\n*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n"
            "*TTRasterizer: Type42\n*cupsFilter: \"application/pdf 0 /bin/false\"\n"
            "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
            "*DefaultPageSize: Letter\n*PageSize Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
            "*CloseUI: *PageSize\n*DefaultImageableArea: Letter\n"
            "*ImageableArea Letter/US Letter: \"0 0 612 792\"\n*DefaultPaperDimension: Letter\n"
            "*PaperDimension Letter/US Letter: \"612 792\"\n");
        Expect({"lpadmin", "-p", name, "-E", "-v", "file:///dev/null", "-P", folder_.file(name + ".ppd")});
    }
    // A queue that takes each job and, `seconds` after its printer began it, aborts it
    // as a printer that went away does ("printer-error-policy" abort-job), its printer
    // saying `said` (UTF-8, as printers say it).
    void AddLateAbortingQueue(const std::string& name, int seconds,
                              const std::string& said = "The printer stopped answering.") {
        Write(name + ".said", said);
        Expect({"lpadmin", "-p", name, "-E", "-v", "parvexaborts:/" + std::to_string(seconds), "-o",
                "printer-error-policy=abort-job"});
    }
    // Queue `name` stopped, as cupsdisable leaves it: it takes jobs and keeps them.
    void StopQueue(const std::string& name) { Expect({"cupsdisable", name}); }
    // Queue `name` started again, as cupsenable does: it prints the jobs it kept.
    void StartQueue(const std::string& name) { Expect({"cupsenable", name}); }
    // Queue `name` removed, as lpadmin -x removes it, with the jobs it kept.
    void RemoveQueue(const std::string& name) { Expect({"lpadmin", "-x", name}); }

    // The scheduler hangs: its process is stopped, so its socket still takes
    // connections and questions, and nothing answers them. Nor do the test's own
    // commands until Answer().
    void Hang() {
        if (pid_ > 0) ::kill(pid_, SIGSTOP);
    }
    // The hung scheduler goes on, and answers what it was asked meanwhile.
    void Answer() {
        if (pid_ > 0) ::kill(pid_, SIGCONT);
    }

    // The scheduler ended; the print clients still point at it, and find no one.
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        // A hung one gets the signal once it goes on.
        ::kill(pid_, SIGCONT);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }

    // The system's default printer, as lpadmin -d sets it.
    void SetDefault(const std::string& name) { Expect({"lpadmin", "-d", name}); }

    // The jobs of queue `name` that the scheduler has seen through to their end.
    int CompletedJobs(const std::string& name) {
        const std::string listed = Run({"lpstat", "-W", "completed", "-o", name}).output;
        int count = 0;
        std::istringstream lines(listed);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(name + "-", 0) == 0) ++count;
        return count;
    }
    // Waits, with a generous deadline, until queue `name` has `count` completed jobs;
    // answers the count it saw last.
    int WaitForCompletedJobs(const std::string& name, int count) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int seen = CompletedJobs(name);
        while (seen < count && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            seen = CompletedJobs(name);
        }
        return seen;
    }

    // The jobs of queue `name` still waiting or printing.
    int ActiveJobs(const std::string& name) {
        const std::string listed = Run({"lpstat", "-o", name}).output;
        int count = 0;
        std::istringstream lines(listed);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(name + "-", 0) == 0) ++count;
        return count;
    }
    // The name of the newest job of queue `name`, as the scheduler keeps it.
    std::string NewestJobName(const std::string& name) {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.c_str(), 0, CUPS_WHICHJOBS_ALL);
        std::string title;
        int newest = 0;
        for (int i = 0; i < count; ++i)
            if (jobs[i].id > newest) {
                newest = jobs[i].id;
                title = jobs[i].title ? jobs[i].title : "";
            }
        cupsFreeJobs(count, jobs);
        return title;
    }
    // The file of the document of queue `name`'s newest job, as the scheduler keeps it
    // (for a day after the job ended, unless told otherwise); empty when it has none.
    std::string NewestJobDocument(const std::string& name) {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.c_str(), 0, CUPS_WHICHJOBS_ALL);
        int newest = 0;
        for (int i = 0; i < count; ++i) newest = std::max(newest, jobs[i].id);
        cupsFreeJobs(count, jobs);
        if (newest == 0) return {};
        char file[32];
        std::snprintf(file, sizeof(file), "spool/d%05d-001", newest);
        const std::string path = folder_.file(file);
        return ::access(path.c_str(), R_OK) == 0 ? path : std::string();
    }
    // The jobs' documents the scheduler has taken whole, as its access log counts them
    // once it has answered each.
    int ReceivedDocuments() const {
        std::ifstream in(folder_.file("log/access_log"));
        int count = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find("Send-Document successful-ok") != std::string::npos) ++count;
        return count;
    }

    // What the scheduler wrote in its error log.
    std::string Log() const {
        std::ifstream in(folder_.file("log/error_log"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    struct Result {
        int status = -1;
        std::string output;
    };

    // Runs a CUPS command against this scheduler; its output and error output.
    Result Run(const std::vector<std::string>& args) const {
        // The administration commands live in sbin, which a user's path may lack.
        const std::string searched = "/usr/sbin:/usr/bin:/sbin:/bin";
        const std::string program = FindProgram(args.at(0), searched);
        if (program.empty()) return {-1, args[0] + " is not in " + searched};
        int out[2];
        if (::pipe(out) != 0) return {};
        const pid_t pid = ChildProcess(program, args)
                              .Set("CUPS_SERVER", socket_)
                              .Set("PATH", searched)
                              .OutputTo(out[1])
                              .Close(out[0])
                              .Close(out[1])
                              .Start();
        ::close(out[1]);
        Result result;
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof(buffer))) > 0;)
            result.output.append(buffer, static_cast<std::size_t>(n));
        ::close(out[0]);
        if (pid > 0) ::waitpid(pid, &result.status, 0);
        return result;
    }
    void Expect(const std::vector<std::string>& args) const {
        const Result r = Run(args);
        std::string line;
        for (const std::string& a : args) line += a + " ";
        EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << line << "\n" << r.output;
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(folder_.file(name)) << text;
    }
    // The scheduler's programs: the system's own, and a back end that takes a job and
    // fails it the seconds after the ":/" of its device address later, in the words
    // its queue's ".said" file holds.
    void WriteServerBin() const {
        const std::string bin = folder_.file("bin");
        const std::string system = "/usr/lib/cups";
        ::mkdir(bin.c_str(), 0755);
        ::mkdir((bin + "/backend").c_str(), 0755);
        for (const std::string& sub : Entries(system))
            if (sub != "backend") ::symlink((system + "/" + sub).c_str(), (bin + "/" + sub).c_str());
        for (const std::string& backend : Entries(system + "/backend"))
            ::symlink((system + "/backend/" + backend).c_str(), (bin + "/backend/" + backend).c_str());
        const std::string aborts = bin + "/backend/parvexaborts";
        Write("bin/backend/parvexaborts",
              "#!/bin/sh\n"
              "# Without arguments the scheduler asks for devices: there are none.\n"
              "[ $# -eq 0 ] && exit 0\n"
              "cat > /dev/null\n"
              "sleep \"${DEVICE_URI#parvexaborts:/}\"\n"
              "echo \"ERROR: $(cat \"" +
                  folder_.path() +
                  "/$PRINTER.said\")\" >&2\n"
                  "exit 1\n");
        ::chmod(aborts.c_str(), 0755);
    }
    static std::vector<std::string> Entries(const std::string& folder) {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir))
                if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
            ::closedir(dir);
        }
        return names;
    }

    TempFolder folder_;
    std::string socket_;
    pid_t pid_ = 0;
    bool pointed_ = false;
    std::optional<std::string> oldServer_;
};

// Starts `scheduler` for the test that calls it. Where the machine has no scheduler
// the test is skipped with the reason, except under CI, where that is a failure.
#define PARVEX_START_PRINT_SCHEDULER(scheduler)                                                          \
    do {                                                                                                 \
        if (!::platform::testing::PrintScheduler::Installed()) {                                         \
            const char* ci = std::getenv("CI");                                                          \
            if (ci != nullptr && std::string(ci) == "true")                                              \
                FAIL() << "cupsd and lpadmin are needed here (packages cups-daemon and cups-client)";    \
            GTEST_SKIP() << "cupsd or lpadmin is not installed (packages cups-daemon and cups-client): " \
                            "the print scheduler's tests are skipped";                                   \
        }                                                                                                \
        const std::string failure = (scheduler).Start();                                                 \
        ASSERT_EQ(failure, "") << "the test's own print scheduler";                                      \
    } while (false)

}  // namespace platform::testing
