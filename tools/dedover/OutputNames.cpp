/*
 * Judges output names by their lower-cased extension, and asks the file system where a directory
 * or a device may be meant. A name that states no type passes the type check, while one that
 * states the wrong type raises a UsageError. The only state kept is the discard file's identity.
 */
#include "OutputNames.h"

#include "BatchPlan.h"
#include "ToolErrors.h"

#include "host/core/FileNames.h"
#include "host/output/OutputFile.h"
#include "host/output/OutputFilePlatform.h"

#include <cctype>
#include <filesystem>

namespace dedover::cli {

namespace fs = std::filesystem;

namespace {

std::string lowerExtension(const std::string& path) {
    // The dot is part of the result: "a.SVG" gives ".svg" once lowered, "a.svg.gz" gives ".gz",
    // and a file called just ".svg" gives "", as a leading dot starts no extension.
    std::string ext = host::pathOf(path).extension().generic_u8string();
    // tolower is undefined for negative values, which UTF-8 bytes become where char is signed.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

bool endsInSeparator(const std::string& value) {
    return !value.empty() && (value.back() == '/' || value.back() == static_cast<char>(fs::path::preferred_separator));
}

// Whether the value names no file of a type: "-", a directory, or a file without extension.
bool typeless(const std::string& value) {
    std::error_code ec;
    // With ec, a failed lookup counts as no directory instead of throwing.
    return value.empty() || value == kStandardOutput || endsInSeparator(value) ||
           fs::is_directory(host::pathOf(value), ec) || lowerExtension(value).empty();
}

}  // namespace

void refuseMistypedOutputs(const std::string& output, const std::string& preview) {
    if (!typeless(output)) {
        const std::string ext = lowerExtension(output);
        if (ext != ".svg" && ext != ".svgz")
            throw UsageError("--output " + output + ": the marked drawing is SVG: name it .svg (or .svgz, compressed)" +
                             (ext == ".png" ? "; --preview writes a PNG" : ""));
    }
    if (!typeless(preview) && lowerExtension(preview) != ".png")
        throw UsageError("--preview " + preview + ": the preview is a PNG: name it .png" +
                         (lowerExtension(preview) == ".svg" || lowerExtension(preview) == ".svgz"
                              ? "; --output writes the marked SVG"
                              : ""));
}

bool namesNewDirectory(const std::string& value) {
    if (value.empty() || value == kStandardOutput || !lowerExtension(value).empty()) return false;
    // A device name (NUL on Windows) or a system's place is no directory to
    // make: writing there is refused, and says why.
    if (!host::svg::platform::systemPlace(value).empty()) return false;
    std::error_code ec;
    // A failed lookup counts as not existing, so the name is then taken for a new directory.
    return !fs::exists(host::pathOf(value), ec) || fs::is_directory(host::pathOf(value), ec);
}

bool isDiscardFile(const std::string& path) {
    // Looked up once; if it has no identity, no path counts as the discard file.
    static const auto discard = host::svg::fileIdentity("/dev/null");
    if (!discard || path.empty() || path == kStandardOutput) return false;
    const auto id = host::svg::fileIdentity(path);
    return id && *id == *discard;
}

host::svg::Packing packingFor(const std::string& output) {
    // Tested first, since "-" has no extension and would come out as Plain below.
    if (output == kStandardOutput) return host::svg::Packing::AsInput;
    return lowerExtension(output) == ".svgz" ? host::svg::Packing::Gzip : host::svg::Packing::Plain;
}

}  // namespace dedover::cli
