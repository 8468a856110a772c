/* Items of a dialog: buttons and texts. */
#ifndef DEDOVER_INTERFACE_ADM_ITEM_H
#define DEDOVER_INTERFACE_ADM_ITEM_H

#include "HostTypes.h"

#define kADMItemSuite         "ADM Item Suite"
#define kADMItemSuiteVersion 4

/* Called when the user acts on the item, e.g. presses a button. */
typedef void (HOSTAPI *ADMItemNotifyProc)(ADMItemRef item, ADMNotifierRef notifier);

typedef struct ADMItemSuite4 {
    /* Installs the procedure the host calls when the item is acted on. */
    void (HOSTAPI *SetNotifyProc)(ADMItemRef item, ADMItemNotifyProc notifyProc);
    /* The item's default handling: on an OK button it closes the modal dialog. */
    void (HOSTAPI *DefaultNotify)(ADMItemRef item, ADMNotifierRef notifier);
    /* Replaces the item's text with the terminated string text. */
    void (HOSTAPI *SetText)(ADMItemRef item, const char *text);
} ADMItemSuite4;

#endif
