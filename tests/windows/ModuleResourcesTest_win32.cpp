// The plug-in's resources read from the real DLL through Windows' own
// functions (FindResource, LoadString, GetFileVersionInfo), as the host's
// dialog manager reads them, against the resource script compiled apart
// (the .res file the build makes beside the DLL).
#include "host/loader/PluginModule.h"
#include "host/resources/ResFile.h"
#include "host/resources/ResourceSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dedover::test {
namespace {

using host::ResourceKey;
namespace rt = host::rt;

// Both sources are opened once and shared by the tests, which only read them through the const
// accessors dll() and res().
class ModuleResourcesTest : public ::testing::Test {
protected:
    // The factories return owning pointers. release() hands that ownership to the static members,
    // and TearDownTestSuite deletes them.
    static void SetUpTestSuite() {
        module_ = host::openPluginResources(DEDOVER_PLUGIN_PATH).release();
        res_ = host::ResFile::load(DEDOVER_RES_PATH).release();
    }
    static void TearDownTestSuite() {
        delete module_;
        delete res_;
    }
    static const host::ResourceSource& dll() { return *module_; }
    static const host::ResFile& res() { return *res_; }

    static host::ResourceSource* module_;
    static host::ResFile* res_;
};
host::ResourceSource* ModuleResourcesTest::module_ = nullptr;
host::ResFile* ModuleResourcesTest::res_ = nullptr;

TEST_F(ModuleResourcesTest, EveryCompiledResourceIsInTheDllByteForByte) {
    // Without this check an empty .res file would pass, since the loop would compare nothing.
    ASSERT_FALSE(res().entries().empty());
    for (const host::ResEntry& e : res().entries()) {
        SCOPED_TRACE(e.type.toString() + "/" + e.name.toString());
        auto bytes = dll().raw(e.type, e.name);
        // The optional must hold a value before it is dereferenced, so a missing resource ends the
        // test here, with the type and name from the trace.
        ASSERT_TRUE(bytes);
        EXPECT_EQ(*bytes, e.data);
    }
    // Windows compares type names without regard to case.
    EXPECT_EQ(dll().raw("pipl", 16000), res().raw("PIPL", 16000));
    // Ids just past existing ones, of a type that does exist, must give no value rather than a
    // neighbour's bytes or an exception.
    EXPECT_EQ(dll().raw(rt::kDialog, 16052), std::nullopt);
    EXPECT_EQ(dll().raw("PIPL", 16001), std::nullopt);
}

TEST_F(ModuleResourcesTest, LoadStringReadsBothListsAndNothingPastTheirEnds) {
    // The range runs from below the first list to beyond the second. Where an id has no string
    // both sides must give nullopt, so the gaps are compared as well as the texts.
    for (uint32_t id = 15990; id <= 16070; ++id) EXPECT_EQ(dll().string(id), res().string(id)) << "string " << id;
    EXPECT_EQ(dll().string(16002), "Select TextObjects");
    // Windows stores strings in blocks of 16 ids, and 16031 and 16063 are the last slots of theirs
    // (16016 to 16031, 16048 to 16063). A slot without text must read as nullopt, not as an empty
    // string.
    EXPECT_EQ(dll().string(16031), std::nullopt);
    EXPECT_EQ(dll().string(16063), std::nullopt);
}

TEST_F(ModuleResourcesTest, DialogsAndLogoParseAsFromTheScript) {
    for (uint32_t id : {16050u, 16051u}) {
        auto fromDll = dll().dialog(id);
        ASSERT_TRUE(fromDll) << id;
        EXPECT_EQ(fromDll->title, res().dialog(id)->title);
        EXPECT_EQ(fromDll->items.size(), res().dialog(id)->items.size());
    }
    // The size is checked against fixed numbers, the pixel data against the .res file, so a
    // mistake shared by both readers can still show in the size.
    auto logo = dll().bitmap(108);
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->width, 90);
    EXPECT_EQ(logo->height, 39);
    EXPECT_EQ(logo->dib, res().bitmap(108)->dib);
}

TEST_F(ModuleResourcesTest, VersionBlockAsWindowsFilePropertiesReadIt) {
    auto fromDll = dll().version(1);  // GetFileVersionInfo / VerQueryValue
    auto fromRes = res().version(1);
    ASSERT_TRUE(fromDll);
    ASSERT_TRUE(fromRes);
    EXPECT_EQ(fromDll->signature, 0xFEEF04BDu);
    // Each MS or LS value packs two 16-bit parts of a version, the high half first: 1.2 is
    // 0x00010002.
    EXPECT_EQ(fromDll->fileVersionMS, fromRes->fileVersionMS);
    EXPECT_EQ(fromDll->fileVersionLS, fromRes->fileVersionLS);
    EXPECT_EQ(fromDll->productVersionMS, fromRes->productVersionMS);
    EXPECT_EQ(fromDll->fileFlags, fromRes->fileFlags);
    EXPECT_EQ(fromDll->fileOS, fromRes->fileOS);
    EXPECT_EQ(fromDll->fileType, 0x2u);  // VFT_DLL
    // Exactly one table is required before index 0 is used below.
    ASSERT_EQ(fromDll->stringTables.size(), 1u);
    // The key is a language and a code page in hex: 0409 is US English, 04b0 is 1200, Unicode.
    EXPECT_EQ(fromDll->stringTables[0].key, "040904b0");
    EXPECT_EQ(fromDll->stringTables[0].values, fromRes->stringTables[0].values);
    EXPECT_EQ(fromDll->translations, fromRes->translations);
    EXPECT_EQ(fromDll->value("OriginalFilename"), "Dedover.aip");
}

// SetUpTestSuite has already opened the DLL for its resources, so the first check shows that this
// alone does not make it resident.
TEST_F(ModuleResourcesTest, ReadingResourcesDoesNotLoadTheModule) {
    // The resources stay open across unload and reload; only PluginModule loads the DLL.
    EXPECT_FALSE(host::PluginModule::isResident(DEDOVER_PLUGIN_PATH));
    {
        // The inner scope matters: the module must be unloaded by its destructor before the next
        // check.
        host::PluginModule loaded(DEDOVER_PLUGIN_PATH);
        EXPECT_TRUE(host::PluginModule::isResident(DEDOVER_PLUGIN_PATH));
        EXPECT_NE(loaded.entry(), nullptr);
    }
    EXPECT_FALSE(host::PluginModule::isResident(DEDOVER_PLUGIN_PATH));
    // The source opened before the load must still read after the unload.
    EXPECT_EQ(dll().string(16001), "Select");
}

TEST(OpenPluginResources, NamesAMissingModule) {
    const std::string missing = std::string(DEDOVER_PLUGIN_PATH) + ".missing";
    // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
    try {
        host::openPluginResources(missing);
        FAIL() << "opened";
    } catch (const host::ResourceError& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace dedover::test
