/* The About box: a modal dialog built entirely from template kAboutDialogID. */
#ifndef DEDOVER_PLUGIN_ABOUT_H
#define DEDOVER_PLUGIN_ABOUT_H

#include "HostInterface.h"

/* Runs the About dialog until it is closed; returns what Modal returned.
 * Only message->d.self is read. */
AIErr goAbout(SPInterfaceMessage *message);

/* Init procedure of the About dialog: wires the OK button. */
AIErr HOSTAPI AboutPluginInitProc(ADMDialogRef dialog);

/* Notify procedure of the OK button: the default handling closes the dialog. */
void HOSTAPI AboutDlgOKButtonProc(ADMItemRef item, ADMNotifierRef notifier);

#endif
