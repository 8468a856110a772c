/* Art objects: type, user attributes, place in the tree and layer. */
#ifndef DEDOVER_INTERFACE_AI_ART_H
#define DEDOVER_INTERFACE_AI_ART_H

#include "HostTypes.h"

#define kAIArtSuite        "AI Art Suite"
#define kAIArtSuiteVersion 4

/* Art types (16-bit). */
#define kUnknownArt      ((int16_t)0)
#define kGroupArt        ((int16_t)1)
#define kPathArt         ((int16_t)2)
#define kCompoundPathArt ((int16_t)3)
#define kTextArt         ((int16_t)4)
#define kPlacedArt       ((int16_t)5)  /* placed images: no filter selects them */
#define kPluginArt       ((int16_t)10) /* live object groups */
#define kMeshArt         ((int16_t)11) /* gradient meshes */

/* User attribute bits. */
#define kArtSelected ((int32_t)0x0001)
#define kArtLocked   ((int32_t)0x0002)
#define kArtHidden   ((int32_t)0x0004)

/*
 * Every member fails with no open document, on an art handle that is no
 * object of the open document (a bad handle), and on a null out-parameter
 * (a bad parameter). The handles written are valid as art handles are
 * (HostInterface.h).
 */
typedef struct AIArtSuite {
    /* Writes the object's art type to *type. */
    AIErr (HOSTAPI *GetArtType)(AIArtHandle art, int16_t *type);
    /* Writes the object's user attribute bits under whichAttr to *attr, the other bits 0. */
    AIErr (HOSTAPI *GetArtUserAttr)(AIArtHandle art, int32_t whichAttr, int32_t *attr);
    /* Sets the bits under whichAttr to those of attr, the others unchanged; mask 1 with 1 selects, with 0 deselects. */
    AIErr (HOSTAPI *SetArtUserAttr)(AIArtHandle art, int32_t whichAttr, int32_t attr);
    /* Writes the object's layer to *layer; null for an object on no layer. */
    AIErr (HOSTAPI *GetLayerOfArt)(AIArtHandle art, AILayerHandle *layer);
    /* Writes the object's parent to *parent; null for a layer's top group. */
    AIErr (HOSTAPI *GetArtParent)(AIArtHandle art, AIArtHandle *parent);
    /* Writes the object's first child to *child; null when it has none. */
    AIErr (HOSTAPI *GetArtFirstChild)(AIArtHandle art, AIArtHandle *child);
    /* Writes the object's next sibling to *sibling; null after the last one. */
    AIErr (HOSTAPI *GetArtSibling)(AIArtHandle art, AIArtHandle *sibling);
} AIArtSuite;

HOST_STATIC_ASSERT(sizeof(AIArtSuite) == 7 * sizeof(void *), "AIArtSuite size");

#endif
