/* Modal dialogs built from the plug-in's dialog templates. */
#ifndef DEDOVER_INTERFACE_ADM_DIALOG_H
#define DEDOVER_INTERFACE_ADM_DIALOG_H

#include "HostTypes.h"

#define kADMDialogSuite         "ADM Dialog Suite"
#define kADMDialogSuiteVersion 3

/* What Modal answers when no item closed the dialog (only buttons 1 and 2 close one, through DefaultNotify). */
#define kADMModalFailed       ((int32_t)-1) /* no dialog was shown: no such template, a malformed one, or initProc refused */
#define kADMModalClosedByHost ((int32_t)-2) /* the host closed the dialog itself */

/* Called once, on the requesting thread, before the dialog is shown; 0 lets it open. */
typedef AIErr (HOSTAPI *ADMDialogInitProc)(ADMDialogRef dialog);

typedef struct ADMDialogSuite3 {
    /* Builds the dialog from template dialogID of the plug-in, calls initProc (may be null) first, shows it and returns the id of the item that closed it, or kADMModalFailed or kADMModalClosedByHost. The host copies the name and keeps data until Modal returns; the dialog and its items are valid only until then. */
    int32_t (HOSTAPI *Modal)(SPPluginRef plugin, const char *name, int32_t dialogID, int32_t style,
                             ADMDialogInitProc initProc, ADMUserData data);
    /* The open dialog's item with that id, valid as long as the dialog; null for no such item or no open dialog. */
    ADMItemRef (HOSTAPI *GetItem)(ADMDialogRef dialog, int32_t itemID);
    /* The user data given to Modal; null for no open dialog. */
    ADMUserData (HOSTAPI *GetUserData)(ADMDialogRef dialog);
} ADMDialogSuite3;

HOST_STATIC_ASSERT(sizeof(ADMDialogSuite3) == 3 * sizeof(void *), "ADMDialogSuite3 size");

#endif
