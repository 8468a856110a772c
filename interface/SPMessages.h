/* The message records the host passes to PluginMain, and its signature. */
#ifndef DEDOVER_INTERFACE_SP_MESSAGES_H
#define DEDOVER_INTERFACE_SP_MESSAGES_H

#include "HostTypes.h"
#include "SPBasic.h"

/* Callers and selectors of the request protocol. */
#define kSPAccessCaller        "SP Access"
#define kSPAccessUnloadSelector "Unload"
#define kSPAccessReloadSelector "Reload"
#define kSPInterfaceCaller     "SP Interface"
#define kSPInterfaceStartupSelector  "Startup"
#define kSPInterfaceAboutSelector    "About"
#define kSPInterfaceShutdownSelector "Shutdown"

/* Value of SPCheck in every message the host sends. */
#define kSPValidSPMessageData AI_FOURCC('S', 'P', 'C', 'K')

/* The head of every message. The message is the host's and valid while the
 * request runs; the plug-in writes only globals (and, in "AI Get Parameters",
 * the filter message's parameters). */
typedef struct SPMessageData {
    int32_t SPCheck;          /* kSPValidSPMessageData */
    SPPluginRef self;         /* the plug-in's reference, passed back to the host where asked */
    void *globals;            /* a pointer the host keeps for the plug-in across unload and reload */
    SPBasicSuite *basic;      /* the basic suite, valid for this request */
} SPMessageData;

HOST_STATIC_ASSERT(offsetof(SPMessageData, SPCheck) == 0, "SPMessageData.SPCheck");
HOST_STATIC_ASSERT(offsetof(SPMessageData, self) == sizeof(void *), "SPMessageData.self");
HOST_STATIC_ASSERT(offsetof(SPMessageData, globals) == 2 * sizeof(void *), "SPMessageData.globals");
HOST_STATIC_ASSERT(offsetof(SPMessageData, basic) == 3 * sizeof(void *), "SPMessageData.basic");
HOST_STATIC_ASSERT(sizeof(SPMessageData) == 4 * sizeof(void *), "SPMessageData size");

/* "SP Interface" requests. */
typedef struct SPInterfaceMessage {
    SPMessageData d;
} SPInterfaceMessage;

HOST_STATIC_ASSERT(sizeof(SPInterfaceMessage) == sizeof(SPMessageData), "SPInterfaceMessage size");

/* "SP Access" requests. */
typedef struct SPAccessMessage {
    SPMessageData d;
    int32_t when;             /* host bookkeeping; the plug-in does not read it */
} SPAccessMessage;

HOST_STATIC_ASSERT(offsetof(SPAccessMessage, when) == sizeof(SPMessageData), "SPAccessMessage.when");
/* when, padded to the alignment of a pointer: 4 bytes on 32-bit, 8 on 64-bit. */
HOST_STATIC_ASSERT(sizeof(SPAccessMessage) == sizeof(SPMessageData) + sizeof(void *), "SPAccessMessage size");

/* The single entry point every plug-in exports. */
typedef AIErr (HOSTAPI *PluginMainProc)(const char *caller, const char *selector, void *message);
#define kPluginMainName "PluginMain"

#endif
