// The host's path style record from an element's computed style.
#pragma once

#include "host/style/StyleCascade.h"

#include "AIPathStyle.h"

#include <functional>
#include <string_view>

namespace dedover::host::svg {

// What url(#id) in a paint leads to.
enum class PaintServer { Missing, Gradient, Pattern, Mesh };

using PaintServerLookup = std::function<PaintServer(std::string_view id)>;

// Fills the whole record:
// - fillPaint/strokePaint: 1 when the paint is not none. A paint server
//   reference that leads nowhere paints its fallback, or nothing without one.
// - fill/stroke colour: kThreeColor for a plain colour (currentColor resolved),
//   kGradientColor for gradients and meshes, kPatternColor for patterns;
//   kThreeColor black for no paint.
// - stroke.dash: a valid dash array with a non-zero sum, an odd count repeated
//   to an even one as SVG does; length is that count, at most
//   kMaxDashComponents (longer patterns keep their first entries), and 0 for a
//   solid stroke.
// - width, cap, join, miter limit, dash offset, even-odd fill rule.
AIPathStyle makePathStyle(const ComputedStyle& style, const PaintServerLookup& lookup);

// The style of a guide: unfilled, stroked, solid.
AIPathStyle guidePathStyle();

}  // namespace dedover::host::svg
