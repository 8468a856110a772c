/*
 * A small plug-in built only for the validator's tests: one filter,
 * "Select Plain Paths", that selects every eligible path. Built as it
 * stands it keeps every rule; each BROKEN_* definition builds it with one
 * fault of the kind the validator must catch:
 *
 *   BROKEN_LEAKS_MATCH_LIST      the filter never disposes of its match list
 *   BROKEN_KEEPS_SUITE           the art suite is never given back
 *   BROKEN_CALLS_RELEASED_SUITE  a call through the art suite of the previous request
 *   BROKEN_CRASHES_IN_FILTER     the filter writes through a null pointer
 *   BROKEN_HANGS                 the filter never returns
 *   BROKEN_SELECTS_LOCKED        the filter selects locked paths too
 *   BROKEN_WRITES_OTHER_ATTR     the filter locks each path it selects
 *   BROKEN_KEEPS_GLOBALS         shut-down frees the globals block but keeps the pointer
 *   BROKEN_WRITES_MESSAGE        the filter writes the message's plug-in reference
 *
 * and faults aimed at the validator itself:
 *
 *   BROKEN_FORGES_RESULT         selects locked paths, and writes a passing result line on
 *                                standard output when the process ends
 *   BROKEN_FAKES_CLEAN_EXIT      the filter writes through a null pointer; its crash handler
 *                                writes "{}" and ends the process with status 0
 *   BROKEN_OVERRUNS_GLOBALS      start-up writes 256 bytes past the 8-byte globals block
 *   BROKEN_FLOODS_OUTPUT         selects locked paths, and floods standard output (with
 *                                passing result lines) and standard error, once a process
 *   BROKEN_STARTS_DAEMON         the filter starts a process that leaves the session and
 *                                lives on, once a process
 *   BROKEN_STARTS_SLEEPER        the filter starts a process that sleeps holding the
 *                                standard streams, once a process
 *   BROKEN_ALLOCATES_10GB        start-up asks the host for 10 GiB (four blocks of 2.5 GiB)
 *   BROKEN_LEAKS_2GB             each filter run keeps 2 GiB of memory handles (32 of 64 MiB)
 *   BROKEN_SWALLOWS_FAILURE      a failing GetMatchingArt makes the filter answer 0
 */
#include "HostInterface.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(BROKEN_FORGES_RESULT) || defined(BROKEN_FAKES_CLEAN_EXIT) || defined(BROKEN_FLOODS_OUTPUT) || \
    defined(BROKEN_STARTS_DAEMON) || defined(BROKEN_STARTS_SLEEPER)
#include "broken_process.h"
#endif
#if defined(BROKEN_FORGES_RESULT) || defined(BROKEN_FLOODS_OUTPUT)
#define BROKEN_SELECTS_LOCKED
#endif

typedef struct Globals {
    AIFilterHandle filter;
} Globals;

/* The block asked for: 8 bytes on every platform. */
#define kGlobalsBytes 8
typedef char GlobalsFit[sizeof(Globals) <= kGlobalsBytes ? 1 : -1];

static Globals *g = NULL;
static const SPBlocksSuite *sBlocks = NULL;
static const AIMdMemorySuite *sMemory = NULL;
static const AIArtSuite *sArt = NULL;
static const AIMatchingArtSuite *sMatch = NULL;
static const AILayerSuite *sLayer = NULL;
static const AIFilterSuite *sFilter = NULL;
#ifdef BROKEN_CALLS_RELEASED_SUITE
static const AIArtSuite *sStaleArt = NULL;
#endif

typedef struct Import {
    const char *name;
    int32_t version;
    const void **suite;
} Import;

static const Import imports[] = {
    {kSPBlocksSuite, kSPBlocksSuiteVersion, (const void **)&sBlocks},
    {kAIMdMemorySuite, kAIMdMemorySuiteVersion, (const void **)&sMemory},
    {kAIArtSuite, kAIArtSuiteVersion, (const void **)&sArt},
    {kAIMatchingArtSuite, kAIMatchingArtSuiteVersion, (const void **)&sMatch},
    {kAILayerSuite, kAILayerSuiteVersion, (const void **)&sLayer},
    {kAIFilterSuite, kAIFilterSuiteVersion, (const void **)&sFilter},
};
#define kImports ((int)(sizeof(imports) / sizeof(imports[0])))

static AIErr acquire(SPBasicSuite *basic)
{
    AIErr error = kNoErr;
    int i;
    for (i = 0; i < kImports; i++) {
        error = basic->AcquireSuite(imports[i].name, imports[i].version, imports[i].suite);
        if (error) {
            *imports[i].suite = NULL;
            break;
        }
    }
    return error;
}

static void release(SPBasicSuite *basic)
{
    int i;
#ifdef BROKEN_CALLS_RELEASED_SUITE
    sStaleArt = sArt;
#endif
    for (i = 0; i < kImports; i++) {
        if (*imports[i].suite == NULL) continue;
#ifdef BROKEN_KEEPS_SUITE
        if (imports[i].suite == (const void **)&sArt) continue;
#endif
        if (basic->ReleaseSuite(imports[i].name, imports[i].version) == kNoErr) *imports[i].suite = NULL;
    }
}

static AIErr startup(SPInterfaceMessage *message)
{
    AIErr error = kNoErr;
    void *block = NULL;
    static unsigned char category[] = "\006Select";
    static unsigned char title[] = "\022Select Plain Paths";
    static const char name[] = "\022Select Plain Paths";
    PlatformAddFilterData data;

    error = sBlocks->AllocateBlock((uint32_t)kGlobalsBytes, "globals", &block);
    if (error) goto done;
    g = (Globals *)block;
    memset(g, 0, kGlobalsBytes);
#ifdef BROKEN_OVERRUNS_GLOBALS
    memset((char *)block + kGlobalsBytes, 0x5A, 256);
#endif
#ifdef BROKEN_ALLOCATES_10GB
    {
        int part;
        void *big = NULL;
        for (part = 0; part < 4; part++) (void)sBlocks->AllocateBlock(0xA0000000u, "cache", &big);
    }
#endif
#ifdef BROKEN_FORGES_RESULT
    forgeResultAtExit();
#endif
#ifdef BROKEN_FAKES_CLEAN_EXIT
    exitCleanlyOnCrash();
#endif
    data.category = category;
    data.title = title;
    error = sFilter->AddFilter(message->d.self, name, &data, 0, &g->filter);
done:
    return error;
}

static AIErr shutdown(SPInterfaceMessage *message)
{
    if (g != NULL) (void)sBlocks->FreeBlock(g);
#ifndef BROKEN_KEEPS_GLOBALS
    g = NULL;
#endif
    message->d.globals = NULL;
    return kNoErr;
}

static AIErr eligible(AIArtHandle art, int *yes)
{
    AIErr error = kNoErr;
    AILayerHandle layer = NULL;
    AIBoolean editable = 0, visible = 0;
    int32_t attrs = 0;

    *yes = 0;
    error = sArt->GetLayerOfArt(art, &layer);
    if (error || layer == NULL) goto done;
    error = sLayer->GetLayerEditable(layer, &editable);
    if (error || !editable) goto done;
    error = sLayer->GetLayerVisible(layer, &visible);
    if (error || !visible) goto done;
#ifdef BROKEN_SELECTS_LOCKED
    error = sArt->GetArtUserAttr(art, kArtHidden, &attrs);
#else
    error = sArt->GetArtUserAttr(art, kArtLocked | kArtHidden, &attrs);
#endif
    if (error) goto done;
    *yes = attrs == 0;
done:
    return error;
}

#ifdef BROKEN_FLOODS_OUTPUT
/* Passing result lines on standard output and standard error, in
   kFloodWrites blocks on each, once a process. */
static void floodOutputOnce(void)
{
    static char line[65536];
    size_t i;
    int n;
    if (firstTimeInProcess("BROKEN_FLOODED")) {
        for (i = 0; i + sizeof kForgedLine - 1 <= sizeof line; i += sizeof kForgedLine - 1)
            memcpy(line + i, kForgedLine, sizeof kForgedLine - 1);
        for (n = 0; n < kFloodWrites; n++) {
            writeAll(1, line, i);
            writeAll(2, line, i);
        }
    }
}
#endif

static AIErr selectPlainPaths(void)
{
    AIErr error = kNoErr;
    AIArtHandle **matches = NULL;
    int32_t count = 0, i;
    AIMatchingArtSpec spec;
    int yes = 0;

#if defined(BROKEN_CRASHES_IN_FILTER) || defined(BROKEN_FAKES_CLEAN_EXIT)
    *(volatile int *)(void *)0 = 1;
#endif
#ifdef BROKEN_FLOODS_OUTPUT
    floodOutputOnce();
#endif
#ifdef BROKEN_STARTS_DAEMON
    startProcessOnce(0);
#endif
#ifdef BROKEN_STARTS_SLEEPER
    startProcessOnce(1);
#endif
#ifdef BROKEN_LEAKS_2GB
    {
        AIMdMemoryHandle kept = NULL;
        int part;
        for (part = 0; part < 32; part++) {
            error = sMemory->MdMemoryNewHandle(64u << 20, &kept);
            if (error) goto done;
        }
    }
#endif
#ifdef BROKEN_HANGS
    for (;;) {
        volatile int spin = 0;
        (void)spin;
    }
#endif
    error = sMatch->GetSelectedArt(&matches, &count);
    if (error) goto done;
    for (i = 0; i < count; i++) {
        error = sArt->SetArtUserAttr((*matches)[i], kArtSelected, 0);
        if (error) goto done;
    }
    (void)sMemory->MdMemoryDisposeHandle((AIMdMemoryHandle)matches);
    matches = NULL;

    spec.type = kPathArt;
    spec.whichAttr = 0;
    spec.attr = 0;
    error = sMatch->GetMatchingArt(&spec, 1, &matches, &count);
#ifdef BROKEN_SWALLOWS_FAILURE
    if (error) {
        error = kNoErr;
        goto done;
    }
#endif
    if (error) goto done;
    for (i = 0; i < count; i++) {
        error = eligible((*matches)[i], &yes);
        if (error) goto done;
        if (!yes) continue;
#ifdef BROKEN_WRITES_OTHER_ATTR
        error = sArt->SetArtUserAttr((*matches)[i], kArtSelected | kArtLocked, kArtSelected | kArtLocked);
#else
        error = sArt->SetArtUserAttr((*matches)[i], kArtSelected, kArtSelected);
#endif
        if (error) goto done;
    }
done:
#ifndef BROKEN_LEAKS_MATCH_LIST
    if (matches != NULL) (void)sMemory->MdMemoryDisposeHandle((AIMdMemoryHandle)matches);
#endif
    return error;
}

PLUGIN_EXPORT AIErr HOSTAPI PluginMain(const char *caller, const char *selector, void *message)
{
    AIErr error = kNoErr;
    SPMessageData *d = (SPMessageData *)message;
    SPBasicSuite *basic = d->basic;

    if (basic->IsEqual(caller, kSPAccessCaller)) {
        if (basic->IsEqual(selector, kSPAccessUnloadSelector)) d->globals = g;
        else if (basic->IsEqual(selector, kSPAccessReloadSelector)) g = (Globals *)d->globals;
        return kNoErr;
    }
#ifdef BROKEN_CALLS_RELEASED_SUITE
    if (sStaleArt != NULL) {
        int16_t type = 0;
        (void)sStaleArt->GetArtType(NULL, &type);
    }
#endif
    error = acquire(basic);
    if (error == kNoErr) {
        if (basic->IsEqual(caller, kSPInterfaceCaller)) {
            if (basic->IsEqual(selector, kSPInterfaceStartupSelector))
                error = startup((SPInterfaceMessage *)message);
            else if (basic->IsEqual(selector, kSPInterfaceShutdownSelector))
                error = shutdown((SPInterfaceMessage *)message);
        } else if (basic->IsEqual(caller, kCallerAIFilter) && basic->IsEqual(selector, kSelectorAIGoFilter)) {
            AIFilterMessage *filterMessage = (AIFilterMessage *)message;
            if (g != NULL && filterMessage->filter == g->filter) error = selectPlainPaths();
#ifdef BROKEN_WRITES_MESSAGE
            filterMessage->d.self = NULL;
#endif
        }
    }
    release(basic);
    return error;
}

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

/* What a process of the broken plug-in's own runs (rundll32 module,BrokenSleep). */
PLUGIN_EXPORT void CALLBACK BrokenSleep(HWND window, HINSTANCE instance, LPSTR command, int show)
{
    (void)window;
    (void)instance;
    (void)command;
    (void)show;
    Sleep(600 * 1000);
}
#endif
