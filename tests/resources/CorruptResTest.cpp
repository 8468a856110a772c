// A damaged .res is refused when it is loaded, with a message that names the
// file, the offset and what is wrong, and without reading past its end.
#include "BuiltResources.h"

#include "host/resources/ResourceSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace dedover::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low byte first, the byte order of .res fields, so 0x7FFF becomes FF 7F. at() throws
// std::out_of_range for an offset outside the bytes, so a damage aimed wrongly fails the test
// instead of writing past the buffer.
void put16(Bytes& b, std::size_t at, uint16_t v) {
    b.at(at) = uint8_t(v);
    b.at(at + 1) = uint8_t(v >> 8);
}
// The low half goes first and the high half two bytes on: 0xFFFF0001 becomes 01 00 FF FF.
void put32(Bytes& b, std::size_t at, uint32_t v) {
    put16(b, at, uint16_t(v));
    put16(b, at + 2, uint16_t(v >> 16));
}

// Takes its offsets from the intact built file, not from the bytes being damaged. They hold for a
// damaged copy because it starts as the same bytes. A missing entry throws, so callers need no
// null check, and the reference stays good because builtRes() keeps its file for the whole run.
const host::ResEntry& entry(const host::ResourceKey& type, const host::ResourceKey& name) {
    const host::ResEntry* e = builtRes().find(type, name);
    if (!e) throw std::logic_error("the built .res lacks " + type.toString() + "/" + name.toString());
    return *e;
}

// One way to spoil a good file. The version test takes its expected outcome from inVersionRead:
// true means loadVersion must throw as well, false that it must still return the intact version.
struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
    const char* message;  // part of the expected message
    bool inVersionRead;   // in the framing or the version block, which the version alone reads
};

// An entry's header starts with the data size, then the header size at 4 and the type at 8, where
// the PIPL cases write. Other offsets lie in the resource data. A dialog's item count is at 8:
// with 200 there, reading fails at item 5 because the template holds four. A bitmap's height is at
// 8 too: 400 rows of 272 bytes need 108800 bytes, and the data has 39 rows. The version signature
// is at 40, after the block's lengths and padded key.
const Damage kDamages[] = {
    {"empty file", [](Bytes& b) { b.clear(); }, "empty", true},
    {"cut inside the leading header", [](Bytes& b) { b.resize(20); }, "truncated resource header", true},
    {"no leading empty entry", [](Bytes& b) { put32(b, 0, 4); }, "not a 32-bit compiled resource file", true},
    {"header size beyond the file",
     [](Bytes& b) { put32(b, entry("PIPL", 16000).headerOffset + 4, 0x00FFFFFF); }, "header size", true},
    {"header size below the minimum",
     [](Bytes& b) { put32(b, entry("PIPL", 16000).headerOffset + 4, 16); }, "header size 16", true},
    {"type name without terminator",
     [](Bytes& b) {
         const auto& e = entry("PIPL", 16000);
         // Overwrites everything from the type name up to the data, so no zero character is left
         // in the header to end the name.
         std::memset(&b[e.headerOffset + 8], 'A', e.dataOffset - e.headerOffset - 8);
     },
     "no terminator", true},
    {"data size beyond the file",
     [](Bytes& b) { put32(b, entry("PIPL", 16000).headerOffset, 0x00100000); }, "runs past the end of the file", true},
    {"file cut inside the last resource", [](Bytes& b) { b.resize(b.size() - 100); }, "runs past the end of the file", true},
    {"string longer than its block",
     [](Bytes& b) { put16(b, entry(host::rt::kString, 1001).dataOffset, 0x7FFF); }, "string text", false},
    {"dialog with more items than it holds",
     [](Bytes& b) { put16(b, entry(host::rt::kDialog, 16050).dataOffset + 8, 200); }, "item 5 of 200", false},
    {"extended dialog template",
     [](Bytes& b) { put32(b, entry(host::rt::kDialog, 16051).dataOffset, 0xFFFF0001); }, "extended dialog", false},
    {"bitmap header too small",
     [](Bytes& b) { put32(b, entry(host::rt::kBitmap, 108).dataOffset, 12); }, "not a BITMAPINFOHEADER", false},
    {"bitmap taller than its pixels",
     [](Bytes& b) { put32(b, entry(host::rt::kBitmap, 108).dataOffset + 8, 400); }, "pixels", false},
    {"version block longer than its resource",
     [](Bytes& b) { put16(b, entry(host::rt::kVersion, 1).dataOffset, 0xFFF0); }, "does not fit", true},
    {"version block with a bad signature",
     [](Bytes& b) { put32(b, entry(host::rt::kVersion, 1).dataOffset + 40, 0x12345678); }, "signature", true},
};

TEST(CorruptRes, EachDamageIsRefusedAtLoadWithFileOffsetAndReason) {
    const Bytes good = builtResBytes();
    ASSERT_FALSE(good.empty());
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.what);
        Bytes bad = good;
        // Runs outside the try, so an exception from the helpers ends the test and is not checked
        // as a refusal.
        d.apply(bad);
        // A copy of exactly the damaged size: a read past it shows under a sanitizer.
        try {
            host::ResFile::parse(std::move(bad), "damaged.res");
            ADD_FAILURE() << "accepted";
        } catch (const host::ResourceError& e) {
            const std::string msg = e.what();
            // A search from the end that may start no later than 0 matches only at the beginning,
            // so the message must open with the file name.
            EXPECT_EQ(msg.rfind("damaged.res", 0), 0u) << msg;
            EXPECT_NE(msg.find("offset "), std::string::npos) << msg;
            EXPECT_NE(msg.find(d.message), std::string::npos) << msg;
        }
    }
}

// The version alone (what `dedover --version` prints) checks the framing and
// the version block, with the same messages, and reads nothing else.
TEST(CorruptRes, TheVersionAloneIsRefusedForDamageWhereItReadsOnly) {
    const Bytes good = builtResBytes();
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "dedover-version-alone.res";
    // Replaces the same temporary file on each call. The stream is a temporary object, so the file
    // is flushed and closed at the end of that statement, before the caller opens the returned
    // path.
    const auto written = [&](const Bytes& bytes) {
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    };
    const auto expected = host::ResFile::parse(Bytes(good), "good.res")->version(1);
    ASSERT_TRUE(expected);
    const auto read = host::ResFile::loadVersion(written(good));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fileVersionMS, expected->fileVersionMS);
    EXPECT_EQ(read->fileVersionLS, expected->fileVersionLS);
    EXPECT_EQ(read->stringTables[0].values, expected->stringTables[0].values);
    // An absent block is no error: the result is empty and nothing is thrown.
    EXPECT_FALSE(host::ResFile::loadVersion(written(good), 2)) << "a block the file has not";
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.what);
        Bytes bad = good;
        d.apply(bad);
        try {
            // Getting past this call is right only for damage outside the version read, and the
            // version must then equal that of the intact file.
            const auto version = host::ResFile::loadVersion(written(bad));
            EXPECT_FALSE(d.inVersionRead) << "accepted";
            ASSERT_TRUE(version);
            EXPECT_EQ(version->fileVersionLS, expected->fileVersionLS);
        } catch (const host::ResourceError& e) {
            const std::string msg = e.what();
            EXPECT_TRUE(d.inVersionRead) << msg;
            EXPECT_EQ(msg.rfind(file.string(), 0), 0u) << msg;
            EXPECT_NE(msg.find(d.message), std::string::npos) << msg;
        }
    }
    std::filesystem::remove(file);
}

TEST(CorruptRes, OffsetsInMessagesAreFileOffsets) {
    Bytes bad = builtResBytes();
    const auto& e = entry(host::rt::kBitmap, 108);
    put32(bad, e.dataOffset, 12);
    try {
        host::ResFile::parse(std::move(bad), "damaged.res");
        FAIL() << "accepted";
    } catch (const host::ResourceError& err) {
        // The 12 was written at the start of the bitmap's data, so that is the offset to be named.
        // The closing space makes the number match whole: 120 would not pass for 1204.
        EXPECT_NE(std::string(err.what()).find("offset " + std::to_string(e.dataOffset) + " "), std::string::npos)
            << err.what();
    }
}

TEST(OpenPluginResources, FindsTheResBesideTheModuleAndNamesItWhenMissing) {
#ifdef _WIN32
    GTEST_SKIP() << "on Windows the resources are read from the DLL itself (tests/windows)";
#endif
    const std::filesystem::path res = kResPath;
    // The argument is the module's path; the .res is looked for in the same directory under the
    // same base name.
    auto found = host::openPluginResources((res.parent_path() / "Dedover.so").string());
    EXPECT_EQ(found->string(16002), "Select TextObjects");
    EXPECT_EQ(found->origin(), res.string());

    const std::string missing = (res.parent_path() / "no-such-plugin.so").string();
    try {
        host::openPluginResources(missing);
        FAIL() << "opened";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no-such-plugin.res"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace dedover::test
