/* Host memory handles: parameter blocks and match lists. */
#ifndef DEDOVER_INTERFACE_AI_MD_MEMORY_H
#define DEDOVER_INTERFACE_AI_MD_MEMORY_H

#include "HostTypes.h"

#define kAIMdMemorySuite        "AI MdMemory Suite"
#define kAIMdMemorySuiteVersion 1

typedef struct AIMdMemorySuite {
    /* Writes a new handle of size bytes to *handle and returns 0; on failure *handle is null. */
    AIErr (HOSTAPI *MdMemoryNewHandle)(uint32_t size, AIMdMemoryHandle *handle);
    /* Frees any handle the host handed out, match lists included. */
    AIErr (HOSTAPI *MdMemoryDisposeHandle)(AIMdMemoryHandle handle);
} AIMdMemorySuite;

#endif
