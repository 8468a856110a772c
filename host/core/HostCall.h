// The one way a suite operation is carried out: consult the fault plan,
// run the body, record the call in the trace.
//
//   AIErr HOSTAPI getArtType(AIArtHandle art, int16_t* type) {
//       return hostCall("AI Art Suite", "GetArtType", {arg(art)}, [&] {
//           ...; return kNoErr;
//       });
//   }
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

#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace dedover::host {

inline std::string arg(const void* handle) {
    if (!handle) return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", handle);
    return buf;
}
inline std::string arg(const char* text) { return text ? std::string("\"") + text + "\"" : "null"; }
inline std::string arg(int32_t value) { return std::to_string(value); }
inline std::string arg(int16_t value) { return std::to_string(value); }
inline std::string arg(uint32_t value) { return std::to_string(value); }
inline std::string arg(double value) { return std::to_string(value); }

namespace detail {
// An exception from inside the host, recorded as a violation of `operation`.
inline void reportHostFailure(HostState& host, const char* operation, const std::exception& e) {
    host.reportViolation(std::string(operation) + ": host failure: " + e.what());
}

inline void runBeforeCall(HostState& host, const char* operation) {
    if (!host.beforeCall) return;
    try {
        host.beforeCall(operation);
    } catch (const std::exception& e) {
        host.reportViolation(std::string(operation) + ": the beforeCall hook threw: " + e.what());
    } catch (...) {
        host.reportViolation(std::string(operation) + ": the beforeCall hook threw");
    }
}
}  // namespace detail

template <class Body, class OnFault>
AIErr hostCall(const char* suite, const char* operation, std::vector<std::string> args, Body&& body,
               OnFault&& onFault) {
    HostState& host = HostState::current();
    if (auto code = host.faults.onCall(operation)) {
        try {
            onFault(*code);
        } catch (const std::exception& e) {
            detail::reportHostFailure(host, operation, e);
        }
        host.trace.record({suite, operation, std::move(args), *code});
        return *code;
    }
    detail::runBeforeCall(host, operation);
    AIErr result = kNoErr;
    try {
        result = body();
    } catch (const std::bad_alloc&) {
        result = kOutOfMemoryErr;
    } catch (const std::exception& e) {
        detail::reportHostFailure(host, operation, e);
        result = kHostFaultErr;
    }
    host.trace.record({suite, operation, std::move(args), result});
    return result;
}

template <class Body>
AIErr hostCall(const char* suite, const char* operation, std::vector<std::string> args, Body&& body) {
    return hostCall(suite, operation, std::move(args), std::forward<Body>(body), [](AIErr) {});
}

// The trace records an integral result (IsEqual's boolean, Modal's item id)
// as it is, anything else as 0.
template <class Body>
auto tracedCall(const char* suite, const char* operation, std::vector<std::string> args, Body&& body) {
    HostState& host = HostState::current();
    detail::runBeforeCall(host, operation);
    using Result = decltype(body());
    if constexpr (std::is_void_v<Result>) {
        try {
            body();
        } catch (const std::exception& e) {
            detail::reportHostFailure(host, operation, e);
        }
        host.trace.record({suite, operation, std::move(args), 0});
    } else {
        Result result{};
        try {
            result = body();
        } catch (const std::exception& e) {
            detail::reportHostFailure(host, operation, e);
        }
        int32_t traced = 0;
        if constexpr (std::is_integral_v<Result>) traced = static_cast<int32_t>(result);
        host.trace.record({suite, operation, std::move(args), traced});
        return result;
    }
}

}  // namespace dedover::host
