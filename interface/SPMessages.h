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

/* The head of every message. */
typedef struct SPMessageData {
    int32_t SPCheck;          /* kSPValidSPMessageData */
    SPPluginRef self;         /* the plug-in's reference, passed back to the host where asked */
    void *globals;            /* a pointer the host keeps for the plug-in across unload and reload */
    SPBasicSuite *basic;      /* the basic suite, valid for this request */
} SPMessageData;

HOST_STATIC_ASSERT(offsetof(SPMessageData, self) == sizeof(void *), "SPMessageData.self");
HOST_STATIC_ASSERT(offsetof(SPMessageData, globals) == 2 * sizeof(void *), "SPMessageData.globals");
HOST_STATIC_ASSERT(offsetof(SPMessageData, basic) == 3 * sizeof(void *), "SPMessageData.basic");
HOST_STATIC_ASSERT(sizeof(SPMessageData) == 4 * sizeof(void *), "SPMessageData size");

/* "SP Interface" requests. */
typedef struct SPInterfaceMessage {
    SPMessageData d;
} SPInterfaceMessage;

/* "SP Access" requests. */
typedef struct SPAccessMessage {
    SPMessageData d;
    int32_t when;             /* host bookkeeping; the plug-in does not read it */
} SPAccessMessage;

HOST_STATIC_ASSERT(offsetof(SPAccessMessage, when) == sizeof(SPMessageData), "SPAccessMessage.when");

/* The single entry point every plug-in exports. */
typedef AIErr (HOSTAPI *PluginMainProc)(const char *caller, const char *selector, void *message);
#define kPluginMainName "PluginMain"

#endif
