/*
 * Makes and checks the one JSON line that carries a check's result from child to parent. In the
 * child, fromEnvironment yields a sender holding handle and secret, and send wraps the result with
 * that secret and the check's name. In the parent, readVerdict tests the line step by step and
 * stops at the first mismatch, leaving its reason in `why`.
 */
#include "VerdictChannel.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <random>

namespace dedover::validate {

using nlohmann::json;

std::string newVerdictSecret() {
    std::random_device device;
    static const char kHex[] = "0123456789abcdef";
    std::string secret;
    for (int i = 0; i < 4; ++i) {
        const uint32_t word = device();
        // Lowest nibble first: the word 0x1234abcd adds "dcba4321".
        for (int nibble = 0; nibble < 8; ++nibble) secret += kHex[(word >> (nibble * 4)) & 0xF];
    }
    return secret;
}

Verdict readVerdict(const std::string& channel, bool overflowed, const std::string& secret, const std::string& check) {
    Verdict v;
    if (channel.empty()) {
        v.why = "no result";
        return v;
    }
    if (overflowed) {
        v.why = "more than " + std::to_string(kVerdictBytes) + " bytes on the result channel";
        return v;
    }
    // The first newline must be the last byte: "{}\n" goes on to the parser, "{}" and "{}\n{}\n"
    // do not.
    if (channel.back() != '\n' || channel.find('\n') != channel.size() - 1) {
        v.why = "the result channel carried something other than one whole result line";
        return v;
    }
    json line;
    try {
        line = json::parse(channel);
    } catch (const std::exception&) {
        v.why = "the result channel carried a line that is not a result";
        return v;
    }
    if (!line.is_object() || !line.contains("secret") || !line["secret"].is_string() ||
        line["secret"].get<std::string>() != secret) {
        v.why = "the result channel carried a result without this run's secret";
        return v;
    }
    if (!line.contains("check") || line["check"] != check) {
        v.why = "the result channel carried the result of another check";
        return v;
    }
    // A missing result becomes a JSON null, which the is_object test then refuses.
    const json& result = line.contains("result") ? line["result"] : json();
    if (!result.is_object() || !result.contains("problems") || !result["problems"].is_array() ||
        !result.contains("notes") || !result["notes"].is_array()) {
        v.why = "the result channel carried an incomplete result";
        return v;
    }
    for (const auto* field : {"problems", "notes"})
        for (const json& item : result[field])
            if (!item.is_string()) {
                v.why = "the result channel carried an ill-formed result";
                return v;
            }
    v.accepted = true;
    v.result = result.dump();
    return v;
}

std::optional<VerdictSender> VerdictSender::fromEnvironment() {
    const char* value = std::getenv(kVerdictVariable);
    if (!value) return std::nullopt;
    // Copied before scrub, which overwrites the bytes `value` points to.
    const std::string text = value;
    scrub(value);
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
    char* end = nullptr;
    const unsigned long long handle = std::strtoull(text.c_str(), &end, 10);
    // The number must end right at the colon: "7:ab" gives handle 7 and secret "ab", "7x:ab" gives
    // nothing.
    if (end != text.c_str() + colon) return std::nullopt;
    return VerdictSender(static_cast<std::intptr_t>(handle), text.substr(colon + 1));
}

bool VerdictSender::send(const std::string& check, const std::string& resultJson) {
    // Parsed so that the result nests as an object, not a string; malformed text throws. dump()
    // escapes newlines inside strings, so the one added below stays the only one, as readVerdict
    // demands.
    json line{{"secret", secret_}, {"check", check}, {"result", json::parse(resultJson)}};
    return writeAndClose(handle_, line.dump() + "\n");
}

}  // namespace dedover::validate
