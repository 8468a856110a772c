// Helpers of the SVG tests: documents from snippets, a printable outline of
// the art tree, selecting art, scratch folders and whole files.
#pragma once

#include "host/mapping/SvgLoader.h"
#include "support/FileText.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>

namespace dedover::host::svg::test {

// A root element declaring the namespaces drawing programs use, around body.
std::string svgWith(const std::string& body, const std::string& rootAttributes = "");

// Loads svgWith(body); the name in messages is "test.svg".
SvgDocument loadBody(const std::string& body, const std::string& rootAttributes = "");

// Loads text as "drawing.svg" and expects it refused there, at line:column,
// with `fragment` in the message (fails the test otherwise); the error for
// whatever else a case checks, none when the text loaded.
std::optional<SvgError> expectRefusedAt(const std::string& text, const std::string& fragment, std::size_t line,
                                        std::size_t column);

// A case of text refused at a place, for a table of expectRefusedAt's cases.
struct RefusedCase {
    const char* name;
    std::string text;
    const char* message;  // a part of the message
    std::size_t line;     // 0: no place
    std::size_t column;
};

// The case's name in gtest's messages.
inline void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// inner inside `depth` nested <g> elements.
std::string nested(int depth, const std::string& inner);

// One line per layer and art object, indented two spaces per level:
//   layer:<name>[ not-editable][ not-visible]
//   <locator> <type>[ closed][ guide][ locked][ hidden]
std::string outline(const SvgDocument& doc);

// Marks the objects with these locators selected (fails the test for an unknown one).
void select(SvgDocument& doc, std::initializer_list<const char*> locators);

// The object with that locator; fails the test when there is none.
const Art& artAt(const SvgDocument& doc, const std::string& locator);

// A fresh folder, removed with everything in it at the end of the scope.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

using dedover::test::readFile;
using dedover::test::writeFile;

}  // namespace dedover::host::svg::test
