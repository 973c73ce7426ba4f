#include "print_jobs.h"

#include "platform/cp1252.h"

#include <QApplication>

#include <cups/cups.h>

#include <chrono>
#include <utility>

namespace platform::qt {

namespace {

using Kind = PrintOutcome::Kind;
using Clock = std::chrono::steady_clock;

// How often each job is asked about, and how often the window thread looks for news.
constexpr auto kAskEvery = std::chrono::milliseconds(500);
constexpr int kLookEveryMs = 200;
// How long a scheduler may fail to answer before the user hears of it: long enough
// for it to start again, as it does when the machine's print settings change.
constexpr auto kLostAfter = std::chrono::seconds(5);
// How long one connection may take, and how long the questions about one job may
// wait for their answers: a scheduler that took the question and hangs must not hold
// the follower on one job for good. Between waits of kWaitSeconds the follower looks
// whether it should stop.
constexpr int kConnectMs = 2000;
constexpr auto kAnswerWithin = std::chrono::seconds(10);
constexpr double kWaitSeconds = 0.5;

PrintJobFollower& Unfollowed() {
    static UnfollowedPrintJobs unfollowed;
    return unfollowed;
}

PrintJobFollower*& CurrentFollower() {
    static PrintJobFollower* current = &Unfollowed();
    return current;
}

// No password is asked for in the follower's thread: a scheduler that wants one for
// a job's state answers nothing.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
}

// One job as the follower's thread keeps it.
struct Watched {
    std::uint64_t key = 0;
    TakenJob job;
    bool toldStopped = false;
    bool toldLost = false;
    std::optional<Clock::time_point> unansweredSince;
};

// What the scheduler said of a job. `answered` false: it did not answer at all;
// `gone`: it no longer knows the job.
struct JobState {
    bool answered = false;
    bool known = false;
    bool gone = false;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    std::string message;
    std::string printerUri;
};

// The follower thread's connections, one to each scheduler it asks.
class Connections {
public:
    explicit Connections(const std::atomic<bool>& stopping) : stopping_(stopping) {}
    ~Connections() {
        for (auto& [name, http] : open_) httpClose(http);
    }
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;

    // The connection for the questions about `job`, which from now on wait at most
    // kAnswerWithin for their answers all told.
    http_t* To(const TakenJob& job) {
        until_ = Clock::now() + kAnswerWithin;
        const std::string name = job.server + ":" + std::to_string(job.port);
        if (auto it = open_.find(name); it != open_.end()) return it->second;
        http_t* http = httpConnect2(job.server.c_str(), job.port, nullptr, AF_UNSPEC,
                                    static_cast<http_encryption_t>(job.encryption), 1, kConnectMs, nullptr);
        if (http == nullptr) return nullptr;
        // A request waits for its answer while the program goes on and the time lasts.
        httpSetTimeout(
            http, kWaitSeconds,
            [](http_t*, void* self) {
                const auto& connections = *static_cast<const Connections*>(self);
                return connections.stopping_.load() || Clock::now() >= connections.until_ ? 0 : 1;
            },
            this);
        open_[name] = http;
        return http;
    }
    // A connection that failed is made again at the next question.
    void Drop(const TakenJob& job) {
        const std::string name = job.server + ":" + std::to_string(job.port);
        if (auto it = open_.find(name); it != open_.end()) {
            httpClose(it->second);
            open_.erase(it);
        }
    }

private:
    const std::atomic<bool>& stopping_;
    Clock::time_point until_;
    std::map<std::string, http_t*> open_;
};

std::string Text(ipp_t* response, const char* name) {
    ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO);
    const char* text = a ? ippGetString(a, 0, nullptr) : nullptr;
    return text ? text : "";
}

JobState AskJob(http_t* http, const TakenJob& job) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", job.port, "/jobs/%d",
                     job.id);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const wanted[] = {"job-state", "job-printer-state-message", "job-printer-uri"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    JobState answer;
    ipp_t* response = cupsDoRequest(http, request, "/");
    if (response == nullptr) return answer;
    answer.answered = true;
    answer.gone = ippGetStatusCode(response) == IPP_STATUS_ERROR_NOT_FOUND;
    if (ipp_attribute_t* a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) {
        answer.known = true;
        answer.state = static_cast<ipp_jstate_t>(ippGetInteger(a, 0));
        answer.message = cp1252::Shown(Text(response, "job-printer-state-message"));
        answer.printerUri = Text(response, "job-printer-uri");
    }
    ippDelete(response);
    return answer;
}

// Whether the queue of `job` is still there, with the scheduler's word when it is
// not; nothing when the scheduler did not answer.
std::optional<bool> QueueThere(http_t* http, const TakenJob& job, std::string& said) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", job.port,
                     "/printers/%s", job.queue.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state");
    ipp_t* response = cupsDoRequest(http, request, "/");
    if (response == nullptr) return std::nullopt;
    const bool there = ippGetStatusCode(response) != IPP_STATUS_ERROR_NOT_FOUND;
    if (!there) said = cp1252::Shown(Text(response, "status-message"));
    ippDelete(response);
    return there;
}

// Whether the printer at `uri` is stopped, with its own word on it; nothing when the
// scheduler did not answer.
std::optional<bool> PrinterStopped(http_t* http, const std::string& uri, std::string& message) {
    if (uri.empty()) return false;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const wanted[] = {"printer-state", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    ipp_t* response = cupsDoRequest(http, request, "/");
    if (response == nullptr) return std::nullopt;
    bool stopped = false;
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM)) {
        stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
        message = cp1252::Shown(Text(response, "printer-state-message"));
    }
    ippDelete(response);
    return stopped;
}

}  // namespace

PrintJobFollower& PrintJobFollowing() {
    return *CurrentFollower();
}

PrintJobFollower* SetPrintJobFollowing(PrintJobFollower* follower) {
    PrintJobFollower* previous = CurrentFollower();
    CurrentFollower() = follower ? follower : &Unfollowed();
    return previous;
}

PrintJobs::PrintJobs(Tell tell) : tell_(std::move(tell)), previous_(SetPrintJobFollowing(this)) {
    timer_.setInterval(kLookEveryMs);
    connect(&timer_, &QTimer::timeout, this, [this] { takeReports(); });
    thread_ = std::thread([this] { follow(); });
}

PrintJobs::~PrintJobs() {
    SetPrintJobFollowing(previous_);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void PrintJobs::Follow(const TakenJob& job, QWidget* origin) {
    const std::uint64_t key = ++nextKey_;
    origins_[key] = origin;
    {
        std::lock_guard lock(mutex_);
        arriving_.emplace_back(key, job);
    }
    wake_.notify_all();
    // The window thread looks for news only while there may be some: a timer event
    // is never handled inside another window's wait, as a queued call would be.
    if (!timer_.isActive()) timer_.start();
}

void PrintJobs::follow() {
    cupsSetPasswordCB2(NoPassword, nullptr);
    Connections connections(stopping_);
    std::vector<Watched> watched;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        for (auto& [key, job] : arriving_) {
            Watched w;
            w.key = key;
            w.job = std::move(job);
            watched.push_back(std::move(w));
        }
        arriving_.clear();
        lock.unlock();
        std::vector<Report> reports;
        for (auto it = watched.begin(); it != watched.end() && !stopping_;) {
            Watched& w = *it;
            const TakenJob& job = w.job;
            auto report = [&](std::optional<PrintOutcome> outcome, bool done) {
                if (outcome) {
                    outcome->printout = job.printout;
                    outcome->command = job.command;
                }
                reports.push_back(Report{w.key, std::move(outcome), done});
            };
            const Clock::time_point asked = Clock::now();
            http_t* http = connections.To(job);
            const JobState state = http ? AskJob(http, job) : JobState{};
            if (!state.answered) {
                if (http) connections.Drop(job);
                const Clock::time_point now = Clock::now();
                if (!w.unansweredSince) w.unansweredSince = asked;
                if (!w.toldLost && now - *w.unansweredSince >= kLostAfter) {
                    w.toldLost = true;
                    report(PrintOutcome{Kind::PrintServiceLost, job.printer, {}}, false);
                }
                ++it;
                continue;
            }
            w.unansweredSince.reset();
            bool done = true;
            std::optional<bool> queueThere = true;
            // The scheduler's own word on the queue or the printer.
            std::string word;
            // A queue removed takes its jobs with it, unprinted.
            if (!state.known && state.gone) queueThere = QueueThere(http, job, word);
            if (!queueThere) {
                connections.Drop(job);
                done = false;
            } else if (!*queueThere) {
                report(PrintOutcome{Kind::JobFailed, job.printer, word}, true);
            } else if (!state.known || state.state == IPP_JSTATE_COMPLETED) {
                // Printed, or gone from the scheduler's memory: nothing to tell.
                report(std::nullopt, true);
            } else if (state.state == IPP_JSTATE_ABORTED || state.state == IPP_JSTATE_CANCELED) {
                const char* said =
                    state.state == IPP_JSTATE_ABORTED ? "The job was aborted." : "The job was cancelled.";
                report(
                    PrintOutcome{Kind::JobFailed, job.printer, state.message.empty() ? said : state.message},
                    true);
            } else if (state.state == IPP_JSTATE_STOPPED) {
                // Stopped by its driver, it would print once someone starts it again,
                // after the user was told it did not.
                // A connection left waiting for an answer is not asked again.
                if (!cupsCancelJob2(http, job.queue.c_str(), job.id, 0)) connections.Drop(job);
                report(PrintOutcome{Kind::JobFailed, job.printer,
                                    state.message.empty() ? "The job was stopped." : state.message},
                       true);
            } else {
                done = false;
                if (!w.toldStopped && state.state != IPP_JSTATE_PROCESSING) {
                    const std::optional<bool> stopped = PrinterStopped(http, state.printerUri, word);
                    if (!stopped) {
                        connections.Drop(job);
                    } else if (*stopped) {
                        w.toldStopped = true;
                        report(PrintOutcome{Kind::PrinterStopped, job.printer, word}, false);
                    }
                }
            }
            it = done ? watched.erase(it) : it + 1;
        }
        lock.lock();
        for (Report& r : reports) reports_.push_back(std::move(r));
        // With nothing to follow the thread sleeps until a job comes.
        const auto woken = [this] { return stopping_.load() || !arriving_.empty(); };
        if (watched.empty())
            wake_.wait(lock, woken);
        else
            wake_.wait_for(lock, kAskEvery, woken);
    }
}

void PrintJobs::takeReports() {
    std::vector<Report> reports;
    {
        std::lock_guard lock(mutex_);
        reports.swap(reports_);
    }
    for (Report& r : reports) {
        auto origin = origins_.find(r.key);
        if (origin == origins_.end()) continue;
        if (r.outcome) waiting_.push_back(Waiting{std::move(*r.outcome), origin->second});
        if (r.done) origins_.erase(origin);
    }
    tellWhatMay();
    if (origins_.empty() && waiting_.empty()) timer_.stop();
}

void PrintJobs::tellWhatMay() {
    // A box already up for a job holds the next one back (its own modal loop comes
    // here again).
    if (telling_) return;
    struct Telling {
        bool& flag;
        explicit Telling(bool& f) : flag(f) { flag = true; }
        ~Telling() { flag = false; }
    } telling(telling_);
    while (!waiting_.empty()) {
        QWidget* modal = QApplication::activeModalWidget();
        const Waiting& next = waiting_.front();
        if (QApplication::activePopupWidget() != nullptr) break;
        if (modal != nullptr && modal != next.origin.data()) break;
        const PrintOutcome outcome = next.outcome;
        waiting_.pop_front();
        tell_(outcome);
    }
}

}  // namespace platform::qt
