/*
 * Basic types shared by every suite of the host interface: the error code,
 * four-character codes, booleans, reals, opaque handles and the calling
 * convention. Included by every other interface header; includes nothing of ours.
 */
#ifndef DEDOVER_INTERFACE_HOST_TYPES_H
#define DEDOVER_INTERFACE_HOST_TYPES_H

#include <stddef.h>
#include <stdint.h>

/* Calling convention of every entry that crosses the host boundary:
 * cdecl on 32-bit Windows, the platform default elsewhere. */
#if defined(_WIN32) && (defined(__i386__) || defined(_M_IX86))
#define HOSTAPI __cdecl
#else
#define HOSTAPI
#endif

/* Marks the plug-in's entry point as exported. On Windows the module
 * definition file exports it by name; elsewhere the module is built with
 * hidden visibility and only this symbol is made visible. */
#if defined(_WIN32)
#define PLUGIN_EXPORT
#else
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define HOST_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define HOST_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* Result of every host call and every handler: signed 32-bit, 0 is success. */
typedef int32_t AIErr;

/* A four-character code: the first character in the most significant byte. */
#define AI_FOURCC(a, b, c, d)                                                   \
    ((AIErr)(((uint32_t)(uint8_t)(a) << 24) | ((uint32_t)(uint8_t)(b) << 16) | \
             ((uint32_t)(uint8_t)(c) << 8) | (uint32_t)(uint8_t)(d)))

#define kNoErr          ((AIErr)0)
#define kCanceledErr    AI_FOURCC('S', 'T', 'O', 'P') /* 0x53544F50: the user cancelled */
#define kOutOfMemoryErr ((AIErr)-108)

/* Host flags: 32-bit, any non-zero value is true. */
typedef int32_t AIBoolean;
#define kAIFalse 0
#define kAITrue  1

/* The host's real number: a 32-bit float. */
typedef float AIReal;
HOST_STATIC_ASSERT(sizeof(AIReal) == 4, "AIReal is a 32-bit float");

/* Opaque host references, compared for identity only; null means none. */
typedef struct OpaquePlugin     *SPPluginRef;
typedef struct OpaqueArt        *AIArtHandle;
typedef struct OpaqueLayer      *AILayerHandle;
typedef struct OpaqueFilter     *AIFilterHandle;
typedef struct OpaqueMenuItem   *AIMenuItemHandle;
typedef struct OpaqueMenuGroup  *AIMenuGroup;
typedef struct OpaqueDialog     *ADMDialogRef;
typedef struct OpaqueItem       *ADMItemRef;
typedef struct OpaqueNotifier   *ADMNotifierRef;
typedef struct OpaqueIcon       *ADMIconRef;

/* A host memory handle: a pointer to the host's pointer to the block, so
 * the block is reached (and may be read in place) as *handle. */
typedef void **AIMdMemoryHandle;

/* User data handed to a dialog and given back by GetUserData. */
typedef void *ADMUserData;

#endif
