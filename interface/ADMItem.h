/* Items of a dialog: buttons and texts. */
#ifndef DEDOVER_INTERFACE_ADM_ITEM_H
#define DEDOVER_INTERFACE_ADM_ITEM_H

#include "HostTypes.h"

#define kADMItemSuite         "ADM Item Suite"
#define kADMItemSuiteVersion 4

/* Called on the requesting thread, while Modal runs, when the user acts on the item, e.g. presses a button. */
typedef void (HOSTAPI *ADMItemNotifyProc)(ADMItemRef item, ADMNotifierRef notifier);

/* Each member ignores an item that is no item of an open dialog. */
typedef struct ADMItemSuite4 {
    /* Installs the procedure the host calls when the item is acted on, replacing any earlier one; kept while the dialog is open. */
    void (HOSTAPI *SetNotifyProc)(ADMItemRef item, ADMItemNotifyProc notifyProc);
    /* The item's default handling: a button with id 1 (OK) or 2 (Cancel) closes the modal dialog with its id; any other item does nothing. */
    void (HOSTAPI *DefaultNotify)(ADMItemRef item, ADMNotifierRef notifier);
    /* Replaces the item's text with a copy of the terminated string text; null for an empty text. */
    void (HOSTAPI *SetText)(ADMItemRef item, const char *text);
} ADMItemSuite4;

HOST_STATIC_ASSERT(sizeof(ADMItemSuite4) == 3 * sizeof(void *), "ADMItemSuite4 size");

#endif
