// The arguments of a host call as the trace shows them. A call keeps its
// arguments as the values it received (TraceArg) and turns them into text
// only when the trace keeps the call: a run with the trace off formats
// nothing.
//
//   hostCall(kSuite, "SetArtUserAttr", {art, whichAttr, attr}, [&] { ... });
//
// arg() gives the same text for messages ("unknown art handle " + arg(h)).
#pragma once

#include "HostInterface.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <type_traits>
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

// The text of a Pascal string (a length byte, then that many bytes).
inline std::string pascalText(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

class TraceArg {
public:
    TraceArg() = default;  // a null pointer
    TraceArg(std::nullptr_t) {}
    TraceArg(const void* pointer) { value_.pointer = pointer; }
    TraceArg(const char* text) : kind_(Kind::Text) { value_.pointer = text; }
    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
    TraceArg(T value) : kind_(Kind::Signed) {
        value_.whole = value;
    }
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_signed_v<T>, int> = 0>
    TraceArg(T value) : kind_(Kind::Unsigned) {
        value_.natural = value;
    }
    TraceArg(double value) : kind_(Kind::Real) { value_.real = value; }

    // The text of a Pascal string (a length byte, then that many bytes), quoted.
    static TraceArg pascal(const unsigned char* text) {
        TraceArg a(static_cast<const void*>(text));
        a.kind_ = Kind::Pascal;
        return a;
    }
    // One argument per matching criterion: "{type,whichAttr,attr}".
    static TraceArg criteria(const AIMatchingArtSpec* criteria, int16_t count) {
        TraceArg a(static_cast<const void*>(criteria));
        a.kind_ = Kind::Criteria;
        a.count_ = count;
        return a;
    }

    // Appends the argument's text (none, one or several entries).
    void appendTo(std::vector<std::string>& out) const {
        switch (kind_) {
            case Kind::Pointer: out.push_back(arg(value_.pointer)); return;
            case Kind::Text: out.push_back(arg(static_cast<const char*>(value_.pointer))); return;
            case Kind::Signed: out.push_back(std::to_string(value_.whole)); return;
            case Kind::Unsigned: out.push_back(std::to_string(value_.natural)); return;
            case Kind::Real: out.push_back(std::to_string(value_.real)); return;
            case Kind::Pascal: {
                const auto* p = static_cast<const unsigned char*>(value_.pointer);
                out.push_back(p ? arg(pascalText(p).c_str()) : "null");
                return;
            }
            case Kind::Criteria: {
                const auto* c = static_cast<const AIMatchingArtSpec*>(value_.pointer);
                for (int i = 0; c && i < count_; ++i)
                    out.push_back("{" + std::to_string(c[i].type) + "," + std::to_string(c[i].whichAttr) + "," +
                                  std::to_string(c[i].attr) + "}");
                return;
            }
        }
    }

private:
    enum class Kind : uint8_t { Pointer, Text, Signed, Unsigned, Real, Pascal, Criteria };
    Kind kind_ = Kind::Pointer;
    int16_t count_ = 0;
    union {
        const void* pointer = nullptr;
        long long whole;
        unsigned long long natural;
        double real;
    } value_;
};

// The arguments of one call, a braced list at the call site.
using TraceArgs = std::initializer_list<TraceArg>;

inline std::vector<std::string> textOf(TraceArgs args) {
    std::vector<std::string> out;
    out.reserve(args.size());
    for (const TraceArg& a : args) a.appendTo(out);
    return out;
}

}  // namespace dedover::host
