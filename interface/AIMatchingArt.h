/* Lists of art objects: the selection, or every object matching a criterion. */
#ifndef DEDOVER_INTERFACE_AI_MATCHING_ART_H
#define DEDOVER_INTERFACE_AI_MATCHING_ART_H

#include "HostTypes.h"

#define kAIMatchingArtSuite        "AI Matching Art Suite"
#define kAIMatchingArtSuiteVersion 2

/* One art-matching record. */
typedef struct AIMatchingArtSpec {
    int16_t type;      /* art type to match */
    int32_t whichAttr; /* user attribute bits to compare; 0 matches every object of the type */
    int32_t attr;      /* required values of the bits under whichAttr */
} AIMatchingArtSpec;

HOST_STATIC_ASSERT(offsetof(AIMatchingArtSpec, type) == 0, "AIMatchingArtSpec.type");
HOST_STATIC_ASSERT(offsetof(AIMatchingArtSpec, whichAttr) == 4, "AIMatchingArtSpec.whichAttr");
HOST_STATIC_ASSERT(offsetof(AIMatchingArtSpec, attr) == 8, "AIMatchingArtSpec.attr");
HOST_STATIC_ASSERT(sizeof(AIMatchingArtSpec) == 12, "AIMatchingArtSpec size");

/*
 * A match list is a host memory handle: (*matches)[i] is entry i, for
 * 0 <= i < count. The receiver owns it and disposes of it once with
 * MdMemoryDisposeHandle; its entries are valid as art handles are.
 *
 * On failure both members leave *matches and *numMatches as they were, or
 * hand back a list all the same, which the receiver disposes of as after a
 * success: set *matches to null before the call and, whatever the code,
 * dispose of a list found there after it.
 */
typedef struct AIMatchingArtSuite {
    /* Writes a new match list of every selected object, in document order, to *matches and its count to *numMatches. Fails on a null argument (a bad parameter) and with no open document. */
    AIErr (HOSTAPI *GetSelectedArt)(AIArtHandle ***matches, int32_t *numMatches);
    /* Writes a new match list of every object of the document matching one of the numCriteria criteria, in document order, and its count; the criteria are only read. Fails as GetSelectedArt does, and on null criteria or numCriteria below 1 (a bad parameter). */
    AIErr (HOSTAPI *GetMatchingArt)(AIMatchingArtSpec *criteria, int16_t numCriteria, AIArtHandle ***matches, int32_t *numMatches);
} AIMatchingArtSuite;

HOST_STATIC_ASSERT(sizeof(AIMatchingArtSuite) == 2 * sizeof(void *), "AIMatchingArtSuite size");

#endif
