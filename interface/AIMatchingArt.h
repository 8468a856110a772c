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
 * 0 <= i < count. The receiver disposes of it once with MdMemoryDisposeHandle.
 */
typedef struct AIMatchingArtSuite {
    /* Writes a match list of every selected object and its count; on failure the list may be null. */
    AIErr (HOSTAPI *GetSelectedArt)(AIArtHandle ***matches, int32_t *numMatches);
    /* Writes a match list of every object of the document matching one of the criteria, in document order. */
    AIErr (HOSTAPI *GetMatchingArt)(AIMatchingArtSpec *criteria, int16_t numCriteria, AIArtHandle ***matches, int32_t *numMatches);
} AIMatchingArtSuite;

#endif
