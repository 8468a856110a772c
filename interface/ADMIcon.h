/* Pictures from the plug-in's resources. */
#ifndef DEDOVER_INTERFACE_ADM_ICON_H
#define DEDOVER_INTERFACE_ADM_ICON_H

#include "HostTypes.h"

#define kADMIconSuite         "ADM Icon Suite"
#define kADMIconSuiteVersion 1

typedef struct ADMIconSuite1 {
    /* An icon made from bitmap resource iconID of the plug-in, or null when there is none. */
    ADMIconRef (HOSTAPI *GetFromResource)(SPPluginRef plugin, int32_t iconID);
    /* Frees an icon from GetFromResource. */
    void (HOSTAPI *Destroy)(ADMIconRef icon);
    /* The icon's width in pixels. */
    int32_t (HOSTAPI *GetWidth)(ADMIconRef icon);
    /* The icon's height in pixels. */
    int32_t (HOSTAPI *GetHeight)(ADMIconRef icon);
} ADMIconSuite1;

#endif
