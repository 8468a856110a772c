/*
 * Turns whatever exception ended a command into an exit status and a message, by throwing it again
 * and letting the first matching handler take it.
 */
#include "ToolErrors.h"

#include <new>
#include <system_error>

namespace dedover::cli {

DocumentError outOfMemory(const std::string& file) {
    const std::string message = "out of memory while working on this drawing";
    return DocumentError(file + ": " + message, {file, 0, 0, message});
}

CommandEnd commandEndOf(std::exception_ptr error) {
    // The order matters: the handler for std::exception must follow those of the classes derived
    // from it, or it would report a user's fault as an internal error. A DocumentError is taken as
    // the InputError it derives from.
    try {
        std::rethrow_exception(error);
    } catch (const CommandEnded& e) {
        return {e.status(), e.what()};
    } catch (const UsageError& e) {
        return {kExitUsage, e.what()};
    } catch (const InputError& e) {
        return {kExitBadInput, e.what()};
    } catch (const std::bad_alloc&) {
        return {kExitBadInput, "out of memory"};
    } catch (const std::system_error& e) {
        return {kExitBadInput, e.what()};
    } catch (const std::exception& e) {
        return {kExitInternalError, std::string("internal error: ") + e.what()};
    } catch (...) {
        return {kExitInternalError, "internal error: an exception of no known type"};
    }
}

}  // namespace dedover::cli
