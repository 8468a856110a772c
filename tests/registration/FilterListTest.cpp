// Registration at start-up: which filters the string list gives, in which
// slot each lands, what the host is told about each, and what a failing
// host call leaves behind.
#include "RegistrationSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>

namespace dedover::test {
namespace {

TEST(FilterList, ShippedListRegistersFifteenFiltersInMenuOrder) {
    PluginSession s(pluginPath());
    ASSERT_EQ(s.startup(), 0);

    const auto& filters = s.menu().filters();
    ASSERT_EQ(filters.size(), shippedTitles().size());
    for (std::size_t k = 0; k < filters.size(); ++k) {
        SCOPED_TRACE("slot " + std::to_string(k));
        const FilterEntry& f = *filters[k];
        EXPECT_EQ(f.title, shippedTitles()[k]);
        EXPECT_EQ(f.category, "Select");
        EXPECT_EQ(f.name, pascalName(f.title));
        EXPECT_EQ(f.options, 0);
        ASSERT_NE(f.item, nullptr);
        EXPECT_EQ(f.item->text, f.title);
        ASSERT_TRUE(f.item->autoUpdate.has_value());
        const AutoUpdateCriteria& c = *f.item->autoUpdate;
        EXPECT_EQ(c.action, kAutoEnableMenuItemAction);
        EXPECT_EQ(c.ifObjectIsInArtwork, 0);
        EXPECT_EQ(c.ifObjectIsNotInArtwork, 0);
        EXPECT_EQ(c.ifObjectIsSelected, 0);
        EXPECT_EQ(c.ifObjectIsNotSelected, 0);
        EXPECT_EQ(c.ifIsTrue, kIfOpenDocument);
        EXPECT_EQ(c.ifIsNotTrue, 0);
    }
    // One submenu, its options set to 0 once per filter.
    ASSERT_EQ(s.menu().groups().size(), 1u);
    EXPECT_EQ(s.menu().groups()[0]->name, "Select");
    EXPECT_EQ(s.menu().groups()[0]->options, 0);
    const int shipped = static_cast<int>(shippedTitles().size());
    EXPECT_EQ(s.menu().groups()[0]->optionUpdates, shipped);

    // Entries 1 to 30 in pairs (a category and a title per filter), then 31,
    // which is empty and ends the list; every read into a 65-byte buffer.
    const auto reads = filterListReads(s.trace().entries());
    ASSERT_EQ(reads.size(), static_cast<std::size_t>(2 * shipped + 1));
    for (std::size_t i = 0; i < reads.size(); ++i) {
        EXPECT_EQ(reads[i].index, static_cast<int>(i) + 1);
        EXPECT_EQ(reads[i].size, 65);
    }

    const GlobalsView g = globalsOf(s);
    EXPECT_EQ(g.numFilters, shipped);
    for (int k = 0; k < kFilterSlots; ++k) {
        AIFilterHandle expected = k < shipped ? FilterMenu::handle(filters[k]) : nullptr;
        EXPECT_EQ(g.filters[k], expected) << "slot " << k;
    }
    EXPECT_EQ(s.shutdown(), 0);
    EXPECT_TRUE(s.leftovers().empty()) << s.leftovers().describe();
}

// A list of the test's making, and what registration makes of it.
struct ListCase {
    const char* name;
    std::vector<std::string> entries;          // entry 1 first; the list ends after them
    std::vector<std::string> categories;       // of the filters registered, in slot order
    std::vector<std::string> titles;
    int lastIndexRead;                         // the highest index read
};

// Shown by name in test output.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

// "<prefix>0", "<prefix>1", ... n of them.
std::vector<std::string> numbered(const std::string& prefix, int n) {
    std::vector<std::string> out;
    for (int k = 0; k < n; ++k) out.push_back(prefix + std::to_string(k));
    return out;
}
// The entries of n filters: "Cat k", then "Title k".
std::vector<std::string> pairs(int n) {
    std::vector<std::string> out;
    for (int k = 0; k < n; ++k) {
        out.push_back("Cat " + std::to_string(k));
        out.push_back("Title " + std::to_string(k));
    }
    return out;
}

const std::string k64(64, 'T');
const std::string k70 = std::string(64, 'L') + "OVERLONG";

const ListCase kLists[] = {
    {"Empty", {}, {}, {}, 1},
    {"OnePair", {"Select", "Select Paths"}, {"Select"}, {"Select Paths"}, 3},
    // Every slot filled: index 41 is never asked for, although it exists.
    {"FortyEntries", pairs(21), numbered("Cat ", 20), numbered("Title ", 20), 40},
    // An empty category ends the list, whatever follows it.
    {"Gap", [] { auto e = pairs(2); e.insert(e.end(), {"", "Lost", "Cat", "Lost"}); return e; }(),
     numbered("Cat ", 2), numbered("Title ", 2), 5},
    {"EmptyTitle", {"Select", ""}, {"Select"}, {""}, 3},
    {"Title64", {"Select", k64}, {"Select"}, {k64}, 3},
    {"TitleCutTo64", {"Select", k70}, {"Select"}, {k70.substr(0, 64)}, 3},
    {"CategoryCutTo64", {k70, "T"}, {k70.substr(0, 64)}, {"T"}, 3},
};

class FilterListShape : public ::testing::TestWithParam<ListCase> {};

TEST_P(FilterListShape, RegistersThePairsBeforeTheEnd) {
    const ListCase& c = GetParam();
    auto s = sessionWithList(c.entries);
    ASSERT_EQ(s->startup(), 0);

    const auto& filters = s->menu().filters();
    ASSERT_EQ(filters.size(), c.titles.size());
    for (std::size_t k = 0; k < filters.size(); ++k) {
        SCOPED_TRACE("slot " + std::to_string(k));
        EXPECT_EQ(filters[k]->category, c.categories[k]);
        EXPECT_EQ(filters[k]->title, c.titles[k]);
        // Length byte, title, zero: 66 bytes for a 64-character title.
        EXPECT_EQ(filters[k]->name, pascalName(c.titles[k]));
    }

    const auto reads = filterListReads(s->trace().entries());
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads.back().index, c.lastIndexRead);
    for (const auto& r : reads) {
        EXPECT_GE(r.index, 1) << "index 0 is never read";
        EXPECT_LE(r.index, 40);
        EXPECT_EQ(r.size, 65);
    }

    const GlobalsView g = globalsOf(*s);
    EXPECT_EQ(g.numFilters, static_cast<int32_t>(c.titles.size()));
    for (int k = 0; k < kFilterSlots; ++k) {
        AIFilterHandle expected = k < static_cast<int>(filters.size()) ? FilterMenu::handle(filters[k]) : nullptr;
        EXPECT_EQ(g.filters[k], expected) << "slot " << k;
    }
    EXPECT_EQ(s->shutdown(), 0);
    EXPECT_TRUE(s->leftovers().empty()) << s->leftovers().describe();
}

INSTANTIATE_TEST_SUITE_P(Lists, FilterListShape, ::testing::ValuesIn(kLists),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// A registration call of the third filter fails.
struct RegistrationFault {
    const char* operation;
    bool filterAdded;  // whether the failing filter reached the menu
};

// Shown by name in test output.
void PrintTo(const RegistrationFault& c, std::ostream* os) { *os << c.operation; }

const RegistrationFault kFaults[] = {
    {"AddFilter", false},
    {"GetFilterMenuItem", true},
    {"UpdateMenuItemAutomatically", true},
    {"GetItemMenuGroup", true},
    {"SetMenuGroupOptions", true},
};

class RegistrationFailure : public ::testing::TestWithParam<RegistrationFault> {};

TEST_P(RegistrationFailure, EndsAtOnceAndKeepsEarlierSlots) {
    const RegistrationFault& f = GetParam();
    PluginSession s(pluginPath());
    s.faults().failOperation(f.operation, kFail, 3);

    EXPECT_EQ(s.startup(), kFail);

    const auto& filters = s.menu().filters();
    ASSERT_EQ(filters.size(), f.filterAdded ? 3u : 2u);
    for (std::size_t k = 0; k < filters.size(); ++k) EXPECT_EQ(filters[k]->title, shippedTitles()[k]);

    // Nothing of registration after the failing call: no fourth filter, no
    // further reads of the list (index 5 is the third category).
    const auto& trace = s.trace().entries();
    auto failed = std::find_if(trace.begin(), trace.end(),
                               [&](const TraceEntry& e) { return e.operation == f.operation && e.result == kFail; });
    ASSERT_NE(failed, trace.end());
    static const std::set<std::string> registration = {"AddFilter", "GetFilterMenuItem", "UpdateMenuItemAutomatically",
                                                       "GetItemMenuGroup", "SetMenuGroupOptions"};
    for (auto it = failed + 1; it != trace.end(); ++it)
        if (registration.count(it->operation)) ADD_FAILURE() << it->operation << " after the failing " << f.operation;
    const auto reads = filterListReads(trace);
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads.back().index, 6);

    const GlobalsView g = globalsOf(s);
    EXPECT_EQ(g.numFilters, 0) << "the count is written only when registration succeeds";
    EXPECT_EQ(g.filters[0], FilterMenu::handle(filters[0]));
    EXPECT_EQ(g.filters[1], FilterMenu::handle(filters[1]));
    if (f.filterAdded) {
        EXPECT_EQ(g.filters[2], FilterMenu::handle(filters[2]));
    }
    for (int k = 3; k < kFilterSlots; ++k) EXPECT_EQ(g.filters[k], nullptr) << "slot " << k;

    // The filters registered before the failure run their passes.
    DocumentBuilder b;
    b.text("t");
    s.openDocument(b.build());
    EXPECT_EQ(s.runFilter("Select TextObjects"), 0);
    EXPECT_TRUE(s.document()->find("t")->selected());
    EXPECT_EQ(s.shutdown(), 0);
    EXPECT_TRUE(s.leftovers().empty()) << s.leftovers().describe();
}

INSTANTIATE_TEST_SUITE_P(EveryCall, RegistrationFailure, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<RegistrationFault>& info) {
                             return std::string(info.param.operation);
                         });

}  // namespace
}  // namespace dedover::test
