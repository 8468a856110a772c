/*
 * Links filter, item and group records by raw pointers and finds them again by text or handle. The
 * lookups scan the pointer lists that addFilter fills, in order of adding. isEnabled uses none of
 * this state, just its two arguments.
 */
#include "host/menu/FilterMenu.h"

namespace dedover::host {

FilterEntry& FilterMenu::addFilter(SPPluginRef plugin, std::string name, std::string category, std::string title,
                                   int32_t options) {
    MenuGroup* group = findGroup(category);
    if (!group) {
        // A deque's emplace_back leaves existing elements in place, so pointers and handles
        // already given out stay valid.
        group = &groupStore_.emplace_back();
        group->name = category;
        groups_.push_back(group);
    }
    FilterEntry& entry = filterStore_.emplace_back();
    entry.plugin = plugin;
    // Moved only here, since findGroup and the new group's name read it above.
    entry.category = std::move(category);
    entry.title = std::move(title);
    entry.name = std::move(name);
    entry.options = options;

    MenuItem& item = itemStore_.emplace_back();
    item.text = entry.title;
    item.group = group;
    item.filter = &entry;
    group->items.push_back(&item);
    entry.item = &item;

    filters_.push_back(&entry);
    return entry;
}

FilterEntry* FilterMenu::findByTitle(const std::string& title) const {
    for (FilterEntry* f : filters_)
        if (f->title == title) return f;
    return nullptr;
}

MenuGroup* FilterMenu::findGroup(const std::string& category) const {
    for (MenuGroup* g : groups_)
        if (g->name == category) return g;
    return nullptr;
}

FilterEntry* FilterMenu::filter(AIFilterHandle handle) const {
    // Compares addresses without dereferencing the handle, so an unknown value just gives null.
    for (FilterEntry* f : filters_)
        if (FilterMenu::handle(f) == handle) return f;
    return nullptr;
}

MenuItem* FilterMenu::item(AIMenuItemHandle handle) const {
    for (FilterEntry* f : filters_)
        if (FilterMenu::handle(f->item) == handle) return f->item;
    return nullptr;
}

MenuGroup* FilterMenu::group(AIMenuGroup handle) const {
    for (MenuGroup* g : groups_)
        if (FilterMenu::handle(g) == handle) return g;
    return nullptr;
}

bool FilterMenu::isEnabled(const MenuItem& item, const MenuConditions& conditions) {
    if (!item.autoUpdate || item.autoUpdate->action != kAutoEnableMenuItemAction) return true;
    const AutoUpdateCriteria& c = *item.autoUpdate;
    if (c.ifObjectIsInArtwork || c.ifObjectIsNotInArtwork || c.ifObjectIsSelected || c.ifObjectIsNotSelected)
        return false;
    const int32_t holds = conditions.criteria();
    // With ifIsTrue = kIfOpenDocument and no document open, holds is 0, the bit survives the mask
    // and the item is disabled; two zero masks leave it enabled.
    return (c.ifIsTrue & ~holds) == 0 && (c.ifIsNotTrue & holds) == 0;
}

}  // namespace dedover::host
