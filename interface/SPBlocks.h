/* Host blocks: memory that stays valid until freed, also while the plug-in module is unloaded. */
#ifndef DEDOVER_INTERFACE_SP_BLOCKS_H
#define DEDOVER_INTERFACE_SP_BLOCKS_H

#include "HostTypes.h"

#define kSPBlocksSuite        "SP Blocks Suite"
#define kSPBlocksSuiteVersion 2

typedef struct SPBlocksSuite {
    /* Writes a new block of at least size bytes to *block and returns 0; on failure returns a code and writes null. */
    AIErr (HOSTAPI *AllocateBlock)(uint32_t size, const char *debugName, void **block);
    /* Frees a block from AllocateBlock; null is accepted and frees nothing. */
    AIErr (HOSTAPI *FreeBlock)(void *block);
} SPBlocksSuite;

#endif
