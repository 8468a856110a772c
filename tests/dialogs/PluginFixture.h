// A session of the emulated host with the real plug-in module, its headless
// dialog backend at hand.
#pragma once

#include "host/dialogs/HeadlessDialogBackend.h"
#include "host/session/PluginSession.h"
#include "support/PluginUnderTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dedover::test {

// Four-character codes as the plug-in and the table write them.
constexpr AIErr fourcc(const char (&c)[5]) { return AI_FOURCC(c[0], c[1], c[2], c[3]); }

class PluginFixture : public ::testing::Test {
protected:
    void SetUp() override {
        session_ = std::make_unique<host::PluginSession>(pluginPath());
        ASSERT_NE(session_->headless(), nullptr);
    }

    host::PluginSession& session() { return *session_; }
    host::HeadlessDialogBackend& dialogs() { return *session_->headless(); }
    const std::vector<host::DialogTranscriptEntry>& transcript() { return dialogs().transcript(); }

    std::unique_ptr<host::PluginSession> session_;
};

}  // namespace dedover::test
