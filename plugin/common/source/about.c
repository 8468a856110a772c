/* The About box; see about.h. Every text and the picture come from the template. */
#include "about.h"

#include "resource.h"
#include "shell.h"

AIErr goAbout(SPInterfaceMessage *message)
{
    AIErr error = kNoErr;

    error = (AIErr)sADMDialog->Modal(message->d.self, "About Dialog", kAboutDialogID, 0, AboutPluginInitProc, NULL);

    return error;
}

AIErr HOSTAPI AboutPluginInitProc(ADMDialogRef dialog)
{
    ADMItemRef item = sADMDialog->GetItem(dialog, kAboutDialogOKItem);

    sADMItem->SetNotifyProc(item, AboutDlgOKButtonProc);
    return kNoErr;
}

void HOSTAPI AboutDlgOKButtonProc(ADMItemRef item, ADMNotifierRef notifier)
{
    sADMItem->DefaultNotify(item, notifier);
}
