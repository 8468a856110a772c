// Typed values of the style properties the host keeps: colours, paints,
// lengths, dash arrays and the stroke keywords, parsed from CSS/SVG text.
// Each parser returns nothing for text that is not a valid value.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dedover::host::svg {

struct Rgb {
    double r = 0, g = 0, b = 0;  // 0..1
    friend bool operator==(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
};

// Named colours, "transparent", #rgb, #rgba, #rrggbb, #rrggbbaa, rgb(), rgba(),
// hsl(), hsla(). A trailing "icc-color(...)" is allowed and ignored. Alpha is
// read and dropped (the host's colours have none).
std::optional<Rgb> parseColor(std::string_view text);

struct Paint {
    enum class Kind { None, Color, CurrentColor, Server };
    Kind kind = Kind::None;
    Rgb rgb;             // Kind::Color
    std::string server;  // Kind::Server: the id that url(#id) names; empty for a reference outside the document
    // What a Server paint falls back to when its reference leads nowhere.
    Kind fallback = Kind::None;
    Rgb fallbackRgb;

    static Paint none() { return {}; }
    static Paint color(Rgb rgb) {
        Paint p;
        p.kind = Kind::Color;
        p.rgb = rgb;
        return p;
    }
};

// "none", a colour, "currentColor", or url(#id) with an optional fallback
// ("none", a colour or "currentColor").
std::optional<Paint> parsePaint(std::string_view text);

// What percentages and font-relative units of lengths are taken of.
struct LengthContext {
    double percentBase = 100;  // the normalised diagonal of the viewport
    double fontSize = 16;
};

// A length: a number with an optional unit (px, pt, pc, mm, cm, in, q, em, ex, %),
// in user units. Unitless numbers are user units, as SVG allows.
std::optional<double> parseLength(std::string_view text, const LengthContext& context);

// "none" (an empty list) or a list of non-negative lengths separated by commas
// and/or whitespace. A negative entry makes the whole value invalid.
std::optional<std::vector<double>> parseDashArray(std::string_view text, const LengthContext& context);

enum class LineCap { Butt = 0, Round = 1, Square = 2 };
enum class LineJoin { Miter = 0, Round = 1, Bevel = 2 };

// A stroke miter limit: a plain number, at least 1.
std::optional<double> parseMiterLimit(std::string_view text);

std::optional<LineCap> parseLineCap(std::string_view text);
std::optional<LineJoin> parseLineJoin(std::string_view text);  // miter-clip and arcs read as miter
std::optional<bool> parseFillRuleEvenOdd(std::string_view text);
std::optional<bool> parseDisplayNone(std::string_view text);       // any valid display value; true for none
std::optional<bool> parseVisibilityHidden(std::string_view text);  // true for hidden and collapse

}  // namespace dedover::host::svg
