/*
 * Decides whether an existing file is a marked copy of an input by reducing both to text without
 * marks and comparing the bytes. Each file is read under the loader's size limit, unpacked if
 * gzipped, and then stripped. A file that cannot be brought to that form counts as no match.
 */
#include "EarlierOutput.h"

#include "host/source/Gzip.h"
#include "host/source/SourceFile.h"
#include "host/mapping/SvgDocument.h"
#include "host/marking/SvgMarking.h"

#include <cctype>
#include <cstring>
#include <optional>

namespace dedover::cli {

namespace svg = host::svg;

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text with each ` data-dedover-selected="..."` (either quote, spaces
// around the =) taken out; an occurrence that is not such an attribute stays.
std::string withoutMarks(const std::string& text) {
    const std::string name = svg::kSelectedAttribute;
    std::string out;
    std::size_t copied = 0;
    // With `<g data-dedover-selected="x" id="a">`, start backs up over the space after `<g`, close
    // finds the second quote, and the output continues with ` id="a">`, giving `<g id="a">`. Text
    // is copied only when a mark is removed, so each `continue` leaves its occurrence in place.
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        std::size_t start = at;
        while (start > copied && isSpace(text[start - 1])) --start;
        if (start == at) continue;  // not after whitespace: not an attribute of ours
        std::size_t i = at + name.size();
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i >= text.size() || text[i] != '=') continue;
        ++i;
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) continue;
        const std::size_t close = text.find(text[i], i + 1);
        if (close == std::string::npos) continue;
        out.append(text, copied, start - copied);
        copied = close + 1;
        // The search resumes after the closing quote, so the name inside a removed value is not
        // matched again.
        at = close;
    }
    out.append(text, copied, std::string::npos);
    return out;
}

std::optional<std::string> unmarkedText(const std::string& path) {
    const std::size_t bound = svg::LoadLimits{}.maxInputBytes;
    try {
        std::string bytes = svg::readSourceFile(path, bound);
        if (svg::looksGzipped(bytes)) bytes = svg::gunzip(bytes, bound, path);
        return withoutMarks(bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

bool isEarlierMarkedCopy(const std::string& existing, const std::string& input) {
    // When the existing file yields no text, the input is not read at all.
    const std::optional<std::string> before = unmarkedText(existing);
    if (!before) return false;
    const std::optional<std::string> now = unmarkedText(input);
    return now && *before == *now;
}

}  // namespace dedover::cli
