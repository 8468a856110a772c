#include "ParallelBatch.h"

#include "ToolErrors.h"
#include "WorkerMessages.h"
#include "WorkerProcess.h"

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
    for (std::size_t i = 0; i < workers; ++i) {
        try {
            threads_.emplace_back([this] { serve(); });
        } catch (const std::system_error&) {
            if (threads_.empty()) throw;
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

// One thread per worker: hands it the next document, waits for the answer.
void ParallelBatch::serve() {
    std::unique_ptr<WorkerProcess> worker;
    for (;;) {
        if (stopping_) break;
        const std::size_t index = next_++;
        if (index >= items_.size()) break;
        if (!worker) {
            try {
                worker = std::make_unique<WorkerProcess>();
            } catch (const std::exception& e) {
                deliver(index, endedWith(kExitBadInput, e.what()));
                break;
            }
            worker->send(job_);  // a worker that is gone already shows when it does not answer
        }
        std::string answer;
        bool answered = false;
        DocumentOutcome outcome;
        try {
            answered = worker->send(framed(encodeItem(items_[index]))) && receiveMessage(*worker, answer);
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
