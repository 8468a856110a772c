/* Pictures from the plug-in's resources. */
#ifndef DEDOVER_INTERFACE_ADM_ICON_H
#define DEDOVER_INTERFACE_ADM_ICON_H

#include "HostTypes.h"

#define kADMIconSuite         "ADM Icon Suite"
#define kADMIconSuiteVersion 1

typedef struct ADMIconSuite1 {
    /* A new icon made from bitmap resource iconID of the plug-in, the caller's until Destroy; null when there is none, it cannot be read, or the reference is not the plug-in's. */
    ADMIconRef (HOSTAPI *GetFromResource)(SPPluginRef plugin, int32_t iconID);
    /* Frees an icon from GetFromResource; null is accepted and frees nothing, any other icon that is no live one is ignored. */
    void (HOSTAPI *Destroy)(ADMIconRef icon);
    /* The icon's width in pixels; 0 for no live icon. */
    int32_t (HOSTAPI *GetWidth)(ADMIconRef icon);
    /* The icon's height in pixels; 0 for no live icon. */
    int32_t (HOSTAPI *GetHeight)(ADMIconRef icon);
} ADMIconSuite1;

HOST_STATIC_ASSERT(sizeof(ADMIconSuite1) == 4 * sizeof(void *), "ADMIconSuite1 size");

#endif
