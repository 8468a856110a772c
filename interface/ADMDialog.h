/* Modal dialogs built from the plug-in's dialog templates. */
#ifndef DEDOVER_INTERFACE_ADM_DIALOG_H
#define DEDOVER_INTERFACE_ADM_DIALOG_H

#include "HostTypes.h"

#define kADMDialogSuite         "ADM Dialog Suite"
#define kADMDialogSuiteVersion 3

/* Called once before the dialog is shown; 0 lets it open. */
typedef AIErr (HOSTAPI *ADMDialogInitProc)(ADMDialogRef dialog);

typedef struct ADMDialogSuite3 {
    /* Builds the dialog from template dialogID, calls initProc first and returns the id of the item that closed it. */
    int32_t (HOSTAPI *Modal)(SPPluginRef plugin, const char *name, int32_t dialogID, int32_t style,
                             ADMDialogInitProc initProc, ADMUserData data);
    /* The dialog's item with that id, or null. */
    ADMItemRef (HOSTAPI *GetItem)(ADMDialogRef dialog, int32_t itemID);
    /* The user data given to Modal. */
    ADMUserData (HOSTAPI *GetUserData)(ADMDialogRef dialog);
} ADMDialogSuite3;

#endif
