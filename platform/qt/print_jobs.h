// Print jobs followed in their queues once a printer has taken them. A driver may
// take long to fail a job, and a queue may hold it for hours, so each job is followed
// for as long as it waits or prints: the scheduler is asked from a thread of its own
// (its calls block), and what becomes of the job is told in the window thread.
#pragma once

#include "platform/print_outcome.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform::qt {

// One job a printer took: the scheduler that has it and what to tell of it.
struct TakenJob {
    std::string server;  // the scheduler, as the print client reached it
    int port = 0;
    int encryption = 0;
    int id = 0;            // the job's number there
    std::string queue;     // the printer's queue
    std::string printer;   // the printer as the user chose it
    std::string printout;  // the job's name
    std::string command;   // the command that printed it, where told (PrintOutcome::command)
};

// Where a job goes once its printer took it.
class PrintJobFollower {
public:
    virtual ~PrintJobFollower() = default;
    // `origin`: the dialog the job was printed from (nullptr: a window of the program).
    virtual void Follow(const TakenJob& job, QWidget* origin) = 0;
};

// Where no program follows the jobs (a print command used alone): a job the printer
// took is the last that is heard of it.
class UnfollowedPrintJobs final : public PrintJobFollower {
public:
    void Follow(const TakenJob&, QWidget*) override {}
};

// The follower in use; until the program puts its own in, UnfollowedPrintJobs.
PrintJobFollower& PrintJobFollowing();
// Puts `follower` in (nullptr: none) and answers the one it replaces.
PrintJobFollower* SetPrintJobFollowing(PrintJobFollower* follower);

// The program's follower, put in for its life. Each job is asked about every half
// second until it is done: a job aborted, cancelled or stopped by its driver is told
// as failed (one stopped is cancelled first, so that it never prints after all), and
// so is one whose queue was removed with it; a
// job on a stopped printer is told once as waiting; a scheduler that has not answered
// for a few seconds, or took the question and hangs, is told once, and the job is
// asked about again afterwards. A completed job is not told. A job is told when no
// dialog is open but the one it came from, nor a pop-up menu: a user answering
// another question does not get a box over it.
class PrintJobs final : public QObject, public PrintJobFollower {
public:
    using Tell = std::function<void(const PrintOutcome&)>;

    explicit PrintJobs(Tell tell);
    // Stops following: jobs go on in their queues untold.
    ~PrintJobs() override;
    PrintJobs(const PrintJobs&) = delete;
    PrintJobs& operator=(const PrintJobs&) = delete;

    void Follow(const TakenJob& job, QWidget* origin) override;
    // The jobs followed, or told of and waiting for their box.
    int Followed() const { return static_cast<int>(origins_.size() + waiting_.size()); }

private:
    // What the follower learned of one job: a thing to tell, and whether it is done.
    struct Report {
        std::uint64_t key = 0;
        std::optional<PrintOutcome> outcome;
        bool done = false;
    };
    struct Waiting {
        PrintOutcome outcome;
        QPointer<QWidget> origin;
    };

    // The follower's thread.
    void follow();
    // The window thread: takes what the follower reported, and tells what it may.
    void takeReports();
    void tellWhatMay();

    Tell tell_;
    QTimer timer_;
    std::uint64_t nextKey_ = 0;
    // The dialog each followed job came from.
    std::map<std::uint64_t, QPointer<QWidget>> origins_;
    std::deque<Waiting> waiting_;
    bool telling_ = false;
    PrintJobFollower* previous_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::pair<std::uint64_t, TakenJob>> arriving_;
    std::vector<Report> reports_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace platform::qt
