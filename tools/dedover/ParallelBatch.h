// The documents of a batch run in worker processes (select -j N): each
// worker is this program in its worker mode, running the documents it is
// given one after the other as the serial run would (runDocument) and
// handing back what it printed. The parent hands the documents out in input
// order, a few at a time, as workers become free, and takes the outcomes
// back in the order of the inputs, so that what it prints is what the serial
// run prints.
#pragma once

#include "BatchPlan.h"
#include "DocumentRun.h"
#include "WorkerProcess.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace dedover::cli {

// Worker processes started ahead, on a thread of their own, while the batch
// is still being planned: a worker takes some milliseconds to start (the
// program and its libraries loaded), which the planning hides. Those not
// taken are ended, as a worker given no job ends.
class WorkerStarts {
public:
    explicit WorkerStarts(std::size_t count);
    ~WorkerStarts();
    WorkerStarts(const WorkerStarts&) = delete;
    WorkerStarts& operator=(const WorkerStarts&) = delete;

    // One started worker; null when none is left (or none could be started:
    // the batch then starts its own, and says why when it cannot).
    std::unique_ptr<WorkerProcess> take();

private:
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<std::unique_ptr<WorkerProcess>> started_;
    bool done_ = false;  // no more will be started
    std::atomic<bool> stopping_{false};
    std::thread starting_;
};

class ParallelBatch {
public:
    // Starts `workers` workers (at most one per document), taking those
    // `starts` started ahead first, when given.
    ParallelBatch(const SelectJob& job, const std::vector<BatchItem>& items, std::size_t workers,
                  WorkerStarts* starts = nullptr);
    // Hands out no more documents and waits for the workers to end.
    ~ParallelBatch();
    ParallelBatch(const ParallelBatch&) = delete;
    ParallelBatch& operator=(const ParallelBatch&) = delete;

    // The outcome of items[index], once it is there. A worker that ended
    // before it answered makes an outcome that says so, and another worker
    // takes its place for the documents left. A worker that cannot be
    // started (no pipe, no process) leaves its documents to the others;
    // when none is left, the documents run in this process, as with -j 1.
    // Each index is taken once.
    DocumentOutcome take(std::size_t index);

    // Waits for every worker to end, once all outcomes are taken. False when
    // one that had answered all it was given still ended badly: it could not
    // flush its outputs to disk (it said so on standard error).
    bool finish();

private:
    // The most documents a worker is given at once.
    static constexpr std::size_t kMostAtOnce = 16;

    void serve();
    bool nextRun(std::deque<std::size_t>& alone, std::vector<std::size_t>& run);
    bool giveBack(std::vector<std::size_t>& run, std::deque<std::size_t>& alone);
    bool stopServing();
    void runHere(std::vector<std::size_t>& run, std::deque<std::size_t>& alone);
    void deliver(std::size_t index, DocumentOutcome outcome);
    void deliver(const std::vector<std::size_t>& indices, std::vector<DocumentOutcome>& outcomes);

    SelectJob job_;
    std::string jobMessage_;  // the job's message, sent to each worker first
    WorkerStarts* starts_;
    const std::vector<BatchItem>& items_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> endedBadly_{false};  // a worker's exit after its last answer
    std::atomic<std::size_t> workers_{0};  // worker threads
    std::mutex lock_;
    std::size_t serving_ = 0;             // worker threads that have not ended (under lock_)
    std::deque<std::size_t> givenBack_;   // documents of a thread that could not start a worker (under lock_)
    std::condition_variable ready_;
    std::vector<std::optional<DocumentOutcome>> outcomes_;
    std::vector<std::thread> threads_;
};

// The worker mode (kWorkerArgument): reads the job and then one document at
// a time from the parent and answers each with its outcome, until the parent
// closes its input. Returns the exit status.
int runBatchWorker();

}  // namespace dedover::cli
