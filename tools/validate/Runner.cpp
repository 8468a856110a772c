/*
 * Runs the chosen checks one after another, each in child processes, and turns how those ended
 * into an outcome, a text report and, on request, JSON. The parent path goes from runValidation
 * through runOne, which starts the children, to judge, which combines their results. runChildCheck
 * is the other end: it runs one check inside the child and sends the result back over the verdict
 * channel. A result counts only when its process also exited with 0, so a crash during clean-up
 * still shows. toJson and resultFromJson are the two ends of that channel and have to change
 * together.
 */
#include "Runner.h"

#include "ChildProcess.h"
#include "VerdictChannel.h"

#include "host/core/MemoryBound.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace dedover::validate {

using nlohmann::json;

// These words appear in the text report and as "status" in the JSON, so rewording one changes what
// readers of either see. The last return serves a value outside the enumeration.
const char* statusText(Status status) {
    switch (status) {
    case Status::Passed: return "passed";
    case Status::Failed: return "failed";
    case Status::Crashed: return "crashed";
    case Status::TimedOut: return "timed out";
    case Status::OutOfMemory: return "out of memory";
    }
    return "failed";
}

// Matches the whole name, with * for any run of characters and ? for exactly one. It keeps only
// the last star and goes back to it on a mismatch, so it needs no recursion.
bool globMatches(const std::string& glob, const std::string& name) {
    std::size_t g = 0, n = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        if (g < glob.size() && (glob[g] == '?' || glob[g] == name[n])) {
            ++g;
            ++n;
        } else if (g < glob.size() && glob[g] == '*') {
            star = g++;
            mark = n;
        } else if (star != std::string::npos) {
            // Lets the last star take one more character and tries again from there. With "*ab" on
            // "aab" the star first takes nothing, b fails against the second a, then the star
            // takes the first a and the rest fits.
            g = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (g < glob.size() && glob[g] == '*') ++g;
    // The name is used up, so the pattern matches only if nothing but stars was left of it.
    return g == glob.size();
}

std::vector<const Check*> pickChecks(const std::vector<std::string>& only, const std::vector<std::string>& skip) {
    for (const auto* globs : {&only, &skip})
        for (const std::string& glob : *globs) {
            // Each pattern, in --skip too, must match some check. A mistyped name thus stops the
            // command instead of quietly running too few or too many checks.
            bool any = false;
            for (const Check& c : allChecks()) any = any || globMatches(glob, c.name);
            if (!any) throw std::invalid_argument("no check matches \"" + glob + "\" (see --list)");
        }
    // The order is that of allChecks, not of the patterns, and a check matched by both lists is
    // left out. The pointers reach into the list allChecks returns, which therefore has to stay in
    // place during the whole run.
    std::vector<const Check*> out;
    for (const Check& c : allChecks()) {
        bool picked = only.empty();
        for (const std::string& glob : only) picked = picked || globMatches(glob, c.name);
        for (const std::string& glob : skip) picked = picked && !globMatches(glob, c.name);
        if (picked) out.push_back(&c);
    }
    return out;
}

void listChecks(std::ostream& out) {
    std::size_t width = 0;
    for (const Check& c : allChecks()) width = std::max(width, c.name.size());
    // Pads to the longest name plus two, so the count of spaces is at least 2 and the unsigned
    // subtraction can't wrap.
    for (const Check& c : allChecks()) out << c.name << std::string(width + 2 - c.name.size(), ' ') << c.proves << "\n";
}

namespace {

json toJson(const CheckResult& r) {
    return json{{"problems", r.problems},
                {"notes", r.notes},
                {"faultPoints", r.faultPoints},
                {"requestCalls", r.requestCalls},
                {"outOfMemory", r.outOfMemory}};
}

// The last lines of what a child wrote on standard error.
std::vector<std::string> tail(const std::string& text, std::size_t lines) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) all.push_back(line);
    // With six lines that aren't empty and a limit of 4, the first two go. Empty lines were
    // dropped before, so they don't use up the limit.
    if (all.size() > lines) all.erase(all.begin(), all.end() - static_cast<std::ptrdiff_t>(lines));
    return all;
}

std::string countText(uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// How one process of a check ended: with the result it gave on its verdict
// channel, or, when it gave none it could stand by, with the outcome that
// says why (crashed, timed out, ...). Its standard streams are shown, never
// believed.
struct ProcessVerdict {
    // Set only when the process exited with 0 and its verdict was accepted. In every other case
    // the outcome below holds the status and the reason.
    std::optional<CheckResult> result;
    CheckOutcome outcome;  // when there is no result
};

// Expects problems and notes to be there as lists of strings, as toJson writes them. The other
// fields may be missing or of another type and then keep their defaults.
CheckResult resultFromJson(const json& j) {
    CheckResult r;
    r.problems = j["problems"].get<std::vector<std::string>>();
    r.notes = j["notes"].get<std::vector<std::string>>();
    if (j.contains("faultPoints") && j["faultPoints"].is_number_unsigned()) r.faultPoints = j["faultPoints"].get<uint64_t>();
    if (j.contains("requestCalls") && j["requestCalls"].is_array())
        for (const json& n : j["requestCalls"])
            if (n.is_number_unsigned()) r.requestCalls.push_back(n.get<uint64_t>());
    if (j.contains("outOfMemory") && j["outOfMemory"].is_string()) r.outOfMemory = j["outOfMemory"].get<std::string>();
    return r;
}

ProcessVerdict judgeProcess(const RunSettings& settings, const Check& check, const ChildOutcome& child,
                            const std::string& secret) {
    ProcessVerdict judged;
    CheckOutcome& outcome = judged.outcome;
    outcome.name = check.name;
    const std::string errText = child.err.text();
    auto showErr = [&] {
        for (const std::string& line : tail(errText, 4)) outcome.problems.push_back(line);
    };
    // Read before the ending is looked at, since the message for a crash says whether the result
    // had already come. An accepted verdict doesn't outweigh a bad ending.
    const Verdict verdict = readVerdict(child.verdict, child.verdictOverflowed, secret, check.name);
    switch (child.ending) {
    case ChildOutcome::Ending::NotStarted:
        // Failed rather than crashed: no code of the check ever ran, and child.how holds the
        // reason.
        outcome.status = Status::Failed;
        outcome.problems.push_back(child.how);
        break;
    case ChildOutcome::Ending::TimedOut:
        outcome.status = Status::TimedOut;
        outcome.problems.push_back("timed out after " + std::to_string(static_cast<int>(settings.timeoutSeconds)) +
                                   " s; stopped");
        break;
    case ChildOutcome::Ending::Crashed:
        outcome.status = Status::Crashed;
        outcome.problems.push_back("the check's process ended with " + child.how +
                                   (verdict.accepted ? " after it gave its result" : ""));
        showErr();
        break;
    case ChildOutcome::Ending::Exited:
        // The text "no result" is a contract with readVerdict. If it were reworded on one side
        // only, a process that ended early would be reported as failed instead of crashed, and
        // without its last error lines.
        if (!verdict.accepted && verdict.why == "no result") {
            outcome.status = Status::Crashed;
            outcome.problems.push_back("the check's process exited with status " + std::to_string(child.status) +
                                       " before it gave its result");
            showErr();
        } else if (!verdict.accepted) {
            outcome.status = Status::Failed;
            outcome.problems.push_back(verdict.why);
        } else if (child.status != 0) {
            outcome.status = Status::Crashed;
            outcome.problems.push_back("the check's process exited with status " + std::to_string(child.status) +
                                       " after it gave its result");
            showErr();
        } else {
            // The only path that yields a result. Whether the check passed isn't decided here but
            // in outcomeOf, after the parts are merged.
            judged.result = resultFromJson(json::parse(verdict.result));
        }
        break;
    }
    return judged;
}

// The outcome of a check whose processes all gave their results (merged into `result`).
CheckOutcome outcomeOf(const RunSettings& settings, const Check& check, const CheckResult& result) {
    CheckOutcome outcome;
    outcome.name = check.name;
    outcome.problems = result.problems;
    outcome.notes = result.notes;
    outcome.faultPoints = result.faultPoints;
    outcome.status = outcome.problems.empty() ? Status::Passed : Status::Failed;
    // Running out of memory takes precedence over passed and failed alike, and its line goes first
    // because the problems after it may only follow from it.
    if (!result.outOfMemory.empty()) {
        outcome.status = Status::OutOfMemory;
        outcome.problems.insert(outcome.problems.begin(), "needed more than " + std::to_string(settings.memoryMiB) +
                                                              " MiB: " + result.outOfMemory);
    }
    return outcome;
}

// What a check's process left behind: processes still running, a flood of output.
void addWhatWasLeft(CheckOutcome& outcome, const ChildOutcome& child) {
    if (child.leftRunning > 0) {
        outcome.problems.push_back("left " + countText(static_cast<uint64_t>(child.leftRunning), "process", "processes") +
                                   " running; stopped");
        // Only a pass is turned into a failure. A check that crashed or timed out keeps that
        // status and just gains the extra line.
        if (outcome.status == Status::Passed) outcome.status = Status::Failed;
    }
    // The total is what was dropped plus what was kept, over both streams. It is a note and leaves
    // the status alone.
    if (const uint64_t dropped = child.out.dropped() + child.err.dropped())
        outcome.notes.push_back("wrote " +
                                countText(dropped + child.out.text().size() + child.err.text().size(), "byte", "bytes") +
                                " on its standard output and error, the last 64 KiB of each kept");
}

// The verdict of a check from how its processes ended and what came on their
// verdict channels: the merged results of its parts when each gave one, else
// the outcome of the first part that gave none.
CheckOutcome judge(const RunSettings& settings, const Check& check, const std::vector<ChildOutcome>& children,
                   const std::vector<std::string>& secrets) {
    std::vector<CheckResult> results;
    std::optional<CheckOutcome> outcome;
    // Children and secrets go together by position. The loop ends at the first part without a
    // result, and the results gathered so far are then discarded, since a merge of some parts
    // would claim more than was tested.
    for (std::size_t i = 0; i < children.size() && !outcome; ++i) {
        ProcessVerdict judged = judgeProcess(settings, check, children[i], secrets[i]);
        if (judged.result) results.push_back(std::move(*judged.result));
        else outcome = std::move(judged.outcome);
    }
    if (!outcome)
        outcome = outcomeOf(settings, check, results.size() == 1 ? results.front() : check.merge(std::move(results)));
    // Goes over all children, including those after the part that ended the loop, so that no
    // process left running goes unmentioned.
    for (const ChildOutcome& child : children) addWhatWasLeft(*outcome, child);
    return *outcome;
}

// The command line the child has to understand: the prefix first, then the options, and the module
// path last. An option added here needs its counterpart where the child reads its arguments.
ChildRequest childRequest(const RunSettings& settings, const Check& check, unsigned part, unsigned parts) {
    ChildRequest request;
    request.program = settings.program;
    request.args = settings.childPrefix;
    for (const std::string& a : {std::string("--child"), check.name, std::string("--seed"), std::to_string(settings.seed),
                                 std::string("--memory"), std::to_string(settings.memoryMiB)})
        request.args.push_back(a);
    // Parts count from 0, so four parts are "0/4" to "3/4". An undivided check gets no --part at
    // all.
    if (parts > 1) {
        request.args.push_back("--part");
        request.args.push_back(std::to_string(part) + "/" + std::to_string(parts));
    }
    if (settings.strict) request.args.push_back("--strict");
    request.args.push_back(settings.modulePath);
    request.timeoutSeconds = settings.timeoutSeconds;
    // MiB to bytes: 512 becomes 536870912.
    request.memoryBytes = settings.memoryMiB << 20;
    // Made anew for each child, so parts of the same check don't share one. runOne keeps a copy,
    // because judging needs the same value again.
    request.verdictSecret = newVerdictSecret();
    return request;
}

// Runs a check in a process of its own, or, when its work can be shared, in
// up to settings.jobs processes at once, each with its own bounds and channel.
CheckOutcome runOne(const RunSettings& settings, const Check& check) {
    // With maxParts 8 and four jobs a check gets four parts; without a merge function it gets one.
    // The outer bound keeps it at one even when jobs is 0.
    const unsigned parts = std::max(1u, std::min(check.merge ? check.maxParts : 1u, settings.jobs));
    std::vector<ChildRequest> requests;
    std::vector<std::string> secrets;
    for (unsigned part = 0; part < parts; ++part) {
        requests.push_back(childRequest(settings, check, part, parts));
        secrets.push_back(requests.back().verdictSecret);
    }
    const auto start = std::chrono::steady_clock::now();
    // Sized before the threads start: each writes only its own element and nothing moves the
    // vector, so no lock is needed. Growing it inside the threads would break that.
    std::vector<ChildOutcome> children(parts);
    if (parts == 1) {
        children[0] = runChild(requests[0]);
    } else {
        std::vector<std::thread> running;
        for (unsigned part = 0; part < parts; ++part)
            running.emplace_back([&, part] { children[part] = runChild(requests[part]); });
        // All threads must have ended before the children are judged, and before the vectors they
        // refer to go out of scope.
        for (std::thread& t : running) t.join();
    }
    CheckOutcome outcome = judge(settings, check, children, secrets);
    // Time by the clock from the first start to the end of judging, so for a divided check it is
    // not the sum of its parts.
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}

std::string seconds(double s) {
    std::ostringstream out;
    // Precision here counts significant digits, not decimals: 0.1234 reads "0.12 s" and 12.34
    // reads "12.3 s".
    out.precision(s < 10 ? 2 : 3);
    out << s << " s";
    return out.str();
}

}  // namespace

// Patterns are resolved before anything is printed, so a bad one throws with no half-written
// report. The checks run one at a time; only the parts of a single check run side by side.
int runValidation(const RunSettings& settings, std::ostream& out, std::ostream& err) {
    const std::vector<const Check*> checks = pickChecks(settings.only, settings.skip);
    // With JSON asked for, the readable report moves to the error stream, so that standard output
    // carries one JSON line and nothing else.
    std::ostream& text = settings.json ? err : out;
    text << "plug-in " << settings.modulePath << "\n";
    text << "seed " << settings.seed << ", time bound " << settings.timeoutSeconds << " s and memory bound "
         << settings.memoryMiB << " MiB per check, " << (settings.strict ? "strict, " : "") << checks.size() << " of "
         << allChecks().size() << " checks";
    for (const std::string& g : settings.only) text << ", --only " << g;
    for (const std::string& g : settings.skip) text << ", --skip " << g;
    text << "\n" << std::flush;

    std::vector<CheckOutcome> outcomes;
    int passed = 0, failed = 0;
    uint64_t faultPoints = 0;
    for (const Check* check : checks) {
        // The number of outcomes so far is the position of this check, counted from 0: the first
        // of ten gets 0 and 10.
        if (settings.onCheckStart) settings.onCheckStart(outcomes.size(), checks.size(), check->name);
        CheckOutcome o = runOne(settings, *check);
        if (settings.onCheckEnd) settings.onCheckEnd();
        (o.status == Status::Passed ? passed : failed)++;
        faultPoints += o.faultPoints;
        text << statusText(o.status) << "  " << o.name << "  (" << seconds(o.seconds) << ")";
        for (const std::string& n : o.notes) text << "; " << n;
        text << "\n";
        for (const std::string& p : o.problems) text << "    " << p << "\n";
        // Flushed after each check, so the report can be followed during a long run and isn't lost
        // if the run is stopped.
        text << std::flush;
        outcomes.push_back(std::move(o));
    }
    if (faultPoints) text << faultPoints << " fault runs in all\n";
    text << passed << " passed, " << failed << " failed\n";

    if (settings.json) {
        json j;
        j["plugin"] = settings.modulePath;
        j["seed"] = settings.seed;
        j["timeoutSeconds"] = settings.timeoutSeconds;
        j["memoryMiB"] = settings.memoryMiB;
        j["strict"] = settings.strict;
        j["only"] = settings.only;
        j["skip"] = settings.skip;
        j["checks"] = json::array();
        for (const CheckOutcome& o : outcomes)
            j["checks"].push_back({{"name", o.name},
                                   {"status", statusText(o.status)},
                                   {"problems", o.problems},
                                   {"notes", o.notes},
                                   {"faultPoints", o.faultPoints},
                                   {"seconds", o.seconds}});
        j["faultPoints"] = faultPoints;
        j["passed"] = passed;
        j["failed"] = failed;
        out << j.dump() << "\n";
    }
    // Crashed, timed out and out of memory all count as failed, so only a run in which each check
    // passed returns 0.
    return failed ? kExitCheckFailed : 0;
}

// Returns 0 once the result was sent, even when the check failed: the failure travels in the
// result, while a status other than 0 tells the parent that the process itself went wrong.
int runChildCheck(const std::string& name, const CheckContext& context, uint64_t memoryBytes, std::ostream& err) {
    // Before anything of the plug-in runs: the channel out of its reach, the bound in place.
    std::optional<VerdictSender> channel = VerdictSender::fromEnvironment();
    if (!channel) {
        err << "dedover: --child is the validator's own mode: run \"dedover validate\"\n";
        return 2;
    }
    reportFaultsOnStandardError();
    CheckResult result;
    // Zero means no bound. Otherwise it is set before the check is looked up and run, so that the
    // plug-in's allocations fall under it from the start.
    if (memoryBytes) {
        host::MemoryBound::set(memoryBytes);
        if (!boundOwnMemory(memoryBytes)) result.fail("the memory bound could not be set");
    }
    const Check* check = nullptr;
    for (const Check& c : allChecks())
        if (c.name == name) check = &c;
    // An unknown name still gives a result, which is sent like any other, so the parent reports it
    // as a failure with a reason and not as a crash.
    if (!check) {
        result.fail("no check \"" + name + "\"");
    } else {
        try {
            result = check->run(context);
        } catch (const std::bad_alloc&) {
            // This handler has to come before the one for std::exception, from which
            // std::bad_alloc derives; the other way round, running out of memory would look like
            // an ordinary failure.
            result.fail("the check could not run: out of memory");
            result.outOfMemory = "an allocation of the check itself failed";
        } catch (const std::exception& e) {
            result.fail(std::string("the check could not run: ") + e.what());
        }
    }
    // A failed allocation of the check itself, noted above, takes precedence. Otherwise the host's
    // own record of a refused request is used, and an empty text leaves the status to the
    // problems.
    if (result.outOfMemory.empty()) result.outOfMemory = host::MemoryBound::refused();
    return channel->send(name, toJson(result).dump()) ? 0 : 3;
}

}  // namespace dedover::validate
