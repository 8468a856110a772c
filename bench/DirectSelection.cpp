/*
 * Clears kArtSelected on the objects selected so far, then lets referenceSelection read and set
 * that same flag through a small adapter, so the result stays in the document.
 */
#include "DirectSelection.h"

#include "support/ReferenceSelection.h"

namespace dedover::bench {

namespace {

// The marks are the objects' selected attributes.
struct SelectedAttributes {
    bool marked(const host::Art& art) const { return art.selected(); }
    void mark(host::Art& art) { art.userAttrs |= kArtSelected; }
};

}  // namespace

std::size_t DirectSelection::run(int slot) {
    for (host::Art* art : document_.selection()) art->userAttrs &= ~kArtSelected;
    SelectedAttributes marks;
    return test::referenceSelection(document_, slot, marks);
}

}  // namespace dedover::bench
