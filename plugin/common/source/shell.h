/*
 * The plug-in shell: the entry point, the lifecycle handlers, the table of
 * host suites with the globals that receive them, and the plug-in's one
 * record of state.
 *
 * Every suite pointer below is valid only while a request holds the suites
 * (between acquireSuites and releaseSuites in PluginMain); between requests
 * they are all null.
 */
#ifndef DEDOVER_PLUGIN_SHELL_H
#define DEDOVER_PLUGIN_SHELL_H

#include "HostInterface.h"

/* Number of filter slots in Globals. */
#define kMaxFilters 20

/* The plug-in's state. Lives in a host block from start-up to shut-down;
 * the host keeps its pointer for us while the module is unloaded. */
typedef struct Globals {
    AIMenuItemHandle showMenuItem;       /* unused, always null */
    AIFilterHandle filters[kMaxFilters]; /* filter slots, filled from 0 upwards at start-up */
    int32_t numFilters;                  /* number of filters registered */
    SPBasicSuite *basic;                 /* basic suite of the start-up message (not read) */
} Globals;

extern Globals *g;

/* One row of the suite table: the suite asked for and where it is kept. */
typedef struct ImportBunch {
    const char *name;
    int32_t version;
    const void **suite;
} ImportBunch;

/* Number of requests currently inside the suite frame. */
extern int16_t gAcquireCount;

extern const SPBlocksSuite *sSPBlocks;
extern const SPAccessSuite *sSPAccess;
extern const AIMdMemorySuite *sAIMdMemory;
extern const AIRealMathSuite *sAIMath;
extern const AIArtSuite *sAIArt;
extern const AIUserSuite *sAIUser;
extern const AIMatchingArtSuite *sAIMatch;
extern const AIPathSuite *sAIPath;
extern const AIPathStyleSuite *sAIPathStyle;
extern const AILayerSuite *sLayer;
extern const AIRandomSuite *sAIRandom;
extern const AIMenuSuite *sMenu;
extern const AIFilterSuite *sFilter;
extern const ADMBasicSuite2 *sADMBasic;
extern const ADMDialogSuite3 *sADMDialog;
extern const ADMItemSuite4 *sADMItem;
extern const ADMIconSuite1 *sADMIcon;

/* The module's only export: every request of the host arrives here. */
PLUGIN_EXPORT AIErr HOSTAPI PluginMain(const char *caller, const char *selector, void *message);

AIErr acquireSuites(SPBasicSuite *sBasic);
AIErr releaseSuites(SPBasicSuite *sBasic);

AIErr StartupPlugin(SPInterfaceMessage *message);
AIErr ShutdownPlugin(SPInterfaceMessage *message);
AIErr UnloadPlugin(SPAccessMessage *message);
AIErr ReloadPlugin(SPAccessMessage *message);
AIErr AboutPlugin(SPInterfaceMessage *message);

#endif
