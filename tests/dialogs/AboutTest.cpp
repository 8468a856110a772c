// The About request through the real module: the template's dialog as it
// stands, and the answer 0 whatever Modal returned.
#include "PluginFixture.h"

#include "host/resources/ResourceSource.h"

#include <string>

namespace dedover::test {
namespace {

using Action = host::HeadlessDialogBackend::Action;

const char kCredits[] =
    "Dedover Project\rSelect filters for the Filter menu\rVersion 8.1.1\rFree to use and to share";

class AboutTest : public PluginFixture {};

TEST_F(AboutTest, ShowsExactlyTheTemplatesItemsAndOkEndsTheRequest) {
    EXPECT_EQ(session().about(), kNoErr);
    ASSERT_EQ(transcript().size(), 1u);
    const host::DialogTranscriptEntry& shown = transcript()[0];
    EXPECT_EQ(shown.templateId, 16050);
    EXPECT_EQ(shown.name, "About Dialog");
    EXPECT_EQ(shown.title, "About Dedover Plugin");

    struct Item {
        int32_t id;
        const char* className;
        const char* text;
        std::optional<uint16_t> picture;
    } expected[] = {
        {1, "Button", "OK", std::nullopt},
        {-1, "Static", "", std::nullopt},
        {-1, "Static", kCredits, std::nullopt},
        {-1, "Static", "", uint16_t{108}},
    };
    ASSERT_EQ(shown.items.size(), std::size(expected));
    for (std::size_t i = 0; i < shown.items.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(shown.items[i].id, expected[i].id);
        EXPECT_EQ(shown.items[i].className, expected[i].className);
        EXPECT_EQ(shown.items[i].text, expected[i].text);
        EXPECT_EQ(shown.items[i].resourceText, expected[i].picture);
    }
    EXPECT_EQ(shown.presses, 1);  // OK pressed once: its procedure closed the dialog
    EXPECT_EQ(shown.closedBy, 1);
    EXPECT_TRUE(session().trace().of("SetText").empty());  // nothing filled in at run time
    EXPECT_TRUE(session().leftovers().empty()) << session().leftovers().describe();
}

TEST_F(AboutTest, AnswersZeroWhateverModalReturns) {
    for (int32_t closedBy : {2, -1, 0, 0x7FFF, 271}) {
        SCOPED_TRACE(closedBy);
        dialogs().clear();
        dialogs().queue({Action::Kind::Close, closedBy});
        EXPECT_EQ(session().about(), kNoErr);
        ASSERT_EQ(transcript().size(), 1u);  // the About box, and no error dialog
        EXPECT_EQ(transcript()[0].closedBy, closedBy);
        EXPECT_EQ(session().trace().of("Modal").back().result, closedBy);
    }

    // Modal answering with an error code of its own, or failing for want of
    // the template: still 0, and nothing reported.
    dialogs().clear();
    session().faults().failOperation("Modal", AI_FOURCC('S', 'E', 'G', 'M'), 1);
    EXPECT_EQ(session().about(), kNoErr);
    EXPECT_TRUE(transcript().empty());

    auto served = std::make_unique<host::MemoryResources>(session().moduleResources());
    served->removeDialog(16050);
    session().overrideResources(std::move(served));
    EXPECT_EQ(session().about(), kNoErr);
    ASSERT_EQ(transcript().size(), 1u);
    EXPECT_FALSE(transcript()[0].failure.empty());
}

}  // namespace
}  // namespace dedover::test
