// AI Menu: automatic enabling of menu items, and the groups (submenus) that hold them.
#include "host/menu/FilterMenu.h"
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

namespace dedover::host::suites {
namespace {

constexpr const char* kSuite = kAIMenuSuite;

// Finder for the item calls of this suite. Without a menu no handle can be known, so that case is
// refused just like an unknown item.
AIErr findItem(const char* operation, AIMenuItemHandle handle, MenuItem*& out) {
    FilterMenu* menu = HostState::current().menu;
    out = menu ? menu->item(handle) : nullptr;
    if (!out) return refuse(operation, kBadHandleErr, "unknown menu item " + arg(handle));
    return kNoErr;
}

// Only stores the criteria on the item; no enabling is worked out here. Each successful call
// replaces the whole earlier set, so criteria from two calls do not add up.
AIErr HOSTAPI updateMenuItemAutomatically(AIMenuItemHandle item, int16_t action, int32_t ifObjectIsInArtwork,
                                          int32_t ifObjectIsNotInArtwork, int32_t ifObjectIsSelected,
                                          int32_t ifObjectIsNotSelected, int32_t ifIsTrue, int32_t ifIsNotTrue) {
    return hostCall(kSuite, "UpdateMenuItemAutomatically",
                    {item, action, ifObjectIsInArtwork, ifObjectIsNotInArtwork, ifObjectIsSelected,
                     ifObjectIsNotSelected, ifIsTrue, ifIsNotTrue},
                    [&]() -> AIErr {
                        MenuItem* i = nullptr;
                        // An unknown item returns here, before i is dereferenced, and no item's
                        // criteria change.
                        if (AIErr e = findItem("UpdateMenuItemAutomatically", item, i)) return e;
                        // Filled by position: the six values after action are all int32_t, so two
                        // in the wrong order would compile and silently exchange their conditions.
                        i->autoUpdate = AutoUpdateCriteria{action,
                                                           ifObjectIsInArtwork,
                                                           ifObjectIsNotInArtwork,
                                                           ifObjectIsSelected,
                                                           ifObjectIsNotSelected,
                                                           ifIsTrue,
                                                           ifIsNotTrue};
                        return kNoErr;
                    });
}

// The way from an item to its group: the handle answered here is what SetMenuGroupOptions takes.
AIErr HOSTAPI getItemMenuGroup(AIMenuItemHandle item, AIMenuGroup* group) {
    return answerQuery(kSuite, "GetItemMenuGroup", findItem, item, group, "group",
                       [](const MenuItem& i) { return FilterMenu::handle(i.group); });
}

AIErr HOSTAPI setMenuGroupOptions(AIMenuGroup group, int32_t options) {
    return hostCall(kSuite, "SetMenuGroupOptions", {group, options}, [&]() -> AIErr {
        FilterMenu* menu = HostState::current().menu;
        // A missing menu and an unknown group both leave g null and meet the same refusal.
        MenuGroup* g = menu ? menu->group(group) : nullptr;
        if (!g) return refuse("SetMenuGroupOptions", kBadHandleErr, "unknown menu group " + arg(group));
        // The options are replaced, not merged: a group at 1 that is set to 2 ends at 2, not 3.
        g->options = options;
        // Counts successful calls, including one that sets the value already there; a refused call
        // returns earlier and is not counted.
        ++g->optionUpdates;
        return kNoErr;
    });
}

const AIMenuSuite kTable = {updateMenuItemAutomatically, getItemMenuGroup, setMenuGroupOptions};

}  // namespace

const AIMenuSuite* menuSuite() { return &kTable; }

}  // namespace dedover::host::suites
