/* Number formatting and parsing. */
#ifndef DEDOVER_INTERFACE_AI_USER_H
#define DEDOVER_INTERFACE_AI_USER_H

#include "HostTypes.h"

#define kAIUserSuite        "AI User Suite"
#define kAIUserSuiteVersion 4

typedef struct AIUserSuite {
    /* Writes value rounded to precision decimals as a Pascal string to str (room for 256 bytes). */
    AIErr (HOSTAPI *AIRealToString)(AIReal value, int16_t precision, unsigned char *str);
    /* Parses the Pascal string str as a number into *value; an integer text gives exactly that value. */
    AIErr (HOSTAPI *StringToAIReal)(const unsigned char *str, AIReal *value);
} AIUserSuite;

#endif
