// The tool's one rule from an exception to an exit status and a message: the
// user's faults are usage (2) or bad input (1), the tool's own an internal
// error (70) that says so, and what a worker ended with comes through as it was.
#include "ToolErrors.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

namespace dedover::cli {
namespace {

template <class E>
CommandEnd endOf(E error) {
    return commandEndOf(std::make_exception_ptr(std::move(error)));
}

TEST(ToolErrors, EachExceptionEndsTheCommandWithItsStatus) {
    const std::system_error refused(std::make_error_code(std::errc::too_many_files_open), "cannot make a pipe");
    struct Case {
        CommandEnd got;
        int status;
        std::string message;
    } cases[] = {
        {endOf(UsageError("no filter \"x\"")), kExitUsage, "no filter \"x\""},
        {endOf(InputError("a.svg: cannot open")), kExitBadInput, "a.svg: cannot open"},
        {endOf(DocumentError("a.svg:1:2: bad", {"a.svg", 1, 2, "bad"})), kExitBadInput, "a.svg:1:2: bad"},
        {endOf(std::bad_alloc()), kExitBadInput, "out of memory"},
        {endOf(refused), kExitBadInput, refused.what()},
        {endOf(std::logic_error("edits out of document order")), kExitInternalError,
         "internal error: edits out of document order"},
        {endOf(std::out_of_range("vector")), kExitInternalError, "internal error: vector"},
        {endOf(std::runtime_error("surprise")), kExitInternalError, "internal error: surprise"},
        {endOf(42), kExitInternalError, "internal error: an exception of no known type"},
        {endOf(CommandEnded(kExitInternalError, "internal error: x")), kExitInternalError, "internal error: x"},
        {endOf(CommandEnded(kExitUsage, "no filter \"x\"")), kExitUsage, "no filter \"x\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.status, c.status) << c.message;
        EXPECT_EQ(c.got.message, c.message);
    }
}

TEST(ToolErrors, OutOfMemoryNamesTheDocument) {
    const DocumentError e = outOfMemory("drawings/big.svg");
    EXPECT_EQ(std::string(e.what()), "drawings/big.svg: out of memory while working on this drawing");
    EXPECT_EQ(e.place().file, "drawings/big.svg");
    EXPECT_EQ(e.place().line, 0u);
    EXPECT_EQ(e.place().message, "out of memory while working on this drawing");
    EXPECT_EQ(endOf(e).status, kExitBadInput);
}

}  // namespace
}  // namespace dedover::cli
