#include "Runner.h"

#include "ChildProcess.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace dedover::validate {

using nlohmann::json;

const char* statusText(Status status) {
    switch (status) {
    case Status::Passed: return "passed";
    case Status::Failed: return "failed";
    case Status::Crashed: return "crashed";
    case Status::TimedOut: return "timed out";
    }
    return "failed";
}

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
            g = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (g < glob.size() && glob[g] == '*') ++g;
    return g == glob.size();
}

std::vector<const Check*> pickChecks(const std::vector<std::string>& only, const std::vector<std::string>& skip) {
    for (const auto* globs : {&only, &skip})
        for (const std::string& glob : *globs) {
            bool any = false;
            for (const Check& c : allChecks()) any = any || globMatches(glob, c.name);
            if (!any) throw std::invalid_argument("no check matches \"" + glob + "\" (see --list)");
        }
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
    for (const Check& c : allChecks()) out << c.name << std::string(width + 2 - c.name.size(), ' ') << c.proves << "\n";
}

namespace {

json toJson(const CheckResult& r) {
    return json{{"problems", r.problems}, {"notes", r.notes}, {"faultPoints", r.faultPoints}};
}

// The last lines of what a child wrote on standard error.
std::vector<std::string> tail(const std::string& text, std::size_t lines) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) all.push_back(line);
    if (all.size() > lines) all.erase(all.begin(), all.end() - static_cast<std::ptrdiff_t>(lines));
    return all;
}

CheckOutcome runOne(const RunSettings& settings, const Check& check) {
    CheckOutcome outcome;
    outcome.name = check.name;
    std::vector<std::string> args = settings.childPrefix;
    for (const std::string& a : {std::string("--child"), check.name, std::string("--seed"), std::to_string(settings.seed),
                                 settings.modulePath})
        args.push_back(a);
    const auto start = std::chrono::steady_clock::now();
    const ChildOutcome child = runChild(settings.program, args, settings.timeoutSeconds);
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    switch (child.ending) {
    case ChildOutcome::Ending::TimedOut:
        outcome.status = Status::TimedOut;
        outcome.problems.push_back("still running after " + std::to_string(static_cast<int>(settings.timeoutSeconds)) +
                                   " s; stopped");
        return outcome;
    case ChildOutcome::Ending::NotStarted:
        outcome.status = Status::Failed;
        outcome.problems.push_back(child.how);
        return outcome;
    case ChildOutcome::Ending::Crashed:
        outcome.status = Status::Crashed;
        outcome.problems.push_back("the check's process ended with " + child.how);
        for (const std::string& line : tail(child.err, 4)) outcome.problems.push_back(line);
        return outcome;
    case ChildOutcome::Ending::Exited: break;
    }
    json result;
    try {
        std::istringstream in(child.out);
        std::string last, line;
        while (std::getline(in, line))
            if (!line.empty() && line[0] == '{') last = line;
        result = json::parse(last);
    } catch (const std::exception&) {
        outcome.status = child.status == 0 ? Status::Failed : Status::Crashed;
        outcome.problems.push_back("the check's process exited with status " + std::to_string(child.status) +
                                   " and no result");
        for (const std::string& line : tail(child.err, 4)) outcome.problems.push_back(line);
        return outcome;
    }
    outcome.problems = result.value("problems", std::vector<std::string>{});
    outcome.notes = result.value("notes", std::vector<std::string>{});
    outcome.faultPoints = result.value("faultPoints", uint64_t{0});
    outcome.status = outcome.problems.empty() ? Status::Passed : Status::Failed;
    return outcome;
}

std::string seconds(double s) {
    std::ostringstream out;
    out.precision(s < 10 ? 2 : 3);
    out << s << " s";
    return out.str();
}

}  // namespace

int runValidation(const RunSettings& settings, std::ostream& out, std::ostream& err) {
    const std::vector<const Check*> checks = pickChecks(settings.only, settings.skip);
    std::ostream& text = settings.json ? err : out;
    text << "plug-in " << settings.modulePath << "\n";
    text << "seed " << settings.seed << ", time bound " << settings.timeoutSeconds << " s per check, " << checks.size()
         << " of " << allChecks().size() << " checks";
    for (const std::string& g : settings.only) text << ", --only " << g;
    for (const std::string& g : settings.skip) text << ", --skip " << g;
    text << "\n" << std::flush;

    std::vector<CheckOutcome> outcomes;
    int passed = 0, failed = 0;
    uint64_t faultPoints = 0;
    for (const Check* check : checks) {
        CheckOutcome o = runOne(settings, *check);
        (o.status == Status::Passed ? passed : failed)++;
        faultPoints += o.faultPoints;
        text << statusText(o.status) << "  " << o.name << "  (" << seconds(o.seconds) << ")";
        for (const std::string& n : o.notes) text << "; " << n;
        text << "\n";
        for (const std::string& p : o.problems) text << "    " << p << "\n";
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
    return failed ? kExitCheckFailed : 0;
}

int runChildCheck(const std::string& name, const CheckContext& context, std::ostream& out) {
    reportFaultsOnStandardError();
    const Check* check = nullptr;
    for (const Check& c : allChecks())
        if (c.name == name) check = &c;
    CheckResult result;
    if (!check) {
        result.fail("no check \"" + name + "\"");
    } else {
        try {
            result = check->run(context);
        } catch (const std::exception& e) {
            result.fail(std::string("the check could not run: ") + e.what());
        }
    }
    out << toJson(result).dump() << "\n" << std::flush;
    return 0;
}

}  // namespace dedover::validate
