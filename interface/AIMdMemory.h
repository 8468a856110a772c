/* Host memory handles: parameter blocks and match lists. */
#ifndef DEDOVER_INTERFACE_AI_MD_MEMORY_H
#define DEDOVER_INTERFACE_AI_MD_MEMORY_H

#include "HostTypes.h"

#define kAIMdMemorySuite        "AI MdMemory Suite"
#define kAIMdMemorySuiteVersion 1

typedef struct AIMdMemorySuite {
    /* Writes a new handle of size bytes (contents unspecified) to *handle, the caller's until MdMemoryDisposeHandle. On failure writes null (unless handle is null, a bad parameter); kOutOfMemoryErr when there is no room. */
    AIErr (HOSTAPI *MdMemoryNewHandle)(uint32_t size, AIMdMemoryHandle *handle);
    /* Frees a handle the host handed over, match lists included; the handle is dead afterwards. Fails on null, a handle that is no live one, or a filter's parameter block once the host keeps it (each a bad handle). */
    AIErr (HOSTAPI *MdMemoryDisposeHandle)(AIMdMemoryHandle handle);
} AIMdMemorySuite;

HOST_STATIC_ASSERT(sizeof(AIMdMemorySuite) == 2 * sizeof(void *), "AIMdMemorySuite size");

#endif
