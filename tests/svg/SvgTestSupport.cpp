/*
 * Wraps snippets in a root element, loads them through loadSvgString, and reads or marks the
 * resulting art tree for the SVG tests. Lookups go through the document's locators, the same
 * strings outline prints, so a failed artAt can show the whole tree beside the locator it missed.
 * Problems are reported as gtest failures in the calling test.
 */
#include "SvgTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <unordered_map>

namespace dedover::host::svg::test {

// Catches SvgError alone, so any other exception reaches the caller. The checks are EXPECT_
// because gtest's ASSERT_ macros need a void function.
std::optional<SvgError> expectRefusedAt(const std::string& text, const std::string& fragment, std::size_t line,
                                        std::size_t column) {
    try {
        loadSvgString(text, "drawing.svg");
    } catch (const SvgError& e) {
        EXPECT_EQ(e.file(), "drawing.svg");
        EXPECT_NE(e.message().find(fragment), std::string::npos) << e.what();
        EXPECT_EQ(e.line(), line) << e.what();
        EXPECT_EQ(e.column(), column) << e.what();
        return e;
    }
    ADD_FAILURE() << "loaded";
    return std::nullopt;
}

std::string svgWith(const std::string& body, const std::string& rootAttributes) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"\n"
           "     xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\"\n"
           "     xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\"\n"
           "     xmlns:i=\"http://ns.example.org/layered-export/1.0/\"" +
           (rootAttributes.empty() ? "" : " " + rootAttributes) + ">\n" + body + "\n</svg>\n";
}

SvgDocument loadBody(const std::string& body, const std::string& rootAttributes) {
    return loadSvgString(svgWith(body, rootAttributes), "test.svg");
}

std::string nested(int depth, const std::string& inner) {
    std::string s;
    // Each level adds 7 characters, 3 for the opening tag and 4 for the closing one.
    s.reserve(static_cast<std::size_t>(depth) * 7 + inner.size());
    for (int i = 0; i < depth; ++i) s += "<g>";
    s += inner;
    for (int i = 0; i < depth; ++i) s += "</g>";
    return s;
}

std::string outline(const SvgDocument& doc) {
    std::ostringstream out;
    std::unordered_map<const Art*, int> depth;
    for (const Art* art : doc.document->preorder()) {
        // Relies on preorder giving a parent before its children: its depth is already stored.
        const int d = art->parent ? depth[art->parent] + 1 : 0;
        depth[art] = d;
        out << std::string(2 * d, ' ') << doc.document->locator(*art);
        if (!art->parent) {
            if (!art->layer->editable) out << " not-editable";
            if (!art->layer->visible) out << " not-visible";
        } else {
            out << ' ' << artTypeName(art->type);
            if (art->closed) out << " closed";
            if (art->guide) out << " guide";
            if (art->locked()) out << " locked";
            if (art->hidden()) out << " hidden";
        }
        out << '\n';
    }
    return out.str();
}

void select(SvgDocument& doc, std::initializer_list<const char*> locators) {
    for (const char* locator : locators) {
        Art* art = doc.document->find(locator);
        // A miss returns at once, leaving the later locators unselected.
        ASSERT_NE(art, nullptr) << locator;
        art->userAttrs |= kArtSelected;
    }
}

const Art& artAt(const SvgDocument& doc, const std::string& locator) {
    const Art* art = doc.document->find(locator);
    if (!art) {
        ADD_FAILURE() << "no art " << locator << " in\n" << outline(doc);
        // Static, so the reference stays valid after the return and the test can run on.
        static const Art none;
        return none;
    }
    return *art;
}

ScratchDir::ScratchDir() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() / ("dedover-svg-test-" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    // With an error code remove_all reports a failure here instead of throwing from the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace dedover::host::svg::test
