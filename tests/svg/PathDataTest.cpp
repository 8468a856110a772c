// Our reader of path data on the table of cases (PathDataCases.h).
#include "PathDataCases.h"

#include "host/mapping/PathData.h"
#include "host/source/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace dedover::host::svg::test {
namespace {

std::string words(const Subpaths& subpaths) {
    std::string out;
    for (std::size_t k = 0; k < subpaths.size(); ++k)
        out += (out.empty() ? "" : " ") + std::string(subpaths[k].closed ? "closed" : "open");
    return out;
}

class PathDataReading : public testing::TestWithParam<PathDataCase> {};

TEST_P(PathDataReading, FindsTheSubpathsTheRenderersDraw) {
    EXPECT_EQ(words(parseSubpaths(GetParam().d)), GetParam().subpaths) << GetParam().d;
}

INSTANTIATE_TEST_SUITE_P(Cases, PathDataReading, testing::ValuesIn(kPathDataCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first subpaths are held in place, the rest beside them: a path of many
// keeps each one's closepath, wherever the last one is held.
TEST(PathDataReading, KeepsEachOfManySubpaths) {
    for (const int count : {63, 64, 65, 66, 130}) {
        std::string d, expected;
        for (int k = 0; k < count; ++k) {
            const bool closed = k % 3 != 1;
            d += "M" + std::to_string(k) + " 0 l 1 1" + (closed ? " z " : " ");
            expected += (expected.empty() ? "" : " ") + std::string(closed ? "closed" : "open");
        }
        EXPECT_EQ(words(parseSubpaths(d)), expected) << count;
        // A segment after the last closepath starts one more subpath; a
        // closepath closes the last one if it is open.
        const bool lastClosed = (count - 1) % 3 != 1;
        const std::string closedLast = expected.substr(0, expected.rfind(' ') + 1) + "closed";
        EXPECT_EQ(words(parseSubpaths(d + "l 2 2")), lastClosed ? expected + " open" : expected) << count;
        EXPECT_EQ(words(parseSubpaths(d + "z")), closedLast) << count;
    }
}

// Path data is read for its syntax without converting the numbers: the
// scan that skips a number takes exactly what the one that converts it
// takes, at the edges of what a double holds too.
TEST(NumberSkipping, TakesWhatConvertingTakes) {
    const std::string longDigits(400, '9'), digits299(299, '9'), digits309(309, '9');
    const std::string texts[] = {"0", "-0", "+1", "12.5", ".5", "6.", "6.e1", "-.e1", "1e", "1e+", "2E-3x",
                                 "1e300", "1e308", "1.7e308", "1.8e308", "1e309", "-1e309", "1e-300", "1e-307",
                                 "1e-320", "1e-330", "1e-999", "0e999", "0.000e-999", "0.0001e-305", "0.0001e-320",
                                 "1e00000000000000000002", "1e99999999999999999999", longDigits, "0." + longDigits,
                                 longDigits + "e-300", "0.00" + longDigits + "e310", digits299, digits299 + ".9", digits309,
                                 "0." + std::string(320, '0') + "1", "", "-", ".", "e5", "+-1"};
    for (const NumberSyntax syntax : {NumberSyntax::Css, NumberSyntax::PathData})
        for (const std::string& text : texts) {
            std::size_t converted = 0, skipped = 0;
            double value = 0;
            const bool took = scanNumber(text, converted, value, syntax);
            EXPECT_EQ(skipNumber(text, skipped, syntax), took) << text;
            EXPECT_EQ(skipped, converted) << text;
        }
}

}  // namespace
}  // namespace dedover::host::svg::test
