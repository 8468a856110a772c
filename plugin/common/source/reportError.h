/*
 * The error report: a failure code is looked up in the error table (string
 * list kErrorStringsID, pairs of code text and message) and shown with its
 * code in the modal error dialog.
 */
#ifndef DEDOVER_PLUGIN_REPORT_ERROR_H
#define DEDOVER_PLUGIN_REPORT_ERROR_H

#include "HostInterface.h"

/* What the error dialog shows, handed to it as user data. */
typedef struct ErrorStrings {
    unsigned char err_msg[256];   /* the message, terminated */
    unsigned char error_text[16]; /* the code as text, terminated */
} ErrorStrings;

/* Shows the error dialog for error_to_report; nothing for 0 and "STOP",
 * nor when a suite the report needs is not held. Only message->d.self is read. */
void report_error(SPInterfaceMessage *message, AIErr error_to_report);

/* Init procedure of the error dialog: wires the OK button and fills in
 * the message and the code from the dialog's ErrorStrings. */
AIErr HOSTAPI ErrorDialogInitProc(ADMDialogRef dialog);

/* Notify procedure of the OK button: the default handling closes the dialog. */
void HOSTAPI ErrorDialogOKButtonProc(ADMItemRef item, ADMNotifierRef notifier);

/* Writes the code in decimal into errorText (16 bytes) as a terminated
 * string, rendered by the host. For codes from -65536 to 65535. */
void AIErrToCString(AIErr error_to_report, char *errorText);

/* Parses the decimal text errorText (rewritten in place as a Pascal string)
 * with the host and stores its low 16 bits, sign-extended, in *error_to_report. */
void CStringToAIErr(char *errorText, AIErr *error_to_report);

#endif
