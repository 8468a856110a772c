/* The host's pseudo-random numbers. */
#ifndef DEDOVER_INTERFACE_AI_RANDOM_H
#define DEDOVER_INTERFACE_AI_RANDOM_H

#include "HostTypes.h"

#define kAIRandomSuite        "AI Random Suite"
#define kAIRandomSuiteVersion 3

typedef struct AIRandomSuite {
    /* Writes the next number of the sequence, 0 <= *value < 1, to *value. */
    AIErr (HOSTAPI *FloatRnd)(AIReal *value);
    /* Restarts the sequence from seed. */
    AIErr (HOSTAPI *SetRndSeed)(int32_t seed);
} AIRandomSuite;

#endif
