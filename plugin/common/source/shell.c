/*
 * The plug-in shell: PluginMain routes the host's own callers ("SP Access",
 * "SP Interface") to the lifecycle handlers and passes every other caller on
 * to handlePluginCaller. Every request except "SP Access" runs inside the
 * suite frame: acquire all suites, run the handler, report a failure,
 * release the suites.
 */
#include "shell.h"

#include <string.h>

#include "about.h"
#include "pluginHandler.h"
#include "reportError.h"

Globals *g = NULL;
int16_t gAcquireCount = 0;

const SPBlocksSuite *sSPBlocks = NULL;
const SPAccessSuite *sSPAccess = NULL;
const AIMdMemorySuite *sAIMdMemory = NULL;
const AIRealMathSuite *sAIMath = NULL;
const AIArtSuite *sAIArt = NULL;
const AIUserSuite *sAIUser = NULL;
const AIMatchingArtSuite *sAIMatch = NULL;
const AIPathSuite *sAIPath = NULL;
const AIPathStyleSuite *sAIPathStyle = NULL;
const AILayerSuite *sLayer = NULL;
const AIRandomSuite *sAIRandom = NULL;
const AIMenuSuite *sMenu = NULL;
const AIFilterSuite *sFilter = NULL;
const ADMBasicSuite2 *sADMBasic = NULL;
const ADMDialogSuite3 *sADMDialog = NULL;
const ADMItemSuite4 *sADMItem = NULL;
const ADMIconSuite1 *sADMIcon = NULL;

/* Acquired in this order and released in the same order. */
static const ImportBunch imports[] = {
    {kSPBlocksSuite, kSPBlocksSuiteVersion, (const void **)&sSPBlocks},
    {kSPAccessSuite, kSPAccessSuiteVersion, (const void **)&sSPAccess},
    {kAIMdMemorySuite, kAIMdMemorySuiteVersion, (const void **)&sAIMdMemory},
    {kAIRealMathSuite, kAIRealMathSuiteVersion, (const void **)&sAIMath},
    {kAIArtSuite, kAIArtSuiteVersion, (const void **)&sAIArt},
    {kAIUserSuite, kAIUserSuiteVersion, (const void **)&sAIUser},
    {kAIMatchingArtSuite, kAIMatchingArtSuiteVersion, (const void **)&sAIMatch},
    {kAIPathSuite, kAIPathSuiteVersion, (const void **)&sAIPath},
    {kAIPathStyleSuite, kAIPathStyleSuiteVersion, (const void **)&sAIPathStyle},
    {kAILayerSuite, kAILayerSuiteVersion, (const void **)&sLayer},
    {kAIRandomSuite, kAIRandomSuiteVersion, (const void **)&sAIRandom},
    {kAIMenuSuite, kAIMenuSuiteVersion, (const void **)&sMenu},
    {kAIFilterSuite, kAIFilterSuiteVersion, (const void **)&sFilter},
    {kADMBasicSuite, kADMBasicSuiteVersion, (const void **)&sADMBasic},
    {kADMDialogSuite, kADMDialogSuiteVersion, (const void **)&sADMDialog},
    {kADMItemSuite, kADMItemSuiteVersion, (const void **)&sADMItem},
    {kADMIconSuite, kADMIconSuiteVersion, (const void **)&sADMIcon},
};

#define kImportCount ((int)(sizeof(imports) / sizeof(imports[0])))

HOST_STATIC_ASSERT(sizeof(imports) / sizeof(imports[0]) == 17, "one row per host suite");

/*
 * Only the outermost request of a nest acquires: a request that arrives
 * while another one holds the suites just counts itself in.
 * On a refusal the rows before the refused one stay held (the release that
 * ends the request gives them back) and the count stays 0.
 */
AIErr acquireSuites(SPBasicSuite *sBasic)
{
    AIErr error = kNoErr;
    int row;

    if (gAcquireCount == 0) {
        for (row = 0; row < kImportCount; row++) {
            error = sBasic->AcquireSuite(imports[row].name, imports[row].version, imports[row].suite);
            if (error) goto done;
        }
    }
    gAcquireCount++;

done:
    return error;
}

/*
 * The outermost release (count 1), or the release after a refused
 * acquisition (count 0), gives back every row whose pointer is set, in
 * table order, and nulls each pointer the host lets go of.
 *
 * A refused release does not stop the walk: the remaining rows are still
 * given back so that as few holds as possible are left behind. The refused
 * row keeps its pointer (the suite is still ours), and the code of the first
 * refusal is returned. The count is decremented as usual, so after the
 * outermost release it is 0 and the next request acquires all rows afresh,
 * overwriting any pointer left over here: no handler ever runs on a
 * partial set of suites.
 */
AIErr releaseSuites(SPBasicSuite *sBasic)
{
    AIErr error = kNoErr;
    AIErr released = kNoErr;
    int row;

    if (gAcquireCount == 0 || gAcquireCount == 1) {
        for (row = 0; row < kImportCount; row++) {
            if (*imports[row].suite == NULL) continue;
            released = sBasic->ReleaseSuite(imports[row].name, imports[row].version);
            if (released == kNoErr)
                *imports[row].suite = NULL;
            else if (error == kNoErr)
                error = released;
        }
    }
    if (gAcquireCount > 0) gAcquireCount--;

    return error;
}

/* Allocates and clears the globals block, then registers the filters. */
AIErr StartupPlugin(SPInterfaceMessage *message)
{
    AIErr error = kNoErr;
    void *block = NULL;

    error = sSPBlocks->AllocateBlock((uint32_t)sizeof(Globals), "globals", &block);
    g = (Globals *)block;
    if (error) goto done;

    memset(g, 0, sizeof(Globals));
    g->basic = message->d.basic;

    error = pluginStartup(message);

done:
    return error;
}

/*
 * Frees the globals block. The blocks suite is acquired once more here, a
 * hold of its own beside the suite frame's; the frame gives its own hold
 * back at the end of the request. The extra hold is taken into a local so
 * that a refusal, which may null the pointer it was given, cannot make the
 * frame lose track of its hold in sSPBlocks. When the host refuses the extra
 * hold, the block is freed through the frame's hold all the same, so that
 * it is not lost; the refusal's code is still the result. The host's copy of
 * our globals is cleared in every case.
 */
AIErr ShutdownPlugin(SPInterfaceMessage *message)
{
    AIErr error = kNoErr;
    SPBasicSuite *sBasic = message->d.basic;
    const void *blocksSuite = NULL;
    const SPBlocksSuite *blocks = NULL;
    int extraHold = 0;

    pluginShutdown(message);

    error = sBasic->AcquireSuite(kSPBlocksSuite, kSPBlocksSuiteVersion, &blocksSuite);
    if (error == kNoErr) {
        blocks = (const SPBlocksSuite *)blocksSuite;
        extraHold = 1;
    } else {
        blocks = sSPBlocks;
    }
    if (blocks == NULL) goto done;

    /* After a refused allocation, or a reload that brought back nothing,
     * there is no block to free. */
    if (g != NULL) (void)blocks->FreeBlock(g);
    g = NULL;

    if (extraHold) (void)sBasic->ReleaseSuite(kSPBlocksSuite, kSPBlocksSuiteVersion);

done:
    message->d.globals = NULL;
    return error;
}

/* Hands the globals pointer to the host, which keeps it while the module is away. */
AIErr UnloadPlugin(SPAccessMessage *message)
{
    if (message->d.globals != NULL) unloadPluginSuiteFunctions(message);
    message->d.globals = g;
    return kNoErr;
}

/* Takes the globals pointer back; a freshly loaded module holds no suite. */
AIErr ReloadPlugin(SPAccessMessage *message)
{
    AIErr error = kNoErr;

    if (message->d.globals != NULL) error = reloadPluginSuiteFunctions(message);
    g = (Globals *)message->d.globals;
    gAcquireCount = 0;

    return error;
}

/* Shows the About box; the request succeeds whatever the dialog answered. */
AIErr AboutPlugin(SPInterfaceMessage *message)
{
    (void)goAbout(message);
    return kNoErr;
}

PLUGIN_EXPORT AIErr HOSTAPI PluginMain(const char *caller, const char *selector, void *message)
{
    AIErr error = kNoErr;
    SPMessageData *msgData = (SPMessageData *)message;
    SPBasicSuite *sSPBasic = msgData->basic;

    /* Unload and reload come with no suite frame and never report. */
    if (sSPBasic->IsEqual(caller, kSPAccessCaller)) {
        if (sSPBasic->IsEqual(selector, kSPAccessUnloadSelector))
            error = UnloadPlugin((SPAccessMessage *)message);
        else if (sSPBasic->IsEqual(selector, kSPAccessReloadSelector))
            error = ReloadPlugin((SPAccessMessage *)message);
        goto done;
    }

    error = acquireSuites(msgData->basic);
    if (error == kNoErr) {
        if (sSPBasic->IsEqual(caller, kSPInterfaceCaller)) {
            if (sSPBasic->IsEqual(selector, kSPInterfaceStartupSelector))
                error = StartupPlugin((SPInterfaceMessage *)message);
            else if (sSPBasic->IsEqual(selector, kSPInterfaceAboutSelector))
                error = AboutPlugin((SPInterfaceMessage *)message);
            else if (sSPBasic->IsEqual(selector, kSPInterfaceShutdownSelector))
                error = ShutdownPlugin((SPInterfaceMessage *)message);
        } else {
            error = handlePluginCaller(caller, selector, message);
        }
    }

    /* Reported while the suites the error dialog needs are still held. */
    if (error > 1) report_error((SPInterfaceMessage *)message, error);

    (void)releaseSuites(msgData->basic);

done:
    return error;
}
