// The one way a suite operation is carried out: consult the fault plan,
// run the body, record the call in the trace.
//
//   AIErr HOSTAPI getArtType(AIArtHandle art, int16_t* type) {
//       return hostCall("AI Art Suite", "GetArtType", {art}, [&] {
//           ...; return kNoErr;
//       });
//   }
//
// The arguments (TraceArg.h) are made into text only while the trace keeps
// calls, and the fault plan is asked only while it holds a fault: with the
// trace off and no fault planned a call costs its body and a count.
//
// An operation that must still write its out-arguments when the fault plan
// makes it fail (AllocateBlock writes null, ...) passes an onFault action,
// which receives the injected code.
//
// Operations whose result is not an error code (GetItem, SetText, ...) use
// tracedCall: they are traced but cannot be made to fail.
//
// No exception leaves a suite operation: the caller is C code. An exception
// from the body (or from the beforeCall hook) becomes kHostFaultErr (or
// kOutOfMemoryErr for std::bad_alloc) and a violation entry.
#pragma once

#include "host/core/HostErrors.h"
#include "host/core/HostState.h"
#include "host/core/MemoryBound.h"
#include "host/core/TraceArg.h"

#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace dedover::host {

namespace detail {
// An exception from inside the host, recorded as a violation of `operation`.
inline void reportHostFailure(HostState& host, const char* operation, const std::exception& e) {
    host.violation(operation, std::string("host failure: ") + e.what());
}

void callBeforeCallHook(HostState& host, const char* operation);

// The hook is a test's: the common case, none, costs one test.
inline void runBeforeCall(HostState& host, const char* operation) {
    if (host.beforeCall) callBeforeCallHook(host, operation);
}

// The arguments' text when the trace keeps calls, taken before the body runs
// (a body may write to what an argument points to).
inline std::vector<std::string> traceText(const HostState& host, TraceArgs args) {
    return host.trace.recording() ? textOf(args) : std::vector<std::string>{};
}

// What a body's exception makes of the call: a refusal noted (kOutOfMemoryErr)
// or a violation (kHostFaultErr). Out of line: no call's path goes there.
AIErr outOfMemory(const char* operation);
AIErr hostFailure(HostState& host, const char* operation, const std::exception& e);

// The body run, what it throws made into the call's answer.
template <class Body>
[[gnu::always_inline]] inline AIErr runBody(HostState& host, const char* operation, Body& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return outOfMemory(operation);
    } catch (const std::exception& e) {
        return hostFailure(host, operation, e);
    }
}

// Whether nothing watches the calls: no trace kept, no fault planned, no
// hook. A pass over a large document makes millions of calls this way.
inline bool unwatched(const HostState& host) {
    return !host.trace.recording() && host.faults.callsPass() && !host.beforeCall;
}

// A call the trace keeps, the fault plan may fail or the hook sees.
template <class Body, class OnFault>
[[gnu::noinline]] AIErr watchedCall(HostState& host, const char* suite, const char* operation, TraceArgs args,
                                    Body body, OnFault onFault) {
    std::vector<std::string> text = traceText(host, args);
    if (auto code = host.faults.onCall(operation)) {
        try {
            onFault(*code);
        } catch (const std::exception& e) {
            reportHostFailure(host, operation, e);
        }
        host.trace.record(suite, operation, std::move(text), *code);
        return *code;
    }
    runBeforeCall(host, operation);
    const AIErr result = runBody(host, operation, body);
    host.trace.record(suite, operation, std::move(text), result);
    return result;
}

// A call nothing watches (unwatched(host)): counted, and its body run.
template <class Body>
[[gnu::always_inline]] inline AIErr unwatchedCall(HostState& host, const char* operation, Body&& body) {
    host.faults.countPassingCall();
    const AIErr result = runBody(host, operation, body);
    host.trace.countUnkept();
    return result;
}
}  // namespace detail

template <class Body, class OnFault>
AIErr hostCall(const char* suite, const char* operation, TraceArgs args, Body&& body, OnFault&& onFault) {
    HostState& host = HostState::current();
    if (!detail::unwatched(host))
        return detail::watchedCall<std::decay_t<Body>, std::decay_t<OnFault>>(host, suite, operation, args, body, onFault);
    return detail::unwatchedCall(host, operation, body);
}

template <class Body>
AIErr hostCall(const char* suite, const char* operation, TraceArgs args, Body&& body) {
    return hostCall(suite, operation, args, std::forward<Body>(body), [](AIErr) {});
}

// The trace records an integral result (IsEqual's boolean, Modal's item id)
// as it is, anything else as 0.
template <class Body>
auto tracedCall(const char* suite, const char* operation, TraceArgs args, Body&& body) {
    HostState& host = HostState::current();
    std::vector<std::string> text = detail::traceText(host, args);
    detail::runBeforeCall(host, operation);
    using Result = decltype(body());
    if constexpr (std::is_void_v<Result>) {
        try {
            body();
        } catch (const std::exception& e) {
            detail::reportHostFailure(host, operation, e);
        }
        host.trace.record(suite, operation, std::move(text), 0);
    } else {
        Result result{};
        try {
            result = body();
        } catch (const std::exception& e) {
            detail::reportHostFailure(host, operation, e);
        }
        int32_t traced = 0;
        if constexpr (std::is_integral_v<Result>) traced = static_cast<int32_t>(result);
        host.trace.record(suite, operation, std::move(text), traced);
        return result;
    }
}

}  // namespace dedover::host
