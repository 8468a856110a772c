// The document written back with the selection marked: every element whose
// art is selected carries data-dedover-selected, and nothing else changes.
#pragma once

#include "host/mapping/SvgDocument.h"
#include "host/output/OutputFile.h"

#include <string>

namespace dedover::host::svg {

// The marked text. The attribute's value is "" when the element's own art is
// selected, and otherwise the parts of it that are (see ArtOrigin), separated
// by spaces in document order: "subpath1 subpath3". Marks that the input
// carried from an earlier run are removed from elements not selected now.
// The bytes are in the file's encoding (SourceDecoding.h), compressed
// (gzip) as `packing` says: as the input was, or always, or never. A
// drawing with nothing to mark or unmark, written in its input's form, is
// the input's own bytes (a .svgz's gzip stream too, its name and time kept).
enum class Packing { AsInput, Gzip, Plain };
std::string markedText(const SvgDocument& doc, Packing packing = Packing::AsInput);
// The same bytes handed to write piece by piece, as they are made: for a
// UTF-8 text written uncompressed nothing is kept but the pieces
// (otherwise the text is made whole, then encoded).
void writeMarkedText(const SvgDocument& doc, const ByteWriter& write, Packing packing = Packing::AsInput);

// Writes markedText(doc) to outPath, atomically, as it is made. Throws SvgError when outPath
// is the file the document was read from, or cannot be written.
void writeMarked(const SvgDocument& doc, const std::string& outPath);

}  // namespace dedover::host::svg
