// Bytes as an SVG file: loaded into a document, some objects selected, the
// marked copy written and read back. Bad input must end in an SvgError; a
// marked copy must load again to the same objects, and with its marks
// removed must be the input again.
#include "host/source/SvgError.h"
#include "host/source/Gzip.h"
#include "host/mapping/SvgLoader.h"
#include "host/marking/SvgMarking.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>  // getpid: the fuzz targets are built on Linux only

namespace {

using namespace dedover::host;
using namespace dedover::host::svg;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "svg fuzz: %s\n", what);
    std::abort();
}

// Small limits keep every input fast; the large ones are tested elsewhere.
LoadLimits fuzzLimits() {
    LoadLimits limits;
    limits.maxDepth = 2000;
    limits.minCloneBudget = 2000;
    return limits;
}

std::vector<std::string> locators(const Document& doc) {
    std::vector<std::string> out;
    for (const Art* a : doc.preorder()) out.push_back(doc.locator(*a));
    return out;
}

// Where the marked copies are written: a directory of this process's own,
// removed when the process ends.
class OutputDirectory {
public:
    OutputDirectory()
        : dir_(std::filesystem::temp_directory_path() / ("dedover-svg-fuzz-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
    }
    ~OutputDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string file() const { return (dir_ / "marked.svg").string(); }

private:
    std::filesystem::path dir_;
};

const std::string& outputPath() {
    static const OutputDirectory dir;
    static const std::string path = dir.file();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    SvgDocument doc;
    try {
        doc = loadSvgString(text, "fuzz.svg", fuzzLimits());
    } catch (const SvgError&) {
        return 0;
    }

    // A selection that depends on the input: every object whose index in
    // document order has a set bit in the input's bytes.
    const std::vector<Art*> all = doc.document->preorder();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (size > 0 && (data[i % size] >> (i % 8)) & 1) all[i]->userAttrs |= kArtSelected;

    std::string marked;
    try {
        marked = markedText(doc);
        writeMarked(doc, outputPath());
    } catch (const SvgError&) {
        return 0;  // refused with a message (an element that only an entity's text holds)
    }

    SvgDocument again;
    try {
        again = loadSvgString(marked, "marked.svg", fuzzLimits());
    } catch (const SvgError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        fail("the marked copy does not load");
    }
    if (locators(*again.document) != locators(*doc.document)) fail("the marked copy holds other objects");

    // Nothing is selected in the copy as read: marking it again removes
    // every mark, which gives back the input when it carried none.
    // A .svgz comes out compressed anew: what it holds is compared.
    const auto content = [](const std::string& bytes) {
        return looksGzipped(bytes) ? gunzip(bytes, fuzzLimits().maxInputBytes, "fuzz.svgz") : bytes;
    };
    if (text.find(kSelectedAttribute) == std::string::npos && content(markedText(again)) != content(text))
        fail("the marked copy with its marks removed differs from the input");
    return 0;
}
