// The tool's exit statuses and the exceptions that end a command with one.
#pragma once

#include "ExitStatus.h"

#include <cstddef>
#include <exception>
#include <stdexcept>
#include <string>

namespace dedover::cli {

// The exit statuses: tools/common/ExitStatus.h.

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

// A document's preview cannot be made (the renderer refused it, crashed,
// ran out of its time or memory): its selection was made and is still
// printed; neither of its files is written.
class PreviewError : public DocumentError {
public:
    using DocumentError::DocumentError;
};

// The command line asks for something the tool cannot do.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A document ran out of memory while it was read, run or written: a fault of
// that document alone, reported as one that cannot be read.
DocumentError outOfMemory(const std::string& file);

// What a document run in a worker ended the command with, carried to the
// parent: the status and the message as the tool prints it.
class CommandEnded : public std::runtime_error {
public:
    CommandEnded(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

// How an exception ends the command: its exit status and what is printed
// after "dedover: ". The user's faults are theirs: UsageError is kExitUsage,
// InputError kExitBadInput, and so are a lack of memory outside any document
// and what the system refused (std::system_error: a pipe, a process, a
// thread). Anything else is the tool's own fault, kExitInternalError,
// "internal error: ...".
struct CommandEnd {
    int status = kExitOk;
    std::string message;
};
CommandEnd commandEndOf(std::exception_ptr error);

}  // namespace dedover::cli
