// The document written back with the selection marked: every element whose
// art is selected carries data-dedover-selected, and nothing else changes.
#pragma once

#include "host/mapping/SvgDocument.h"
#include "host/source/OutputFile.h"

#include <string>

namespace dedover::host::svg {

// The marked text. The attribute's value is "" when the element's own art is
// selected, and otherwise the parts of it that are (see ArtOrigin), separated
// by spaces in document order: "subpath1 subpath3". Marks that the input
// carried from an earlier run are removed from elements not selected now.
// The bytes are in the file's own form: gzip for a .svgz, the file's
// encoding (SourceDecoding.h).
std::string markedText(const SvgDocument& doc);
// The same bytes handed to write piece by piece, as they are made: for a
// file held as UTF-8 without compression nothing is kept but the pieces
// (otherwise the text is made whole, then encoded).
void writeMarkedText(const SvgDocument& doc, const ByteWriter& write);

// Writes markedText(doc) to outPath, atomically, as it is made. Throws SvgError when outPath
// is the file the document was read from, or cannot be written.
void writeMarked(const SvgDocument& doc, const std::string& outPath);

}  // namespace dedover::host::svg
