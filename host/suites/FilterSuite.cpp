// AI Filter: filters in the host's Filter menu.
#include "host/menu/FilterMenu.h"
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

namespace dedover::host::suites {
namespace {

constexpr const char* kSuite = kAIFilterSuite;

AIErr HOSTAPI addFilter(SPPluginRef self, const char* name, PlatformAddFilterData* data, int32_t options,
                        AIFilterHandle* filter) {
    // The trace arguments are built before the body can refuse a null data, so its fields are read
    // only if there is a record; otherwise empty trace arguments take their place.
    const bool hasData = data != nullptr;
    return hostCall(kSuite, "AddFilter",
                    {self, name, hasData ? TraceArg::pascal(data->category) : TraceArg(),
                     hasData ? TraceArg::pascal(data->title) : TraceArg(), options},
                    [&]() -> AIErr {
                        HostState& host = HostState::current();
                        // The order of these checks decides which error is answered when several
                        // arguments are bad: an unknown plug-in reference comes before any null
                        // argument, and a host without a menu comes last.
                        if (self != host.plugin)
                            return refuse("AddFilter", kBadHandleErr, "unknown plug-in reference " + arg(self));
                        if (!name) return nullArgument("AddFilter", "name");
                        if (!data) return nullArgument("AddFilter", "data");
                        // Both strings are checked before pascalText reads them, so a refused call
                        // adds no entry to the menu.
                        if (!data->category) return nullArgument("AddFilter", "data->category");
                        if (!data->title) return nullArgument("AddFilter", "data->title");
                        if (!filter) return nullArgument("AddFilter", "filter");
                        if (!host.menu) return refuse("AddFilter", kBadParameterErr, "the host has no Filter menu");
                        // The entry belongs to the menu. The plug-in gets a handle made from a
                        // pointer to it, which findFilter later resolves through the same menu.
                        FilterEntry& entry = host.menu->addFilter(self, name, pascalText(data->category),
                                                                  pascalText(data->title), options);
                        *filter = FilterMenu::handle(&entry);
                        return kNoErr;
                    });
}

// Has the shape answerQuery expects of a finder: it fills out or answers the error. A host without
// a menu knows no filters, so it gives kBadHandleErr here, where AddFilter gives kBadParameterErr.
AIErr findFilter(const char* operation, AIFilterHandle handle, FilterEntry*& out) {
    FilterMenu* menu = HostState::current().menu;
    out = menu ? menu->filter(handle) : nullptr;
    if (!out) return refuse(operation, kBadHandleErr, "unknown filter " + arg(handle));
    return kNoErr;
}

// The resulting handle is of the type that the Menu suite's item calls take.
AIErr HOSTAPI getFilterMenuItem(AIFilterHandle filter, AIMenuItemHandle* item) {
    return answerQuery(kSuite, "GetFilterMenuItem", findFilter, filter, item, "item",
                       [](const FilterEntry& f) { return FilterMenu::handle(f.item); });
}

const AIFilterSuite kTable = {addFilter, getFilterMenuItem};

}  // namespace

const AIFilterSuite* filterSuite() { return &kTable; }

}  // namespace dedover::host::suites
