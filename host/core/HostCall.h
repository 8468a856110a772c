// The one way a suite operation is carried out: consult the fault plan,
// run the body, record the call in the trace.
//
//   AIErr HOSTAPI getArtType(AIArtHandle art, int16_t* type) {
//       return hostCall("AI Art Suite", "GetArtType", {arg(art)}, [&] {
//           ...; return kNoErr;
//       });
//   }
//
// Operations whose result is not an error code (GetItem, SetText, ...) use
// tracedCall: they are traced but cannot be made to fail.
#pragma once

#include "host/core/HostState.h"

#include <cstdint>
#include <cstdio>
#include <string>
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

template <class Body>
AIErr hostCall(const char* suite, const char* operation, std::vector<std::string> args, Body&& body) {
    HostState& host = HostState::current();
    if (auto code = host.faults.onCall(operation)) {
        host.trace.record({suite, operation, std::move(args), *code});
        return *code;
    }
    if (host.beforeCall) host.beforeCall(operation);
    AIErr result = body();
    host.trace.record({suite, operation, std::move(args), result});
    return result;
}

template <class Body>
auto tracedCall(const char* suite, const char* operation, std::vector<std::string> args, Body&& body) {
    HostState& host = HostState::current();
    if (host.beforeCall) host.beforeCall(operation);
    if constexpr (std::is_void_v<decltype(body())>) {
        body();
        host.trace.record({suite, operation, std::move(args), 0});
    } else {
        auto result = body();
        host.trace.record({suite, operation, std::move(args), 0});
        return result;
    }
}

}  // namespace dedover::host
