// Bytes as calls of the plug-in's string utilities: the first byte picks the
// operation, the rest gives its texts and sizes. Every buffer holds exactly
// the room the operation's contract gives it, between guard bytes; the
// result is compared with the same operation done on std::string.
#include "stringUtils.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Aborting ends the process at the first mismatch, so the fuzzer keeps the input that caused it
// and no check runs on after a failed one.
[[noreturn]] void fail(const char* operation, const char* what) {
    std::fprintf(stderr, "string utilities fuzz: %s: %s\n", operation, what);
    std::abort();
}

// Reads the input front to back; past its end every read gives zeros.
class Input {
public:
    // The bytes are borrowed, not copied, so data must outlive this reader.
    Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // Up to `limit` bytes, never a zero byte (a terminated text).
    std::string text(std::size_t limit) {
        // Two input bytes ask for a length of 0 to 65535, which is then cut to the limit. The text
        // can still come out shorter, because the loop stops at the end of the input.
        std::size_t n = std::min<std::size_t>(byte() | (std::size_t{byte()} << 8), limit);
        std::string out;
        while (out.size() < n && pos_ < size_) {
            const uint8_t c = data_[pos_++];
            // A zero byte becomes 'z', so size() of the result equals its length as a C string.
            out += static_cast<char>(c == 0 ? 'z' : c);
        }
        return out;
    }
    // Exactly n bytes, zeros allowed (a Pascal text).
    std::string bytes(std::size_t n) {
        // Unlike text(), this pads with zeros once the input runs out, so the result has the
        // promised length n.
        std::string out;
        for (std::size_t i = 0; i < n; ++i) out += static_cast<char>(byte());
        return out;
    }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Differs from the default fill 0xEE, and neither is zero, so a terminator that an operation
// forgets to write is not there by chance.
constexpr unsigned char kGuard = 0xA5;
constexpr std::size_t kGuardSize = 32;

// `size` bytes of room between guards, each checked when the buffer goes.
class Guarded {
public:
    // The whole vector starts as guard bytes and the middle is then overwritten. With size 5 it
    // holds 69 bytes: guards at 0 to 31, the room at 32 to 36, guards at 37 to 68.
    Guarded(const char* operation, std::size_t size, unsigned char fill = 0xEE)
        : operation_(operation), size_(size), bytes_(size + 2 * kGuardSize, kGuard) {
        std::fill(data(), data() + size, fill);
    }
    // Runs when the buffer leaves its scope, after the caller's own checks, and looks at the front
    // and rear guards in one loop. A write further than 32 bytes away is outside what it can see.
    ~Guarded() {
        for (std::size_t i = 0; i < kGuardSize; ++i)
            if (bytes_[i] != kGuard || bytes_[kGuardSize + size_ + i] != kGuard) fail(operation_, "guard byte written");
    }
    unsigned char* data() { return bytes_.data() + kGuardSize; }
    char* chars() { return reinterpret_cast<char*>(data()); }
    // Copies by size, so zero bytes inside s are kept. There is no bounds check: the caller must
    // have made the room large enough.
    void put(const std::string& s, std::size_t at = 0) { std::memcpy(data() + at, s.data(), s.size()); }
    std::string read(std::size_t from, std::size_t n) { return std::string(chars() + from, n); }

private:
    const char* operation_;
    std::size_t size_;
    std::vector<unsigned char> bytes_;
};

// Valid for up to 255 bytes; a longer text would wrap the length byte.
std::string pascal(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }

void expect(bool ok, const char* operation, const char* what) {
    if (!ok) fail(operation, what);
}

void ctopstr(Input& in) {
    // The limit of 300 lets lengths cross 255, so both the conversion and the refusal are reached.
    const std::string text = in.text(300);
    // The conversion is done in place: "abc" with its terminator and the Pascal form 3, 'a', 'b',
    // 'c' both take 4 bytes.
    Guarded b("SUctopstr", text.size() + 1);
    b.put(text + '\0');
    unsigned char* r = SUctopstr(b.chars());
    if (text.size() > 255) {
        expect(r == nullptr, "SUctopstr", "a long text is converted");
        expect(b.read(0, text.size() + 1) == text + '\0', "SUctopstr", "a long text is changed");
    } else {
        expect(r == b.data(), "SUctopstr", "wrong result");
        expect(b.read(0, text.size() + 1) == pascal(text), "SUctopstr", "wrong Pascal string");
    }
}

void ptocstr(Input& in) {
    const std::size_t n = in.byte();
    const std::string text = in.bytes(n);
    Guarded b("SUptocstr", n + 1);
    b.put(pascal(text));
    expect(SUptocstr(b.data()) == b.chars(), "SUptocstr", "wrong result");
    // The Pascal text may contain zeros, where a C string ends. Without one, find gives npos and
    // substr keeps the whole text.
    const std::string expected = text.substr(0, text.find('\0'));
    expect(std::strcmp(b.chars(), expected.c_str()) == 0, "SUptocstr", "wrong text");
    // Checked separately because strcmp stops at an earlier zero and would not notice a missing
    // terminator at the end.
    expect(b.data()[n] == 0, "SUptocstr", "not terminated after the text");
}

void strncat(Input& in) {
    const std::string d = in.text(300), s = in.text(300);
    const uint32_t size = in.byte() | (uint32_t{in.byte()} << 8);
    // substr takes at most what s has, so a size beyond the source appends all of it. With "ab",
    // "cdef" and size 3 the result is "abcde", in a buffer of 6 bytes.
    const std::string expected = d + s.substr(0, size);
    Guarded dst("SUstrncat", expected.size() + 1);
    dst.put(d + '\0');
    Guarded src("SUstrncat source", s.size() + 1);
    src.put(s + '\0');
    expect(SUstrncat(dst.chars(), src.chars(), size) == dst.chars(), "SUstrncat", "wrong result");
    expect(dst.read(0, expected.size() + 1) == expected + '\0', "SUstrncat", "wrong text");
}

void safestrncpy(Input& in) {
    const std::string s = in.text(300);
    // Ranges from 1 to 511, so there is room for at least the terminator; at 1 the expected copy
    // is the empty string.
    const int32_t dstsize = 1 + in.byte() + in.byte();
    Guarded dst("SUsafestrncpy", static_cast<std::size_t>(dstsize));
    Guarded src("SUsafestrncpy source", s.size() + 1);
    src.put(s + '\0');
    const std::string expected = s.substr(0, static_cast<std::size_t>(dstsize - 1));
    expect(SUsafestrncpy(dst.chars(), src.chars(), dstsize) == dst.chars(), "SUsafestrncpy", "wrong result");
    expect(dst.read(0, expected.size() + 1) == expected + '\0', "SUsafestrncpy", "wrong text");
}

void safestrncat(Input& in) {
    const std::string d = in.text(300), s = in.text(300);
    // The size counts the whole buffer, including the text already there, so d and its terminator
    // fit and 0 to 255 bytes are spare. With "abc" and size 6, two characters of s are appended.
    const int32_t dstsize = static_cast<int32_t>(d.size()) + 1 + in.byte();
    Guarded dst("SUsafestrncat", static_cast<std::size_t>(dstsize));
    dst.put(d + '\0');
    Guarded src("SUsafestrncat source", s.size() + 1);
    src.put(s + '\0');
    const std::string expected = d + s.substr(0, static_cast<std::size_t>(dstsize) - d.size() - 1);
    // The expected pointer is where the appended part begins, whereas the SUstrncat check expects
    // the start of the buffer.
    expect(SUsafestrncat(dst.chars(), src.chars(), dstsize) == dst.chars() + d.size(), "SUsafestrncat",
           "wrong result");
    expect(dst.read(0, expected.size() + 1) == expected + '\0', "SUsafestrncat", "wrong text");
}

void pstrcpy(Input& in) {
    const std::string text = in.bytes(in.byte());
    // Half of the byte values select copying a string onto itself, which must leave it intact.
    const bool same = in.byte() & 1;
    Guarded src("SUpstrcpy source", text.size() + 1);
    src.put(pascal(text));
    Guarded dst("SUpstrcpy", text.size() + 1);
    unsigned char* d = same ? src.data() : dst.data();
    expect(SUpstrcpy(d, src.data()) == d, "SUpstrcpy", "wrong result");
    expect(std::string(reinterpret_cast<char*>(d), text.size() + 1) == pascal(text), "SUpstrcpy", "wrong text");
}

// SUpstrcat (front false) and SUpstrinsert (front true), with dst and src
// different buffers or the same one.
void pstrjoin(Input& in, bool front) {
    const char* name = front ? "SUpstrinsert" : "SUpstrcat";
    const bool same = in.byte() & 1;
    // When a string is joined to itself its length doubles, so it is kept to 127 bytes and the
    // result to 254, within the one-byte length.
    const std::string a = in.bytes(same ? in.byte() % 128 : in.byte());
    // The divisor is at least 1 because a has at most 255 bytes. With 200 bytes in a, b gets 0 to
    // 55, so the sum stays within 255.
    const std::string b = same ? a : in.bytes(in.byte() % (256 - a.size()));
    Guarded dst(name, a.size() + b.size() + 1);
    dst.put(pascal(a));
    Guarded src("source", b.size() + 1);
    src.put(pascal(b));
    if (front)
        SUpstrinsert(dst.data(), same ? dst.data() : src.data());
    else
        SUpstrcat(dst.data(), same ? dst.data() : src.data());
    const std::string expected = pascal(front ? b + a : a + b);
    expect(dst.read(0, expected.size()) == expected, name, "wrong text");
    // In the other case the separate source buffer was not passed to the operation, so there is
    // nothing to compare.
    if (!same) expect(src.read(0, b.size() + 1) == pascal(b), name, "the source is changed");
}

void pasToPostscript(Input& in) {
    const std::string text = in.bytes(in.byte());
    const std::string shown = text.substr(0, text.find('\0'));
    std::string literal = "(";
    for (unsigned char c : shown) {
        if (c == '\\' || c == '(' || c == ')') {
            literal += '\\';
            literal += static_cast<char>(c);
        } else if (c >= 0x20 && c <= 0x7E) {
            literal += static_cast<char>(c);
        } else {
            literal += '\\';
            // Writes three octal digits from the top bits down: a line feed, 0x0A, gives 0, 1 and
            // 2, so the literal holds \012.
            for (int shift : {6, 3, 0}) literal += static_cast<char>('0' + ((c >> shift) & 7));
        }
    }
    literal += ')';
    // In the worst case each byte becomes a backslash and three digits. Two parentheses and one
    // byte for the length or terminator are added, hence 4n + 3.
    Guarded dst("SUpasToPostscriptStr", 4 * text.size() + 3);
    Guarded src("SUpasToPostscriptStr source", text.size() + 1);
    src.put(pascal(text));
    SUpasToPostscriptStr(dst.data(), src.data());
    // A literal above 255 cannot carry a Pascal length and is expected as a C string instead. 63
    // bytes in octal give 254 characters and still fit; 64 give 258 and do not.
    if (literal.size() <= 255)
        expect(dst.read(0, literal.size() + 1) == pascal(literal), "SUpasToPostscriptStr", "wrong literal");
    else
        expect(dst.read(0, literal.size() + 1) == literal + '\0', "SUpasToPostscriptStr", "wrong long literal");
    // The source is converted back: its text up to the first zero byte.
    expect(src.read(0, shown.size() + 1) == pascal(shown), "SUpasToPostscriptStr", "the source is not restored");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Input in(data, size);
    // The selecting byte is consumed here, so the operations read from the second byte on. An
    // empty input reads as zero and runs ctopstr with an empty text.
    switch (in.byte() % 10) {
    case 0: ctopstr(in); break;
    case 1: ptocstr(in); break;
    case 2: strncat(in); break;
    case 3: safestrncpy(in); break;
    case 4: safestrncat(in); break;
    case 5: pstrcpy(in); break;
    case 6: pstrjoin(in, false); break;
    case 7: pstrjoin(in, true); break;
    case 8: pasToPostscript(in); break;
    default: {
        // The result is a plain count, so lengths past 255 are tried too.
        const std::string text = in.text(600);
        Guarded b("SUstrlen", text.size() + 1);
        b.put(text + '\0');
        expect(SUstrlen(b.chars()) == text.size(), "SUstrlen", "wrong length");
    }
    }
    // Reached only when the checks held, since a failed one aborts the process.
    return 0;
}
