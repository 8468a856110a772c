/*
 * The Select filters: registration at start-up, the two filter requests,
 * and the selection passes they run.
 *
 * Every pass clears the current selection, gathers all art of one type and
 * marks the eligible entries that pass its own test. An entry is eligible
 * when its layer is editable and visible and the entry itself is neither
 * locked nor hidden. Passes return the code of the first host call that
 * failed, 0 otherwise; marks made before a failure stay.
 */
#ifndef DEDOVER_PLUGIN_FILTER_HANDLER_H
#define DEDOVER_PLUGIN_FILTER_HANDLER_H

#include "HostInterface.h"

/* Number of filter slots that "AI Go" routes (0 to 14). */
#define kRoutedFilters 15

/* Path selection kinds: the filter slot of each path filter. */
#define kSelectGuides         ((int16_t)1)
#define kSelectAllPaths       ((int16_t)2)
#define kSelectOpenPaths      ((int16_t)3)
#define kSelectClosedPaths    ((int16_t)4)
#define kSelectFilledPaths    ((int16_t)5)
#define kSelectUnfilledPaths  ((int16_t)6)
#define kSelectStrokedPaths   ((int16_t)7)
#define kSelectUnstrokedPaths ((int16_t)8)
#define kSelectDashedPaths    ((int16_t)9)
#define kSelectUndashedPaths  ((int16_t)10)

typedef struct FilterRealPoint {
    AIReal h, v;
} FilterRealPoint;

typedef struct FilterIntPoint {
    int32_t h, v;
} FilterIntPoint;

/* Parameter block of the first filter. Only allocated; no field is used. */
typedef struct parms_t {
    AIReal d_angle;
    AIReal twirl;
    FilterRealPoint center;
    AIReal diagonal;
    FilterIntPoint dialog_position;
    int32_t bPositionSet;
} parms_t;

HOST_STATIC_ASSERT(sizeof(parms_t) == 32, "parms_t size");

/* Registers one filter per (category, title) pair of string list
 * kFilterStringsID into the filter slots of g, enabled while a document is
 * open. Returns the first failing host call's code, else 0. */
AIErr addFilters(SPInterfaceMessage *message);

/* "AI Get Parameters": makes sure the first filter has its parameter block;
 * -108 when it cannot be allocated. */
AIErr filterGetParms(AIFilterMessage *message);

/* "AI Go": runs the pass of the filter's slot; 0 for a filter in no slot. */
AIErr goFilter(AIFilterMessage *message);

/* Paths that are guides (selType 1), or non-guide paths with the property
 * selType names (2 to 10); for 2 to 10 a path whose parent group lies
 * directly in plug-in art is left out. */
AIErr selectPaths(AIFilterMessage *message, int16_t selType);

/* Text objects: each eligible one is marked. */
AIErr selectText(AIFilterMessage *message);

/* Compound paths: the contents of each eligible one are marked. */
AIErr selectCompoundPaths(AIFilterMessage *message);

/* Groups with a parent: the contents of each eligible one are marked. */
AIErr selectGroups(AIFilterMessage *message);

/* Plug-in art (live object groups): each eligible one is marked. */
AIErr selectPluginGroups(AIFilterMessage *message);

/* Gradient meshes: each eligible one is marked. */
AIErr selectMeshes(AIFilterMessage *message);

/* Marks every descendant of theArt, pre-order, but not theArt itself. */
AIErr selectChildren(AIArtHandle theArt);

#endif
