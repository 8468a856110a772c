// From a file's bytes to the UTF-8 text the parser reads, and back: gzip
// (.svgz) is undone, UTF-16 and the encodings that XML declarations name
// ("ISO-8859-1", "windows-1252" ...) become UTF-8. The marked output is
// made in that text and then given the file's own form again.
#pragma once

#include <cstddef>
#include <string>

namespace dedover::host::svg {

// How the file held its text.
struct SourceForm {
    bool gzip = false;
    std::string encoding;  // empty: UTF-8, as read; otherwise what the text was converted from
    std::string bom;       // a UTF-16 byte-order mark the text was read without
    // Only a UTF-8 text (or one read in full from UTF-16) holds every character.
    bool holdsAnyCharacter() const { return encoding.empty() || encoding == "UTF-16LE" || encoding == "UTF-16BE"; }
};

struct DecodedSource {
    std::string text;  // UTF-8
    SourceForm form;
    std::string compressed;  // a gzip file's own bytes, so that it can be written back unchanged
};

// The text of a file's bytes. Throws SvgError naming the file when the data
// is damaged, larger than maxBytes once decompressed, in UTF-32, in an
// encoding not known, not valid in its encoding (with the place), or when
// the text converted back would not give the same bytes (so that whatever
// is read can be written again unchanged).
DecodedSource decodeSource(std::string bytes, const std::string& name, std::size_t maxBytes);

// text in form: encoded and compressed as the file was. With compress
// false, only encoded (what a renderer reading the XML declaration wants).
// Throws SvgError naming the file when a character of text has no form in
// the encoding (markedText writes such characters as character references).
std::string encodeSource(const SourceForm& form, std::string text, const std::string& name, bool compress = true);

}  // namespace dedover::host::svg
