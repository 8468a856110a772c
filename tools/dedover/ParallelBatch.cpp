#include "ParallelBatch.h"

#include "ToolErrors.h"
#include "WorkerMessages.h"
#include "WorkerProcess.h"

#include <deque>
#include <iostream>
#include <memory>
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

ParallelBatch::ParallelBatch(const SelectJob& job, const std::vector<BatchItem>& items, std::size_t workers)
    : job_(framed(encodeJob(job))), items_(items), outcomes_(items.size()) {
    if (workers > items.size()) workers = items.size();
    workers_ = workers;
    for (std::size_t i = 0; i < workers; ++i) {
        try {
            threads_.emplace_back([this] { serve(); });
        } catch (const std::system_error&) {
            if (threads_.empty()) throw;
            workers_ = threads_.size();
            break;  // the system gives no more threads: fewer workers do it
        }
    }
}

ParallelBatch::~ParallelBatch() {
    stopping_ = true;
    for (std::thread& t : threads_) t.join();
}

void ParallelBatch::deliver(std::size_t index, DocumentOutcome outcome) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        outcomes_[index] = std::move(outcome);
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

// The next document for a worker: one a worker that ended left unstarted, or
// else the next of the batch; false when none is left.
bool ParallelBatch::nextIndex(std::deque<std::size_t>& left, std::size_t& index) {
    if (!left.empty()) {
        index = left.front();
        left.pop_front();
        return true;
    }
    index = next_++;
    return index < items_.size();
}

// One thread per worker. It keeps the worker a document ahead: the next one
// waits in the worker's input while it runs the one before, so that it never
// idles while its answer travels and the next document comes. Near the end
// of the batch, when fewer documents are left than there are workers, each
// gets one at a time, so that no worker holds one back while another idles.
// A worker answers in the order it was given; when it ends before it
// answered, the first document it was given and did not answer is the one
// it ran, and the ones after it were never started: another worker runs
// them.
void ParallelBatch::serve() {
    std::unique_ptr<WorkerProcess> worker;
    std::deque<std::size_t> sent;  // given to the worker, not answered yet, in order
    std::deque<std::size_t> left;  // given to a worker that ended before it started them
    bool gone = false;             // the worker would take no more
    for (;;) {
        const std::size_t ahead = next_ + workers_ < items_.size() ? 2 : 1;
        while (!stopping_ && !gone && sent.size() < ahead) {
            std::size_t index = 0;
            if (!nextIndex(left, index)) break;
            if (!worker) {
                try {
                    worker = std::make_unique<WorkerProcess>();
                } catch (const std::exception& e) {
                    deliver(index, endedWith(kExitBadInput, e.what()));
                    return;
                }
                worker->send(job_);  // a worker that is gone already shows when it does not answer
            }
            sent.push_back(index);
            if (!worker->send(framed(encodeItem(items_[index])))) gone = true;
        }
        if (sent.empty()) break;

        const std::size_t index = sent.front();
        sent.pop_front();
        std::string answer;
        bool answered = false;
        DocumentOutcome outcome;
        try {
            answered = receiveMessage(*worker, answer);
            if (answered) outcome = decodeOutcome(answer);
        } catch (const MessageError&) {
            answered = false;
        } catch (const std::exception& e) {  // no memory for the answer: the command cannot go on
            deliver(index, endedWith(kExitBadInput, e.what()));
            break;
        }
        if (!answered) {
            outcome = lost(items_[index], worker->finish());
            worker.reset();
            gone = false;
            left.insert(left.begin(), sent.begin(), sent.end());
            sent.clear();
        }
        deliver(index, std::move(outcome));
    }
    if (worker) worker->finish();
}

int runBatchWorker() {
    try {
        ParentChannel parent;
        std::string message;
        if (!receiveMessage(parent, message)) return kExitOk;
        const SelectJob job = decodeJob(message);
        while (receiveMessage(parent, message)) {
            const DocumentOutcome outcome = runDocumentKeepingEnd(job, decodeItem(message));
            if (!parent.send(framed(encodeOutcome(outcome)))) return kExitBadInput;
        }
        return kExitOk;
    } catch (const std::exception& e) {
        std::cerr << "dedover: batch worker: " << e.what() << "\n";
        return kExitBadInput;
    }
}

}  // namespace dedover::cli
