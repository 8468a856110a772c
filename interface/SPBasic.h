/* The basic suite: the host hands it over in every message. */
#ifndef DEDOVER_INTERFACE_SP_BASIC_H
#define DEDOVER_INTERFACE_SP_BASIC_H

#include "HostTypes.h"

#define kSPBasicSuite        "SP Basic Suite"
#define kSPBasicSuiteVersion 4

typedef struct SPBasicSuite {
    /* Hands out the suite of that name and version in *suite and returns 0; a refusal returns a non-zero code. */
    AIErr (HOSTAPI *AcquireSuite)(const char *name, int32_t version, const void **suite);
    /* Gives back one hold of a suite acquired under the same name and version; 0 when granted. */
    AIErr (HOSTAPI *ReleaseSuite)(const char *name, int32_t version);
    /* Non-zero when the two terminated strings are equal. */
    AIBoolean (HOSTAPI *IsEqual)(const char *token1, const char *token2);
} SPBasicSuite;

#endif
