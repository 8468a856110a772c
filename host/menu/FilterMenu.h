// The host's Filter menu: the filters plug-ins add, each an item in the
// submenu (menu group) of its category, and the rules by which the host
// enables an item by itself. Filter, item and group handles given to the
// plug-in are the addresses of these records.
#pragma once

#include "HostInterface.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace dedover::host {

struct MenuGroup;
struct FilterEntry;

// The criteria of UpdateMenuItemAutomatically, as the plug-in gave them.
struct AutoUpdateCriteria {
    int16_t action = 0;
    int32_t ifObjectIsInArtwork = 0;
    int32_t ifObjectIsNotInArtwork = 0;
    int32_t ifObjectIsSelected = 0;
    int32_t ifObjectIsNotSelected = 0;
    int32_t ifIsTrue = 0;
    int32_t ifIsNotTrue = 0;
};

struct MenuItem {
    std::string text;                             // the filter's title
    MenuGroup* group = nullptr;                   // the category's submenu
    FilterEntry* filter = nullptr;                // the filter the item runs
    std::optional<AutoUpdateCriteria> autoUpdate; // set by UpdateMenuItemAutomatically
};

struct MenuGroup {
    std::string name;            // the category
    int32_t options = 0;         // as SetMenuGroupOptions last set them
    int optionUpdates = 0;       // how often SetMenuGroupOptions was called
    std::vector<MenuItem*> items;
};

struct FilterEntry {
    SPPluginRef plugin = nullptr;
    std::string category;        // the category's text (from its Pascal string)
    std::string title;           // the title's text (from its Pascal string)
    std::string name;            // the name argument: its bytes up to the zero byte
    int32_t options = 0;
    MenuItem* item = nullptr;
    // The parameter block the host keeps with the filter and passes in each
    // request for it; null while it has none.
    AIFilterParameters parameters = nullptr;
};

// What the host knows when it decides whether an item is enabled.
struct MenuConditions {
    bool documentOpen = false;

    // The host's criteria bits that hold (kIfOpenDocument, ...).
    int32_t criteria() const { return documentOpen ? kIfOpenDocument : 0; }
};

class FilterMenu {
public:
    FilterMenu() = default;
    FilterMenu(const FilterMenu&) = delete;
    FilterMenu& operator=(const FilterMenu&) = delete;

    // Adds a filter with an item under the category's submenu (made when it
    // is the first of its category).
    FilterEntry& addFilter(SPPluginRef plugin, std::string name, std::string category, std::string title,
                           int32_t options);

    // Filters in the order they were added; submenus in the order they were made.
    const std::vector<FilterEntry*>& filters() const { return filters_; }
    const std::vector<MenuGroup*>& groups() const { return groups_; }
    // The first filter with that title, or null.
    FilterEntry* findByTitle(const std::string& title) const;
    MenuGroup* findGroup(const std::string& category) const;

    static AIFilterHandle handle(const FilterEntry* f) {
        return reinterpret_cast<AIFilterHandle>(const_cast<FilterEntry*>(f));
    }
    static AIMenuItemHandle handle(const MenuItem* i) {
        return reinterpret_cast<AIMenuItemHandle>(const_cast<MenuItem*>(i));
    }
    static AIMenuGroup handle(const MenuGroup* g) { return reinterpret_cast<AIMenuGroup>(const_cast<MenuGroup*>(g)); }
    // Reverse lookups: null for a handle this menu did not hand out.
    FilterEntry* filter(AIFilterHandle handle) const;
    MenuItem* item(AIMenuItemHandle handle) const;
    MenuGroup* group(AIMenuGroup handle) const;

    // Whether the host shows the item enabled under these conditions. An
    // item without automatic updating, or with an action other than 1, is
    // always enabled. With action 1 it is enabled exactly while every
    // ifIsTrue criterion holds and no ifIsNotTrue criterion does; this host
    // keeps no art-kind conditions, so an item that sets any of the four
    // object masks is never enabled.
    static bool isEnabled(const MenuItem& item, const MenuConditions& conditions);

private:
    std::deque<FilterEntry> filterStore_;
    std::deque<MenuItem> itemStore_;
    std::deque<MenuGroup> groupStore_;
    std::vector<FilterEntry*> filters_;
    std::vector<MenuGroup*> groups_;
};

}  // namespace dedover::host
