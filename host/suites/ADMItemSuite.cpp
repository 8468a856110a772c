// ADM Item: notify procedures, default handling and texts of dialog items.
// A null item is traced and otherwise ignored; a reference that is no item
// of an open dialog (stale, foreign) is ignored and recorded as a violation.
#include "host/dialogs/ModalDialog.h"
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

namespace dedover::host::suites {
namespace {

// The open dialog's item behind `item`; a non-null reference that is no such item is a violation.
DialogItem* itemOf(const char* operation, ADMItemRef item) {
    DialogItem* found = DialogItem::fromRef(HostState::current(), item);
    if (!found && item)
        violation(operation, arg(item) + " is no item of an open dialog");
    return found;
}

void HOSTAPI setNotifyProc(ADMItemRef item, ADMItemNotifyProc notifyProc) {
    tracedCall(kADMItemSuite, "SetNotifyProc", {item, reinterpret_cast<const void*>(notifyProc)}, [&] {
        if (DialogItem* i = itemOf("SetNotifyProc", item)) i->setNotifyProc(notifyProc);
    });
}

void HOSTAPI defaultNotify(ADMItemRef item, ADMNotifierRef notifier) {
    tracedCall(kADMItemSuite, "DefaultNotify", {item, notifier}, [&] {
        if (DialogItem* i = itemOf("DefaultNotify", item)) i->defaultNotify();
    });
}

void HOSTAPI setText(ADMItemRef item, const char* text) {
    tracedCall(kADMItemSuite, "SetText", {item, text}, [&] {
        if (DialogItem* i = itemOf("SetText", item)) i->setText(text ? text : "");
    });
}

const ADMItemSuite4 kSuite = {
    setNotifyProc,
    defaultNotify,
    setText,
};

}  // namespace

const ADMItemSuite4* admItemSuite() { return &kSuite; }

}  // namespace dedover::host::suites
