/* The host's pseudo-random numbers. */
#ifndef DEDOVER_INTERFACE_AI_RANDOM_H
#define DEDOVER_INTERFACE_AI_RANDOM_H

#include "HostTypes.h"

#define kAIRandomSuite        "AI Random Suite"
#define kAIRandomSuiteVersion 3

/* One sequence for the whole host, shared by every caller. */
typedef struct AIRandomSuite {
    /* Writes the next number of the sequence, 0 <= *value < 1, to *value. Fails only on a null value (a bad parameter). */
    AIErr (HOSTAPI *FloatRnd)(AIReal *value);
    /* Restarts the sequence from seed; any seed is accepted. */
    AIErr (HOSTAPI *SetRndSeed)(int32_t seed);
} AIRandomSuite;

HOST_STATIC_ASSERT(sizeof(AIRandomSuite) == 2 * sizeof(void *), "AIRandomSuite size");

#endif
