/* Filters: menu commands the host runs through "AI Filter" requests. */
#ifndef DEDOVER_INTERFACE_AI_FILTER_H
#define DEDOVER_INTERFACE_AI_FILTER_H

#include "HostTypes.h"
#include "SPMessages.h"

#define kAIFilterSuite        "AI Filter Suite"
#define kAIFilterSuiteVersion 2

#define kCallerAIFilter             "AI Filter"
#define kSelectorAIGetFilterParameters "AI Get Parameters"
#define kSelectorAIGoFilter         "AI Go"

/* Where the filter appears: both are Pascal strings. */
typedef struct PlatformAddFilterData {
    unsigned char *category; /* the submenu of the Filter menu */
    unsigned char *title;    /* the item's text */
} PlatformAddFilterData;

HOST_STATIC_ASSERT(offsetof(PlatformAddFilterData, category) == 0, "PlatformAddFilterData.category");
HOST_STATIC_ASSERT(offsetof(PlatformAddFilterData, title) == sizeof(void *), "PlatformAddFilterData.title");
HOST_STATIC_ASSERT(sizeof(PlatformAddFilterData) == 2 * sizeof(void *), "PlatformAddFilterData size");

/* A filter's parameter block: a host memory handle the plug-in makes with
 * MdMemoryNewHandle in "AI Get Parameters" and leaves in the message; from
 * then on the host keeps it with the filter and hands it back in each request
 * for it, and the plug-in no longer disposes of it. */
typedef AIMdMemoryHandle AIFilterParameters;

/* "AI Filter" requests. */
typedef struct AIFilterMessage {
    SPMessageData d;
    AIFilterHandle filter;          /* the filter the request is for */
    AIFilterParameters parameters;  /* the filter's parameter block, or null while it has none */
} AIFilterMessage;

HOST_STATIC_ASSERT(offsetof(AIFilterMessage, d) == 0, "AIFilterMessage.d");
HOST_STATIC_ASSERT(offsetof(AIFilterMessage, filter) == sizeof(SPMessageData), "AIFilterMessage.filter");
HOST_STATIC_ASSERT(offsetof(AIFilterMessage, parameters) == sizeof(SPMessageData) + sizeof(void *), "AIFilterMessage.parameters");
HOST_STATIC_ASSERT(sizeof(AIFilterMessage) == sizeof(SPMessageData) + 2 * sizeof(void *), "AIFilterMessage size");

typedef struct AIFilterSuite {
    /* Adds a filter under data's category and title and writes its handle to *filter; later requests carry it. The host copies the name, category and title before it returns. Fails on a reference that is not the plug-in's (a bad handle), on a null name, data, category, title or filter, or when the host has no Filter menu (each a bad parameter). */
    AIErr (HOSTAPI *AddFilter)(SPPluginRef self, const char *name, PlatformAddFilterData *data, int32_t options, AIFilterHandle *filter);
    /* Writes the filter's menu item to *item, valid as long as the filter. Fails on a filter the host did not hand out (a bad handle) or a null item (a bad parameter). */
    AIErr (HOSTAPI *GetFilterMenuItem)(AIFilterHandle filter, AIMenuItemHandle *item);
} AIFilterSuite;

HOST_STATIC_ASSERT(sizeof(AIFilterSuite) == 2 * sizeof(void *), "AIFilterSuite size");

#endif
