/*
 * Keeps one process-wide text, empty until noteWhatRuns replaces it; whatRuns returns it by
 * reference.
 */
#include "ChildProcess.h"

namespace dedover::validate {

namespace {
std::string& note() {
    static std::string text;
    return text;
}
}  // namespace

void noteWhatRuns(std::string what) { note() = std::move(what); }

const std::string& whatRuns() { return note(); }

}  // namespace dedover::validate
