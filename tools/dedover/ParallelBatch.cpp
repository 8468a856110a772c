#include "ParallelBatch.h"

#include "SharedPluginRun.h"
#include "ToolErrors.h"
#include "WorkerMessages.h"
#include "WorkerProcess.h"

#include <algorithm>
#include <deque>
#include <iostream>
#include <memory>
#include <new>
#include <system_error>

namespace dedover::cli {

namespace {

DocumentOutcome endedWith(int status, const std::string& message) {
    DocumentOutcome outcome;
    outcome.endStatus = status;
    outcome.endMessage = message;
    return outcome;
}

// A document whose worker ended (the plug-in crashed in it, most likely)
// before it answered: a failed document; the batch goes on.
DocumentOutcome lost(const BatchItem& item, const std::string& how) {
    DocumentOutcome outcome;
    outcome.err = "dedover: " + item.input + ": the worker process running it ended before it answered" +
                  (how.empty() ? std::string() : " (" + how + ")") + "\n";
    outcome.requestFailed = true;
    return outcome;
}

}  // namespace

WorkerStarts::WorkerStarts(std::size_t count) {
    starting_ = std::thread([this, count] {
        for (std::size_t i = 0; i < count && !stopping_; ++i) {
            std::unique_ptr<WorkerProcess> worker;
            try {
                worker = std::make_unique<WorkerProcess>();
            } catch (const std::exception&) {
                break;  // the batch tries again, and reports what stops it
            }
            {
                std::lock_guard<std::mutex> hold(lock_);
                started_.push_back(std::move(worker));
            }
            ready_.notify_one();
        }
        {
            std::lock_guard<std::mutex> hold(lock_);
            done_ = true;
        }
        ready_.notify_all();
    });
}

WorkerStarts::~WorkerStarts() {
    stopping_ = true;
    starting_.join();
}

std::unique_ptr<WorkerProcess> WorkerStarts::take() {
    std::unique_lock<std::mutex> hold(lock_);
    ready_.wait(hold, [this] { return !started_.empty() || done_; });
    if (started_.empty()) return nullptr;
    std::unique_ptr<WorkerProcess> worker = std::move(started_.front());
    started_.pop_front();
    return worker;
}

ParallelBatch::ParallelBatch(const SelectJob& job, const std::vector<BatchItem>& items, std::size_t workers,
                             WorkerStarts* starts)
    : job_(job), jobMessage_(framed(encodeJob(job))), starts_(starts), items_(items), outcomes_(items.size()) {
    if (workers > items.size()) workers = items.size();
    workers_ = workers;
    serving_ = workers;
    for (std::size_t i = 0; i < workers; ++i) {
        try {
            threads_.emplace_back([this] { serve(); });
        } catch (const std::system_error&) {
            if (threads_.empty()) throw;
            std::lock_guard<std::mutex> hold(lock_);
            serving_ -= workers - threads_.size();
            workers_ = threads_.size();
            break;  // the system gives no more threads: fewer workers do it
        }
    }
}

ParallelBatch::~ParallelBatch() {
    stopping_ = true;
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

bool ParallelBatch::finish() {
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
    return !endedBadly_;
}

void ParallelBatch::deliver(std::size_t index, DocumentOutcome outcome) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        outcomes_[index] = std::move(outcome);
    }
    ready_.notify_all();
}

void ParallelBatch::deliver(const std::vector<std::size_t>& indices, std::vector<DocumentOutcome>& outcomes) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (std::size_t i = 0; i < indices.size(); ++i) outcomes_[indices[i]] = std::move(outcomes[i]);
    }
    ready_.notify_all();
}

DocumentOutcome ParallelBatch::take(std::size_t index) {
    std::unique_lock<std::mutex> hold(lock_);
    ready_.wait(hold, [&] { return outcomes_[index].has_value(); });
    DocumentOutcome outcome = std::move(*outcomes_[index]);
    outcomes_[index].reset();
    return outcome;
}

// The next documents for a worker: one that is to run alone, or else the
// next run of the batch's documents, fewer as fewer are left (a quarter of
// each worker's share of what is left, at most kMostAtOnce), so that the
// workers end together. False when none is left.
bool ParallelBatch::nextRun(std::deque<std::size_t>& alone, std::vector<std::size_t>& run) {
    run.clear();
    if (alone.empty()) {
        std::lock_guard<std::mutex> hold(lock_);
        if (!givenBack_.empty()) {
            alone.push_back(givenBack_.front());  // each alone, as they were about to be run
            givenBack_.pop_front();
        }
    }
    if (!alone.empty()) {
        run.push_back(alone.front());
        alone.pop_front();
        return true;
    }
    const std::size_t taken = next_;
    if (taken >= items_.size()) return false;
    const std::size_t count = std::clamp<std::size_t>((items_.size() - taken) / (4 * workers_), 1, kMostAtOnce);
    const std::size_t first = next_.fetch_add(count);
    for (std::size_t i = first; i < items_.size() && i < first + count; ++i) run.push_back(i);
    return !run.empty();
}

// One thread per worker. It hands the worker a run of documents at a time,
// which the worker answers in one message (a message each would cost a wake
// of this thread each), and keeps it a run ahead: the next one waits in the
// worker's input while it works on the one before, so that it never idles
// while its answers travel and the next run comes. Near the end of the
// batch, when fewer documents are left than there are workers, each gets one
// at a time, so that no worker holds one back while another idles.
//
// A worker that ended before it answered a run ended in one of its
// documents, which one is not known: when the run was one document, that
// one is reported; otherwise a new worker runs the run's documents again,
// each alone, and the one that ends it again is reported. The runs given
// after it were never started.
//
// An answer this process has no memory for is dropped the same way (the
// worker ended, its documents run again each alone); a document whose own
// answer is too large is reported as out of memory, and the batch goes on.
void ParallelBatch::serve() {
    std::unique_ptr<WorkerProcess> worker;
    std::deque<std::vector<std::size_t>> sent;  // given to the worker, not answered yet, in order
    std::deque<std::size_t> alone;              // to run one at a time, after a worker ended
    bool gone = false;                          // the worker would take no more
    for (;;) {
        const std::size_t ahead = next_ + workers_ < items_.size() ? 2 : 1;
        while (!stopping_ && !gone && sent.size() < ahead) {
            std::vector<std::size_t> run;
            if (!nextRun(alone, run)) break;
            if (!worker) {
                if (starts_) worker = starts_->take();
                if (!worker) {
                    try {
                        worker = std::make_unique<WorkerProcess>();
                    } catch (const std::exception&) {
                        // Out of descriptors or processes: the other workers take these
                        // documents; the last one left runs them here.
                        if (giveBack(run, alone)) return;
                        runHere(run, alone);
                        return;
                    }
                }
                worker->send(jobMessage_);  // a worker that is gone already shows when it does not answer
            }
            std::vector<const BatchItem*> items;
            for (std::size_t index : run) items.push_back(&items_[index]);
            sent.push_back(std::move(run));
            if (!worker->send(framed(encodeItems(items)))) gone = true;
        }
        if (sent.empty()) {
            if (stopping_ || stopServing()) break;
            continue;  // another thread gave documents back
        }

        const std::vector<std::size_t> run = std::move(sent.front());
        sent.pop_front();
        std::string answer;
        bool answered = false;
        bool noMemory = false;  // for the answer: it is dropped, as the answer of a worker that ended
        std::vector<DocumentOutcome> outcomes;
        try {
            answered = receiveMessage(*worker, answer);
            if (answered) outcomes = decodeOutcomes(answer);
            answered = answered && outcomes.size() == run.size();
        } catch (const MessageError&) {
            answered = false;
        } catch (const std::bad_alloc&) {
            answered = false;
            noMemory = true;
        } catch (const std::exception& e) {
            deliver(run.front(), endedWith(kExitInternalError, std::string("internal error: ") + e.what()));
            break;
        }
        if (answered) {
            deliver(run, outcomes);
            continue;
        }
        std::string().swap(answer);
        const std::string how = worker->finish();
        worker.reset();
        gone = false;
        std::vector<std::size_t> again;
        if (run.size() == 1)
            deliver(run.front(), noMemory ? unreadable(job_, items_[run.front()], outOfMemory(items_[run.front()].input))
                                          : lost(items_[run.front()], how));
        else again = run;
        for (const std::vector<std::size_t>& later : sent) again.insert(again.end(), later.begin(), later.end());
        sent.clear();
        alone.insert(alone.begin(), again.begin(), again.end());
    }
    if (worker && !worker->finish().empty()) endedBadly_ = true;
}

// A thread that could not start a worker hands its documents to the threads
// still serving; false when it is the last one (nothing was handed over).
bool ParallelBatch::giveBack(std::vector<std::size_t>& run, std::deque<std::size_t>& alone) {
    std::lock_guard<std::mutex> hold(lock_);
    if (serving_ <= 1) return false;
    --serving_;
    givenBack_.insert(givenBack_.end(), run.begin(), run.end());
    givenBack_.insert(givenBack_.end(), alone.begin(), alone.end());
    return true;
}

// A thread with nothing left to do ends, unless documents were given back
// meanwhile (then it takes them: false).
bool ParallelBatch::stopServing() {
    std::lock_guard<std::mutex> hold(lock_);
    if (!givenBack_.empty()) return false;
    --serving_;
    return true;
}

// The last thread, which could not start a worker: the documents left run in
// this process, one after the other, as the serial run runs them (no other
// thread runs the plug-in now).
void ParallelBatch::runHere(std::vector<std::size_t>& run, std::deque<std::size_t>& alone) {
    do
        for (std::size_t index : run) {
            if (stopping_) return;
            deliver(index, runDocumentKeepingEnd(job_, items_[index]));
        }
    while (nextRun(alone, run));
    std::lock_guard<std::mutex> hold(lock_);
    --serving_;
}

namespace {

// The worker's side of its input: the parent's messages are read as they
// come, on a thread of their own, and wait here until the worker takes them.
// The parent hands a worker its next documents while it still works on the
// ones before; were they left in the pipe, a parent waiting to hand them over
// (the pipe full) and a worker waiting to hand back its answers (that pipe
// full too) would wait for each other for ever.
class Inbox {
public:
    explicit Inbox(ParentChannel& parent) : state_(std::make_shared<State>()) {
        std::thread([state = state_, &parent] { read(*state, parent); }).detach();
    }

    // The next message; false at the end of the input. Throws MessageError
    // for one that does not read as a message.
    bool next(std::string& message) {
        std::unique_lock<std::mutex> hold(state_->lock);
        state_->ready.wait(hold, [&] { return !state_->messages.empty() || state_->ended; });
        if (state_->messages.empty()) {
            if (!state_->error.empty()) throw MessageError(state_->error);
            return false;
        }
        message = std::move(state_->messages.front());
        state_->messages.pop_front();
        return true;
    }

private:
    // Shared with the reading thread, which may outlive the Inbox when the
    // worker ends before its input does (the process ends it then).
    struct State {
        std::mutex lock;
        std::condition_variable ready;
        std::deque<std::string> messages;
        bool ended = false;
        std::string error;
    };

    static void read(State& state, ParentChannel& parent) {
        for (;;) {
            std::string message;
            bool more = false;
            std::string error;
            try {
                more = receiveMessage(parent, message);
            } catch (const std::exception& e) {
                error = e.what();
            }
            {
                std::lock_guard<std::mutex> hold(state.lock);
                if (more) state.messages.push_back(std::move(message));
                else {
                    state.ended = true;
                    state.error = error;
                }
            }
            state.ready.notify_one();
            if (!more) return;
        }
    }

    std::shared_ptr<State> state_;
};

}  // namespace

int runBatchWorker() {
    try {
        static ParentChannel parent;  // outlives the thread that reads it
        Inbox inbox(parent);
        std::string message;
        if (!inbox.next(message)) return kExitOk;
        const SelectJob job = decodeJob(message);
        SharedPluginRun shared(job);  // started once, for all the documents this worker is given
        while (inbox.next(message)) {
            std::vector<DocumentOutcome> outcomes;
            for (const BatchItem& item : decodeItems(message))
                outcomes.push_back(runDocumentKeepingEnd(job, item, &shared));
            if (!parent.send(framed(encodeOutcomes(outcomes)))) return kExitBadInput;
        }
        for (const std::string& said : shared.end()) std::cerr << "dedover: " << said << "\n";
        return kExitOk;
    } catch (const std::exception& e) {
        std::cerr << "dedover: batch worker: " << e.what() << "\n";
        return kExitBadInput;
    }
}

}  // namespace dedover::cli
