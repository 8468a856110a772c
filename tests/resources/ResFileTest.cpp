// The plug-in's resources as compiled by the build, read back through the
// host's reader: every byte the host and Windows rely on.
#include "BuiltResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dedover::test {
namespace {

using host::ResourceKey;
namespace rt = host::rt;

// Types and names are compared as text in a set, so the order in the file is free, while a missing
// or an extra entry fails. Numbers appear in decimal and names in quotes.
TEST(BuiltResources, HoldExactlyTheExpectedEntriesAllInUsEnglish) {
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& e : builtRes().entries()) {
        EXPECT_EQ(e.language, 1033) << e.type.toString() << "/" << e.name.toString();
        seen.insert({e.type.toString(), e.name.toString()});
    }
    // Strings are stored in blocks of 16, string id in block id / 16 + 1: 16000 gives 1001, 16030
    // gives 1002 and 16050 gives 1004. Block 1003 must be absent, since no string has an id from
    // 16032 to 16047. Type 6 is a string block, 5 a dialog, 2 a bitmap and 16 the version.
    const std::set<std::pair<std::string, std::string>> expected = {
        {"\"PIPL\"", "16000"},
        {"6", "1001"}, {"6", "1002"}, {"6", "1004"},  // string blocks of 16000-16031 and 16048-16063
        {"5", "16050"}, {"5", "16051"},
        {"2", "108"},
        {"16", "1"},
    };
    EXPECT_EQ(seen, expected);
}

TEST(BuiltResources, PiplIsTheSeventyNineBytesOfThePropertyList) {
    const std::vector<uint8_t> expected = {
        0x01, 0x00,                                      // reserved
        0x00, 0x00, 0x00, 0x00,                          // version 0
        0x03, 0x00, 0x00, 0x00,                          // 3 properties
        0x45, 0x42, 0x44, 0x41, 0x64, 0x6E, 0x69, 0x6B,  // 'ADBE' 'kind'
        0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,  // id 0, length 4
        0x41, 0x45, 0x50, 0x53,                          // 'SPEA'
        0x45, 0x42, 0x44, 0x41, 0x73, 0x72, 0x76, 0x69,  // 'ADBE' 'ivrs'
        0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,
        0x02, 0x00, 0x00, 0x00,                          // interface version 2
        0x45, 0x42, 0x44, 0x41, 0x36, 0x38, 0x78, 0x77,  // 'ADBE' 'wx86'
        0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00,  // id 0, length 12
        0x50, 0x6C, 0x75, 0x67, 0x69, 0x6E, 0x4D, 0x61, 0x69, 0x6E, 0x00, 0x00,  // "PluginMain" 0 0
        0x00,                                            // trailing byte
    };
    // Checks the table above before it is used: 10 bytes of header, two properties of 20, one of
    // 28 and the trailing byte make 79.
    ASSERT_EQ(expected.size(), 79u);
    auto pipl = builtRes().raw("PIPL", 16000);
    ASSERT_TRUE(pipl);
    EXPECT_EQ(*pipl, expected);
    // Windows compares type names without regard to case.
    EXPECT_EQ(builtRes().raw("pipl", 16000), pipl);
}

// Position and id are tied: texts[i] is string first + i, so inserting a text moves every later
// one to another id.
struct StringList {
    uint32_t first;
    std::vector<std::string> texts;  // ids first, first + 1, ...; the id after the last is absent
};

// Entry 0 only fills the place before index 1. Then come pairs, a category at an odd index and a
// title at the even one after it, so filter k, counted from 0, has entries 1 + 2k and 2 + 2k. The
// fifteenth, k = 14, has 29 and 30.
const StringList kFilterList = {16000, {
    "<First Mac index is 1>",
    "Select", "Select TextObjects", "Select", "Select Guides", "Select", "Select Paths",
    "Select", "Select Open Paths", "Select", "Select Closed Paths", "Select", "Select Filled Paths",
    "Select", "Select Unfilled Paths", "Select", "Select Stroked Paths", "Select", "Select Unstroked Paths",
    "Select", "Select Dashed Paths", "Select", "Select Undashed Paths", "Select", "Select Compound Paths",
    "Select", "Select Groups", "Select", "Select Live Object Groups", "Select", "Select Gradient Meshes",
}};

// Pairs again from index 1: a code at the odd index and its message at the even one. The
// "<Others>" pair comes last, at 11 and 12.
const StringList kErrorTable = {16050, {
    "<Mac strings begin at index 1>",
    "-108", "The filter cannot complete because there isn't enough memory (RAM) available.",
    "271", "The filter cannot complete because there isn't enough memory (RAM) available.",
    "SEGM", "The filter cannot complete because a layer is locked or invisible.",
    "NESS", "The filter cannot complete because a path has too many anchor points.",
    "!sel", "The selection is not valid for this filter.",
    "<Others>", "The filter cannot complete because of an unknown error.",
}};

TEST(BuiltResources, StringListsHoldEveryEntryAndEndAfterTheLast) {
    ASSERT_EQ(kFilterList.texts.size(), 31u);
    ASSERT_EQ(kErrorTable.texts.size(), 13u);
    for (const StringList* list : {&kFilterList, &kErrorTable}) {
        for (std::size_t i = 0; i < list->texts.size(); ++i) {
            const uint32_t id = list->first + static_cast<uint32_t>(i);
            EXPECT_EQ(builtRes().string(id), list->texts[i]) << "string " << id;
        }
        // The ids just past the lists are 16000 + 31 = 16031 and 16050 + 13 = 16063. Both still
        // fall inside a stored block, as its last slot, so the reader must report an empty slot as
        // no string at all and not as an empty text.
        const uint32_t end = list->first + static_cast<uint32_t>(list->texts.size());
        EXPECT_EQ(builtRes().string(end), std::nullopt) << "string " << end << " must not exist";
    }
    EXPECT_EQ(builtRes().string(16049), std::nullopt);  // shares a block with the error table
}

// The limits count characters without the terminating zero, so a title of 64 just fits a buffer of
// 65. Entry 0 is skipped in both lists; in the error table the odd entries are the codes and the
// even ones the messages, each with its own limit.
TEST(BuiltResources, StringsFitTheBuffersThePluginReadsThemInto) {
    for (std::size_t i = 1; i < kFilterList.texts.size(); ++i) EXPECT_LE(kFilterList.texts[i].size(), 64u);
    for (std::size_t i = 1; i < kErrorTable.texts.size(); i += 2) EXPECT_LE(kErrorTable.texts[i].size(), 254u);
    for (std::size_t i = 2; i < kErrorTable.texts.size(); i += 2) EXPECT_LE(kErrorTable.texts[i].size(), 255u);
}

// What one dialog control must hold. textOrdinal counts only when text is null; an empty text is a
// real expectation and must be matched as such.
struct ExpectedItem {
    uint16_t id;
    uint16_t classOrdinal;
    const char* text;        // null: the text is a resource number
    uint16_t textOrdinal;
    uint32_t style;
    int16_t x, y, cx, cy;
};

// Positions and sizes are in dialog units, not pixels. The items stand in template order, since
// they are compared by index.
struct ExpectedDialog {
    uint32_t id;
    const char* title;
    int16_t cx, cy;
    std::vector<ExpectedItem> items;
};

const char kCredits[] =
    "Dedover Project\rSelect filters for the Filter menu\rVersion 8.1.1\rFree to use and to share";

// Class 0x80 is a button and 0x82 a static control. The id 0xFFFF is shared by the static items of
// the first dialog, so they can be told apart only by position. Its last item shows bitmap 108,
// which is why it has a number in place of a text.
const ExpectedDialog kDialogs[] = {
    {16050, "About Dedover Plugin", 220, 81, {
        {1, 0x80, "OK", 0, 0x50010001, 15, 55, 40, 14},
        {0xFFFF, 0x82, "", 0, 0x50020000, 75, 10, 135, 12},
        {0xFFFF, 0x82, kCredits, 0, 0x50020000, 75, 30, 131, 43},
        {0xFFFF, 0x82, nullptr, 108, 0x5000000E, 5, 10, 60, 24},
    }},
    {16051, "Plug-in Error", 185, 92, {
        {1, 0x80, "OK", 0, 0x50010001, 127, 65, 50, 14},
        {2, 0x82, "Message", 0, 0x50020000, 43, 12, 126, 28},
        {3, 0x82, "Code", 0, 0x50020000, 13, 66, 30, 8},
        {4, 0x82, "", 0, 0x50000007, 10, 10, 18, 20},
    }},
};

TEST(BuiltResources, DialogTemplatesMatchItemByItem) {
    for (const ExpectedDialog& want : kDialogs) {
        SCOPED_TRACE("dialog " + std::to_string(want.id));
        auto d = builtRes().dialog(want.id);
        ASSERT_TRUE(d);
        // A visible popup with caption, system menu and modal frame. The bit 0x40 says that a font
        // follows the title in the template, which is what hasFont and the font checks below rely
        // on.
        EXPECT_EQ(d->style, 0x90C800C0u);
        EXPECT_EQ(d->exStyle, 0u);
        EXPECT_EQ(d->x, 0);
        EXPECT_EQ(d->y, 0);
        EXPECT_EQ(d->cx, want.cx);
        EXPECT_EQ(d->cy, want.cy);
        EXPECT_TRUE(d->menu.empty());
        EXPECT_TRUE(d->windowClass.empty());
        EXPECT_EQ(d->title, want.title);
        EXPECT_TRUE(d->hasFont);
        EXPECT_EQ(d->fontPointSize, 8);
        EXPECT_EQ(d->fontName, "MS Sans Serif");
        // Stops here on a different count, because the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(d->items.size(), want.items.size());
        for (std::size_t i = 0; i < want.items.size(); ++i) {
            SCOPED_TRACE("item " + std::to_string(i + 1));
            const auto& got = d->items[i];
            const ExpectedItem& w = want.items[i];
            EXPECT_EQ(got.id, w.id);
            // A class given by name would leave the ordinal empty, so comparing with a filled
            // optional also checks that the class is stored as a number.
            EXPECT_EQ(got.windowClass.ordinal, std::optional<uint16_t>(w.classOrdinal));
            // A control's text is either characters or a resource number, and the ordinal is set
            // only in the second case.
            if (w.text) {
                EXPECT_FALSE(got.text.ordinal);
                EXPECT_EQ(got.text.text, w.text);
            } else {
                EXPECT_EQ(got.text.ordinal, std::optional<uint16_t>(w.textOrdinal));
            }
            EXPECT_EQ(got.style, w.style);
            EXPECT_EQ(got.exStyle, 0u);
            EXPECT_EQ(got.x, w.x);
            EXPECT_EQ(got.y, w.y);
            EXPECT_EQ(got.cx, w.cx);
            EXPECT_EQ(got.cy, w.cy);
            EXPECT_TRUE(got.creationData.empty());
        }
    }
}

TEST(BuiltResources, CreditLinesAreFourLinesSeparatedBySingleCarriageReturns) {
    // Index 2 is the credits control, the third item of the about dialog. Three separators with no
    // two in a row give four lines with no blank one between them.
    const std::string credits = builtRes().dialog(16050)->items[2].text.text;
    EXPECT_EQ(std::count(credits.begin(), credits.end(), '\r'), 3);
    EXPECT_EQ(credits.find('\n'), std::string::npos);
    EXPECT_EQ(credits.find("\r\r"), std::string::npos);
}

TEST(BuiltResources, LogoIsA90By39TwentyFourBitBottomUpDib) {
    auto b = builtRes().bitmap(108);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->headerSize, 40u);
    EXPECT_EQ(b->width, 90);
    EXPECT_EQ(b->height, 39);  // positive: bottom-up
    EXPECT_EQ(b->planes, 1);
    EXPECT_EQ(b->bitCount, 24);
    EXPECT_EQ(b->compression, 0u);
    EXPECT_EQ(b->sizeImage, 0u);
    EXPECT_EQ(b->xPelsPerMeter, 2834);
    EXPECT_EQ(b->yPelsPerMeter, 2834);
    EXPECT_EQ(b->colorsUsed, 0u);
    // Rows are padded to a multiple of 4 bytes: 90 pixels of 3 bytes make 270, rounded up to 272.
    // The size has to be worked out this way because sizeImage is 0, which the format allows for
    // uncompressed bitmaps.
    EXPECT_EQ(b->rowBytes(), 272u);
    EXPECT_EQ(b->dib.size(), 40u + 272u * 39u);  // no colour table, no file header
}

TEST(BuiltResources, VersionBlockHasTheFixedPartAndEveryStringInOrder) {
    auto v = builtRes().version(1);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->signature, 0xFEEF04BDu);
    // Each half packs two 16-bit numbers, the higher one first: 0x00080001 is 8 and 1, 0x00010000
    // is 1 and 0. Together they are 8, 1, 1, 0, the same as the FileVersion and ProductVersion
    // strings below, so a new version number has to change in both forms.
    EXPECT_EQ(v->fileVersionMS, 0x00080001u);
    EXPECT_EQ(v->fileVersionLS, 0x00010000u);
    EXPECT_EQ(v->productVersionMS, 0x00080001u);
    EXPECT_EQ(v->productVersionLS, 0x00010000u);
    EXPECT_EQ(v->fileFlagsMask, 0x3Fu);
    EXPECT_EQ(v->fileFlags, 0x1u);
    EXPECT_EQ(v->fileOS, 0x40004u);
    EXPECT_EQ(v->fileType, 0x2u);
    EXPECT_EQ(v->fileSubtype, 0u);

    ASSERT_EQ(v->stringTables.size(), 1u);
    // The key is language and code page in hex: 0409 is US English, the 1033 of the entries, and
    // 04b0 is 1200, Unicode.
    EXPECT_EQ(v->stringTables[0].key, "040904b0");
    // A list of pairs and not a map, so the order counts as well, and the strings with empty
    // values must be present.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Comments", ""},
        {"CompanyName", "Dedover Project"},
        {"FileDescription", "Dedover"},
        {"FileVersion", "8, 1, 1, 0"},
        {"InternalName", "Dedover"},
        {"LegalCopyright", "Copyright (C) Dedover Project. Free to use and to share."},
        {"LegalTrademarks", ""},
        {"OriginalFilename", "Dedover.aip"},
        {"PrivateBuild", ""},
        {"ProductName", "Dedover Project Dedover"},
        {"ProductVersion", "8, 1, 1, 0"},
        {"SpecialBuild", ""},
    };
    EXPECT_EQ(v->stringTables[0].values, expected);
    // The product name is the maker's name, one space, then the plug-in's.
    EXPECT_EQ(*v->value("ProductName"), *v->value("CompanyName") + " Dedover");
    // The same pair as the table's key, with the language in the low half and the code page in the
    // high half. Windows programs use it to find the string table, so the two must agree.
    EXPECT_EQ(v->translations, std::vector<uint32_t>{0x04B00409u});
}

}  // namespace
}  // namespace dedover::test
