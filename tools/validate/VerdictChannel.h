// The channel a check's verdict travels on, apart from everything the
// plug-in can reach by the usual ways: a pipe the parent opens for each
// check, named to the child (a descriptor number picked at random, or a
// handle) in an environment variable together with a secret made for that
// check. The child takes both out of its environment before it loads the
// plug-in, and writes one line, only after the check's own code returned:
//
//   {"secret":"<secret>","check":"<name>","result":{...}}
//
// The parent accepts the line only whole, well-formed, with its secret and
// its check's name, and nothing else on the channel. What the child writes
// on its standard output and error is data to show, never a verdict.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dedover::validate {

constexpr const char* kVerdictVariable = "DEDOVER_VALIDATE_VERDICT";
// The most the parent reads from the channel; a result is far smaller.
constexpr std::size_t kVerdictBytes = 1 << 20;

// A fresh secret: 128 random bits as hex.
std::string newVerdictSecret();

// What the parent found on the channel.
struct Verdict {
    bool accepted = false;
    std::string why;     // when not accepted: what was wrong with it
    std::string result;  // when accepted: the result object as JSON text
};
Verdict readVerdict(const std::string& channel, bool overflowed, const std::string& secret, const std::string& check);

// The child's end of the channel.
class VerdictSender {
public:
    // Takes the channel out of the environment (the variable is removed and
    // its text overwritten); nothing when the variable is missing or wrong.
    static std::optional<VerdictSender> fromEnvironment();
    // Writes the verdict line and closes the channel; false when the write failed.
    bool send(const std::string& check, const std::string& resultJson);

private:
    VerdictSender(std::intptr_t handle, std::string secret) : handle_(handle), secret_(std::move(secret)) {}
    // The platform's write of all of `bytes` and close (VerdictChannel_posix.cpp, _win32.cpp).
    static bool writeAndClose(std::intptr_t handle, const std::string& bytes);
    // Removes the variable from the environment, overwriting its text.
    static void scrub(const char* value);
    std::intptr_t handle_;
    std::string secret_;
};

}  // namespace dedover::validate
