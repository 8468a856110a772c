// AI User: numbers to Pascal strings and back.
#include "host/core/HostErrors.h"
#include "host/core/HostState.h"
#include "host/suites/SuiteTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace dedover::test {
namespace {

// The first byte is the length and the text starts after it, so {3, '2', '7', '1'} gives "271"
// without needing a terminator.
std::string pascalToString(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// The length must fit in one byte, so text may hold at most 255 characters; 256 would be stored as
// 0.
std::basic_string<unsigned char> pascal(const std::string& text) {
    std::basic_string<unsigned char> out(1, static_cast<unsigned char>(text.size()));
    out.append(text.begin(), text.end());
    return out;
}

class UserSuiteTest : public ::testing::Test {
protected:
    // Members are built in declaration order: the suite table is fetched first, then the host is
    // made, and then the scope that makes it current.
    UserSuiteTest() : scope_(host_) {}
    const AIUserSuite& user = *host::suites::userSuite();
    host::HostState host_;
    host::CurrentHostScope scope_;
};

TEST_F(UserSuiteTest, RealToStringWritesFixedDecimalsWithALeadingMinus) {
    // -1.25 and 1.75 are exact ties at one decimal and go to the even digit, giving -1.2 and 1.8.
    // The digits of 1e20 are those of the nearest float, not of the decimal constant.
    struct Case {
        AIReal value;
        int16_t precision;
        const char* text;
    } cases[] = {
        {0.0f, 0, "0"},          {271.0f, 0, "271"},        {-108.0f, 0, "-108"},
        {65535.0f, 0, "65535"},  {-65536.0f, 0, "-65536"},  {2.0f, 2, "2.00"},
        {-1.25f, 1, "-1.2"},     {1.75f, 1, "1.8"},         {-0.25f, 0, "0"},  // no "-0"
        {16777216.0f, 0, "16777216"},
        {1e20f, 0, "100000002004087734272"},  // no exponent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Room for the length byte and the longest Pascal text, 255 characters.
        unsigned char out[256] = {};
        EXPECT_EQ(user.AIRealToString(c.value, c.precision, out), kNoErr);
        EXPECT_EQ(pascalToString(out), c.text);
    }
}

TEST_F(UserSuiteTest, RealToStringRefusesWhatItCannotWrite) {
    // The length byte is preset to 7 so that the check after the refusals can show the buffer was
    // not written.
    unsigned char out[256] = {7, 'x'};
    EXPECT_EQ(user.AIRealToString(1.0f, 0, nullptr), host::kBadParameterErr);
    EXPECT_EQ(user.AIRealToString(1.0f, -1, out), host::kBadParameterErr);
    EXPECT_EQ(user.AIRealToString(INFINITY, 0, out), host::kBadParameterErr);
    // 3e38 has 39 digits before the point; with the point and 250 decimals that makes 290
    // characters.
    EXPECT_EQ(user.AIRealToString(3e38f, 250, out), host::kBadParameterErr);  // more than 255 characters
    EXPECT_EQ(out[0], 7);
    // A bad-parameter answer is a misuse, recorded like every other one.
    ASSERT_EQ(host_.violations.size(), 4u);
    EXPECT_EQ(host_.violations[0], "AIRealToString: null str");
    EXPECT_EQ(host_.violations[1].rfind("AIRealToString: negative precision", 0), 0u);
}

// The results are compared with plain equality because each value in the table, fractions
// included, is exactly representable as a float.
TEST_F(UserSuiteTest, StringToRealParsesSignedDecimalsExactlyForIntegers) {
    struct Case {
        const char* text;
        AIReal value;
    } cases[] = {
        {"-108", -108.0f}, {"271", 271.0f}, {"65535", 65535.0f}, {"+7", 7.0f},
        {"0", 0.0f},       {"2.5", 2.5f},   {"-0.125", -0.125f}, {".5", 0.5f}, {"16777216", 16777216.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects -1, so a call that succeeds without storing a result fails the
        // comparison.
        AIReal value = -1.0f;
        EXPECT_EQ(user.StringToAIReal(pascal(c.text).c_str(), &value), kNoErr);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(UserSuiteTest, StringToRealRefusesTextThatIsNoDecimalNumber) {
    // Exponents, leading blanks and hexadecimal are refused although the C library's strtod would
    // take them. The long run of nines is well formed but exceeds the largest float, about 3.4e38.
    for (const char* text : {"", "-", "SEGM", "<Others>", "12a", "1e5", " 12", "1.2.3", "--1", "0x10",
                             "999999999999999999999999999999999999999999"}) {
        SCOPED_TRACE(text);
        AIReal value = 3.0f;
        EXPECT_NE(user.StringToAIReal(pascal(text).c_str(), &value), kNoErr);
        EXPECT_EQ(value, 3.0f);  // untouched
    }
    AIReal value = 0;
    EXPECT_EQ(user.StringToAIReal(nullptr, &value), host::kBadParameterErr);
    EXPECT_EQ(user.StringToAIReal(pascal("1").c_str(), nullptr), host::kBadParameterErr);
    // Text that is no number is no misuse; the two null arguments are.
    EXPECT_EQ(host_.violations.size(), 2u);
}

}  // namespace
}  // namespace dedover::test
