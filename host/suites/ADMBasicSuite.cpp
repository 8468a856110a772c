// ADM Basic: strings from the plug-in's string tables.
#include "host/resources/ResourceSource.h"
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

#include <cstring>
#include <exception>

namespace dedover::host::suites {
namespace {

// Writes `text` into buffer as a terminated string of at most size - 1
// bytes; a cut never splits a UTF-8 sequence.
void copyTerminated(const std::string& text, char* buffer, int32_t size) {
    // Needs size to be at least 1, which getIndexString makes sure of: with 0 the subtraction
    // below would wrap round to a huge room.
    std::size_t n = text.size();
    const std::size_t room = static_cast<std::size_t>(size) - 1;
    if (n > room) {
        // text[n] is the first byte left out. While it is a continuation byte the cut lies inside
        // a character, so n moves back to that character's start: "aé" (61 C3 A9) with size 3 is
        // cut to "a".
        n = room;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// Fetches the string whose resource id is listID + index. A missing string is no error: the
// plug-in gets an empty text and kNoErr.
AIErr HOSTAPI getIndexString(SPPluginRef plugin, int32_t listID, int32_t index, char* buffer, int32_t bufferSize) {
    return hostCall(kADMBasicSuite, "GetIndexString",
                    {plugin, listID, index, static_cast<const void*>(buffer), bufferSize},
                    [&]() -> AIErr {
                        HostState& host = HostState::current();
                        if (!buffer || bufferSize <= 0)
                            return refuse("GetIndexString", kBadParameterErr,
                                          "no room for the text (buffer " + arg(static_cast<const void*>(buffer)) +
                                              ", size " + std::to_string(bufferSize) + ")");
                        if (host.plugin && plugin != host.plugin)
                            return refuse("GetIndexString", kBadHandleErr,
                                          "unknown plug-in reference " + arg(plugin));
                        std::optional<std::string> text;
                        // Added in 64 bits, as two large int32_t values could overflow; the range
                        // check then makes the cast to uint32_t lossless.
                        const int64_t id = int64_t{listID} + index;
                        if (host.resources && id >= 0 && id <= 0xFFFF) {
                            try {
                                text = host.resources->string(static_cast<uint32_t>(id));
                            } catch (const std::exception&) {
                                // A failed read counts as a missing string, and no exception
                                // travels on to the plug-in.
                                text.reset();
                            }
                        }
                        copyTerminated(text.value_or(std::string()), buffer, bufferSize);
                        return kNoErr;
                    });
}

const ADMBasicSuite2 kSuite = {
    getIndexString,
};

}  // namespace

const ADMBasicSuite2* admBasicSuite() { return &kSuite; }

}  // namespace dedover::host::suites
