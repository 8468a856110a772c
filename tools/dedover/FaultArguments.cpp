/*
 * Turns the fault options into Fault records and hands them to the host's fault plan. Each
 * argument is cut at its first '=' into a target and a code, and the target at its last '@' into a
 * name and a call number. Names are then replaced by the host's own spelling, which the check for
 * repeats relies on. Bad input ends in a UsageError that quotes the option, so applyTo sees only
 * settings that parsed completely.
 */
#include "FaultArguments.h"

#include "NearestName.h"
#include "ToolErrors.h"

#include "host/core/FaultPlan.h"
#include "host/core/HostErrors.h"
#include "host/core/ResultCodes.h"
#include "host/suites/OperationNames.h"
#include "host/suites/SuiteRegistry.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <optional>

namespace dedover::cli {

namespace {

// A call number written in decimal digits (capped at LLONG_MAX); 0 when the
// text is not one.
long long parseCallNumber(const std::string& text) {
    // Zero doubles as the failure value, since readTarget refuses anything below 1 anyway.
    if (text.empty()) return 0;
    for (char c : text)
        if (c < '0' || c > '9') return 0;
    // Eighteen digits always fit in a long long, while nineteen may not and would make stoll
    // throw. The capped value then fails readTarget's upper limit, so the user is told that the
    // number is too large.
    if (text.size() > 18) return std::numeric_limits<long long>::max();
    return std::stoll(text);
}

// Splits "NAME[@N]" into the fault's name and call number.
void readTarget(const std::string& target, const std::string& option, const std::string& whole, Fault& fault) {
    // For "SetArtUserAttr@3", at is 14, the name is the first 14 characters and nth becomes 3.
    // Without '@', substr takes the whole target and nth keeps its default 0, meaning every call.
    const std::size_t at = target.rfind('@');
    fault.name = target.substr(0, at);
    if (at != std::string::npos) {
        const long long n = parseCallNumber(target.substr(at + 1));
        if (n < 1) throw UsageError(option + " " + whole + ": the call number after '@' must be 1 or more");
        if (n > std::numeric_limits<int>::max())
            throw UsageError(option + " " + whole + ": the call number after '@' must be at most " +
                             std::to_string(std::numeric_limits<int>::max()));
        fault.nth = static_cast<int>(n);
    }
    if (fault.name.empty()) throw UsageError(option + " " + whole + ": no name before the code");
}

AIErr readCode(const std::string& text, const std::string& option, const std::string& whole) {
    const auto code = host::parseResultCode(text);
    if (!code)
        throw UsageError(option + " " + whole + ": \"" + text +
                         "\" is not a result code (a decimal number, 0x and hex digits, or four characters such as SEGM)");
    return *code;
}

std::string knownSuites() {
    std::string names;
    for (const auto& suite : host::suites::suiteRegistry()) names += std::string("\n  ") + suite.name;
    return names;
}

// The operations, several a line.
std::string knownOperations() {
    std::string out, line;
    for (const std::string& name : host::suites::operationNames()) {
        // The 1 is the separating space. The two-space indent is not counted, so a printed line
        // reaches at most 78 characters unless a single name is longer.
        if (!line.empty() && line.size() + 1 + name.size() > 76) {
            out += "\n  " + line;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + name;
    }
    // The last line is still pending when the loop ends, so it is added here.
    return out + "\n  " + line;
}

// The one name of `names` that `typed` is, ignoring ASCII case; none when
// no name is, or several are.
std::optional<std::string> nameIgnoringCase(const std::string& typed, const std::vector<std::string>& names) {
    auto same = [&](const std::string& name) {
        // Sizes are compared first because std::equal reads as many characters from typed as name
        // has.
        return name.size() == typed.size() &&
               std::equal(name.begin(), name.end(), typed.begin(), [](unsigned char a, unsigned char b) {
                   // The parameters are unsigned char because tolower is undefined for negative
                   // values other than EOF.
                   return std::tolower(a) == std::tolower(b);
               });
    };
    std::optional<std::string> found;
    for (const std::string& name : names)
        if (same(name)) {
            // A second match makes the name ambiguous, so neither is chosen and knownName goes on
            // to its refusal.
            if (found) return std::nullopt;
            found = name;
        }
    return found;
}

std::vector<std::string> suiteNames() {
    std::vector<std::string> names;
    for (const auto& suite : host::suites::suiteRegistry()) names.emplace_back(suite.name);
    return names;
}

// The name as the host spells it, or a usage error with the nearest names
// (or, when none is near, every name).
std::string knownName(const std::string& typed, const std::vector<std::string>& names, const std::string& context,
                      const std::string& what, const std::string& allNames) {
    if (const auto name = nameIgnoringCase(typed, names)) return *name;
    const std::vector<std::string> near = nearestNames(typed, names);
    const std::string refusal = context + ": the host has no " + what + " \"" + typed + "\"";
    if (!near.empty()) throw UsageError(refusal + didYouMean(near));
    throw UsageError(refusal + "; " + allNames);
}

}  // namespace

Fault parseOperationFault(const std::string& text) {
    const std::string option = "--fail";
    // For "GetLayerOfArt=SEGM" the target is "GetLayerOfArt" and the code "SEGM"; a later '='
    // would belong to the code. Unlike a suite refusal, the code is required here.
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos) throw UsageError(option + " " + text + ": expected OPERATION[@N]=CODE");
    Fault fault;
    readTarget(text.substr(0, eq), option, text, fault);
    fault.name = knownName(fault.name, host::suites::operationNames(), option + " " + text, "operation",
                           "its operations are:" + knownOperations());
    fault.code = readCode(text.substr(eq + 1), option, text);
    return fault;
}

Fault parseSuiteRefusal(const std::string& text) {
    const std::string option = "--refuse-suite";
    const std::size_t eq = text.find('=');
    Fault fault;
    // Without '=', eq is npos and substr yields the whole text, so the argument is all target and
    // the code falls back to kSuiteNotFoundErr.
    readTarget(text.substr(0, eq), option, text, fault);
    fault.code = eq == std::string::npos ? host::kSuiteNotFoundErr : readCode(text.substr(eq + 1), option, text);
    fault.name = knownName(fault.name, suiteNames(), option + " " + text, "suite", "it has:" + knownSuites());
    return fault;
}

namespace {

// The host keeps one fault per operation (and per suite): a second one for
// the same name would silently replace the first.
void refuseRepeats(const std::vector<Fault>& faults, const std::string& option) {
    // Names are compared without their call numbers, so "X@1" and "X@2" also clash. Since both
    // were already put in the host's spelling, two spellings differing only in case are caught
    // too.
    for (std::size_t i = 0; i < faults.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (faults[i].name == faults[j].name)
                throw UsageError(option + ": \"" + faults[i].name + "\" is given twice; one fault per name");
}

}  // namespace

FaultSettings parseFaults(const std::vector<std::string>& fail, const std::vector<std::string>& refuseSuite) {
    FaultSettings settings;
    for (const auto& text : fail) settings.operations.push_back(parseOperationFault(text));
    for (const auto& text : refuseSuite) settings.refusedSuites.push_back(parseSuiteRefusal(text));
    // Operations and suites are checked separately, so a name may appear once in each list.
    refuseRepeats(settings.operations, "--fail");
    refuseRepeats(settings.refusedSuites, "--refuse-suite");
    return settings;
}

// Passes nth through unchanged, with 0 standing for every call.
void FaultSettings::applyTo(host::FaultPlan& plan) const {
    for (const auto& f : operations) plan.failOperation(f.name, f.code, f.nth);
    for (const auto& f : refusedSuites) plan.refuseSuite(f.name, f.code, f.nth);
}

}  // namespace dedover::cli
