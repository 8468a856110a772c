/* Path flags. */
#ifndef DEDOVER_INTERFACE_AI_PATH_H
#define DEDOVER_INTERFACE_AI_PATH_H

#include "HostTypes.h"

#define kAIPathSuite        "AI Path Suite"
#define kAIPathSuiteVersion 4

/* Each member fails as AI Art's do, and on an object that is not a path. */
typedef struct AIPathSuite {
    /* Writes whether the path is closed (32-bit boolean) to *closed. */
    AIErr (HOSTAPI *GetPathClosed)(AIArtHandle path, AIBoolean *closed);
    /* Writes whether the path is a guide (32-bit boolean) to *isGuide. */
    AIErr (HOSTAPI *GetPathGuide)(AIArtHandle path, AIBoolean *isGuide);
} AIPathSuite;

HOST_STATIC_ASSERT(sizeof(AIPathSuite) == 2 * sizeof(void *), "AIPathSuite size");

#endif
