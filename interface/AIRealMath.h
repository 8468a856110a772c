/* Arithmetic on host reals. */
#ifndef DEDOVER_INTERFACE_AI_REAL_MATH_H
#define DEDOVER_INTERFACE_AI_REAL_MATH_H

#include "HostTypes.h"

#define kAIRealMathSuite        "AI Real Math Suite"
#define kAIRealMathSuiteVersion 1

/* Each member fails only on a null result (a bad parameter). */
typedef struct AIRealMathSuite {
    /* Writes a + b to *result. */
    AIErr (HOSTAPI *AIRealAdd)(AIReal a, AIReal b, AIReal *result);
    /* Writes a * b to *result. */
    AIErr (HOSTAPI *AIRealMul)(AIReal a, AIReal b, AIReal *result);
    /* Writes the largest whole number not above a to *result. */
    AIErr (HOSTAPI *AIRealFloor)(AIReal a, AIReal *result);
} AIRealMathSuite;

HOST_STATIC_ASSERT(sizeof(AIRealMathSuite) == 3 * sizeof(void *), "AIRealMathSuite size");

#endif
