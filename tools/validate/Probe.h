// What the checks share: a host session set up for checking (guard pages
// on), the documents the filters run on, and the questions asked after each
// request: what the plug-in still holds, what changed in the document,
// whether what it selected may be selected.
#pragma once

#include "Check.h"

#include "host/core/ResultCodes.h"
#include "host/document/Document.h"
#include "host/document/SelectionQueries.h"
#include "host/session/PluginSession.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dedover::validate {

// A session of the plug-in with the host's guards on: suite tables on
// read-only pages, freed blocks with no access, every call traced.
std::unique_ptr<host::PluginSession> openSession(const CheckContext& context);
// The same session with the fixture document open.
std::unique_ptr<host::PluginSession> openFixtureSession(const CheckContext& context);

// A document with every kind of art the filters select, and objects that no
// filter may select: locked and hidden ones, on a locked layer and on a
// hidden layer; some objects selected before the run.
std::unique_ptr<host::Document> fixtureDocument();
// A random document from `seed`: layers (editable or not, visible or not),
// nested groups, compound paths, live object groups, text, meshes, placed
// art, paths with every flag and style value.
std::unique_ptr<host::Document> randomDocument(uint64_t seed);

// A code as the host shows it: 'SEGM', decimal, or hexadecimal.
inline std::string codeText(AIErr code) { return host::describeResultCode(code); }

// The locators of the selected objects.
using host::selectedIn;

// Everything of a document but the selected attributes, to compare.
struct DocumentSnapshot {
    const host::Document* document;
    std::vector<std::pair<const host::Art*, int32_t>> attrs;  // attributes but the selected bit
    explicit DocumentSnapshot(const host::Document& document);
    // One line per object whose other attributes changed.
    std::vector<std::string> changes() const;
};

// Selected objects that no filter may select: an object is selectable when
// it is eligible itself (its layer editable and visible, it neither locked
// nor hidden) or lies inside an eligible container (not a layer's root).
std::vector<std::string> ineligibleSelection(const host::Document& document);

// What a fault run lets the plug-in keep: holds whose release the host
// refused, and the globals block when the host refused a suite the plug-in
// did not hold yet (its handler then never runs).
struct Excuses {
    std::map<std::string, int> suites;
    int blocks = 0;
    int memoryHandles = 0;
    int matchLists = 0;
};
// The excuses the trace entries [begin, end) give, where `code` is the
// injected code.
Excuses excusesIn(const host::PluginSession& session, std::size_t begin, std::size_t end, AIErr code);

// What the plug-in holds beyond the excuses, and every violation recorded
// since the last call, one line each (a violation is told once, where it
// was first seen). Blocks count only when `withBlocks` (between start-up and
// shut-down the globals block is the plug-in's by right).
std::vector<std::string> ledgerProblems(host::PluginSession& session, const Excuses& excuses, bool withBlocks);
// The ledger's problems without excuses, each recorded in result as "when: ...".
void expectClean(CheckResult& result, host::PluginSession& session, const std::string& when, bool withBlocks = true);

// The first host call in the trace entries [begin, end) that failed with
// `code` and whose failure the host's rules do not let a request ignore
// ("" when none). A plug-in may drop the result of ReleaseSuite, FreeBlock
// and MdMemoryDisposeHandle (the memory is the host's to account for), of
// GetIndexString (an empty text is what a missing entry reads as) and of
// Modal (a dialog's outcome is the user's); any other failure must reach
// the request's answer.
std::string failureThatMustSurface(const host::PluginSession& session, std::size_t begin, std::size_t end, AIErr code);

// The filters of the menu, in menu order.
std::vector<host::FilterEntry*> filtersOf(host::PluginSession& session);

}  // namespace dedover::validate
