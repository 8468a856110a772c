// The facts of the real Dedover.aip that the host's loader relies on, read
// from the file's own headers: a 32-bit Intel DLL that exports PluginMain
// alone, at ordinal 12, and needs nothing but Windows' own DLLs.
#include "PeImage.h"
#include "support/FileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>

namespace dedover::test {
namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

class DedoverDll : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::filesystem::is_regular_file(DEDOVER_WIN32_DLL)) image_ = new PeImage(PeImage::load(DEDOVER_WIN32_DLL));
    }
    static void TearDownTestSuite() {
        delete image_;
        image_ = nullptr;
    }
    void SetUp() override {
        if (!image_) GTEST_SKIP() << DEDOVER_WIN32_DLL << " is not built (cmake --preset win32)";
    }
    const PeImage& dll() const { return *image_; }

    static PeImage* image_;
};
PeImage* DedoverDll::image_ = nullptr;

TEST_F(DedoverDll, IsARelocatable32BitIntelDll) {
    EXPECT_EQ(dll().machine, 0x014C);  // IMAGE_FILE_MACHINE_I386
    EXPECT_EQ(dll().magic, 0x010B);    // PE32
    EXPECT_TRUE(dll().characteristics & 0x2000) << "IMAGE_FILE_DLL";
    EXPECT_TRUE(dll().characteristics & 0x0100) << "IMAGE_FILE_32BIT_MACHINE";
    EXPECT_TRUE(dll().characteristics & 0x0002) << "IMAGE_FILE_EXECUTABLE_IMAGE";
    EXPECT_FALSE(dll().characteristics & 0x0001) << "relocations stripped";
    EXPECT_TRUE(dll().dllCharacteristics & 0x0040) << "IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE";
    EXPECT_TRUE(dll().dllCharacteristics & 0x0100) << "IMAGE_DLLCHARACTERISTICS_NX_COMPAT";
    EXPECT_GT(dll().directory(5).size, 0u) << "no base relocations: the DLL could not be moved";
    // The DllMain entry lies in code.
    const PeSection* entry = dll().sectionOf(dll().entryPoint);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->characteristics & 0x20000000) << "entry point in " << entry->name;
}

TEST_F(DedoverDll, ExportsPluginMainAloneAtOrdinal12) {
    EXPECT_EQ(dll().exportName, "Dedover.aip");
    EXPECT_EQ(dll().ordinalBase, 12u);
    EXPECT_EQ(dll().exportedFunctions, 1u);
    ASSERT_EQ(dll().exports.size(), 1u);
    EXPECT_EQ(dll().exports[0].name, "PluginMain");
    EXPECT_EQ(dll().exports[0].ordinal, 12u);
    const PeSection* code = dll().sectionOf(dll().exports[0].rva);
    ASSERT_NE(code, nullptr) << "PluginMain is forwarded or points nowhere";
    EXPECT_TRUE(code->characteristics & 0x20000000) << "PluginMain lies in " << code->name << ", not in code";
}

TEST_F(DedoverDll, ImportsFromWindowsOwnDllsOnly) {
    const std::set<std::string> windows = {"kernel32.dll", "msvcrt.dll", "user32.dll"};
    std::set<std::string> seen;
    for (const PeImport& import : dll().imports) {
        const std::string dll = lower(import.dll);
        seen.insert(dll);
        EXPECT_TRUE(windows.count(dll)) << "imports from " << import.dll << ", which Windows does not have";
        EXPECT_FALSE(import.functions.empty()) << import.dll;
    }
    EXPECT_TRUE(seen.count("kernel32.dll"));
}

TEST_F(DedoverDll, CarriesAResourceSection) {
    const PeDirectory resources = dll().directory(2);
    ASSERT_GT(resources.size, 0u);
    const PeSection* rsrc = dll().sectionOf(resources.rva);
    ASSERT_NE(rsrc, nullptr);
    EXPECT_EQ(rsrc->name, ".rsrc");
    EXPECT_GE(rsrc->rawSize, resources.size);
}

// The 32-bit tool gets the 4 GiB of address space a 64-bit Windows (and
// Wine) gives a large-address-aware program, which its read bound counts on.
TEST(DedoverExe, IsLargeAddressAware) {
    if (!std::filesystem::is_regular_file(DEDOVER_WIN32_EXE))
        GTEST_SKIP() << DEDOVER_WIN32_EXE << " is not built (cmake --preset win32)";
    const PeImage exe = PeImage::load(DEDOVER_WIN32_EXE);
    EXPECT_FALSE(exe.characteristics & 0x2000) << "IMAGE_FILE_DLL";
    EXPECT_TRUE(exe.characteristics & 0x0100) << "IMAGE_FILE_32BIT_MACHINE";
    EXPECT_TRUE(exe.characteristics & 0x0020) << "IMAGE_FILE_LARGE_ADDRESS_AWARE";
}

TEST(PeImage, RefusesTruncatedAndForeignFiles) {
    std::vector<uint8_t> mz(0x40, 0);
    mz[0] = 'M';
    mz[1] = 'Z';
    mz[0x3C] = 0xF0;  // the PE header would lie past the end
    EXPECT_THROW(PeImage{mz}, std::runtime_error);
    EXPECT_THROW(PeImage(std::vector<uint8_t>{0x7F, 'E', 'L', 'F'}), std::runtime_error);
    EXPECT_THROW(PeImage(std::vector<uint8_t>{}), std::runtime_error);
    if (!std::filesystem::is_regular_file(DEDOVER_WIN32_DLL)) return;
    // Cut the real DLL inside its section data: the tables are out of reach.
    std::vector<uint8_t> bytes = readBytes(DEDOVER_WIN32_DLL);
    bytes.resize(bytes.size() / 2);
    EXPECT_THROW(PeImage{bytes}, std::runtime_error);
}

}  // namespace
}  // namespace dedover::test
