// The tool's exit statuses and the exceptions that end a command with one.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace dedover::cli {

enum ExitStatus : int {
    kExitOk = 0,
    kExitBadInput = 1,      // a file could not be read or written, or is not valid SVG; the plug-in would not load
    kExitUsage = 2,         // the command line is wrong (also: an unknown filter title, an output that is an input)
    kExitRequestFailed = 3  // a request to the plug-in answered with a code other than 0
};

// What `check` answers: 1 and 3 mean something of their own there, so that a
// finding is told apart from a check that could not be made.
enum CheckExitStatus : int {
    kExitCheckProblems = 1,   // a rule selected something
    kExitCheckIncomplete = 3  // a drawing not checked: a request failed, it could not be read, the plug-in would not load
};

// A file the tool was given cannot be used. what() names the file.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a document's fault is: the file, its line and column (0 when it has
// no place in the text) and what is wrong, without the file and place.
struct FaultPlace {
    std::string file;
    std::size_t line = 0;
    std::size_t column = 0;
    std::string message;
};

// One document cannot be read, or its files cannot be made or written. A
// batch reports it and goes on with the next document.
class DocumentError : public InputError {
public:
    explicit DocumentError(const std::string& what) : InputError(what), place_{{}, 0, 0, what} {}
    DocumentError(const std::string& what, FaultPlace place) : InputError(what), place_(std::move(place)) {}
    const FaultPlace& place() const { return place_; }

private:
    FaultPlace place_;
};

// The command line asks for something the tool cannot do.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace dedover::cli
