/*
 * What is particular to this plug-in: the routing of callers other than the
 * host's own, and the hooks the lifecycle handlers call.
 */
#ifndef DEDOVER_PLUGIN_PLUGIN_HANDLER_H
#define DEDOVER_PLUGIN_PLUGIN_HANDLER_H

#include "HostInterface.h"

/* Routes "AI Filter" requests to the filter handlers; 0 for anything else.
 * Called only while the suites are held. */
AIErr handlePluginCaller(const char *caller, const char *selector, void *message);

/* Start-up hook: registers the filters and returns the registration's code. */
AIErr pluginStartup(SPInterfaceMessage *message);
/* Shut-down hook: nothing to do. */
void pluginShutdown(SPInterfaceMessage *message);
/* Reload hook: nothing to do; returns 0. */
AIErr reloadPluginSuiteFunctions(SPAccessMessage *message);
/* Unload hook: nothing to do. */
void unloadPluginSuiteFunctions(SPAccessMessage *message);

#endif
