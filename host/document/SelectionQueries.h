// What the host, the validator and the tests ask of a document's selection:
// whether an object may be selected for its own sake, and which objects are
// selected, by locator.
#pragma once

#include "host/document/Document.h"

#include <set>
#include <string>

namespace dedover::host {

// The object's own layer is editable and visible, and it is neither locked
// nor hidden. An object on no layer is not on an editable, visible layer.
bool eligible(const Art& art);

// The locators of the selected objects (Document::locator: also the names the
// document makes when asked).
std::set<std::string> selectedIn(const Document& document);

}  // namespace dedover::host
