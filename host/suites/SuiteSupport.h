// Helpers the suite files share: finding the object a handle names,
// answering a bad argument with a code and a violation entry, reading Pascal
// strings, and the common shape of a query.
#pragma once

#include "host/core/HostCall.h"
#include "host/core/HostErrors.h"
#include "host/core/HostState.h"
#include "host/document/Document.h"

#include <string>

namespace dedover::host::suites {

// Records that the plug-in broke the host's rules in a call of `operation`.
// The one rule: every misuse the host detects is recorded here, as a
// violation naming the call, and answered with one of the host's own codes
// (HostErrors.h) where the operation returns one: kBadHandleErr for a
// reference the host never issued or already took back, kBadParameterErr
// for any other bad argument. A null reference given to an operation that
// only lets go of something (FreeBlock, ADM Icon's Destroy) is no misuse.
// "No document open" is the host's state, not the plug-in's doing: it is
// answered with kNoDocumentErr and is never a violation.
inline void violation(const char* operation, const std::string& why) {
    HostState::current().violation(operation, why);
}

// Records the violation and answers `code`.
inline AIErr refuse(const char* operation, AIErr code, const std::string& why) {
    violation(operation, why);
    return code;
}

// A null out-argument.
inline AIErr nullArgument(const char* operation, const char* name) {
    return refuse(operation, kBadParameterErr, std::string("null ") + name);
}

// What the lookups below answer when the handle is not the open document's,
// kept out of line: the lookups are on every call's path.
AIErr unknownArt(const char* operation, AIArtHandle handle);
AIErr notAPath(const char* operation, const Art& art);
AIErr unknownLayer(const char* operation, AILayerHandle handle);

// The lookups, each a function object so that a query made with one (below)
// has it inlined: they are on every call's path.
//
// An object of the open document by its handle: `Lookup` finds it (null for
// a handle the document did not issue), `Unknown` refuses the rest.
template <class T, class Handle, T* (Document::*Lookup)(Handle) const, AIErr (*Unknown)(const char*, Handle)>
struct FindInDocument {
    using Object = T;
    AIErr operator()(const char* operation, Handle handle, T*& out) const {
        HostState& host = HostState::current();
        if (!host.document) return kNoDocumentErr;
        out = (host.document->*Lookup)(handle);
        if (!out) return Unknown(operation, handle);
        return kNoErr;
    }
};

// The art object `handle` names in the open document.
inline constexpr FindInDocument<Art, AIArtHandle, &Document::art, unknownArt> findArt{};
// A layer of the open document.
inline constexpr FindInDocument<Layer, AILayerHandle, &Document::layer, unknownLayer> findLayer{};

// A path of the open document.
struct FindPath {
    using Object = Art;
    AIErr operator()(const char* operation, AIArtHandle handle, Art*& out) const {
        if (AIErr e = findArt(operation, handle, out)) return e;
        if (out->type != ArtType::Path) return notAPath(operation, *out);
        return kNoErr;
    }
};
inline constexpr FindPath findPath{};

// What a lookup finds: a function object's Object, or what a lookup
// function (of the other suites) writes.
template <class Find>
struct Found {
    using Type = typename Find::Object;
};
template <class Handle, class Object>
struct Found<AIErr (*)(const char*, Handle, Object*&)> {
    using Type = Object;
};

// The shape most queries share: find the object `handle` names (`find`
// refuses a bad handle), refuse a null out-argument (`outName` in the
// violation), and write what `read` makes of the object. Traced with the
// handle and `moreArg`, if any; the fault plan may stand in for it (hostCall).
template <class Find, class Handle, class Out, class Read>
struct Query {
    const char* operation;
    Find find;
    Handle handle;
    Out* out;
    const char* outName;
    Read read;

    AIErr operator()() const {
        typename Found<Find>::Type* object = nullptr;
        if (AIErr e = find(operation, handle, object)) return e;
        if (!out) return nullArgument(operation, outName);
        *out = read(*object);
        return kNoErr;
    }
};

// A query the trace keeps, the fault plan may fail or the hook sees: out of
// line, so that an unwatched query makes nothing it would need.
template <class Find, class Handle, class Out, class Read>
[[gnu::noinline]] AIErr watchedQuery(const char* suite, const char* operation, Find find, Handle handle, Out* out,
                                     const char* outName, Read read, const TraceArg* moreArg) {
    const Query<Find, Handle, Out, Read> answer{operation, find, handle, out, outName, read};
    if (moreArg) return hostCall(suite, operation, {handle, *moreArg}, answer);
    return hostCall(suite, operation, {handle}, answer);
}

template <class Find, class Handle, class Out, class Read>
AIErr answerQuery(const char* suite, const char* operation, Find find, Handle handle, Out* out, const char* outName,
                  Read read, const TraceArg* moreArg = nullptr) {
    HostState& host = HostState::current();
    if (!detail::unwatched(host)) return watchedQuery(suite, operation, find, handle, out, outName, read, moreArg);
    return detail::unwatchedCall(host, operation, Query<Find, Handle, Out, Read>{operation, find, handle, out, outName, read});
}

}  // namespace dedover::host::suites
