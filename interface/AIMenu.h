/* Menu items and the groups (submenus) that hold them. */
#ifndef DEDOVER_INTERFACE_AI_MENU_H
#define DEDOVER_INTERFACE_AI_MENU_H

#include "HostTypes.h"

#define kAIMenuSuite        "AI Menu Suite"
#define kAIMenuSuiteVersion 5

/* Actions of UpdateMenuItemAutomatically. */
#define kAutoEnableMenuItemAction ((int16_t)1) /* the host enables the item while the criteria hold */

/* Criteria for the ifIsTrue and ifIsNotTrue masks. */
#define kIfOpenDocument ((int32_t)0x00000040) /* a document is open */

/* Each member fails on a menu item or group the host did not hand out (a bad handle). */
typedef struct AIMenuSuite {
    /* Keeps a copy of the criteria, replacing any earlier ones; with action 1 the host enables the item exactly while the object masks and ifIsTrue hold and ifIsNotTrue does not. */
    AIErr (HOSTAPI *UpdateMenuItemAutomatically)(AIMenuItemHandle item, int16_t action,
                                                 int32_t ifObjectIsInArtwork, int32_t ifObjectIsNotInArtwork,
                                                 int32_t ifObjectIsSelected, int32_t ifObjectIsNotSelected,
                                                 int32_t ifIsTrue, int32_t ifIsNotTrue);
    /* Writes the group (submenu) that holds the item to *group, valid as long as the item. Fails also on a null group (a bad parameter). */
    AIErr (HOSTAPI *GetItemMenuGroup)(AIMenuItemHandle item, AIMenuGroup *group);
    /* Sets the group's options, replacing the earlier ones; 0 for none. */
    AIErr (HOSTAPI *SetMenuGroupOptions)(AIMenuGroup group, int32_t options);
} AIMenuSuite;

HOST_STATIC_ASSERT(sizeof(AIMenuSuite) == 3 * sizeof(void *), "AIMenuSuite size");

#endif
