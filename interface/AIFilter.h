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

/* A filter's parameter block: a host memory handle the host keeps with the filter. */
typedef AIMdMemoryHandle AIFilterParameters;

/* "AI Filter" requests. */
typedef struct AIFilterMessage {
    SPMessageData d;
    AIFilterHandle filter;          /* the filter the request is for */
    AIFilterParameters parameters;  /* the filter's parameter block, or null while it has none */
} AIFilterMessage;

HOST_STATIC_ASSERT(offsetof(AIFilterMessage, filter) == sizeof(SPMessageData), "AIFilterMessage.filter");
HOST_STATIC_ASSERT(offsetof(AIFilterMessage, parameters) == sizeof(SPMessageData) + sizeof(void *), "AIFilterMessage.parameters");

typedef struct AIFilterSuite {
    /* Adds a filter under data's category and title and writes its handle to *filter; later requests carry it. */
    AIErr (HOSTAPI *AddFilter)(SPPluginRef self, const char *name, PlatformAddFilterData *data, int32_t options, AIFilterHandle *filter);
    /* Writes the filter's menu item to *item. */
    AIErr (HOSTAPI *GetFilterMenuItem)(AIFilterHandle filter, AIMenuItemHandle *item);
} AIFilterSuite;

#endif
