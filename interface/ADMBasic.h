/* Dialog manager basics: strings from the plug-in's resources. */
#ifndef DEDOVER_INTERFACE_ADM_BASIC_H
#define DEDOVER_INTERFACE_ADM_BASIC_H

#include "HostTypes.h"

#define kADMBasicSuite         "ADM Basic Suite"
#define kADMBasicSuiteVersion 2

typedef struct ADMBasicSuite2 {
    /* Writes string resource listID + index of the plug-in to buffer as a terminated string of at most bufferSize - 1 bytes (a longer text is cut, never inside a UTF-8 sequence); an empty text when absent. Fails on a null buffer or a bufferSize below 1 (a bad parameter) or a reference that is not the plug-in's (a bad handle). */
    AIErr (HOSTAPI *GetIndexString)(SPPluginRef plugin, int32_t listID, int32_t index, char *buffer, int32_t bufferSize);
} ADMBasicSuite2;

HOST_STATIC_ASSERT(sizeof(ADMBasicSuite2) == 1 * sizeof(void *), "ADMBasicSuite2 size");

#endif
