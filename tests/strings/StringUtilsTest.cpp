// The plug-in's string utilities, linked in directly (C linkage).
//
// Every buffer handed to an operation is a GuardedBuffer: exactly the bytes
// the operation may use, with guard bytes on both sides, so a write past
// the n + 1 bytes of a text (or past a stated capacity) shows up as a
// damaged guard.

#include "stringUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Checks string operations on C and Pascal strings by running them on buffers with little or no
// spare room. A test fills a buffer through put, putCString or putPascal, hands the raw pointer to
// the operation, then examines the contents, the guards or the returned pointer. Contents are read
// back with payload, which keeps zeros, or with pascalText, which goes by the length byte. Larger
// groups of cases come from value lists or local tables, and buffers are built afresh for each
// case, so nothing carries over.
constexpr unsigned char kGuardByte = 0xA5;
// Being non-zero, it cannot pass for a terminator that an operation failed to write.
constexpr unsigned char kFillByte = 0xCC;  // what an unwritten payload byte holds
// Sets the reach of the check: a stray write more than 16 bytes outside the payload misses the
// guards.
constexpr size_t kGuardSize = 16;

// A payload of `size` bytes, pre-filled with kFillByte, between two guards.
class GuardedBuffer {
public:
    // The whole vector starts as guard bytes and the payload is then overwritten, so a payload of
    // 6 occupies indexes 16 to 21 of 38.
    explicit GuardedBuffer(size_t size)
        : size_(size), bytes_(size + 2 * kGuardSize, kGuardByte) {
        std::memset(data(), kFillByte, size_);
    }

    unsigned char* data() { return bytes_.data() + kGuardSize; }
    char* chars() { return reinterpret_cast<char*>(data()); }
    size_t size() const { return size_; }

    // Writes `bytes` at the start of the payload.
    void put(const std::string& bytes) {
        // A failed ASSERT returns from this helper only; the calling test runs on with the payload
        // unwritten.
        ASSERT_LE(bytes.size(), size_);
        std::memcpy(data(), bytes.data(), bytes.size());
    }
    // The terminator is added as a one-character string because appending the literal "\0" would
    // add nothing.
    void putCString(const std::string& text) { put(text + std::string(1, '\0')); }
    void putPascal(const std::string& text) {
        ASSERT_LE(text.size(), 255u);
        // A length above 127 may turn negative as a char, but data() reads the same byte back as
        // unsigned, so 200 stays 200.
        put(std::string(1, static_cast<char>(text.size())) + text);
    }

    // Built from pointer and size, so zeros inside the payload take part in comparisons.
    std::string payload() { return std::string(chars(), size_); }
    // Relies on the length byte: it must be smaller than the payload size, or the copy runs into
    // the guard.
    std::string pascalText() { return std::string(chars() + 1, data()[0]); }

    bool guardsIntact() const {
        for (size_t i = 0; i < kGuardSize; ++i) {
            // One pass covers both sides: i indexes the front guard, and the back guard starts
            // right after the payload.
            if (bytes_[i] != kGuardByte || bytes_[kGuardSize + size_ + i] != kGuardByte) return false;
        }
        return true;
    }

private:
    size_t size_;
    std::vector<unsigned char> bytes_;
};

// Distinct, non-zero bytes, so a misplaced move is visible.
std::string sampleText(size_t count) {
    std::string text;
    // Values run from 1 to 255 and then start over, so byte 255 of a 256-byte text is 1 again and
    // zero never occurs.
    for (size_t i = 0; i < count; ++i) text.push_back(static_cast<char>(1 + i % 255));
    return text;
}

// ---------------------------------------------------------------- in-place conversions

struct ConversionCase {
    // Becomes part of the test's name, so it must be unique in its suite and hold only letters,
    // digits and underscores.
    const char* name;
    std::string text;  // no zero inside
};

// GoogleTest finds this by argument type, so it has to stay in the struct's namespace; without it
// a failure would dump the struct's raw bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class InPlaceConversion : public testing::TestWithParam<ConversionCase> {};

// A terminated text of n bytes becomes a Pascal string in its own n + 1
// bytes; the byte after it keeps its old value; converting back restores
// the original bytes exactly.
TEST_P(InPlaceConversion, CToPascalAndBackWithinTheTextsBytes) {
    const std::string& text = GetParam().text;
    const size_t n = text.size();
    GuardedBuffer buffer(n + 2);  // n + 1 bytes of text, then one watched byte
    buffer.putCString(text);
    // Differs from the fill and guard values. For "a" the payload is 'a', 0, 0x5A, then 1, 'a',
    // 0x5A as a Pascal string, and the first form again after the way back.
    buffer.data()[n + 1] = 0x5A;

    EXPECT_EQ(SUctopstr(buffer.chars()), buffer.data());
    EXPECT_EQ(buffer.data()[0], n);
    EXPECT_EQ(buffer.pascalText(), text);
    EXPECT_EQ(buffer.data()[n + 1], 0x5A) << "the byte after the Pascal text was written";

    EXPECT_EQ(SUptocstr(buffer.data()), buffer.chars());
    EXPECT_EQ(buffer.payload(), text + std::string(1, '\0') + "\x5A");
    EXPECT_TRUE(buffer.guardsIntact());
}

// The lengths run up to 255, the largest a length byte can hold; the high bytes would expose code
// that treats characters as signed.
INSTANTIATE_TEST_SUITE_P(Texts, InPlaceConversion,
                         testing::Values(ConversionCase{"empty", ""},
                                         ConversionCase{"one", "a"},
                                         ConversionCase{"short", "Select Guides"},
                                         ConversionCase{"high_bytes", "\x80\xE9\xFF"},
                                         ConversionCase{"len254", sampleText(254)},
                                         ConversionCase{"len255", sampleText(255)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SUctopstr, RefusesA256ByteTextAndLeavesTheBufferAsItWas) {
    // 256 text bytes plus the zero. The length 256 does not fit in one byte and would wrap to 0.
    GuardedBuffer buffer(257);
    buffer.putCString(sampleText(256));
    const std::string before = buffer.payload();

    EXPECT_EQ(SUctopstr(buffer.chars()), nullptr);
    EXPECT_EQ(buffer.payload(), before);
    EXPECT_TRUE(buffer.guardsIntact());
}

// A Pascal string of exactly n + 1 bytes: the zero lands at position n and
// nothing beyond is touched.
TEST(SUptocstr, ConvertsWithinTheStringsOwnBytes) {
    for (size_t n : {size_t{0}, size_t{1}, size_t{255}}) {
        // With n = 0 the single byte is both the length and, after the conversion, the terminator.
        GuardedBuffer buffer(n + 1);
        const std::string text = sampleText(n);
        buffer.putPascal(text);

        EXPECT_EQ(SUptocstr(buffer.data()), buffer.chars());
        EXPECT_EQ(buffer.payload(), text + std::string(1, '\0')) << "length " << n;
        EXPECT_EQ(SUstrlen(buffer.chars()), n);
        EXPECT_TRUE(buffer.guardsIntact()) << "length " << n;
    }
}

TEST(SUptocstr, AZeroInsideTheTextEndsTheTerminatedString) {
    GuardedBuffer buffer(6);
    // The explicit count of 5 keeps the text behind the zero; without it the string would end at
    // "ab".
    buffer.putPascal(std::string("ab\0cd", 5));

    SUptocstr(buffer.data());

    EXPECT_STREQ(buffer.chars(), "ab");
    // The conversion goes by the length byte, so all five text bytes move down, and the final zero
    // lands at index 5.
    EXPECT_EQ(buffer.payload(), std::string("ab\0cd\0", 6));
    EXPECT_TRUE(buffer.guardsIntact());
}

// ---------------------------------------------------------------- bounded terminated strings

struct StrncatCase {
    std::string dst;
    std::string src;
    // Limits the bytes taken from src, not the room in dst: "ab" plus two bytes of "cde" gives
    // "abcd", which needs five bytes with its zero.
    uint32_t size;
    std::string expected;
};

TEST(SUstrncat, AppendsAtMostSizeBytesAndTerminates) {
    const StrncatCase cases[] = {
        {"ab", "cde", 2, "abcd"},  {"ab", "cde", 3, "abcde"}, {"ab", "cde", 9, "abcde"},
        {"ab", "cde", 0, "ab"},    {"ab", "", 5, "ab"},       {"", "xyz", 2, "xy"},
        {"", "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("dst \"" + c.dst + "\" src \"" + c.src + "\" size " + std::to_string(c.size));
        // For size 9 and a three-byte src this leaves six bytes in all, so padding up to size
        // would damage the guard.
        GuardedBuffer buffer(c.expected.size() + 1);  // exactly the room the result needs
        buffer.putCString(c.dst);

        EXPECT_EQ(SUstrncat(buffer.chars(), c.src.c_str(), c.size), buffer.chars());
        EXPECT_EQ(buffer.payload(), c.expected + std::string(1, '\0'));
        EXPECT_TRUE(buffer.guardsIntact());
    }
}

struct SafeCopyCase {
    std::string dst;  // prior contents, for the append
    std::string src;
    // Total capacity including the terminator, so a value of 4 leaves room for three characters.
    int32_t dstsize;
    std::string expected;
};

TEST(SUsafestrncpy, CutsTheCopyToTheCapacityAndAlwaysTerminates) {
    const SafeCopyCase cases[] = {
        {"old", "abcdefghij", 1, ""},
        {"old", "abcdefghij", 4, "abc"},
        {"old", "abcdefghij", 10, "abcdefghi"},
        {"old", "abcdefghij", 11, "abcdefghij"},
        {"old", "", 8, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("dstsize " + std::to_string(c.dstsize) + " src \"" + c.src + "\"");
        GuardedBuffer buffer(static_cast<size_t>(c.dstsize));
        // Old contents go in without a terminator and cut to fit, so the zero that ends the result
        // has to come from the call.
        buffer.put(c.dst.substr(0, buffer.size()));

        EXPECT_EQ(SUsafestrncpy(buffer.chars(), c.src.c_str(), c.dstsize), buffer.chars());
        // Compares up to the first zero only; what lies behind the terminator is left open.
        EXPECT_STREQ(buffer.chars(), c.expected.c_str());
        EXPECT_TRUE(buffer.guardsIntact());
    }
}

TEST(SUsafestrncat, AppendsWithinTheCapacityAndReturnsTheFormerEnd) {
    // In the first case a capacity of 8 allows seven characters; five are present, so two of "xyz"
    // are added.
    const SafeCopyCase cases[] = {
        {"abcde", "xyz", 8, "abcdexy"},
        {"abcde", "x", 8, "abcdex"},
        {"abcdefg", "xyz", 8, "abcdefg"},  // already full
        {"", "xyz", 3, "xy"},
        {"", "xyz", 1, ""},
        {"ab", "", 8, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("dst \"" + c.dst + "\" src \"" + c.src + "\" dstsize " + std::to_string(c.dstsize));
        GuardedBuffer buffer(static_cast<size_t>(c.dstsize));
        // Needs dst.size() + 1 to be at most dstsize; the full case "abcdefg" just meets this with
        // 8.
        buffer.putCString(c.dst);

        // The result points at the old terminator's position, offset 5 for "abcde", even when
        // nothing is appended.
        EXPECT_EQ(SUsafestrncat(buffer.chars(), c.src.c_str(), c.dstsize), buffer.chars() + c.dst.size());
        EXPECT_STREQ(buffer.chars(), c.expected.c_str());
        EXPECT_TRUE(buffer.guardsIntact());
    }
}

// ---------------------------------------------------------------- Pascal strings

TEST(SUpstrcpy, CopiesLengthAndTextOnly) {
    for (const std::string& text : {std::string(), std::string("hello"), sampleText(255)}) {
        GuardedBuffer src(text.size() + 1);
        src.putPascal(text);
        GuardedBuffer dst(text.size() + 1);

        EXPECT_EQ(SUpstrcpy(dst.data(), src.data()), dst.data());
        // Both buffers hold exactly length byte and text, so comparing payloads covers every byte
        // copied.
        EXPECT_EQ(dst.payload(), src.payload());
        EXPECT_TRUE(dst.guardsIntact());
    }
}

TEST(SUpstrcpy, SameBufferIsLeftUnchanged) {
    GuardedBuffer buffer(6);
    buffer.putPascal("hello");
    const std::string before = buffer.payload();

    SUpstrcpy(buffer.data(), buffer.data());

    EXPECT_EQ(buffer.payload(), before);
}

struct JoinCase {
    const char* name;
    std::string dst;
    std::string src;  // ignored when sameBuffer
    bool sameBuffer;
    std::string appended;  // SUpstrcat's result
    // The source goes in front: "de" inserted into "abc" gives "deabc".
    std::string inserted;  // SUpstrinsert's result
};

void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }

class PascalJoin : public testing::TestWithParam<JoinCase> {
protected:
    // Runs op on a dst buffer with exactly the room of the joined text.
    template <class Op>
    void check(Op op, const std::string& expected) {
        const JoinCase& c = GetParam();
        // The joined text is at least as long as dst's own, so the starting contents fit too.
        GuardedBuffer dst(expected.size() + 1);
        dst.putPascal(c.dst);
        GuardedBuffer src(c.src.size() + 1);
        src.putPascal(c.src);
        const std::string srcBefore = src.payload();

        // With one buffer in both roles the source changes while the result is written; "abcabc"
        // comes out only if the original length 3 and its text are what gets joined.
        op(dst.data(), c.sameBuffer ? dst.data() : src.data());

        EXPECT_EQ(dst.data()[0], expected.size());
        EXPECT_EQ(dst.pascalText(), expected);
        EXPECT_TRUE(dst.guardsIntact());
        // Matters for the separate-buffer cases; with sameBuffer this src is an empty string that
        // op never receives.
        EXPECT_EQ(src.payload(), srcBefore);
    }
};

TEST_P(PascalJoin, Append) { check(SUpstrcat, GetParam().appended); }
TEST_P(PascalJoin, Insert) { check(SUpstrinsert, GetParam().inserted); }

INSTANTIATE_TEST_SUITE_P(
    Cases, PascalJoin,
    testing::Values(JoinCase{"two_texts", "abc", "de", false, "abcde", "deabc"},
                    JoinCase{"empty_src", "abc", "", false, "abc", "abc"},
                    JoinCase{"empty_dst", "", "de", false, "de", "de"},
                    JoinCase{"both_empty", "", "", false, "", ""},
                    JoinCase{"same_buffer", "abc", "", true, "abcabc", "abcabc"},
                    JoinCase{"sum_255", std::string(200, 'x'), std::string(55, 'y'), false,
                             std::string(200, 'x') + std::string(55, 'y'),
                             std::string(55, 'y') + std::string(200, 'x')}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- PostScript literals

struct LiteralCase {
    const char* name;
    std::string text;
    // The complete expected output, with the enclosing parentheses counted in its length.
    std::string literal;
};

void PrintTo(const LiteralCase& c, std::ostream* os) { *os << c.name; }

class PostscriptLiteral : public testing::TestWithParam<LiteralCase> {};

// dst gets the literal as a Pascal string, written within the room of its
// terminated form; src comes back byte for byte.
TEST_P(PostscriptLiteral, WritesTheEscapedLiteralAndRestoresSource) {
    const LiteralCase& c = GetParam();
    GuardedBuffer src(c.text.size() + 1);
    src.putPascal(c.text);
    const std::string srcBefore = src.payload();
    // One byte beyond the literal serves either form: a length byte in front or a zero behind.
    GuardedBuffer dst(c.literal.size() + 1);

    SUpasToPostscriptStr(dst.data(), src.data());

    EXPECT_EQ(dst.data()[0], c.literal.size());
    EXPECT_EQ(dst.pascalText(), c.literal);
    EXPECT_TRUE(dst.guardsIntact());
    EXPECT_EQ(src.payload(), srcBefore);
    EXPECT_TRUE(src.guardsIntact());
}

// Bytes 0x20 to 0x7E stand for themselves, except that backslash and parentheses get a backslash.
// Others become a backslash and three octal digits: 0xE9 is 3*64 + 5*8 + 1, hence 351. Backslashes
// are doubled once more here for the C++ source.
INSTANTIATE_TEST_SUITE_P(
    Escapes, PostscriptLiteral,
    testing::Values(LiteralCase{"empty", "", "()"},
                    LiteralCase{"printable_bounds", "\x20\x7E", "( ~)"},
                    LiteralCase{"below_space", "\x1F", "(\\037)"},
                    LiteralCase{"first_control", "\x01", "(\\001)"},
                    LiteralCase{"line_feed", "\n", "(\\012)"},
                    LiteralCase{"delete", "\x7F", "(\\177)"},
                    LiteralCase{"e_acute", "\xE9", "(\\351)"},
                    LiteralCase{"top_byte", "\xFF", "(\\377)"},
                    LiteralCase{"backslash", "\\", "(\\\\)"},
                    LiteralCase{"parentheses", "f(x)", "(f\\(x\\))"},
                    LiteralCase{"mixed", "a\tb\\", "(a\\011b\\\\)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A literal too long for a Pascal string stays in dst in terminated form,
// up to 4n + 3 = 1023 bytes for a full 255-byte text.
TEST(SUpasToPostscriptStr, LongLiteralStaysTerminated) {
    GuardedBuffer src(256);
    src.putPascal(std::string(255, '\xFF'));
    const std::string srcBefore = src.payload();
    // Four characters for each of 255 bytes make 1020; two parentheses and the zero bring it to
    // 1023.
    GuardedBuffer dst(4 * 255 + 3);

    SUpasToPostscriptStr(dst.data(), src.data());

    std::string expected = "(";
    for (int i = 0; i < 255; ++i) expected += "\\377";
    expected += ")";
    // Compared from byte 0, where a Pascal result would have its length; here the opening
    // parenthesis stands there.
    EXPECT_EQ(dst.payload(), expected + std::string(1, '\0'));
    EXPECT_TRUE(dst.guardsIntact());
    EXPECT_EQ(src.payload(), srcBefore);
}

TEST(SUpasToPostscriptStr, ZeroInsideTheTextEndsLiteralAndRestoredSource) {
    GuardedBuffer src(4);
    src.putPascal(std::string("a\0b", 3));
    GuardedBuffer dst(16);

    SUpasToPostscriptStr(dst.data(), src.data());

    EXPECT_EQ(dst.pascalText(), "(a)");
    // The source does not come back whole here: its length byte drops from 3 to 1, since the text
    // now ends at the zero.
    EXPECT_EQ(src.pascalText(), "a");
    EXPECT_TRUE(dst.guardsIntact());
    EXPECT_TRUE(src.guardsIntact());
}

}  // namespace
