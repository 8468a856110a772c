// ADM Basic's GetIndexString over the built resources and over resources a
// test serves: string N + i, cut to the buffer, empty when absent.
#include "BuiltResources.h"

#include "host/core/HostErrors.h"
#include "host/core/HostState.h"
#include "host/resources/ResourceSource.h"
#include "host/suites/SuiteTables.h"

#include <gtest/gtest.h>

#include <string>

namespace dedover::test {
namespace {

class IndexStringTest : public ::testing::Test {
protected:
    IndexStringTest() : scope_(host_) {
        host_.plugin = reinterpret_cast<SPPluginRef>(&host_);
        host_.resources = const_cast<host::ResFile*>(&builtRes());
    }

    // GetIndexString into a buffer of `size` bytes filled with '#' first.
    std::pair<AIErr, std::string> fetch(int32_t list, int32_t index, int32_t size) {
        std::string buffer(static_cast<std::size_t>(size) + 8, '#');
        const AIErr err = host::suites::admBasicSuite()->GetIndexString(host_.plugin, list, index, buffer.data(), size);
        written_ = buffer;
        return {err, std::string(buffer.c_str())};
    }

    host::HostState host_;
    host::CurrentHostScope scope_;
    std::string written_;
};

TEST_F(IndexStringTest, ReadsEntryNPlusIAndAnEmptyTextWhereNoneExists) {
    struct Case {
        int32_t list, index, size;
        const char* text;
    } cases[] = {
        {16000, 0, 65, "<First Mac index is 1>"},
        {16000, 2, 65, "Select TextObjects"},
        {16000, 30, 65, "Select Gradient Meshes"},
        {16000, 31, 65, ""},   // ends the filter list
        {16050, 11, 255, "<Others>"},
        {16050, 13, 255, ""},  // ends the error table
        {16001, 1, 65, "Select TextObjects"},
        {0, 16004, 65, "Select Guides"},
        {16000, -16001, 65, ""},  // no string below 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.list) + " + " + std::to_string(c.index));
        auto [err, text] = fetch(c.list, c.index, c.size);
        EXPECT_EQ(err, kNoErr);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(IndexStringTest, CutsToSizeMinusOneAndTerminates) {
    for (int32_t size : {1, 2, 7, 18, 19}) {
        SCOPED_TRACE(size);
        auto [err, text] = fetch(16000, 2, size);
        EXPECT_EQ(err, kNoErr);
        EXPECT_EQ(text, std::string("Select TextObjects").substr(0, static_cast<std::size_t>(size) - 1));
        // Nothing beyond the size given.
        EXPECT_EQ(written_.substr(static_cast<std::size_t>(size)), std::string(8, '#'));
    }
}

TEST_F(IndexStringTest, NoBufferOrNoRoomIsAnErrorAndWritesNothing) {
    char buffer[4] = {'#', '#', '#', '#'};
    const auto* basic = host::suites::admBasicSuite();
    EXPECT_EQ(basic->GetIndexString(host_.plugin, 16000, 1, nullptr, 65), host::kBadParameterErr);
    EXPECT_EQ(basic->GetIndexString(host_.plugin, 16000, 1, buffer, 0), host::kBadParameterErr);
    EXPECT_EQ(basic->GetIndexString(host_.plugin, 16000, 1, buffer, -5), host::kBadParameterErr);
    EXPECT_EQ(std::string(buffer, 4), "####");
    EXPECT_EQ(host_.violations.size(), 3u);
    ASSERT_EQ(host_.trace.of("GetIndexString").size(), 3u);
    EXPECT_EQ(host_.trace.of("GetIndexString")[0].result, host::kBadParameterErr);

    // A plug-in reference the host never issued is a bad handle, as in every suite.
    int foreign = 0;
    EXPECT_EQ(basic->GetIndexString(reinterpret_cast<SPPluginRef>(&foreign), 16000, 1, buffer, 4),
              host::kBadHandleErr);
    ASSERT_EQ(host_.violations.size(), 4u);
    EXPECT_EQ(host_.violations[3].rfind("GetIndexString: unknown plug-in reference", 0), 0u);
}

TEST_F(IndexStringTest, ServesATestsOwnTableOverTheModulesResources) {
    host::MemoryResources served(&builtRes());
    std::vector<std::string> forty(41, "Select");
    forty[0] = "<index 0>";
    for (int i = 2; i <= 40; i += 2) forty[static_cast<std::size_t>(i)] = "Filter " + std::to_string(i / 2);
    served.setStringList(16000, forty);
    host_.resources = &served;

    EXPECT_EQ(fetch(16000, 40, 65).second, "Filter 20");
    EXPECT_EQ(fetch(16000, 41, 65).second, "");
    // What the test did not replace still comes from the module.
    EXPECT_EQ(fetch(16050, 1, 255).second, "-108");
    EXPECT_TRUE(served.dialog(16051).has_value());
    served.removeDialog(16051);
    EXPECT_FALSE(served.dialog(16051).has_value());
}

}  // namespace
}  // namespace dedover::test
