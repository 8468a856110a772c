// Our reader of path data on the table of cases (PathDataCases.h).
#include "PathDataCases.h"

#include "host/mapping/PathData.h"

#include <gtest/gtest.h>

#include <string>

namespace dedover::host::svg::test {
namespace {

std::string words(const std::vector<Subpath>& subpaths) {
    std::string out;
    for (const Subpath& s : subpaths) out += (out.empty() ? "" : " ") + std::string(s.closed ? "closed" : "open");
    return out;
}

class PathDataReading : public testing::TestWithParam<PathDataCase> {};

TEST_P(PathDataReading, FindsTheSubpathsTheRenderersDraw) {
    EXPECT_EQ(words(parseSubpaths(GetParam().d)), GetParam().subpaths) << GetParam().d;
}

INSTANTIATE_TEST_SUITE_P(Cases, PathDataReading, testing::ValuesIn(kPathDataCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dedover::host::svg::test
