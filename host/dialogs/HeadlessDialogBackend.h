// The dialog backend of the emulated host: shows nothing on screen, keeps a
// transcript of every dialog (what it showed, which item closed it) and acts
// as the user would: it presses the default button (item 1) until the dialog
// closes. A dialog that does not close after a few presses is closed by the
// host and marked as a violation, so a faulty plug-in never hangs the host.
#pragma once

#include "host/dialogs/DialogBackend.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace dedover::host {

struct ShownItem {
    int32_t id = 0;                        // as the plug-in addresses it (-1 for 0xFFFF)
    std::string className;                 // "Button", "Static", ...
    std::string text;                      // the text at the moment the dialog was shown
    std::optional<uint16_t> resourceText;  // a picture item's resource number
};

struct DialogTranscriptEntry {
    int32_t templateId = 0;
    std::string name;                      // the name passed to Modal
    std::string title;
    std::vector<ShownItem> items;
    int presses = 0;                       // how often an item was pressed
    int32_t closedBy = 0;                  // the id Modal returned
    std::string violation;                 // non-empty: the dialog misbehaved (e.g. did not close)
    std::string failure;                   // non-empty: Modal failed, nothing was shown

    // The first shown item with that id, or null.
    const ShownItem* item(int32_t id) const;
};

class HeadlessDialogBackend : public DialogBackend {
public:
    // What the simulated user does with the next dialog shown.
    struct Action {
        enum class Kind {
            Press,  // press `item` (its notify procedure, or the host default) until the dialog closes
            Close,  // close the window at once, Modal returning `item`
        };
        Kind kind = Kind::Press;
        int32_t item = 1;
    };

    // Queues the action for the next dialog; without one the default button (item 1) is pressed.
    void queue(Action action) { actions_.push_back(action); }
    // How many presses a dialog gets before the host closes it (at least 1).
    void setPressLimit(int limit) { pressLimit_ = limit < 1 ? 1 : limit; }

    const std::vector<DialogTranscriptEntry>& transcript() const { return transcript_; }
    void clear() { transcript_.clear(); }

    int32_t run(ModalDialog& dialog) override;
    void failed(int32_t templateId, const std::string& name, const std::string& why) override;

private:
    std::deque<Action> actions_;
    int pressLimit_ = 3;
    std::vector<DialogTranscriptEntry> transcript_;
};

}  // namespace dedover::host
