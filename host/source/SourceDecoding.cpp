/*
 * Turns a file's bytes into UTF-8 text and notes what is needed to turn the text back.
 * decodeSource undoes gzip first, then takes one of three paths: UTF-16 recognised by its first
 * bytes, text read as UTF-8, or a platform conversion from another declared encoding. Both
 * converting paths convert their result back and compare it with the input, so a text is accepted
 * only if its bytes can be made again. encodeSource reverses the steps from the SourceForm filled
 * in on the way: encoding and byte-order mark first, gzip last.
 */
#include "host/source/SourceDecoding.h"

#include "host/source/CharsetPlatform.h"
#include "host/source/Gzip.h"
#include "host/source/SvgError.h"
#include "host/source/Text.h"
#include "host/source/XmlCharacters.h"

#include <cstdint>

namespace dedover::host::svg {

namespace {

enum class Utf16 { No, LittleEndian, BigEndian };

// Past the end the result is 0x100, which no byte equals, so the comparisons below fail on short
// input without any length checks.
unsigned byteAt(std::string_view s, std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0x100; }

// Has to be asked before utf16Of: the UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE,
// and a little-endian '<' followed by three zero bytes would also pass as UTF-16.
bool isUtf32(std::string_view b) {
    return (byteAt(b, 0) == 0 && byteAt(b, 1) == 0 && byteAt(b, 2) == 0xFE && byteAt(b, 3) == 0xFF) ||
           (byteAt(b, 0) == 0xFF && byteAt(b, 1) == 0xFE && byteAt(b, 2) == 0 && byteAt(b, 3) == 0) ||
           (byteAt(b, 0) == 0 && byteAt(b, 1) == 0 && byteAt(b, 2) == 0 && byteAt(b, 3) == '<') ||
           (byteAt(b, 0) == '<' && byteAt(b, 1) == 0 && byteAt(b, 2) == 0 && byteAt(b, 3) == 0);
}

// bom receives the number of bytes to skip: 2 with a mark, otherwise 0. Without a mark, the order
// is told from which side of a leading '<' the zero byte is on.
Utf16 utf16Of(std::string_view b, std::size_t& bom) {
    bom = 0;
    if (byteAt(b, 0) == 0xFF && byteAt(b, 1) == 0xFE) return bom = 2, Utf16::LittleEndian;
    if (byteAt(b, 0) == 0xFE && byteAt(b, 1) == 0xFF) return bom = 2, Utf16::BigEndian;
    if (byteAt(b, 0) == '<' && byteAt(b, 1) == 0) return Utf16::LittleEndian;
    if (byteAt(b, 0) == 0 && byteAt(b, 1) == '<') return Utf16::BigEndian;
    return Utf16::No;
}

// UTF-16 (without its byte-order mark) as UTF-8; npos in invalidAt when valid.
std::string fromUtf16(std::string_view b, Utf16 order, std::size_t& invalidAt) {
    std::string out;
    // Half the bytes is enough for pure ASCII; the extra eighth leaves room for some longer
    // characters before the string has to grow.
    out.reserve(b.size() / 2 + b.size() / 8);
    invalidAt = std::string::npos;
    const auto unit = [&](std::size_t i) -> std::uint32_t {
        const unsigned lo = static_cast<unsigned char>(b[i + (order == Utf16::LittleEndian ? 0 : 1)]);
        const unsigned hi = static_cast<unsigned char>(b[i + (order == Utf16::LittleEndian ? 1 : 0)]);
        return hi << 8 | lo;
    };
    std::size_t i = 0;
    // The condition needs a whole unit, so an odd byte at the end stops the loop with i still
    // short of the size and is reported as invalid below.
    for (; i + 1 < b.size(); i += 2) {
        std::uint32_t c = unit(i);
        // A low surrogate with no high one before it. Each break leaves i at the start of the
        // faulty unit or pair.
        if (c >= 0xDC00 && c < 0xE000) break;
        if (c >= 0xD800 && c < 0xDC00) {
            if (i + 3 >= b.size()) break;
            const std::uint32_t low = unit(i + 2);
            if (low < 0xDC00 || low >= 0xE000) break;
            // Each half of a pair carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
            // = 0x1F600. The extra step of 2 skips the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        appendUtf8(out, c);
    }
    // out now holds the text before the fault, from which the caller works out the line and column
    // for its message.
    if (i < b.size()) invalidAt = i;
    return out;
}

// UTF-8 as UTF-16 in the given byte order. The text was read from UTF-16
// (or made from such text and ASCII), so it is valid UTF-8.
std::string toUtf16(std::string_view s, Utf16 order) {
    std::string out;
    out.reserve(s.size() * 2);
    const auto put = [&](std::uint32_t u) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        if (order == Utf16::LittleEndian) out += lo, out += hi;
        else out += hi, out += lo;
    };
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp;
        std::size_t n;
        // The lead byte gives the sequence length and its own payload bits; the loop after it adds
        // six bits for each continuation byte.
        if (c < 0x80) cp = c, n = 1;
        else if (c < 0xE0) cp = c & 0x1F, n = 2;
        else if (c < 0xF0) cp = c & 0x0F, n = 3;
        else cp = c & 0x07, n = 4;
        for (std::size_t k = 1; k < n && i + k < s.size(); ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += n;
        // Beyond 0xFFFF a character needs two units: 0x1F600 less 0x10000 is 0xF600, whose upper
        // bits 0x3D and lower ten bits 0x200 give D83D DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

// The encoding an XML declaration at the start of text names; empty without one.
std::string declaredEncoding(std::string_view text) {
    // Only the local view skips the UTF-8 mark; the caller's bytes keep it.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // The space after "<?xml" is required so that an instruction such as "<?xml-stylesheet" is not
    // taken for the declaration.
    if (text.substr(0, 5) != "<?xml" || text.size() < 6 || !isSpace(text[5])) return {};
    const std::size_t end = text.find("?>");
    const std::string_view decl = text.substr(0, end);
    // A match counts only with white space before it, so a longer word ending in "encoding" is
    // passed over.
    std::size_t at = decl.find("encoding");
    while (at != std::string_view::npos && (at == 0 || !isSpace(decl[at - 1]))) at = decl.find("encoding", at + 1);
    if (at == std::string_view::npos) return {};
    std::size_t pos = at + 8;
    skipSpaces(decl, pos);
    if (pos >= decl.size() || decl[pos] != '=') return {};
    ++pos;
    skipSpaces(decl, pos);
    if (pos >= decl.size() || (decl[pos] != '"' && decl[pos] != '\'')) return {};
    // The value ends at the same kind of quote that opened it; the other kind may stand inside.
    const std::size_t close = decl.find(decl[pos], pos + 1);
    if (close == std::string_view::npos) return {};
    return std::string(decl.substr(pos + 1, close - pos - 1));
}

// An encoding name as XML writes one: [A-Za-z] ([A-Za-z0-9._] | '-')*.
bool isEncodingName(std::string_view name) {
    if (name.empty() || !((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
            return false;
    return true;
}

// An empty name, meaning no declaration or none that could be parsed, also counts as UTF-8.
bool readAsIs(const std::string& encoding) {
    const std::string e = toLower(encoding);
    return e.empty() || e == "utf-8" || e == "utf8" || e == "us-ascii" || e == "ascii" ||
           // A UTF-16 declaration on bytes that are not UTF-16 is a common slip; they are read as UTF-8.
           e == "utf-16" || e == "utf16";
}

// The place reported is the end of decodedPrefix, so this must be the text decoded up to the
// fault, not the raw bytes.
[[noreturn]] void invalidIn(const std::string& name, const std::string& encoding, const std::string& decodedPrefix) {
    throw SvgError(name, "the text is not valid " + encoding + " here (the encoding the file declares)",
                   positionAt(decodedPrefix, decodedPrefix.size()));
}

// A file whose text, converted back, would not give its bytes could not be
// written again unchanged: it is not read at all.
[[noreturn]] void notExact(const std::string& name, const std::string& encoding) {
    throw SvgError(name, "the file's " + encoding +
                             " text does not convert back to the same bytes, so a marked copy would change it; "
                             "it is not read",
                   {1, 1});
}

}  // namespace

DecodedSource decodeSource(std::string bytes, const std::string& name, std::size_t maxBytes) {
    DecodedSource out;
    if (looksGzipped(bytes)) {
        // The compressed bytes are moved out first and gunzip reads them from their new place; its
        // result then refills bytes. From here on both kinds of file are treated alike.
        out.compressed = std::move(bytes);
        bytes = gunzip(out.compressed, maxBytes, name);
        out.form.gzip = true;
    }
    if (isUtf32(bytes))
        throw SvgError(name, "the file is in UTF-32; UTF-8, UTF-16 and the encodings XML declarations name are read",
                       {1, 1});
    std::size_t bom = 0;
    // The first bytes take precedence over any declaration: once UTF-16 is recognised, the
    // declared name is not looked at.
    if (const Utf16 order = utf16Of(bytes, bom); order != Utf16::No) {
        std::size_t invalidAt;
        out.text = fromUtf16(std::string_view(bytes).substr(bom), order, invalidAt);
        if (invalidAt != std::string::npos) invalidIn(name, "UTF-16", out.text);
        out.form.encoding = order == Utf16::LittleEndian ? "UTF-16LE" : "UTF-16BE";
        out.form.bom = bytes.substr(0, bom);
        // The mark is left out on both sides of the comparison, since it is kept apart in
        // form.bom.
        if (toUtf16(out.text, order) != std::string_view(bytes).substr(bom)) notExact(name, "UTF-16");
        return out;
    }
    const std::string encoding = declaredEncoding(bytes);
    // form.encoding stays empty on this path, which tells encodeSource to convert nothing. A UTF-8
    // mark is not split off: it remains in the text and so returns with it.
    if (readAsIs(encoding)) {
        if (const std::size_t bad = findInvalidUtf8(bytes); bad != std::string::npos)
            throw SvgError(name,
                           "not well-formed XML: invalid UTF-8 (" + describeBytes(bytes, bad) + "); " +
                               (encoding.empty() ? std::string("the file declares no encoding, so it is read as UTF-8")
                                                 : "the file is read as UTF-8 (it declares \"" + encoding + "\")"),
                           positionAt(bytes, bad));
        out.text = std::move(bytes);
        return out;
    }
    // The name comes from the file, so its form is checked before it is handed to the platform's
    // converter.
    if (!isEncodingName(encoding))
        throw SvgError(name, "the XML declaration names no encoding that can be read: \"" + encoding + "\"", {1, 1});
    platform::Conversion decoded = platform::toUtf8(bytes, encoding);
    if (decoded.status == platform::Conversion::Status::UnknownEncoding)
        throw SvgError(name, "the file declares the encoding \"" + encoding + "\", which this system cannot read", {1, 1});
    if (decoded.status == platform::Conversion::Status::Invalid) {
        // The bytes before the fault are converted once more on their own, because the position
        // has to be counted in decoded text.
        const platform::Conversion prefix = platform::toUtf8(std::string_view(bytes).substr(0, decoded.invalidAt), encoding);
        invalidIn(name, encoding, prefix.text);
    }
    out.text = std::move(decoded.text);
    out.form.encoding = encoding;
    // A converter may map different byte sequences to one character, so success in one direction
    // does not prove that the way back gives the same bytes.
    const platform::Conversion back = platform::fromUtf8(out.text, encoding);
    if (back.status != platform::Conversion::Status::Done || back.text != bytes) notExact(name, encoding);
    return out;
}

std::string encodeSource(const SourceForm& form, std::string text, const std::string& name, bool compress) {
    if (!form.encoding.empty()) {
        // UTF-16 is written here and not by the platform converter. For a file that had no mark,
        // form.bom is empty and adds nothing.
        if (!form.bom.empty() || form.encoding == "UTF-16LE" || form.encoding == "UTF-16BE") {
            text = form.bom + toUtf16(text, form.encoding == "UTF-16LE" ? Utf16::LittleEndian : Utf16::BigEndian);
        } else {
            platform::Conversion encoded = platform::fromUtf8(text, form.encoding);
            if (encoded.status != platform::Conversion::Status::Done)
                throw SvgError(name, "the marked text has a character that " + form.encoding + " cannot hold");
            text = std::move(encoded.text);
        }
    }
    if (compress && form.gzip) return gzip(text);
    return text;  // moved, not copied: the text of a large drawing is large
}

}  // namespace dedover::host::svg
