/* Dialog manager basics: strings from the plug-in's resources. */
#ifndef DEDOVER_INTERFACE_ADM_BASIC_H
#define DEDOVER_INTERFACE_ADM_BASIC_H

#include "HostTypes.h"

#define kADMBasicSuite         "ADM Basic Suite"
#define kADMBasicSuiteVersion 2

typedef struct ADMBasicSuite2 {
    /* Writes string resource listID + index as a terminated string within bufferSize bytes; an empty text when absent. */
    AIErr (HOSTAPI *GetIndexString)(SPPluginRef plugin, int32_t listID, int32_t index, char *buffer, int32_t bufferSize);
} ADMBasicSuite2;

#endif
