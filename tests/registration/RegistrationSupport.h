// What the registration tests share: the shipped filter titles, string
// lists of the test's own making, and a view of the plug-in's state record
// as the host holds it.
#pragma once

#include "HostInterface.h"
#include "host/dialogs/HeadlessDialogBackend.h"
#include "host/document/DocumentBuilder.h"
#include "host/resources/ResourceSource.h"
#include "support/PluginUnderTest.h"
#include "support/ShippedFilters.h"

extern "C" {
#include "shell.h"
}

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dedover::test {

using namespace dedover::host;

// The string list the filters are read from: entry i is string 16000 + i.
constexpr int32_t kFilterList = 16000;
constexpr int kFilterSlots = kMaxFilters;

// The plug-in's state record (its own declaration, shell.h) as it lies in
// the block the host keeps for it while the module is unloaded.
using GlobalsView = ::Globals;

// The state record after the requests so far: an "Unload" hands it to the
// host (the module stays loaded), a "Reload" gives it back.
inline GlobalsView globalsOf(PluginSession& s) {
    GlobalsView view{};
    EXPECT_EQ(s.unload(/*unloadModule=*/false), 0);
    if (s.globals()) view = *static_cast<const GlobalsView*>(s.globals());
    EXPECT_NE(s.globals(), nullptr) << "no state record came back on unload";
    EXPECT_EQ(s.reload(), 0);
    return view;
}

// A session whose filter list is `entries` (entry 1 first); the list ends
// after the last one. Everything else comes from the module's resources.
inline std::unique_ptr<PluginSession> sessionWithList(const std::vector<std::string>& entries) {
    auto s = std::make_unique<PluginSession>(pluginPath());
    auto resources = std::make_unique<MemoryResources>(s->moduleResources());
    resources->setStringList(kFilterList + 1, entries);
    s->overrideResources(std::move(resources));
    return s;
}

// The indexes of list 16000 the plug-in read, in order, with the buffer
// size of each read.
struct ListRead {
    int index;
    int size;
};
inline std::vector<ListRead> filterListReads(const std::vector<TraceEntry>& trace) {
    std::vector<ListRead> out;
    for (const auto& e : trace)
        if (e.operation == "GetIndexString" && e.args.size() == 5 && e.args[1] == std::to_string(kFilterList))
            out.push_back({std::stoi(e.args[2]), std::stoi(e.args[4])});
    return out;
}

// The filter's name as the host reads it (its bytes up to the first zero):
// the title's length byte, then the title. An empty title's name is the
// length byte 0 itself, so the host reads "".
inline std::string pascalName(const std::string& title) {
    if (title.empty()) return {};
    return std::string(1, static_cast<char>(static_cast<unsigned char>(title.size()))) + title;
}

}  // namespace dedover::test
