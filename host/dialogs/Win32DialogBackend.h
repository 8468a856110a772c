// The dialog backend of the Windows host: shows each modal dialog with the
// system's dialog manager (DialogBoxIndirectParamW on the dialog's template,
// with the plug-in module as the instance its pictures come from) and runs
// it until the plug-in closes it. A click on a button presses its item
// (DialogItem::press: the plug-in's notify procedure, or the host's default
// handling); SetText while the dialog is shown changes the control's text.
//
// Test mode presses item 1 by itself once the dialog has been shown (the
// button gets a real BM_CLICK, so the click goes the user's way), and can
// save a screenshot of the window just before. The transcript records what
// the window itself showed, read back from its controls.
//
// Built only for Windows (Win32DialogBackend_win32.cpp).
#pragma once

#include "host/dialogs/DialogBackend.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace dedover::host {

// One control of a shown dialog window, as the system reports it.
struct WindowControl {
    int32_t id = 0;             // the control id read as signed 16 bits (-1 for 0xFFFF)
    std::string className;      // the window class ("Button", "Static")
    std::string text;           // the control's window text
    bool showsPicture = false;  // a picture control that holds a bitmap
    bool visible = false;
};

struct WindowTranscriptEntry {
    int32_t templateId = 0;
    std::string name;                     // the name passed to Modal
    std::string title;                    // the window's caption
    int width = 0, height = 0;            // the window's size in pixels
    std::vector<WindowControl> controls;  // in template order, read when the dialog was shown
    int presses = 0;                      // clicks that reached an item
    int32_t closedBy = 0;                 // the id Modal returned
    std::string screenshot;               // the PNG written of the window, if one was asked for
    std::string violation;                // non-empty: the dialog did not close; the host closed it
    std::string failure;                  // non-empty: no window could be shown

    // The first control with that id, or null.
    const WindowControl* control(int32_t id) const;
};

class Win32DialogBackend : public DialogBackend {
public:
    struct Options {
        bool autoPress = false;  // test mode: click item 1 once the dialog has been shown
        int delayMs = 300;       // how long the dialog stays up before the click (and between clicks)
        int pressLimit = 3;      // clicks before the host closes a dialog that stays open
    };

    explicit Win32DialogBackend(Options options);
    Win32DialogBackend() : Win32DialogBackend(Options{}) {}
    ~Win32DialogBackend() override;
    Win32DialogBackend(const Win32DialogBackend&) = delete;
    Win32DialogBackend& operator=(const Win32DialogBackend&) = delete;

    // The next dialog shown is saved as a PNG at `path` once it is on screen.
    void screenshotNext(std::string path) { screenshots_.push_back(std::move(path)); }

    const std::vector<WindowTranscriptEntry>& transcript() const { return transcript_; }

    // Whether this process can show windows (under Wine: an X display is there).
    static bool displayAvailable();

    int32_t run(ModalDialog& dialog) override;
    void textChanged(ModalDialog& dialog, DialogItem& item) override;
    void closed(ModalDialog& dialog) override;
    void failed(int32_t templateId, const std::string& name, const std::string& why) override;

    struct Window;  // one dialog on screen (Win32DialogBackend_win32.cpp)

private:
    Window* windowOf(const ModalDialog& dialog) const;

    Options options_;
    std::deque<std::string> screenshots_;
    std::vector<Window*> open_;  // dialogs on screen, innermost last
    std::vector<WindowTranscriptEntry> transcript_;
};

}  // namespace dedover::host
