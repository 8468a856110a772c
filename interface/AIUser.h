/* Number formatting and parsing. */
#ifndef DEDOVER_INTERFACE_AI_USER_H
#define DEDOVER_INTERFACE_AI_USER_H

#include "HostTypes.h"

#define kAIUserSuite        "AI User Suite"
#define kAIUserSuiteVersion 4

typedef struct AIUserSuite {
    /* Writes value rounded to precision decimals, "-" only before a number that is not zero, as a Pascal string to str (room for 256 bytes). Fails on a null str, a negative precision, a value that is not finite or a text longer than 255 bytes (each a bad parameter). */
    AIErr (HOSTAPI *AIRealToString)(AIReal value, int16_t precision, unsigned char *str);
    /* Parses the Pascal string str, an optional sign and digits with at most one decimal point, into *value; an integer text gives exactly that value. Fails on a null argument (a bad parameter) and on any other text or a number beyond the range of a real (a code of the host's own, no misuse). */
    AIErr (HOSTAPI *StringToAIReal)(const unsigned char *str, AIReal *value);
} AIUserSuite;

HOST_STATIC_ASSERT(sizeof(AIUserSuite) == 2 * sizeof(void *), "AIUserSuite size");

#endif
