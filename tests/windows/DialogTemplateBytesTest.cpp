// The bytes the Windows dialog backend hands to DialogBoxIndirectParamW:
// a parsed template written back is the template the plug-in carries.
#include "host/dialogs/DialogTemplateBytes.h"
#include "host/resources/ResFile.h"
#include "host/resources/ResourceFormats.h"

#include <gtest/gtest.h>

namespace dedover::test {
namespace {

using host::DialogTemplate;
namespace rt = host::rt;

TEST(DialogTemplateBytes, ThePluginsTemplatesComeBackByteForByte) {
    auto res = host::ResFile::load(DEDOVER_RES_PATH);
    for (uint16_t id : {uint16_t{16050}, uint16_t{16051}}) {
        auto raw = res->raw(rt::kDialog, id);
        ASSERT_TRUE(raw) << id;
        const std::vector<uint8_t> written = host::dialogTemplateBytes(*res->dialog(id));
        // The resource may end in padding to a four-byte boundary.
        ASSERT_LE(written.size(), raw->size()) << id;
        EXPECT_LT(raw->size() - written.size(), 4u) << id;
        EXPECT_EQ(written, std::vector<uint8_t>(raw->begin(), raw->begin() + static_cast<long>(written.size())))
            << "template " << id;
    }
}

TEST(DialogTemplateBytes, NamesTextsAndCreationDataSurviveARoundTrip) {
    DialogTemplate d;
    d.style = 0x80C80040;  // DS_SETFONT among them
    d.cx = 100;
    d.cy = -5;
    d.menu.text = "MAINMENU";
    d.windowClass.ordinal = 0x8002;
    d.title = "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x99\x82";  // two-byte and four-byte UTF-8 (a surrogate pair)
    d.hasFont = true;
    d.fontPointSize = 9;
    d.fontName = "Tahoma";
    host::DialogItemTemplate named;
    named.id = 7;
    named.x = -3;
    named.windowClass.text = "SysListView32";
    named.text.text = "odd";  // odd length: the next item needs alignment
    named.creationData = {1, 2, 3};
    host::DialogItemTemplate picture;
    picture.id = 0xFFFF;
    picture.windowClass.ordinal = host::dialog_class::kStatic;
    picture.text.ordinal = 108;
    d.items = {named, picture};

    const DialogTemplate back = host::parseDialogTemplate(host::dialogTemplateBytes(d), {"test", 0});
    EXPECT_EQ(back.style, d.style);
    EXPECT_EQ(back.cy, -5);
    EXPECT_EQ(back.menu, d.menu);
    EXPECT_EQ(back.windowClass, d.windowClass);
    EXPECT_EQ(back.title, d.title);
    EXPECT_EQ(back.fontPointSize, 9);
    EXPECT_EQ(back.fontName, "Tahoma");
    ASSERT_EQ(back.items.size(), 2u);
    EXPECT_EQ(back.items[0].x, -3);
    EXPECT_EQ(back.items[0].windowClass, named.windowClass);
    EXPECT_EQ(back.items[0].text, named.text);
    EXPECT_EQ(back.items[0].creationData, named.creationData);
    EXPECT_EQ(back.items[1].id, 0xFFFF);
    EXPECT_EQ(back.items[1].text, picture.text);
}

TEST(DialogTemplateBytes, RefusesTextThatIsNotUtf8) {
    DialogTemplate d;
    d.title = "\xC3";  // a lead byte with nothing after it
    EXPECT_THROW(host::dialogTemplateBytes(d), std::invalid_argument);
}

}  // namespace
}  // namespace dedover::test
