// The plug-in's error report, through the real module: a start-up made to
// fail with a code (the host refuses the Globals block) and what the error
// dialog showed for it.
#include "PluginFixture.h"

#include "host/resources/ResourceSource.h"

#include <string>
#include <vector>

namespace dedover::test {
namespace {

const char kRam[] = "The filter cannot complete because there isn't enough memory (RAM) available.";
const char kLayer[] = "The filter cannot complete because a layer is locked or invisible.";
const char kAnchors[] = "The filter cannot complete because a path has too many anchor points.";
const char kSelection[] = "The selection is not valid for this filter.";
const char kUnknown[] = "The filter cannot complete because of an unknown error.";

struct ReportCase {
    const char* name;
    AIErr code;
    const char* message;  // null: no dialog
    const char* codeText;
};

const ReportCase kReports[] = {
    {"success", 0, nullptr, nullptr},
    {"cancelled", kCanceledErr, nullptr, nullptr},
    {"271", 271, kRam, "271"},
    {"out of memory (negative: never reported)", -108, nullptr, nullptr},
    {"SEGM", fourcc("SEGM"), kLayer, "SEGM"},
    {"NESS", fourcc("NESS"), kAnchors, "NESS"},
    {"!sel", fourcc("!sel"), kSelection, "!sel"},
    {"2, in no pair", 2, kUnknown, "2"},
    {"unknown four-character code", fourcc("Zq9!"), kUnknown, "Zq9!"},
    {"65535, still decimal", 65535, kUnknown, "65535"},
    {"65536, four characters led by a zero byte", 65536, kUnknown, ""},
};

class ErrorReportTest : public PluginFixture {
protected:
    // A start-up whose Globals block the host refuses with `code`.
    AIErr failStartupWith(AIErr code) {
        if (code != kNoErr) session().faults().failOperation("AllocateBlock", code, 1);
        return session().startup();
    }
};

TEST_F(ErrorReportTest, EachCodeShowsItsMessageAndCodeTextOrNothing) {
    for (const ReportCase& c : kReports) {
        SCOPED_TRACE(c.name);
        SetUp();  // a fresh session per code
        EXPECT_EQ(failStartupWith(c.code), c.code);  // the report never changes the result
        if (!c.message) {
            EXPECT_TRUE(transcript().empty());
            continue;
        }
        ASSERT_EQ(transcript().size(), 1u);
        const host::DialogTranscriptEntry& shown = transcript()[0];
        EXPECT_EQ(shown.templateId, 16051);
        EXPECT_EQ(shown.name, "Error Dialog");
        EXPECT_EQ(shown.title, "Plug-in Error");
        ASSERT_NE(shown.item(2), nullptr);
        ASSERT_NE(shown.item(3), nullptr);
        EXPECT_EQ(shown.item(2)->text, c.message);
        EXPECT_EQ(shown.item(3)->text, c.codeText);
        EXPECT_EQ(shown.item(1)->text, "OK");
        EXPECT_EQ(shown.item(4)->text, "");
        EXPECT_EQ(shown.closedBy, 1);  // the OK button's procedure closed it
        EXPECT_EQ(shown.presses, 1);
        EXPECT_TRUE(shown.violation.empty()) << shown.violation;
        EXPECT_TRUE(session().leftovers().violations.empty()) << session().leftovers().describe();
    }
}

TEST_F(ErrorReportTest, NoDialogWhenASuiteTheReportNeedsWasRefused) {
    const AIErr code = fourcc("SEGM");
    struct Refusal {
        const char* suite;
        bool dialog;  // every suite of the report was acquired before the refused one
    } refusals[] = {
        {"AI User Suite", false},
        {"ADM Basic Suite", false},
        {"ADM Dialog Suite", false},
        {"ADM Item Suite", false},
        {"ADM Icon Suite", true},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.suite);
        SetUp();
        session().faults().refuseSuite(r.suite, code);
        EXPECT_EQ(session().startup(), code);
        EXPECT_TRUE(session().trace().of("AllocateBlock").empty());  // no handler ran
        ASSERT_EQ(transcript().size(), r.dialog ? 1u : 0u);
        if (r.dialog) {
            EXPECT_EQ(transcript()[0].item(3)->text, "SEGM");
        }
        EXPECT_TRUE(session().leftovers().suites.empty()) << session().leftovers().describe();
    }
}

TEST_F(ErrorReportTest, NumericEntriesWrapToSixteenBitsWhenTheTableIsRead) {
    // A table of the test's own over the module's resources: 65535 reads as -1
    // and so matches no code above 1 (the only ones reported), 65538 reads as 2.
    auto served = std::make_unique<host::MemoryResources>(session().moduleResources());
    served->setStringList(16050, {
        "<index 0>",
        "65535", "Entry 65535.",
        "65538", "Entry 65538.",
        "<Others>", "Other error.",
    });
    session().overrideResources(std::move(served));

    struct Case {
        AIErr code;
        const char* message;
        const char* codeText;
    } cases[] = {
        {65535, "Other error.", "65535"},
        {2, "Entry 65538.", "2"},
        {65538, "Other error.", ""},  // upper half 1: four characters led by a zero byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        dialogs().clear();
        EXPECT_EQ(failStartupWith(c.code), c.code);
        ASSERT_EQ(transcript().size(), 1u);
        EXPECT_EQ(transcript()[0].item(2)->text, c.message);
        EXPECT_EQ(transcript()[0].item(3)->text, c.codeText);
    }
}

TEST_F(ErrorReportTest, AMissingErrorDialogTemplateIsRecordedAndTheCodeStillReturned) {
    auto served = std::make_unique<host::MemoryResources>(session().moduleResources());
    served->removeDialog(16051);
    session().overrideResources(std::move(served));
    EXPECT_EQ(failStartupWith(271), 271);
    ASSERT_EQ(transcript().size(), 1u);
    EXPECT_EQ(transcript()[0].templateId, 16051);
    EXPECT_FALSE(transcript()[0].failure.empty());
    EXPECT_TRUE(session().leftovers().suites.empty());
}

}  // namespace
}  // namespace dedover::test
