/* A plug-in module that aborts at its first request, as a plug-in that
   crashes does: what a batch's worker process meets when the plug-in it runs
   takes the process down. */
#include "SPMessages.h"

#include <stdlib.h>

__attribute__((visibility("default"))) AIErr HOSTAPI PluginMain(const char *caller, const char *selector, void *message)
{
    (void)caller;
    (void)selector;
    (void)message;
    abort();
}
