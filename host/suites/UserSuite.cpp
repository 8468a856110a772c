// AI User: numbers to and from Pascal strings.
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace dedover::host::suites {
namespace {

// A Pascal string keeps its length in its first byte, so it holds at most 255 characters.
constexpr std::size_t kMaxPascal = 255;

// `value` in fixed notation with `precision` decimals; "-" only when the
// written number is not zero. Nothing when it would not fit a Pascal string.
std::optional<std::string> formatFixed(double value, int precision) {
    char buf[512];
    int n = std::snprintf(buf, sizeof buf, "%.*f", precision, value);
    // snprintf returns the length the whole text would have had, so 512 or more means the text in
    // `buf` was cut short.
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof buf) return std::nullopt;
    std::string text(buf, static_cast<std::size_t>(n));
    // -0.001 with two decimals prints as "-0.00", which has nothing but '-', '0' and '.', so the
    // sign goes; "-0.01" keeps it.
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    // Measured after the sign is dropped: negative zero with 253 decimals is 256 characters with
    // its sign and fits at 255 without it.
    if (text.size() > kMaxPascal) return std::nullopt;
    return text;
}

AIErr HOSTAPI realToString(AIReal value, int16_t precision, unsigned char* str) {
    return hostCall(kAIUserSuite, "AIRealToString", {double{value}, precision, static_cast<const void*>(str)},
                    [&]() -> AIErr {
                        if (!str) return nullArgument("AIRealToString", "str");
                        if (precision < 0)
                            return refuse("AIRealToString", kBadParameterErr,
                                          "negative precision " + std::to_string(precision));
                        // Infinity and NaN would be printed as words, which are no numbers.
                        if (!std::isfinite(value))
                            return refuse("AIRealToString", kBadParameterErr, "the value is not a finite number");
                        auto text = formatFixed(value, precision);
                        if (!text)
                            return refuse("AIRealToString", kBadParameterErr,
                                          "the text would not fit a Pascal string");
                        // The length byte, then the characters, with no terminating zero: `str`
                        // must have room for up to 256 bytes.
                        str[0] = static_cast<unsigned char>(text->size());
                        std::memcpy(str + 1, text->data(), text->size());
                        return kNoErr;
                    });
}

// An optional sign, then digits with at most one decimal point, at least one digit.
bool isPlainDecimal(const std::string& text) {
    // "5.", ".5" and "+1" pass; "", "-", "." and "1.2.3" do not, nor does anything with a space or
    // an exponent.
    std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    bool digit = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') digit = true;
        else if (c == '.' && !point) point = true;
        else return false;
    }
    return digit;
}

AIErr HOSTAPI stringToReal(const unsigned char* str, AIReal* value) {
    // A null `str` gives empty text here and is refused inside the call, where the violation can
    // be recorded.
    const std::string text = str ? pascalText(str) : std::string();
    return hostCall(kAIUserSuite, "StringToAIReal", {TraceArg::pascal(str), static_cast<const void*>(value)},
                    [&]() -> AIErr {
                        if (!str) return nullArgument("StringToAIReal", "str");
                        if (!value) return nullArgument("StringToAIReal", "value");
                        // Text that is no number is an ordinary answer, not a misuse, so it is
                        // returned without refuse() and leaves no violation.
                        if (!isPlainDecimal(text)) return kBadNumberErr;
                        const bool negative = text[0] == '-';
                        // from_chars takes no leading '+', so either sign is skipped here and a
                        // minus is applied to the parsed value.
                        const std::size_t start = (text[0] == '-' || text[0] == '+') ? 1 : 0;
                        double parsed = 0;
                        auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), parsed,
                                                         std::chars_format::fixed);
                        if (ec != std::errc() || end != text.data() + text.size()) return kBadNumberErr;
                        const float result = static_cast<float>(negative ? -parsed : parsed);
                        // A 1 followed by 39 zeros fits a double but not a float, whose largest
                        // value is about 3.4e38. It is infinite after the cast and is refused
                        // before *value is touched.
                        if (!std::isfinite(result)) return kBadNumberErr;
                        *value = result;
                        return kNoErr;
                    });
}

// The initialisers are positional, so their order must follow the order of the members in
// AIUserSuite.
const AIUserSuite kSuite = {
    realToString,
    stringToReal,
};

}  // namespace

const AIUserSuite* userSuite() { return &kSuite; }

}  // namespace dedover::host::suites
