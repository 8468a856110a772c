// AI Matching Art: match lists of the open document's objects. A list is an
// MdMemory handle whose block is the array of art handles; the receiver
// disposes of it with MdMemoryDisposeHandle. Without an open document both
// answer kNoDocumentErr (see SuiteSupport.h: no fault of the plug-in's).
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

#include <vector>

namespace dedover::host::suites {
namespace {

constexpr const char* kSuite = kAIMatchingArtSuite;

// Hands `handles` to the plug-in as a new match list.
void handOut(const std::vector<AIArtHandle>& handles, AIArtHandle*** matches, int32_t* numMatches) {
    HostState& host = HostState::current();
    AIMdMemoryHandle list = host.memory.newHandle(handles.data(), handles.size() * sizeof(AIArtHandle), true);
    ++host.holdings.matchLists;
    *matches = reinterpret_cast<AIArtHandle**>(list);
    *numMatches = static_cast<int32_t>(handles.size());
}

// The handles of the objects the walk `walk` visits, made as it meets them.
template <class Walk>
std::vector<AIArtHandle> handlesOf(Walk&& walk) {
    std::vector<AIArtHandle> handles;
    walk([&handles](const Art* art) { handles.push_back(Document::handle(art)); });
    return handles;
}

AIErr HOSTAPI getSelectedArt(AIArtHandle*** matches, int32_t* numMatches) {
    auto selected = [] {
        const Document* document = HostState::current().document;
        if (!document) return std::vector<AIArtHandle>{};
        return handlesOf([&](auto&& visit) { document->forEachSelected(visit); });
    };
    return hostCall(kSuite, "GetSelectedArt", {}, [&]() -> AIErr {
        if (!matches) return nullArgument("GetSelectedArt", "matches");
        if (!numMatches) return nullArgument("GetSelectedArt", "numMatches");
        if (!HostState::current().document) return kNoDocumentErr;
        handOut(selected(), matches, numMatches);
        return kNoErr;
    }, [&](AIErr) {
        if (HostState::current().matchListOnFailure && matches && numMatches) handOut(selected(), matches, numMatches);
    });
}

AIErr HOSTAPI getMatchingArt(AIMatchingArtSpec* criteria, int16_t numCriteria, AIArtHandle*** matches,
                             int32_t* numMatches) {
    auto matching = [&] {
        const Document* document = HostState::current().document;
        if (!document || !criteria) return std::vector<AIArtHandle>{};
        return handlesOf([&](auto&& visit) { document->forEachMatch(criteria, numCriteria, visit); });
    };
    return hostCall(kSuite, "GetMatchingArt", {numCriteria, TraceArg::criteria(criteria, numCriteria)}, [&]() -> AIErr {
        if (!criteria) return nullArgument("GetMatchingArt", "criteria");
        if (numCriteria < 1) return refuse("GetMatchingArt", kBadParameterErr, "criterion count " + std::to_string(numCriteria));
        if (!matches) return nullArgument("GetMatchingArt", "matches");
        if (!numMatches) return nullArgument("GetMatchingArt", "numMatches");
        if (!HostState::current().document) return kNoDocumentErr;
        handOut(matching(), matches, numMatches);
        return kNoErr;
    }, [&](AIErr) {
        if (HostState::current().matchListOnFailure && matches && numMatches && numCriteria > 0)
            handOut(matching(), matches, numMatches);
    });
}

const AIMatchingArtSuite kTable = {getSelectedArt, getMatchingArt};

}  // namespace

const AIMatchingArtSuite* matchingArtSuite() { return &kTable; }

}  // namespace dedover::host::suites
