// A program started from a test process that may have other threads (Qt's, a
// simulator's, the program's own). Between fork and exec such a child may only do
// what is safe in a signal handler: another thread may have held the allocator's
// lock at the fork, and the child would hang at its first allocation (setenv, a
// string). So its command and environment are made ready as arrays before the fork,
// and the child only sets its parent-death signal, moves its descriptors and execs.
#pragma once

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace platform::testing {

// The first of the folders `searched` (separated by ':') that holds an executable
// `name`, as its full path; empty when none does.
inline std::string FindProgram(const std::string& name, const std::string& searched) {
    std::size_t start = 0;
    while (start <= searched.size()) {
        std::size_t end = searched.find(':', start);
        if (end == std::string::npos) end = searched.size();
        const std::string folder = searched.substr(start, end - start);
        if (!folder.empty()) {
            const std::string path = folder + "/" + name;
            if (::access(path.c_str(), X_OK) == 0) return path;
        }
        start = end + 1;
    }
    return {};
}

class ChildProcess {
public:
    // `program` is run by its absolute path; `args` are its argv from argv[0] on.
    ChildProcess(std::string program, std::vector<std::string> args)
        : program_(std::move(program)), args_(std::move(args)) {}

    // The child's environment is this process's as Start() finds it, with these
    // changes made in their order.
    ChildProcess& Set(const std::string& name, const std::string& value) {
        changes_.push_back({name, value, true});
        return *this;
    }
    ChildProcess& Unset(const std::string& name) {
        changes_.push_back({name, {}, false});
        return *this;
    }
    // The child's standard output, and its error output, go to `fd`.
    ChildProcess& OutputTo(int fd) {
        stdout_ = fd;
        stderr_ = fd;
        return *this;
    }
    ChildProcess& StdoutTo(int fd) {
        stdout_ = fd;
        return *this;
    }
    // Both go to the file `path`, made anew as the child starts.
    ChildProcess& OutputToFile(std::string path) {
        outputFile_ = std::move(path);
        return *this;
    }
    // A descriptor the child closes once its output is in place (this process's end of
    // a pipe, a terminal it must not hold).
    ChildProcess& Close(int fd) {
        closed_.push_back(fd);
        return *this;
    }
    // The signal the child gets when the thread that started it ends, so that it does
    // not outlive a test that died.
    ChildProcess& DieWithParent(int signal) {
        deathSignal_ = signal;
        return *this;
    }
    // The child starts in the working folder `folder` (else in this process's).
    ChildProcess& In(std::string folder) {
        workingFolder_ = std::move(folder);
        return *this;
    }

    // The child's pid, or -1 when it could not be forked. A child whose exec fails
    // ends with 127.
    pid_t Start() const {
        std::vector<std::string> variables;
        for (char** v = environ; *v != nullptr; ++v) variables.emplace_back(*v);
        for (const Change& change : changes_) {
            const std::string prefix = change.name + "=";
            std::erase_if(variables, [&](const std::string& v) { return v.rfind(prefix, 0) == 0; });
            if (change.set) variables.push_back(prefix + change.value);
        }
        std::vector<char*> envp;
        for (std::string& v : variables) envp.push_back(v.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = args_;
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int file = outputFile_.empty()
                             ? -1
                             : ::open(outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int out = file >= 0 ? file : stdout_;
        const int err = file >= 0 ? file : stderr_;
        const char* program = program_.c_str();
        char* const* arguments = argv.data();
        char* const* environment = envp.data();
        const int* closed = closed_.data();
        const std::size_t closedCount = closed_.size();
        const int deathSignal = deathSignal_;
        const char* workingFolder = workingFolder_.empty() ? nullptr : workingFolder_.c_str();

        const pid_t pid = ::fork();
        if (pid == 0) {
            // Nothing here allocates or takes a lock.
            if (deathSignal != 0) ::prctl(PR_SET_PDEATHSIG, deathSignal);
            if (out >= 0) ::dup2(out, 1);
            if (err >= 0) ::dup2(err, 2);
            for (std::size_t i = 0; i < closedCount; ++i) ::close(closed[i]);
            if (workingFolder != nullptr && ::chdir(workingFolder) != 0) ::_exit(127);
            ::execve(program, arguments, environment);
            ::_exit(127);
        }
        if (file >= 0) ::close(file);
        return pid;
    }

private:
    struct Change {
        std::string name;
        std::string value;
        bool set;
    };

    std::string program_;
    std::vector<std::string> args_;
    std::vector<Change> changes_;
    std::string outputFile_;
    std::string workingFolder_;
    std::vector<int> closed_;
    int stdout_ = -1;
    int stderr_ = -1;
    int deathSignal_ = 0;
};

}  // namespace platform::testing
