/* Layers. */
#ifndef DEDOVER_INTERFACE_AI_LAYER_H
#define DEDOVER_INTERFACE_AI_LAYER_H

#include "HostTypes.h"

#define kAILayerSuite        "AI Layer Suite"
#define kAILayerSuiteVersion 7

/* Each member fails with no open document, on a layer handle that is no layer
 * of the open document (a bad handle) and on a null out-parameter (a bad parameter). */
typedef struct AILayerSuite {
    /* Writes whether objects on the layer may be changed (32-bit boolean) to *editable. */
    AIErr (HOSTAPI *GetLayerEditable)(AILayerHandle layer, AIBoolean *editable);
    /* Writes whether the layer is shown (32-bit boolean) to *visible. */
    AIErr (HOSTAPI *GetLayerVisible)(AILayerHandle layer, AIBoolean *visible);
} AILayerSuite;

HOST_STATIC_ASSERT(sizeof(AILayerSuite) == 2 * sizeof(void *), "AILayerSuite size");

#endif
