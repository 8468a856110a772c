/* Plug-in access: facts the host keeps about a loaded plug-in. */
#ifndef DEDOVER_INTERFACE_SP_ACCESS_H
#define DEDOVER_INTERFACE_SP_ACCESS_H

#include "HostTypes.h"

#define kSPAccessSuite        "SP Access Suite"
#define kSPAccessSuiteVersion 3

typedef struct SPAccessSuite {
    /* Writes the plug-in's file name (a terminated string owned by the host) to *name. */
    AIErr (HOSTAPI *GetPluginFileName)(SPPluginRef plugin, const char **name);
    /* Writes 1 to *loaded while the plug-in's module is loaded, else 0. */
    AIErr (HOSTAPI *IsPluginLoaded)(SPPluginRef plugin, AIBoolean *loaded);
} SPAccessSuite;

#endif
