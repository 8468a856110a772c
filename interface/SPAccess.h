/* Plug-in access: facts the host keeps about a loaded plug-in. */
#ifndef DEDOVER_INTERFACE_SP_ACCESS_H
#define DEDOVER_INTERFACE_SP_ACCESS_H

#include "HostTypes.h"

#define kSPAccessSuite        "SP Access Suite"
#define kSPAccessSuiteVersion 3

typedef struct SPAccessSuite {
    /* Writes the plug-in's file name to *name: a terminated string the host owns, valid while the request runs (copy it to keep it). Fails on a reference that is not the plug-in's (a bad handle) or a null name (a bad parameter). */
    AIErr (HOSTAPI *GetPluginFileName)(SPPluginRef plugin, const char **name);
    /* Writes 1 to *loaded while the plug-in's module is loaded, else 0. Fails as GetPluginFileName does. */
    AIErr (HOSTAPI *IsPluginLoaded)(SPPluginRef plugin, AIBoolean *loaded);
} SPAccessSuite;

HOST_STATIC_ASSERT(sizeof(SPAccessSuite) == 2 * sizeof(void *), "SPAccessSuite size");

#endif
