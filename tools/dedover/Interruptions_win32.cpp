// Windows backend of Interruptions.h: a console control handler, which runs
// on a thread of its own, removes the temporary files and lets the default
// handler end the process (STATUS_CONTROL_C_EXIT). The workers share the
// console, get the same event and do the same.
#include "Interruptions.h"

#include "host/output/TemporaryFiles.h"

#include <windows.h>

namespace dedover::cli {

namespace {

BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        host::svg::removeTemporaryFilesNow();
        return FALSE;  // the default handler ends the process
    default:
        return FALSE;
    }
}

}  // namespace

void cleanUpOnInterruption() { SetConsoleCtrlHandler(onConsoleEvent, TRUE); }

void noteWorker(std::intptr_t) {}
void forgetWorker(std::intptr_t) {}

}  // namespace dedover::cli
