/*
 * Numbers of the plug-in's resources, shared by the resource script
 * (plugin.rc) and the plug-in's C code.
 */
#ifndef DEDOVER_PLUGIN_RESOURCE_H
#define DEDOVER_PLUGIN_RESOURCE_H

/* Property list the host's loader reads (named type "PIPL"). */
#define kPiPLResourceID      16000

/* Indexed string lists: entry i of list N is string resource N + i. */
#define kFilterStringsID     16000
#define kErrorStringsID      16050

/* Dialog templates. */
#define kAboutDialogID       16050
#define kErrorDialogID       16051

/* The About dialog's picture. */
#define kAboutBitmapID       108

/* Version block. */
#define kVersionInfoID       1

/* Items of the error dialog. */
#define kErrorDialogOKItem       1
#define kErrorDialogMessageItem  2
#define kErrorDialogCodeItem     3

/* Item 1 of both dialogs is the OK button. */
#define kAboutDialogOKItem       1

#endif
