// Result codes of the host's own: what a suite operation answers when the
// plug-in asks for something the host does not have or cannot do. Each is a
// four-character code with '!' as its second character, so none can be
// mistaken for a code the plug-in or a fault plan chose.
#pragma once

#include "HostTypes.h"

namespace dedover::host {

// AcquireSuite/ReleaseSuite: no suite of that name and version.
constexpr AIErr kSuiteNotFoundErr = AI_FOURCC('S', '!', 'N', 'D');
// ReleaseSuite: nothing is held under that name and version.
constexpr AIErr kSuiteNotHeldErr = AI_FOURCC('S', '!', 'H', 'D');
// A call through a suite table the plug-in had already released.
constexpr AIErr kSuiteReleasedErr = AI_FOURCC('S', '!', 'R', 'L');
// A handle argument is null or not one the host handed out.
constexpr AIErr kBadHandleErr = AI_FOURCC('H', '!', 'B', 'D');
// An out-pointer or another argument is null or out of range.
constexpr AIErr kBadParameterErr = AI_FOURCC('P', '!', 'B', 'D');
// A path operation on an object that is not a path.
constexpr AIErr kWrongArtTypeErr = AI_FOURCC('A', '!', 'T', 'Y');
// StringToAIReal: the text is not a plain decimal number.
constexpr AIErr kBadNumberErr = AI_FOURCC('N', '!', 'N', 'M');
// A document operation while no document is open.
constexpr AIErr kNoDocumentErr = AI_FOURCC('D', '!', 'N', 'O');
// The host itself failed while carrying out the operation (an exception
// inside the host); recorded as a violation as well.
constexpr AIErr kHostFaultErr = AI_FOURCC('H', '!', 'E', 'X');

}  // namespace dedover::host
