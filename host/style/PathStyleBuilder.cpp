/*
 * Translates a computed style into the host's path style record. Fill and stroke go through the
 * same paint resolution, which asks the caller's lookup what a paint server reference leads to and
 * uses the paint's fallback when it leads nowhere. Guides get a fixed record that depends on no
 * element.
 */
#include "host/style/PathStyleBuilder.h"

#include <algorithm>

namespace dedover::host::svg {

namespace {

AIColor threeColor(const Rgb& rgb) {
    AIColor c{};
    c.kind = kThreeColor;
    c.value[0] = static_cast<AIReal>(rgb.r);
    c.value[1] = static_cast<AIReal>(rgb.g);
    c.value[2] = static_cast<AIReal>(rgb.b);
    return c;
}

// Carries the kind alone; the gradient or pattern details stay zeroed.
AIColor kindOnly(int16_t kind) {
    AIColor c{};
    c.kind = kind;
    return c;
}

// Whether the paint is painted, and in what colour.
AIBoolean resolvePaint(const Paint& paint, const Rgb& currentColor, const PaintServerLookup& lookup, AIColor& color) {
    Paint::Kind kind = paint.kind;
    Rgb rgb = paint.rgb;
    if (kind == Paint::Kind::Server) {
        // An empty reference counts as missing without asking the lookup.
        const PaintServer server = paint.server.empty() ? PaintServer::Missing : lookup(paint.server);
        switch (server) {
            case PaintServer::Gradient:
            case PaintServer::Mesh: color = kindOnly(kGradientColor); return 1;
            case PaintServer::Pattern: color = kindOnly(kPatternColor); return 1;
            case PaintServer::Missing:
                // The fallback replaces the paint and is resolved by the switch below, so it may
                // itself be currentColor. A fallback that is neither a colour nor currentColor
                // ends in the default branch, unpainted.
                kind = paint.fallback;
                rgb = paint.fallbackRgb;
                break;
        }
    }
    switch (kind) {
        case Paint::Kind::Color: color = threeColor(rgb); return 1;
        case Paint::Kind::CurrentColor: color = threeColor(currentColor); return 1;
        default: color = threeColor({0, 0, 0}); return 0;
    }
}

}  // namespace

AIPathStyle makePathStyle(const ComputedStyle& style, const PaintServerLookup& lookup) {
    AIPathStyle out{};
    out.fillPaint = resolvePaint(style.fill, style.color, lookup, out.fill.color);
    out.strokePaint = resolvePaint(style.stroke, style.color, lookup, out.stroke.color);
    out.stroke.width = static_cast<AIReal>(style.strokeWidth);
    // Cap and join pass over as bare numbers, so their values have to be the codes the host
    // expects.
    out.stroke.cap = static_cast<int16_t>(style.lineCap);
    out.stroke.join = static_cast<int16_t>(style.lineJoin);
    out.stroke.miterLimit = static_cast<AIReal>(style.miterLimit);
    out.evenOdd = style.evenOdd ? 1 : 0;

    const std::vector<double>& dashes = style.dashArray;
    double sum = 0;
    for (double d : dashes) sum += d;
    // When the test fails, the zeroed record stands, and its dash length of 0 means solid.
    if (!dashes.empty() && sum > 0) {
        // Dashes 5 3 2 count as 6 entries, and the modulo below writes 5 3 2 5 3 2, cut off at the
        // host's limit.
        const std::size_t count = dashes.size() % 2 ? dashes.size() * 2 : dashes.size();
        const std::size_t kept = std::min<std::size_t>(count, kMaxDashComponents);
        out.stroke.dash.length = static_cast<int16_t>(kept);
        for (std::size_t i = 0; i < kept; ++i) out.stroke.dash.array[i] = static_cast<AIReal>(dashes[i % dashes.size()]);
        out.stroke.dash.offset = static_cast<AIReal>(style.dashOffset);
    }
    return out;
}

AIPathStyle guidePathStyle() {
    AIPathStyle out{};
    out.fillPaint = 0;
    out.strokePaint = 1;
    out.fill.color = threeColor({0, 0, 0});
    out.stroke.color = threeColor({0, 0, 0});
    // Width and miter limit are set because zero-initialising would leave them 0; cap, join and
    // dash keep their zeros.
    out.stroke.width = 1;
    out.stroke.miterLimit = 4;
    return out;
}

}  // namespace dedover::host::svg
