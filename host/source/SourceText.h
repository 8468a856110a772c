// The text stage of loading an SVG file: from its bytes to the buffer the
// parser reads (SourceDecoding.h, WellFormedness.h, Entities.h), and the
// checks of the parsed tree that belong with them.
#pragma once

#include "host/source/SvgSource.h"
#include "host/source/WellFormedness.h"

#include <cstddef>
#include <functional>
#include <string>

namespace dedover::host::svg {

// Fills src.text, src.form, src.buffer and src.map from a file's bytes, then
// runs `parse`, which reads src.buffer. Throws SvgError naming the file (with
// the place where there is one) for a file that is empty, damaged, in an
// encoding that cannot be read, not well-formed in the ways the parser does
// not check, or whose entities cannot be expanded; such a fault is thrown
// rather than anything `parse` threw, as if the text had been checked first.
// A large text that declares no entity is parsed while it is checked, on a
// thread of its own: it is parsed as it is.
void prepareSource(SvgSource& src, std::string bytes, const std::string& name, std::size_t maxBytes,
                   const std::function<void()>& parse);

// Throws SvgError for an element with two attributes of one name.
void checkParsedSource(const SvgSource& src, const std::string& name);
// Throws SvgError for that one, found by another walk (none: returns).
void refuseDuplicateAttribute(const SvgSource& src, const std::string& name, const DuplicateAttribute& d);

}  // namespace dedover::host::svg
