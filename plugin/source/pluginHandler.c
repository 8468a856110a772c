/* Caller routing and lifecycle hooks of the Select filters. */
#include "pluginHandler.h"

#include "filterHandler.h"

AIErr handlePluginCaller(const char *caller, const char *selector, void *message)
{
    AIErr error = kNoErr;
    /* The cast comes before the caller is known, so every message passed in must be non-null and
       begin with an SPMessageData. */
    SPBasicSuite *sSPBasic = ((SPMessageData *)message)->basic;

    /* IsEqual compares the text, not the pointers, since the host's strings need not share
       addresses with this module's constants. */
    if (sSPBasic->IsEqual(caller, kCallerAIFilter)) {
        if (sSPBasic->IsEqual(selector, kSelectorAIGetFilterParameters))
            error = filterGetParms((AIFilterMessage *)message);
        else if (sSPBasic->IsEqual(selector, kSelectorAIGoFilter))
            error = goFilter((AIFilterMessage *)message);
    }

    return error;
}

AIErr pluginStartup(SPInterfaceMessage *message)
{
    return addFilters(message);
}

void pluginShutdown(SPInterfaceMessage *message)
{
    (void)message;
}

AIErr reloadPluginSuiteFunctions(SPAccessMessage *message)
{
    (void)message;
    return kNoErr;
}

void unloadPluginSuiteFunctions(SPAccessMessage *message)
{
    (void)message;
}
