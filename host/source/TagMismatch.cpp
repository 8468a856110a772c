#include "host/source/TagMismatch.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dedover::host::svg {

namespace {

bool isNameEnd(char c) { return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string nameAt(const std::string& text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && !isNameEnd(text[end])) ++end;
    return text.substr(at, end - at);
}

// Past the end of `close` from `at`, or the end of the text.
std::size_t past(const std::string& text, std::size_t at, const char* close) {
    const std::size_t found = text.find(close, at);
    return found == std::string::npos ? text.size() : found + std::strlen(close);
}

// Past the quoted value whose opening quote is at `at`, its closing quote
// included, or the end of the text.
std::size_t pastQuoted(const std::string& text, std::size_t at) {
    return past(text, at + 1, text[at] == '"' ? "\"" : "'");
}

bool isQuote(char c) { return c == '"' || c == '\''; }

// Past a DOCTYPE, its internal subset (in brackets) included.
std::size_t pastDoctype(const std::string& text, std::size_t at) {
    int brackets = 0;
    for (std::size_t i = at; i < text.size();) {
        const char c = text[i];
        if (isQuote(c)) {
            i = pastQuoted(text, i);
            continue;
        }
        if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            return i + 1;
        }
        ++i;
    }
    return text.size();
}

// Past a start tag's '>', and whether it ended "/>".
std::size_t pastStartTag(const std::string& text, std::size_t at, bool& empty) {
    for (std::size_t i = at; i < text.size();) {
        const char c = text[i];
        if (isQuote(c)) {
            i = pastQuoted(text, i);
            continue;
        }
        if (c == '>') {
            empty = i > at && text[i - 1] == '/';
            return i + 1;
        }
        ++i;
    }
    empty = false;
    return text.size();
}

}  // namespace

std::optional<TagMismatch> findTagMismatch(const std::string& text, std::size_t errorOffset) {
    // The error is inside an end tag, or else where the text ran out with
    // elements still open.
    const std::size_t limit = std::min(errorOffset, text.size());
    std::size_t endTag = text.rfind("</", limit);
    const bool atEnd = endTag == std::string::npos || text.find('>', endTag) < limit;
    if (atEnd) endTag = text.size();
    struct Open {
        std::string name;
        std::size_t offset;
    };
    std::vector<Open> open;
    for (std::size_t i = 0; i < endTag;) {
        if (text[i] != '<') {
            ++i;
        } else if (text.compare(i, 4, "<!--") == 0) {
            i = past(text, i + 4, "-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i = past(text, i + 9, "]]>");
        } else if (text.compare(i, 2, "<?") == 0) {
            i = past(text, i + 2, "?>");
        } else if (text.compare(i, 2, "<!") == 0) {
            i = pastDoctype(text, i + 2);
        } else if (text.compare(i, 2, "</") == 0) {
            if (!open.empty()) open.pop_back();
            i = past(text, i + 2, ">");
        } else {
            bool empty = false;
            const std::size_t start = i;
            i = pastStartTag(text, i + 1, empty);
            if (!empty) open.push_back({nameAt(text, start + 1), start});
        }
    }
    if (open.empty()) return std::nullopt;
    return TagMismatch{atEnd ? std::string() : nameAt(text, endTag + 2), open.back().name, open.back().offset};
}

}  // namespace dedover::host::svg
