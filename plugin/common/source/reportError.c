/* Error report and the error dialog's procedures; see reportError.h. */
#include "reportError.h"

#include <math.h>
#include <string.h>

#include "resource.h"
#include "shell.h"
#include "stringUtils.h"

static AIErr errorMessage(SPInterfaceMessage *message, ErrorStrings *errors);
static AIErr PString2AIErr(const unsigned char *err_string);
static void AIErr2PString(AIErr err_code, unsigned char *err_string);

/*
 * The table is walked over its odd indexes (code texts) until a code text
 * matches or an entry is empty; the message after a match, or the last
 * pair's message ("<Others>"), is shown.
 *
 * The code buffer is cleared before every read, so a read that fails
 * without writing ends the table instead of re-reading the previous entry,
 * and a four-character code text shorter than four characters compares as
 * if padded with zero bytes.
 */
void report_error(SPInterfaceMessage *message, AIErr error_to_report)
{
    AIErr error = kNoErr;
    char err_code[255];
    int16_t nIndex = 1;
    AIErr number = 0;
    int bFound = 0;
    int16_t hi = 0;
    unsigned char first = 0;
    ErrorStrings errors;

    if (error_to_report == kNoErr || error_to_report == kCanceledErr) goto done;
    if (sADMBasic == NULL || sADMDialog == NULL || sADMItem == NULL || sAIUser == NULL) goto done;

    for (;;) {
        memset(err_code, 0, sizeof(err_code));
        (void)sADMBasic->GetIndexString(message->d.self, kErrorStringsID, nIndex, err_code,
                                        (int32_t)sizeof(err_code));
        first = (unsigned char)err_code[0];
        if (first == 0) break;

        if (first == '-' || (first >= '0' && first <= '9')) {
            CStringToAIErr(err_code, &number);
        } else {
            (void)SUctopstr(err_code);
            number = PString2AIErr((const unsigned char *)err_code);
        }
        if (number == error_to_report) {
            bFound = 1;
            break;
        }
        nIndex = (int16_t)(nIndex + 2);
    }

    memset(&errors, 0, sizeof(errors));
    error = sADMBasic->GetIndexString(message->d.self, kErrorStringsID, bFound ? nIndex + 1 : nIndex - 1,
                                      (char *)errors.err_msg, (int32_t)sizeof(errors.err_msg));
    if (error) goto done;

    /* Small codes (upper half all zeros or all ones) read best as numbers,
     * the others are four-character codes. */
    hi = (int16_t)(error_to_report >> 16);
    if (hi == 0 || hi == -1) {
        AIErrToCString(error_to_report, (char *)errors.error_text);
    } else {
        AIErr2PString(error_to_report, errors.error_text);
        (void)SUptocstr(errors.error_text);
    }

    (void)errorMessage(message, &errors);

done:
    return;
}

static AIErr errorMessage(SPInterfaceMessage *message, ErrorStrings *errors)
{
    if (sADMDialog == NULL) goto done;

    (void)sADMDialog->Modal(message->d.self, "Error Dialog", kErrorDialogID, 0, ErrorDialogInitProc,
                            (ADMUserData)errors);

done:
    return kNoErr;
}

AIErr HOSTAPI ErrorDialogInitProc(ADMDialogRef dialog)
{
    ADMItemRef item = NULL;
    ErrorStrings *errors = NULL;

    item = sADMDialog->GetItem(dialog, kErrorDialogOKItem);
    sADMItem->SetNotifyProc(item, ErrorDialogOKButtonProc);

    errors = (ErrorStrings *)sADMDialog->GetUserData(dialog);

    item = sADMDialog->GetItem(dialog, kErrorDialogMessageItem);
    sADMItem->SetText(item, (const char *)errors->err_msg);
    item = sADMDialog->GetItem(dialog, kErrorDialogCodeItem);
    sADMItem->SetText(item, (const char *)errors->error_text);

    return kNoErr;
}

void HOSTAPI ErrorDialogOKButtonProc(ADMItemRef item, ADMNotifierRef notifier)
{
    sADMItem->DefaultNotify(item, notifier);
}

/* The host renders a Pascal string; a failed rendering leaves the empty text. */
void AIErrToCString(AIErr error_to_report, char *errorText)
{
    errorText[0] = 0;
    (void)sAIUser->AIRealToString((AIReal)error_to_report, 0, (unsigned char *)errorText);
    (void)SUptocstr((unsigned char *)errorText);
}

/* Truncates toward zero and keeps the low 16 bits, sign-extended: the
 * table's numbers are 16-bit codes, so 65535 reads as -1. */
void CStringToAIErr(char *errorText, AIErr *error_to_report)
{
    AIReal tempErr = 0;
    double whole = 0.0;
    uint32_t low = 0;

    (void)SUctopstr(errorText);
    (void)sAIUser->StringToAIReal((const unsigned char *)errorText, &tempErr);

    whole = tempErr > 0 ? floor((double)tempErr) : ceil((double)tempErr);
    low = (uint32_t)(int32_t)whole & 0xFFFFu;
    *error_to_report = low >= 0x8000u ? (AIErr)low - 0x10000 : (AIErr)low;
}

/* The four characters after the length byte, first one most significant. */
static AIErr PString2AIErr(const unsigned char *err_string)
{
    return AI_FOURCC(err_string[1], err_string[2], err_string[3], err_string[4]);
}

/* Writes length 4 and the code's bytes, most significant first; no terminator. */
static void AIErr2PString(AIErr err_code, unsigned char *err_string)
{
    uint32_t code = (uint32_t)err_code;

    err_string[0] = 4;
    err_string[1] = (unsigned char)(code >> 24);
    err_string[2] = (unsigned char)(code >> 16);
    err_string[3] = (unsigned char)(code >> 8);
    err_string[4] = (unsigned char)code;
}
