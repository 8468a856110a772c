/* The basic suite: the host hands it over in every message. */
#ifndef DEDOVER_INTERFACE_SP_BASIC_H
#define DEDOVER_INTERFACE_SP_BASIC_H

#include "HostTypes.h"

#define kSPBasicSuite        "SP Basic Suite"
#define kSPBasicSuiteVersion 4

typedef struct SPBasicSuite {
    /* Writes the suite of exactly that name and version to *suite: a table the caller holds until the ReleaseSuite that gives the hold back; name is only read. Fails on a null argument (a bad parameter) or when the host has no such suite or refuses it; a refusal leaves *suite as it was or writes null, so do not read it then. */
    AIErr (HOSTAPI *AcquireSuite)(const char *name, int32_t version, const void **suite);
    /* Gives back one hold of the suite of that name and version (the table granted last); the table must not be called after it. Fails on a null name (a bad parameter), an unknown suite, or a suite not held. */
    AIErr (HOSTAPI *ReleaseSuite)(const char *name, int32_t version);
    /* Non-zero when the two terminated strings are equal; 0 when either is null. Only reads them. */
    AIBoolean (HOSTAPI *IsEqual)(const char *token1, const char *token2);
} SPBasicSuite;

HOST_STATIC_ASSERT(sizeof(SPBasicSuite) == 3 * sizeof(void *), "SPBasicSuite size");

#endif
