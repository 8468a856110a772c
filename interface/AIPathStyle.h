/* The paint of a path: fill, stroke and dash. */
#ifndef DEDOVER_INTERFACE_AI_PATH_STYLE_H
#define DEDOVER_INTERFACE_AI_PATH_STYLE_H

#include "HostTypes.h"

#define kAIPathStyleSuite        "AI Path Style Suite"
#define kAIPathStyleSuiteVersion 4

/* Colour kinds. */
#define kGrayColor      ((int16_t)0)
#define kFourColor      ((int16_t)1)
#define kThreeColor     ((int16_t)2) /* red, green, blue in 0..1 */
#define kGradientColor  ((int16_t)3)
#define kPatternColor   ((int16_t)4)

#define kMaxDashComponents 6

typedef struct AIColor {
    int16_t kind;      /* one of the colour kinds */
    int16_t reserved;
    AIReal value[4];   /* components in 0..1, as many as the kind uses */
} AIColor;

typedef struct AIFillStyle {
    AIColor color;
    AIBoolean overprint;
} AIFillStyle;

typedef struct AIDashStyle {
    int16_t length;                      /* entries of array in use; 0 for a solid stroke */
    int16_t reserved;
    AIReal offset;
    AIReal array[kMaxDashComponents];
} AIDashStyle;

typedef struct AIStrokeStyle {
    AIColor color;
    AIBoolean overprint;
    AIReal width;
    AIDashStyle dash;
    int16_t cap;       /* 0 butt, 1 round, 2 projecting */
    int16_t join;      /* 0 miter, 1 round, 2 bevel */
    AIReal miterLimit;
} AIStrokeStyle;

typedef struct AIPathStyle {
    int32_t fillPaint;   /* 1 when the fill is painted, 0 when it is not */
    int32_t strokePaint; /* 1 when the stroke is painted, 0 when it is not */
    AIFillStyle fill;
    AIStrokeStyle stroke;
    AIBoolean clip;
    AIBoolean lockClip;
    AIBoolean evenOdd;
    AIReal resolution;
} AIPathStyle;

HOST_STATIC_ASSERT(offsetof(AIColor, kind) == 0, "AIColor.kind");
HOST_STATIC_ASSERT(offsetof(AIColor, reserved) == 2, "AIColor.reserved");
HOST_STATIC_ASSERT(offsetof(AIColor, value) == 4, "AIColor.value");
HOST_STATIC_ASSERT(sizeof(AIColor) == 20, "AIColor size");
HOST_STATIC_ASSERT(offsetof(AIFillStyle, color) == 0, "AIFillStyle.color");
HOST_STATIC_ASSERT(offsetof(AIFillStyle, overprint) == 20, "AIFillStyle.overprint");
HOST_STATIC_ASSERT(sizeof(AIFillStyle) == 24, "AIFillStyle size");
HOST_STATIC_ASSERT(offsetof(AIDashStyle, length) == 0, "AIDashStyle.length");
HOST_STATIC_ASSERT(offsetof(AIDashStyle, reserved) == 2, "AIDashStyle.reserved");
HOST_STATIC_ASSERT(offsetof(AIDashStyle, offset) == 4, "AIDashStyle.offset");
HOST_STATIC_ASSERT(offsetof(AIDashStyle, array) == 8, "AIDashStyle.array");
HOST_STATIC_ASSERT(sizeof(AIDashStyle) == 32, "AIDashStyle size");
HOST_STATIC_ASSERT(offsetof(AIStrokeStyle, color) == 0, "AIStrokeStyle.color");
HOST_STATIC_ASSERT(offsetof(AIStrokeStyle, overprint) == 20, "AIStrokeStyle.overprint");
HOST_STATIC_ASSERT(offsetof(AIStrokeStyle, width) == 24, "AIStrokeStyle.width");
HOST_STATIC_ASSERT(offsetof(AIStrokeStyle, dash) == 28, "AIStrokeStyle.dash");
HOST_STATIC_ASSERT(offsetof(AIStrokeStyle, cap) == 60, "AIStrokeStyle.cap");
HOST_STATIC_ASSERT(offsetof(AIStrokeStyle, join) == 62, "AIStrokeStyle.join");
HOST_STATIC_ASSERT(offsetof(AIStrokeStyle, miterLimit) == 64, "AIStrokeStyle.miterLimit");
HOST_STATIC_ASSERT(sizeof(AIStrokeStyle) == 68, "AIStrokeStyle size");
HOST_STATIC_ASSERT(offsetof(AIPathStyle, fillPaint) == 0, "AIPathStyle.fillPaint");
HOST_STATIC_ASSERT(offsetof(AIPathStyle, strokePaint) == 4, "AIPathStyle.strokePaint");
HOST_STATIC_ASSERT(offsetof(AIPathStyle, fill) == 8, "AIPathStyle.fill");
HOST_STATIC_ASSERT(offsetof(AIPathStyle, stroke) == 32, "AIPathStyle.stroke");
HOST_STATIC_ASSERT(offsetof(AIPathStyle, stroke.dash.length) == 60, "AIPathStyle.stroke.dash.length");
HOST_STATIC_ASSERT(offsetof(AIPathStyle, clip) == 100, "AIPathStyle.clip");
HOST_STATIC_ASSERT(offsetof(AIPathStyle, lockClip) == 104, "AIPathStyle.lockClip");
HOST_STATIC_ASSERT(offsetof(AIPathStyle, evenOdd) == 108, "AIPathStyle.evenOdd");
HOST_STATIC_ASSERT(offsetof(AIPathStyle, resolution) == 112, "AIPathStyle.resolution");
HOST_STATIC_ASSERT(sizeof(AIPathStyle) == 116, "AIPathStyle size");

typedef struct AIPathStyleSuite {
    /* Fills the whole style record *style of the path. Fails as AI Path's members do. */
    AIErr (HOSTAPI *GetPathStyle)(AIArtHandle path, AIPathStyle *style);
} AIPathStyleSuite;

HOST_STATIC_ASSERT(sizeof(AIPathStyleSuite) == 1 * sizeof(void *), "AIPathStyleSuite size");

#endif
