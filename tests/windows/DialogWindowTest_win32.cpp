// The About box and the error dialog of the real DLL shown for real by the
// system's dialog manager (Win32DialogBackend in test mode): what the windows
// showed, read back from their controls, and that their OK buttons close
// them through the plug-in's notify procedure. Needs a display (under Wine:
// an X server, e.g. xvfb-run); skipped without one.
#include "host/core/HostState.h"
#include "host/dialogs/DialogManager.h"
#include "host/dialogs/Win32DialogBackend.h"
#include "host/resources/ResourceSource.h"
#include "host/session/PluginSession.h"
#include "support/FileText.h"
#include "support/PluginUnderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace dedover::test {
namespace {

using host::Win32DialogBackend;
using host::WindowTranscriptEntry;

class DialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under xvfb-run to show the dialogs";
        if (!Win32DialogBackend::displayAvailable()) GTEST_SKIP() << "no window can be created on DISPLAY " << display;
        session_ = std::make_unique<host::PluginSession>(pluginPath());
        Win32DialogBackend::Options options;
        options.autoPress = true;
        options.delayMs = 150;
        auto backend = std::make_unique<Win32DialogBackend>(options);
        backend_ = backend.get();
        session_->setDialogBackend(std::move(backend));
    }

    host::PluginSession& session() { return *session_; }
    const std::vector<WindowTranscriptEntry>& shown() const { return backend_->transcript(); }

    // The dialog was shown and closed by one click on its OK button.
    static void expectClosedThroughOk(const WindowTranscriptEntry& e) {
        EXPECT_TRUE(e.failure.empty()) << e.failure;
        EXPECT_TRUE(e.violation.empty()) << e.violation;
        EXPECT_EQ(e.closedBy, 1);
        EXPECT_EQ(e.presses, 1);
        ASSERT_NE(e.control(1), nullptr);
        EXPECT_EQ(e.control(1)->className, "Button");
        EXPECT_EQ(e.control(1)->text, "OK");
        EXPECT_TRUE(e.control(1)->visible);
        EXPECT_GT(e.width, 0);
        EXPECT_GT(e.height, 0);
    }

    std::unique_ptr<host::PluginSession> session_;
    Win32DialogBackend* backend_ = nullptr;
};

TEST_F(DialogWindowTest, AboutBoxShowsCreditsAndLogoAndClosesThroughOk) {
    const std::string png = (std::filesystem::temp_directory_path() / "dedover-about-test.png").string();
    std::filesystem::remove(png);
    backend_->screenshotNext(png);

    ASSERT_EQ(session().startup(), kNoErr);
    EXPECT_EQ(session().about(), kNoErr);
    ASSERT_EQ(shown().size(), 1u);
    const WindowTranscriptEntry& about = shown()[0];
    EXPECT_EQ(about.templateId, 16050);
    EXPECT_EQ(about.name, "About Dialog");
    EXPECT_EQ(about.title, "About Dedover Plugin");
    expectClosedThroughOk(about);
    ASSERT_EQ(about.controls.size(), 4u);
    EXPECT_NE(about.controls[2].text.find("Dedover"), std::string::npos) << about.controls[2].text;
    EXPECT_EQ(about.controls[3].className, "Static");
    EXPECT_TRUE(about.controls[3].showsPicture) << "the logo (bitmap 108) is not on the picture control";

    // The screenshot is a PNG of the whole window.
    EXPECT_EQ(about.screenshot, png);
    const std::vector<uint8_t> bytes = readBytes(png);
    ASSERT_GT(bytes.size(), 24u);
    auto be32 = [&](std::size_t at) {
        return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
               bytes[at + 3];
    };
    EXPECT_EQ(be32(16), static_cast<uint32_t>(about.width));
    EXPECT_EQ(be32(20), static_cast<uint32_t>(about.height));

    EXPECT_EQ(session().shutdown(), kNoErr);
    EXPECT_TRUE(session().leftovers().empty()) << session().leftovers().describe();
}

TEST_F(DialogWindowTest, ErrorDialogShowsMessageAndCodeAndClosesThroughOk) {
    // A start-up whose Globals block the host refuses: the plug-in reports the code.
    const AIErr code = AI_FOURCC('S', 'E', 'G', 'M');
    session().faults().failOperation("AllocateBlock", code, 1);
    EXPECT_EQ(session().startup(), code);
    ASSERT_EQ(shown().size(), 1u);
    const WindowTranscriptEntry& error = shown()[0];
    EXPECT_EQ(error.templateId, 16051);
    EXPECT_EQ(error.name, "Error Dialog");
    EXPECT_EQ(error.title, "Plug-in Error");
    expectClosedThroughOk(error);
    ASSERT_NE(error.control(2), nullptr);
    ASSERT_NE(error.control(3), nullptr);
    EXPECT_EQ(error.control(2)->text, "The filter cannot complete because a layer is locked or invisible.");
    EXPECT_EQ(error.control(3)->text, "SEGM");
    EXPECT_TRUE(session().leftovers().violations.empty()) << session().leftovers().describe();
}

// A dialog whose item 1 does not close it (here: not a button at all) must
// not hang the host: after the press limit the host closes it and says so.
TEST(Win32DialogBackendAlone, ClosesADialogThatStaysOpenAfterThePressLimit) {
    if (!std::getenv("DISPLAY") || !Win32DialogBackend::displayAvailable()) GTEST_SKIP() << "no display";
    host::HostState state;
    host::CurrentHostScope scope(state);
    host::MemoryResources resources;
    host::DialogTemplate stuck;
    stuck.style = 0x90C800C0;  // the plug-in's dialogs' style
    stuck.cx = 120;
    stuck.cy = 40;
    stuck.title = "Stuck";
    stuck.hasFont = true;
    stuck.fontPointSize = 8;
    stuck.fontName = "MS Sans Serif";
    host::DialogItemTemplate label;
    label.id = 1;
    label.style = 0x50020000;
    label.cx = 100;
    label.cy = 10;
    label.windowClass.ordinal = host::dialog_class::kStatic;
    label.text.text = "no OK button here";
    stuck.items = {label};
    resources.setDialog(500, stuck);
    state.resources = &resources;
    Win32DialogBackend::Options options;
    options.autoPress = true;
    options.delayMs = 30;
    options.pressLimit = 2;
    Win32DialogBackend backend(options);
    state.dialogs = &backend;

    EXPECT_EQ(host::runModalDialog(state, nullptr, "Stuck Dialog", 500, nullptr, nullptr),
              Win32DialogBackend::kClosedByHost);
    ASSERT_EQ(backend.transcript().size(), 1u);
    const WindowTranscriptEntry& shown = backend.transcript()[0];
    EXPECT_EQ(shown.title, "Stuck");
    EXPECT_EQ(shown.presses, 0);
    EXPECT_NE(shown.violation.find("did not close after 2 clicks"), std::string::npos) << shown.violation;
    ASSERT_EQ(state.violations.size(), 1u);
    EXPECT_NE(state.violations[0].find("Stuck Dialog"), std::string::npos) << state.violations[0];
}

}  // namespace
}  // namespace dedover::test
