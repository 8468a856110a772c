/* Host blocks: memory that stays valid until freed, also while the plug-in module is unloaded. */
#ifndef DEDOVER_INTERFACE_SP_BLOCKS_H
#define DEDOVER_INTERFACE_SP_BLOCKS_H

#include "HostTypes.h"

#define kSPBlocksSuite        "SP Blocks Suite"
#define kSPBlocksSuiteVersion 2

typedef struct SPBlocksSuite {
    /* Writes a new block of at least size bytes (contents unspecified) to *block, the caller's until FreeBlock; debugName may be null and is copied. On failure writes null (unless block is null, a bad parameter); kOutOfMemoryErr when there is no room. */
    AIErr (HOSTAPI *AllocateBlock)(uint32_t size, const char *debugName, void **block);
    /* Frees a block from AllocateBlock; null is accepted and frees nothing. Fails on anything else that is no live block (a bad handle). */
    AIErr (HOSTAPI *FreeBlock)(void *block);
} SPBlocksSuite;

HOST_STATIC_ASSERT(sizeof(SPBlocksSuite) == 2 * sizeof(void *), "SPBlocksSuite size");

#endif
