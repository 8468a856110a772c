// Path data read as the renderers read it: numbers by path data's grammar
// (a trailing dot, a dot or a sign starting the next number, exponents) and
// the data ending at its first error. Each case gives the subpaths our reader
// finds and the bounds librsvg gives the path (PathDataRendererTest_posix asks it).
// The bounds show where each reader stopped: every case ends with a subpath
// that widens them, so a reader that stopped sooner gives other bounds; and a
// closepath's subpath is closed in both readers when both read past it.
#pragma once

#include <ostream>

namespace dedover::host::svg::test {

struct PathDataCase {
    const char* name;
    const char* d;
    const char* subpaths;  // one word per subpath: "closed" or "open"
    double x, y, width, height;  // librsvg's bounds of the path
};

inline void PrintTo(const PathDataCase& c, std::ostream* os) { *os << c.name; }

inline const PathDataCase kPathDataCases[] = {
    {"TrailingDot", "M0 0 L6. 0 L6. 4 Z M10 10 L12 12", "closed open", 0, 0, 12, 12},
    {"TrailingDotsEverywhere", "M0 0 L6. 0 6. 4Z M10. 10. l2. 2.", "closed open", 0, 0, 12, 12},
    {"TrailingDotWithExponent", "M0 0 L6.e1 0 6.e1 1", "open", 0, 0, 60, 1},
    {"TrailingDotThenFraction", "M0 0 L6..5 7 1", "open", 0, 0, 7, 1},
    {"DotStartsTheNextNumber", "M.5.5 L1.5.5 1.5 2Z M3 3 h1", "closed open", 0.5, 0.5, 3.5, 2.5},
    {"Exponents", "M0 0 L1e2 0 1E+2 1e1z", "closed", 0, 0, 100, 10},
    {"ExponentThenFraction", "M0 0 L-5e-1-.5 L2 0z", "closed", -0.5, -0.5, 2.5, 0.5},
    {"SignsWithoutSeparators", "M0-1-2-3z", "closed", -2, -3, 2, 2},
    {"ArcFlagsWithoutSeparators", "M0 0 a1 1 0 002 0z M3 0 h1", "closed open", 0, 0, 4, 1},
    {"RelativeAfterClosepath", "M 1 1 h 5. v -.5e1 Z m 10. 0 h 1.e0 z", "closed closed", 1, -4, 11, 5},
    {"CommandAfterClosepathStartsASubpath", "M0 0 L10 0 Z L-5 -5", "closed open", -5, -5, 15, 5},
    {"MovetoAloneDrawsNothing", "M0 0 L10 10 M20 20", "open", 0, 0, 10, 10},
    {"CommaBetweenRepeatedArguments", "M0 0 L10 0, 20 0", "open", 0, 0, 20, 0},
    // Errors: the data ends there, what came before stays.
    {"ExponentWithoutDigits", "M0 0 L10 0 L1e 5 M20 20 h1", "open", 0, 0, 10, 0},
    {"DotWithoutDigits", "M0 0 L10 0 L.e1 0 M20 20 h1", "open", 0, 0, 10, 0},
    {"LoneDot", "M0 0 L10 0 L. 5", "open", 0, 0, 10, 0},
    {"NumbersAfterClosepath", "M0 0 L10 0 10 10 Z 5 5 M20 20 h1", "closed", 0, 0, 10, 10},
    {"CommaBeforeACommand", "M0 0 L10 0 10 10, Z M20 20 h1", "open", 0, 0, 10, 10},
    {"CommaAfterClosepath", "M0 0 L10 0 Z, M20 20 h1", "closed", 0, 0, 10, 0},
    {"TwoCommas", "M0 0 L10,,0 M20 20 h1", "", 0, 0, 0, 0},
};

}  // namespace dedover::host::svg::test
