// ADM Dialog, Item and Icon against the headless backend, with dialog
// procedures written here in place of a plug-in's.
#include "host/core/HostErrors.h"
#include "host/core/HostState.h"
#include "host/dialogs/DialogManager.h"
#include "host/dialogs/HeadlessDialogBackend.h"
#include "host/dialogs/Icons.h"
#include "host/resources/ResFile.h"
#include "host/resources/ResourceSource.h"
#include "host/suites/SuiteTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dedover::test {
namespace {

using host::HeadlessDialogBackend;

// Modal's two answers without an item: no dialog shown, and a dialog the host closed.
static_assert(HeadlessDialogBackend::kClosedByHost != host::kModalFailed, "Modal's answers must be told apart");

// Both accessors dereference the table pointer the host hands out, so the tests and the dialog
// procedures below call through the suites' function tables rather than the host's own classes.
const ADMDialogSuite3& dialogSuite() { return *host::suites::admDialogSuite(); }
const ADMItemSuite4& itemSuite() { return *host::suites::admItemSuite(); }

// What the dialog procedures below saw and are told to do.
struct Script {
    std::vector<std::string> events;
    ADMDialogRef dialog = nullptr;
    ADMUserData userData = nullptr;
    // Starts as a non-null value so that a null found here after Modal proves the init procedure
    // ran and GetItem answered null.
    ADMItemRef unknownItem = reinterpret_cast<ADMItemRef>(1);
    // While this stays null, no notify procedure is installed and a press on item 1 gets the
    // host's default handling.
    ADMItemNotifyProc okProc = nullptr;  // installed on item 1 by the init procedure
    AIErr initResult = kNoErr;
    const char* messageText = nullptr;   // set into item 2 by the init procedure
};
// The dialog procedures receive only suite references, so they reach the running test through this
// global. They dereference it unchecked: it must be set before Modal is called, which the
// fixture's constructor does.
Script* script = nullptr;

// The press is logged before it is forwarded. DefaultNotify is what closes the dialog, so leaving
// it out would give the behaviour of okDoesNothing.
void HOSTAPI okCloses(ADMItemRef item, ADMNotifierRef notifier) {
    script->events.push_back("ok pressed");
    itemSuite().DefaultNotify(item, notifier);
}

void HOSTAPI okDoesNothing(ADMItemRef, ADMNotifierRef) { script->events.push_back("ok pressed"); }

// Runs inside Modal before the items are shown, so a text or notify procedure set here is already
// in force for the first press. Whatever it returns other than kNoErr makes Modal fail.
AIErr HOSTAPI initProc(ADMDialogRef dialog) {
    script->events.push_back("init");
    script->dialog = dialog;
    script->userData = dialogSuite().GetUserData(dialog);
    // The template holds ids 1, 2 and 0xFFFF, so 99 matches none of them.
    script->unknownItem = dialogSuite().GetItem(dialog, 99);
    if (script->okProc) itemSuite().SetNotifyProc(dialogSuite().GetItem(dialog, 1), script->okProc);
    if (script->messageText) itemSuite().SetText(dialogSuite().GetItem(dialog, 2), script->messageText);
    return script->initResult;
}

host::DialogTemplate errorLikeTemplate() {
    host::DialogTemplate t;
    t.style = 0x90C800C0;
    t.title = "Test Dialog";
    // Sets just the id, the class ordinal and the text; the other fields of an item keep their
    // defaults.
    auto item = [](uint16_t id, uint16_t cls, const char* text) {
        host::DialogItemTemplate i;
        i.id = id;
        i.windowClass.ordinal = cls;
        i.text.text = text;
        return i;
    };
    // The third id is stored as an unsigned 0xFFFF and comes back from the transcript as -1, its
    // value as a signed 16-bit number (65535 - 65536).
    t.items = {item(1, host::dialog_class::kButton, "OK"), item(2, host::dialog_class::kStatic, "Message"),
               item(0xFFFF, host::dialog_class::kStatic, "label")};
    return t;
}

// Each test gets its own host, template, backend and script, so violations and transcript entries
// start from none and can be counted exactly.
class DialogSuitesTest : public ::testing::Test {
protected:
    // host_ is declared before scope_, so it exists when the scope takes it and outlives the scope
    // on destruction. Keep that order.
    DialogSuitesTest() : scope_(host_) {
        // Any distinct non-null address serves as the plug-in reference here; modal() passes the
        // same one back.
        host_.plugin = reinterpret_cast<SPPluginRef>(&host_);
        resources_.setDialog(500, errorLikeTemplate());
        // The host gets plain pointers to members of this fixture, which keeps ownership of both.
        host_.resources = &resources_;
        host_.dialogs = &backend_;
        script = &script_;
    }
    ~DialogSuitesTest() override { script = nullptr; }

    // Template 500 is the only one registered, so another id exercises the failure path. The data
    // pointer is what GetUserData answers inside initProc.
    int32_t modal(int32_t templateId = 500, ADMUserData data = nullptr) {
        return dialogSuite().Modal(host_.plugin, "Test", templateId, 0, initProc, data);
    }

    host::HostState host_;
    host::CurrentHostScope scope_;
    host::MemoryResources resources_;
    HeadlessDialogBackend backend_;
    Script script_;
};

TEST_F(DialogSuitesTest, ModalRunsInitFirstShowsTheItemsAndReturnsTheClosingItem) {
    // Only the address of payload matters: the test checks that the same pointer comes back, not
    // what it points to.
    int payload = 0;
    script_.okProc = okCloses;
    script_.messageText = "Set by init";
    EXPECT_EQ(modal(500, &payload), 1);

    EXPECT_EQ(script_.events, (std::vector<std::string>{"init", "ok pressed"}));
    EXPECT_EQ(script_.userData, &payload);
    EXPECT_EQ(script_.unknownItem, nullptr);  // GetItem of an id the template lacks

    // The size is asserted before indexing, so a missing entry ends the test instead of reading
    // past the vector.
    ASSERT_EQ(backend_.transcript().size(), 1u);
    const auto& shown = backend_.transcript()[0];
    EXPECT_EQ(shown.templateId, 500);
    EXPECT_EQ(shown.name, "Test");
    EXPECT_EQ(shown.title, "Test Dialog");
    ASSERT_EQ(shown.items.size(), 3u);
    EXPECT_EQ(shown.items[0].id, 1);
    EXPECT_EQ(shown.items[0].className, "Button");
    EXPECT_EQ(shown.items[0].text, "OK");
    EXPECT_EQ(shown.items[1].text, "Set by init");  // the text at the moment it was shown
    EXPECT_EQ(shown.items[2].id, -1);               // stored 0xFFFF
    EXPECT_EQ(shown.presses, 1);
    // The closing item matches Modal's result: okCloses forwarded the press on item 1, and that
    // press closed the dialog.
    EXPECT_EQ(shown.closedBy, 1);
    EXPECT_TRUE(shown.violation.empty());
    EXPECT_TRUE(host_.violations.empty());

    // The dialog is gone: its references are no longer accepted.
    EXPECT_EQ(dialogSuite().GetItem(script_.dialog, 1), nullptr);
    EXPECT_EQ(dialogSuite().GetUserData(script_.dialog), nullptr);
}

TEST_F(DialogSuitesTest, OkWithoutANotifyProcGetsTheHostDefaultAndCloses) {
    EXPECT_EQ(modal(), 1);
    EXPECT_EQ(backend_.transcript().at(0).closedBy, 1);
    EXPECT_EQ(backend_.transcript().at(0).presses, 1);
}

TEST_F(DialogSuitesTest, ADialogThatNeverClosesIsClosedByTheHostAsAViolation) {
    script_.okProc = okDoesNothing;
    // The notify procedure leaves the dialog open at each press, so the limit is what ends the
    // loop: three presses, then the host closes it and records one violation.
    backend_.setPressLimit(3);
    EXPECT_EQ(modal(), HeadlessDialogBackend::kClosedByHost);
    const auto& shown = backend_.transcript().at(0);
    EXPECT_EQ(shown.presses, 3);
    EXPECT_NE(shown.violation.find("did not close"), std::string::npos) << shown.violation;
    EXPECT_EQ(host_.violations.size(), 1u);
}

TEST_F(DialogSuitesTest, ABackendMayCloseWithAnyItem) {
    script_.okProc = okCloses;
    // A queued Close ends the dialog with item 2 without a press, so okCloses does not run
    // although it is installed.
    backend_.queue({HeadlessDialogBackend::Action::Kind::Close, 2});
    EXPECT_EQ(modal(), 2);
    EXPECT_EQ(script_.events, std::vector<std::string>{"init"});  // nothing pressed
    // The events are compared before this second run because the script is not reset between runs
    // and would also hold the second init and press.
    EXPECT_EQ(modal(), 1);                                        // the queue is used up: default again
}

TEST_F(DialogSuitesTest, AMissingTemplateFailsModalAndIsRecorded) {
    EXPECT_EQ(modal(501), host::kModalFailed);
    EXPECT_TRUE(script_.events.empty());  // no init without a dialog
    ASSERT_EQ(backend_.transcript().size(), 1u);
    EXPECT_EQ(backend_.transcript()[0].templateId, 501);
    EXPECT_NE(backend_.transcript()[0].failure.find("no dialog template 501"), std::string::npos);
    EXPECT_EQ(host_.violations.size(), 1u);
    // The call is traced even though it failed, and the trace carries the same result the caller
    // received.
    ASSERT_EQ(host_.trace.of("Modal").size(), 1u);
    EXPECT_EQ(host_.trace.of("Modal")[0].result, host::kModalFailed);
}

TEST_F(DialogSuitesTest, AnInitProcThatRefusesKeepsTheDialogClosed) {
    // The refusal code itself is not passed on: Modal answers kModalFailed, and the transcript
    // entry has a failure text but no items, since nothing was shown.
    script_.initResult = AI_FOURCC('N', 'O', 'P', 'E');
    EXPECT_EQ(modal(), host::kModalFailed);
    ASSERT_EQ(backend_.transcript().size(), 1u);
    EXPECT_FALSE(backend_.transcript()[0].failure.empty());
    EXPECT_TRUE(backend_.transcript()[0].items.empty());
}

TEST_F(DialogSuitesTest, TheFaultPlanCanStandInForModalsAnswer) {
    // The planned answer 42 replaces the call's own result, and the backend is not reached, which
    // the empty transcript shows.
    host_.faults.failOperation("Modal", 42);
    EXPECT_EQ(modal(), 42);
    EXPECT_TRUE(backend_.transcript().empty());
}

TEST_F(DialogSuitesTest, ItemCallsOnNullOrStaleItemsAreTracedAndIgnored) {
    // These three calls leave a trace entry each but no violation, so the count below starts from
    // zero.
    itemSuite().SetText(nullptr, "ignored");
    itemSuite().SetNotifyProc(nullptr, okCloses);
    itemSuite().DefaultNotify(nullptr, nullptr);
    EXPECT_EQ(host_.trace.of("SetText").size(), 1u);
    EXPECT_EQ(host_.trace.of("SetNotifyProc").size(), 1u);
    EXPECT_EQ(host_.trace.of("DefaultNotify").size(), 1u);
    EXPECT_TRUE(host_.violations.empty());  // null: nothing followed

    // A complete run is needed to obtain a stale reference: initProc stores the dialog in the
    // script, and it stops being valid once Modal returns.
    script_.okProc = okCloses;
    modal();
    // After Modal returned, the dialog and its items are stale; a foreign
    // pointer is no item either. Neither is followed, both are violations.
    EXPECT_EQ(dialogSuite().GetItem(script_.dialog, 1), nullptr);
    itemSuite().SetText(reinterpret_cast<ADMItemRef>(&script_), "foreign");
    // One violation comes from GetItem on the closed dialog and one from SetText on the foreign
    // pointer; the null calls and the normal run added none.
    EXPECT_EQ(host_.violations.size(), 2u);
}

TEST_F(DialogSuitesTest, DefaultNotifyOnAStaticDoesNotClose) {
    // Press item 2, a static: the default handling leaves the dialog open.
    backend_.queue({HeadlessDialogBackend::Action::Kind::Press, 2});
    // If the static closed the dialog, Modal would answer 2 after one press. Instead both presses
    // leave it open and the limit ends it.
    backend_.setPressLimit(2);
    EXPECT_EQ(modal(), HeadlessDialogBackend::kClosedByHost);
    EXPECT_EQ(backend_.transcript().at(0).presses, 2);
}

// --- ADM Icon ----------------------------------------------------------------

TEST(IconSuite, MakesIconsFromTheModulesBitmapsAndDestroysThem) {
    host::HostState state;
    host::CurrentHostScope scope(state);
    auto res = host::ResFile::load(DEDOVER_RES_PATH);
    // The state holds a plain pointer, so res must stay alive while icons are made from it.
    state.resources = res.get();
    const ADMIconSuite1& icons = *host::suites::admIconSuite();

    ADMIconRef logo = icons.GetFromResource(nullptr, 108);
    // Asserted, not just expected, because the size checks below need a real icon.
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(icons.GetWidth(logo), 90);
    EXPECT_EQ(icons.GetHeight(logo), 39);
    EXPECT_EQ(state.holdings.icons, 1) << "an icon made is in the host's ledger";
    icons.Destroy(logo);
    EXPECT_EQ(state.holdings.icons, 0);
    EXPECT_TRUE(state.violations.empty());

    EXPECT_EQ(icons.GetFromResource(nullptr, 109), nullptr);
    icons.Destroy(nullptr);
    // Both calls are counted, the one on the logo and the one on null.
    EXPECT_EQ(state.trace.of("Destroy").size(), 2u);
    EXPECT_TRUE(state.violations.empty()) << "no bitmap 109 and a null icon are no misuse";
}

// One rule for misuse: an icon the host never made or already took back, and
// a foreign plug-in reference, are violations naming the call, as everywhere else.
TEST(IconSuite, StaleAndForeignReferencesAreViolations) {
    host::HostState state;
    host::CurrentHostScope scope(state);
    auto res = host::ResFile::load(DEDOVER_RES_PATH);
    state.resources = res.get();
    // Two locals give two different addresses: one is registered as the plug-in, the other is
    // foreign.
    int self = 0, other = 0;
    state.plugin = reinterpret_cast<SPPluginRef>(&self);
    const ADMIconSuite1& icons = *host::suites::admIconSuite();

    ADMIconRef logo = icons.GetFromResource(state.plugin, 108);
    ASSERT_NE(logo, nullptr);
    icons.Destroy(logo);
    // The first Destroy is valid; this repeat is the first violation. GetWidth on the same icon
    // adds the second and answers 0, and the foreign reference adds the third.
    icons.Destroy(logo);
    EXPECT_EQ(icons.GetWidth(logo), 0);
    EXPECT_EQ(icons.GetFromResource(reinterpret_cast<SPPluginRef>(&other), 108), nullptr);
    ASSERT_EQ(state.violations.size(), 3u);
    // rfind with position 0 matches only at the start of the text, so this checks the prefix and
    // leaves the rest of the message free.
    EXPECT_EQ(state.violations[0].rfind("Destroy: unknown icon", 0), 0u) << state.violations[0];
    EXPECT_EQ(state.violations[1].rfind("GetWidth: unknown icon", 0), 0u) << state.violations[1];
    EXPECT_EQ(state.violations[2].rfind("GetFromResource: unknown plug-in reference", 0), 0u) << state.violations[2];
    // The repeated Destroy must not count again: the ledger goes from 1 to 0 and stays there.
    EXPECT_EQ(state.holdings.icons, 0);
}

}  // namespace
}  // namespace dedover::test
