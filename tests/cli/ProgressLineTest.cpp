// The progress line never wraps: cut to one column less than the terminal
// has, by characters (not bytes), keeping the end of the name.
#include "Progress.h"

#include <gtest/gtest.h>

namespace dedover::cli {
namespace {

TEST(ProgressLine, FitsTheTerminalAndKeepsTheEndOfTheName) {
    EXPECT_EQ(progressLine(2, 12, "drawings/poster.svg", 0), "[3/12] drawings/poster.svg");   // width not known
    EXPECT_EQ(progressLine(2, 12, "drawings/poster.svg", 80), "[3/12] drawings/poster.svg");
    EXPECT_EQ(progressLine(2, 12, "drawings/poster.svg", 20), "[3/12] \u2026/poster.svg");  // 19 characters
    // Characters, not bytes: each of these is three bytes.
    EXPECT_EQ(progressLine(0, 2, "日本語ポスター.svg", 16), "[1/2] \u2026ポスター.svg");
    EXPECT_EQ(progressLine(0, 2, "abc", 4), "[1/");  // narrower than the count itself
}

}  // namespace
}  // namespace dedover::cli
