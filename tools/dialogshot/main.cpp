// dialogshot: loads the plug-in module, shows its About box and its error
// dialog for real (Win32DialogBackend in test mode: each dialog closes
// through its OK button once it has been on screen) and saves a PNG of each
// window into the output folder: about.png and error.png.
//
//   dialogshot <plug-in module> <output folder>
//
// The error dialog is the plug-in's report of a filter run that the host
// fails with 'SEGM' (it cannot match art on a locked or hidden layer).
#include "host/dialogs/Win32DialogBackend.h"
#include "host/document/DocumentBuilder.h"
#include "host/session/PluginSession.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

namespace {

using dedover::host::PluginSession;
using dedover::host::Win32DialogBackend;
using dedover::host::WindowTranscriptEntry;

// Runs `requests` in a fresh session whose first dialog is saved as `png`;
// says what was shown. Returns whether exactly that dialog was shown and saved.
bool shoot(const std::string& module, const std::string& png,
           const std::function<void(PluginSession&)>& requests) {
    PluginSession session(module);
    Win32DialogBackend::Options options;
    options.autoPress = true;
    options.delayMs = 400;  // time for the window to be drawn before it is captured
    auto backend = std::make_unique<Win32DialogBackend>(options);
    Win32DialogBackend& dialogs = *backend;
    session.setDialogBackend(std::move(backend));
    dialogs.screenshotNext(png);
    requests(session);

    if (dialogs.transcript().empty()) {
        std::cerr << "dialogshot: no dialog was shown for " << png << "\n";
        return false;
    }
    const WindowTranscriptEntry& shown = dialogs.transcript().front();
    std::cout << png << ": \"" << shown.title << "\" (template " << shown.templateId << "), " << shown.width
              << " x " << shown.height << " pixels, closed by item " << shown.closedBy << "\n";
    for (const auto& control : shown.controls) {
        std::string text = control.text;
        for (char& c : text)
            if (c == '\r' || c == '\n') c = '|';
        if (!text.empty()) std::cout << "  item " << control.id << ": " << text << "\n";
        if (control.showsPicture) std::cout << "  item " << control.id << ": (picture)\n";
    }
    bool ok = true;
    if (!shown.failure.empty()) {
        std::cerr << "dialogshot: " << shown.failure << "\n";
        ok = false;
    }
    if (!shown.violation.empty()) {
        std::cerr << "dialogshot: " << shown.violation << "\n";
        ok = false;
    }
    if (shown.screenshot.empty()) {
        std::cerr << "dialogshot: no screenshot was saved as " << png << "\n";
        ok = false;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: dialogshot <plug-in module> <output folder>\n";
        return 2;
    }
    const std::string module = argv[1];
    const std::filesystem::path out = argv[2];
    try {
        if (!Win32DialogBackend::displayAvailable()) {
            std::cerr << "dialogshot: no window can be shown (under Wine: is DISPLAY set? try xvfb-run)\n";
            return 1;
        }
        std::filesystem::create_directories(out);
        bool ok = shoot(module, (out / "about.png").generic_string(), [](PluginSession& s) {
            s.startup();
            s.about();
            s.shutdown();
        });
        ok = shoot(module, (out / "error.png").generic_string(), [](PluginSession& s) {
                 dedover::host::DocumentBuilder drawing;
                 drawing.path("outline");
                 s.openDocument(drawing.build());
                 s.startup();
                 s.faults().failOperation("GetMatchingArt", AI_FOURCC('S', 'E', 'G', 'M'), 1);
                 s.runFilter("Select Paths");
                 s.shutdown();
             }) && ok;
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "dialogshot: " << e.what() << "\n";
        return 1;
    }
}
