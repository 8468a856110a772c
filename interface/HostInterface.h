/*
 * Every header of the host interface, for code that speaks all of it, and
 * the rules every suite keeps. Each member's own line adds what it owns,
 * what a failure leaves and which failures it answers.
 *
 * Threads. The host calls PluginMain on one thread, the requesting thread,
 * and every suite call must be made on that thread while the request runs;
 * the host calls back (an init or notify procedure) only on it, inside the
 * call that calls back. Any host call may re-enter PluginMain with a nested
 * request before it returns: a plug-in keeps no state a nested request
 * could break across a host call.
 *
 * Results. A member that returns AIErr answers 0 (kNoErr) on success and a
 * non-zero code on failure; the codes of the failures a line names ("a bad
 * handle", "a bad parameter", "no open document", "not a path") are the
 * host's own, and a host may answer any other code too (kOutOfMemoryErr,
 * kCanceledErr): test for non-zero and pass the code on unchanged. A failure
 * leaves every out-parameter as it was unless the member's line says what
 * it writes.
 *
 * Ownership. The host copies what it keeps of an argument (a name, a text)
 * before the call returns, unless the line says it keeps the pointer; what
 * it writes to an out-parameter stays the host's unless the line hands it
 * over, and then says how it is given back.
 *
 * Handles. Each handle is valid for the span its line names, and the host
 * may refuse it (as a bad handle) or never have seen it once that span is
 * over:
 *   - a suite table: from the AcquireSuite that grants it to the ReleaseSuite
 *     that gives that hold back;
 *   - art and layer handles: while the document they came from is open and
 *     the object is in it; keep none beyond the request that got it;
 *   - filter, menu item and menu group handles: from AddFilter until the
 *     plug-in is shut down, also across an unload and reload;
 *   - memory handles and match lists: until MdMemoryDisposeHandle; SP blocks:
 *     until FreeBlock, also while the plug-in's module is unloaded; icons:
 *     until Destroy;
 *   - dialog and item references: while the Modal that made the dialog runs
 *     (inside its init and notify procedures); a notifier: while the notify
 *     procedure it was passed to runs;
 *   - the message and its basic suite: while the request runs.
 */
#ifndef DEDOVER_INTERFACE_HOST_INTERFACE_H
#define DEDOVER_INTERFACE_HOST_INTERFACE_H

#include "HostTypes.h"
#include "SPBasic.h"
#include "SPMessages.h"
#include "SPBlocks.h"
#include "SPAccess.h"
#include "AIMdMemory.h"
#include "AIRealMath.h"
#include "AIArt.h"
#include "AIUser.h"
#include "AIMatchingArt.h"
#include "AIPath.h"
#include "AIPathStyle.h"
#include "AILayer.h"
#include "AIRandom.h"
#include "AIMenu.h"
#include "AIFilter.h"
#include "ADMBasic.h"
#include "ADMDialog.h"
#include "ADMItem.h"
#include "ADMIcon.h"

#endif
