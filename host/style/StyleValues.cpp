/*
 * Turns the text of style values into numbers, colours and enum values, or into an empty optional
 * when the text does not fit. Surrounding space is trimmed, keywords are compared without regard
 * to case, and leftover text makes the value invalid. A paint that is no keyword and no url() goes
 * to parseColor, where scanColor picks the hex, functional or named reader and reports where the
 * colour stopped. Nothing is kept between calls: the tables are constant and relative lengths are
 * worked out from the context passed in. CSS-wide keywords such as "inherit" are refused here, so
 * a caller that accepts them must handle them first.
 */
#include "host/style/StyleValues.h"

#include "host/source/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace dedover::host::svg {

namespace {

// One row of the keyword table. The name must be lower case, because namedColor lowers its key
// before comparing.
struct NamedColor {
    const char* name;
    // Packed as 0xRRGGBB, the layout fromHex24 takes apart.
    uint32_t rgb;
};

// The CSS colour keywords, sorted by name.
const NamedColor kNamedColors[] = {
    {"aliceblue", 0xf0f8ff}, {"antiquewhite", 0xfaebd7}, {"aqua", 0x00ffff}, {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff}, {"beige", 0xf5f5dc}, {"bisque", 0xffe4c4}, {"black", 0x000000},
    {"blanchedalmond", 0xffebcd}, {"blue", 0x0000ff}, {"blueviolet", 0x8a2be2}, {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887}, {"cadetblue", 0x5f9ea0}, {"chartreuse", 0x7fff00}, {"chocolate", 0xd2691e},
    {"coral", 0xff7f50}, {"cornflowerblue", 0x6495ed}, {"cornsilk", 0xfff8dc}, {"crimson", 0xdc143c},
    {"cyan", 0x00ffff}, {"darkblue", 0x00008b}, {"darkcyan", 0x008b8b}, {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9}, {"darkgreen", 0x006400}, {"darkgrey", 0xa9a9a9}, {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b}, {"darkolivegreen", 0x556b2f}, {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc}, {"darkred", 0x8b0000}, {"darksalmon", 0xe9967a}, {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b}, {"darkslategray", 0x2f4f4f}, {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1}, {"darkviolet", 0x9400d3}, {"deeppink", 0xff1493}, {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969}, {"dimgrey", 0x696969}, {"dodgerblue", 0x1e90ff}, {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0}, {"forestgreen", 0x228b22}, {"fuchsia", 0xff00ff}, {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff}, {"gold", 0xffd700}, {"goldenrod", 0xdaa520}, {"gray", 0x808080},
    {"green", 0x008000}, {"greenyellow", 0xadff2f}, {"grey", 0x808080}, {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4}, {"indianred", 0xcd5c5c}, {"indigo", 0x4b0082}, {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c}, {"lavender", 0xe6e6fa}, {"lavenderblush", 0xfff0f5}, {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd}, {"lightblue", 0xadd8e6}, {"lightcoral", 0xf08080}, {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2}, {"lightgray", 0xd3d3d3}, {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3}, {"lightpink", 0xffb6c1}, {"lightsalmon", 0xffa07a}, {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa}, {"lightslategray", 0x778899}, {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de}, {"lightyellow", 0xffffe0}, {"lime", 0x00ff00}, {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6}, {"magenta", 0xff00ff}, {"maroon", 0x800000}, {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd}, {"mediumorchid", 0xba55d3}, {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371}, {"mediumslateblue", 0x7b68ee}, {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc}, {"mediumvioletred", 0xc71585}, {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa}, {"mistyrose", 0xffe4e1}, {"moccasin", 0xffe4b5}, {"navajowhite", 0xffdead},
    {"navy", 0x000080}, {"oldlace", 0xfdf5e6}, {"olive", 0x808000}, {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500}, {"orangered", 0xff4500}, {"orchid", 0xda70d6}, {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98}, {"paleturquoise", 0xafeeee}, {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5}, {"peachpuff", 0xffdab9}, {"peru", 0xcd853f}, {"pink", 0xffc0cb},
    {"plum", 0xdda0dd}, {"powderblue", 0xb0e0e6}, {"purple", 0x800080}, {"rebeccapurple", 0x663399},
    {"red", 0xff0000}, {"rosybrown", 0xbc8f8f}, {"royalblue", 0x4169e1}, {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072}, {"sandybrown", 0xf4a460}, {"seagreen", 0x2e8b57}, {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d}, {"silver", 0xc0c0c0}, {"skyblue", 0x87ceeb}, {"slateblue", 0x6a5acd},
    {"slategray", 0x708090}, {"slategrey", 0x708090}, {"snow", 0xfffafa}, {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4}, {"tan", 0xd2b48c}, {"teal", 0x008080}, {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347}, {"turquoise", 0x40e0d0}, {"violet", 0xee82ee}, {"wheat", 0xf5deb3},
    {"white", 0xffffff}, {"whitesmoke", 0xf5f5f5}, {"yellow", 0xffff00}, {"yellowgreen", 0x9acd32},
};

// Splits a packed colour into channels of 0..1. For 0xff8c00 the bytes are 255, 140 and 0, giving
// 1, about 0.549 and 0.
Rgb fromHex24(uint32_t v) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

// Looks a keyword up by binary search, so a new table row must go in at its sorted place or
// lookups may miss it and its neighbours. "darkgreen", for instance, belongs between "darkgray"
// and "darkgrey".
std::optional<Rgb> namedColor(std::string_view name) {
    const std::string key = toLower(name);
    // The predicate holds while a row sorts before the key, which leaves the iterator at the first
    // row not less than it.
    const auto it = std::lower_bound(std::begin(kNamedColors), std::end(kNamedColors), key,
                                     [](const NamedColor& c, const std::string& k) { return k.compare(c.name) > 0; });
    // lower_bound gives only the place where the key would stand, so equality is still to be
    // checked; an empty or unknown name fails here.
    if (it == std::end(kNamedColors) || key != it->name) return std::nullopt;
    return fromHex24(it->rgb);
}

// The value of one hex digit in either case, or -1 for any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes the digits without their '#'. With 4 or 8 digits the last one or two are alpha: they must
// be hex digits as well, but do not reach the result.
std::optional<Rgb> hexColor(std::string_view digits) {
    // Checked up front, so that the -1 of hexDigit cannot get into the sums below.
    for (char c : digits)
        if (hexDigit(c) < 0) return std::nullopt;
    auto at = [&](std::size_t i) { return hexDigit(digits[i]); };
    switch (digits.size()) {
        case 3:
        // A single digit stands for itself doubled, and d * 16 + d is d * 17: "f80" gives 255, 136
        // and 0 before the division.
        case 4: return Rgb{at(0) * 17 / 255.0, at(1) * 17 / 255.0, at(2) * 17 / 255.0};
        case 6:
        case 8:
            return Rgb{(at(0) * 16 + at(1)) / 255.0, (at(2) * 16 + at(3)) / 255.0, (at(4) * 16 + at(5)) / 255.0};
        default: return std::nullopt;
    }
}

// Limits v to 0..1. A NaN comes out as 0, since std::max keeps its first argument when the
// comparison is false.
double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

// One argument as written: "50%" is value 50 with percent set, not 0.5. The scaling is left to
// functionalColor, as it depends on the function.
struct Component {
    double value;
    bool percent;
};

// The components of a functional colour: numbers or percentages separated by
// commas, or by spaces with an optional "/ alpha".
std::optional<std::vector<Component>> functionArguments(std::string_view args) {
    std::vector<Component> out;
    std::size_t pos = 0;
    skipSpaces(args, pos);
    while (pos < args.size()) {
        double v = 0;
        if (!scanNumber(args, pos, v)) return std::nullopt;
        bool percent = false;
        if (pos < args.size() && args[pos] == '%') {
            percent = true;
            ++pos;
        } else if (startsWithIgnoreCase(args.substr(pos), "deg")) {
            // The unit is passed over without a trace, so "120deg" and "120" give the same
            // component. Another unit stays in the text, where the next scanNumber meets it.
            pos += 3;
        }
        out.push_back({v, percent});
        skipSpaces(args, pos);
        // At most one separator is taken, and it may be missing where spaces divide the numbers.
        // Something must follow it, so "1,2," is refused.
        if (pos < args.size() && (args[pos] == ',' || args[pos] == '/')) {
            ++pos;
            skipSpaces(args, pos);
            if (pos >= args.size()) return std::nullopt;
        }
    }
    // Empty arguments give an empty list, not a failure; functionalColor turns it down by its
    // count.
    return out;
}

// One channel of an HSL colour, where p is the lowest and q the highest level and t the channel's
// hue as a fraction of a turn. The level climbs from p to q in the first sixth, stays at q until
// one half, falls back by two thirds and then rests at p. Callers pass t at most a third outside
// 0..1, so a single wrap is enough.
double hueToRgb(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

// Builds a colour from a function name and the text between its parentheses. Three or four
// components are accepted, the fourth being alpha, which is not used; a name other than the four
// known ones gives nothing.
std::optional<Rgb> functionalColor(std::string_view name, std::string_view args) {
    const std::string fn = toLower(name);
    const auto parts = functionArguments(args);
    if (!parts || parts->size() < 3 || parts->size() > 4) return std::nullopt;
    const auto& c = *parts;
    if (fn == "rgb" || fn == "rgba") {
        // Numbers count to 255 and percentages to 100, and each channel is scaled by itself.
        // Values out of range are clamped, not refused: 300 becomes 1.
        auto channel = [](const Component& k) { return clamp01(k.percent ? k.value / 100 : k.value / 255); };
        return Rgb{channel(c[0]), channel(c[1]), channel(c[2])};
    }
    if (fn == "hsl" || fn == "hsla") {
        if (c[0].percent || !c[1].percent || !c[2].percent) return std::nullopt;
        // fmod keeps the sign of its argument, so 360 is added and the remainder taken again: -30
        // becomes 330, and 390 becomes 30. The result is a fraction of a turn.
        const double h = std::fmod(std::fmod(c[0].value, 360) + 360, 360) / 360;
        const double s = clamp01(c[1].value / 100), l = clamp01(c[2].value / 100);
        // A shortcut for greys: without saturation p and q would both equal l.
        if (s == 0) return Rgb{l, l, l};
        // q is the highest channel level and p the lowest, with l halfway between. For l = 0.25
        // and s = 1, q is 0.5 and p is 0.
        const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        const double p = 2 * l - q;
        // Red and blue read the same curve a third of a turn either side of green. Pure red (h =
        // 0, p = 0, q = 1) gives 1, 0, 0.
        return Rgb{hueToRgb(p, q, h + 1.0 / 3), hueToRgb(p, q, h), hueToRgb(p, q, h - 1.0 / 3)};
    }
    return std::nullopt;
}

// The colour at the start of text, and where it ends.
std::optional<Rgb> scanColor(std::string_view text, std::size_t& end) {
    if (text.empty()) return std::nullopt;
    if (text[0] == '#') {
        // A hex colour runs to the next space, so anything glued to it, as in "#fff,", counts as a
        // digit and fails in hexColor.
        std::size_t i = 1;
        while (i < text.size() && !isSpace(text[i])) ++i;
        end = i;
        return hexColor(text.substr(1, i - 1));
    }
    std::size_t i = 0;
    while (i < text.size() && (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '-')) ++i;
    const std::string_view word = text.substr(0, i);
    if (i < text.size() && text[i] == '(') {
        // The first ')' ends the arguments, as these functions do not nest.
        const std::size_t close = text.find(')', i);
        if (close == std::string_view::npos) return std::nullopt;
        end = close + 1;
        return functionalColor(word, text.substr(i + 1, close - i - 1));
    }
    end = i;
    // Not in the keyword table, so it is caught before the lookup; without an alpha channel it
    // becomes plain black.
    if (equalsIgnoreCase(word, "transparent")) return Rgb{0, 0, 0};
    return namedColor(word);
}

// Whether the rest after a colour is empty or an icc-color() value.
bool onlyIccAfter(std::string_view rest) {
    rest = trim(rest);
    // Only the opening and the final ')' are looked at; the profile name and numbers between them
    // go unread.
    return rest.empty() || (startsWithIgnoreCase(rest, "icc-color(") && rest.back() == ')');
}

}  // namespace

// Requires the colour to be the whole value, apart from an ICC suffix: in "red blue" the scan ends
// at 3 and the rest, "blue", makes it invalid.
std::optional<Rgb> parseColor(std::string_view text) {
    text = trim(text);
    std::size_t end = 0;
    const auto rgb = scanColor(text, end);
    if (!rgb || !onlyIccAfter(text.substr(end))) return std::nullopt;
    return rgb;
}

// Tries the keywords, then a url() reference, then a colour.
std::optional<Paint> parsePaint(std::string_view text) {
    text = trim(text);
    if (equalsIgnoreCase(text, "none")) return Paint::none();
    // Kept as a kind of its own, because the value of the color property is not known here;
    // parseColor would refuse the word.
    if (equalsIgnoreCase(text, "currentcolor")) {
        Paint p;
        p.kind = Paint::Kind::CurrentColor;
        return p;
    }
    if (startsWithIgnoreCase(text, "url(")) {
        const std::size_t close = text.find(')');
        if (close == std::string_view::npos) return std::nullopt;
        // Skips the four characters of "url(". Spaces are trimmed here and once more inside the
        // quotes.
        std::string_view ref = trim(text.substr(4, close - 4));
        // The size check keeps a lone quote, which is both front and back, from being taken for a
        // pair.
        if (ref.size() >= 2 && (ref.front() == '"' || ref.front() == '\'') && ref.back() == ref.front())
            ref = trim(ref.substr(1, ref.size() - 2));
        Paint p;
        p.kind = Paint::Kind::Server;
        // "url(#a)" gives the server "a". A reference such as "url(x.svg#a)" is still a valid
        // Server paint, but its server stays empty.
        if (!ref.empty() && ref.front() == '#') p.server = std::string(ref.substr(1));
        const std::string_view rest = trim(text.substr(close + 1));
        if (!rest.empty()) {
            // The rest is parsed as a paint of its own, so a colour with an ICC suffix is accepted
            // too. A second url() is not: "url(#a) url(#b)" is invalid as a whole.
            const auto fallback = parsePaint(rest);
            if (!fallback || fallback->kind == Paint::Kind::Server) return std::nullopt;
            p.fallback = fallback->kind;
            p.fallbackRgb = fallback->rgb;
        }
        return p;
    }
    const auto rgb = parseColor(text);
    if (!rgb) return std::nullopt;
    return Paint::color(*rgb);
}

// Scales the number by whatever unit fills the rest of the text: "72pt" gives 96, and "50%" with a
// percentBase of 200 gives 100. Negative lengths pass; a caller that cannot use them must check,
// as parseDashArray does.
std::optional<double> parseLength(std::string_view text, const LengthContext& context) {
    text = trim(text);
    std::size_t pos = 0;
    double v = 0;
    if (!scanNumber(text, pos, v)) return std::nullopt;
    const std::string unit = toLower(text.substr(pos));
    static const struct {
        const char* name;
        // Pixels per unit at 96 to the inch. The empty name is the unitless number.
        double factor;
    } kUnits[] = {{"", 1},           {"px", 1},         {"pt", 96.0 / 72}, {"pc", 16},
                  {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96},        {"q", 96 / 25.4 / 4}};
    for (const auto& u : kUnits)
        if (unit == u.name) return v * u.factor;
    if (unit == "em") return v * context.fontSize;
    // Taken as half the font size, without looking at a font: 8 for the default of 16.
    if (unit == "ex") return v * context.fontSize / 2;
    if (unit == "%") return v * context.percentBase / 100;
    return std::nullopt;
}

// Reads "5, 3 2" as 5, 3, 2. The list is returned as written, so one with an odd count is not
// doubled here, and a list of zeros is not turned into an empty one.
std::optional<std::vector<double>> parseDashArray(std::string_view text, const LengthContext& context) {
    text = trim(text);
    if (equalsIgnoreCase(text, "none")) return std::vector<double>{};
    std::vector<double> out;
    std::size_t pos = 0;
    while (true) {
        std::size_t end = pos;
        while (end < text.size() && !isSpace(text[end]) && text[end] != ',') ++end;
        const auto length = parseLength(text.substr(pos, end - pos), context);
        if (!length || *length < 0) return std::nullopt;  // also an empty entry: "1,,2", "1,"
        out.push_back(*length);
        pos = end;
        skipSpaces(text, pos);
        // The loop can end only straight after an entry, which is how a comma at the end still
        // demands another one.
        if (pos == text.size()) break;
        if (text[pos] == ',') {
            ++pos;
            skipSpaces(text, pos);
        }
    }
    return out;
}

// The number must reach the end of the text, so a unit, as in "4px", makes the limit invalid.
std::optional<double> parseMiterLimit(std::string_view text) {
    text = trim(text);
    std::size_t pos = 0;
    double v = 0;
    if (!scanNumber(text, pos, v) || pos != text.size() || v < 1) return std::nullopt;
    return v;
}

std::optional<LineCap> parseLineCap(std::string_view text) {
    const std::string v = toLower(trim(text));
    if (v == "butt") return LineCap::Butt;
    if (v == "round") return LineCap::Round;
    if (v == "square") return LineCap::Square;
    return std::nullopt;
}

std::optional<LineJoin> parseLineJoin(std::string_view text) {
    const std::string v = toLower(trim(text));
    if (v == "miter" || v == "miter-clip" || v == "arcs") return LineJoin::Miter;
    if (v == "round") return LineJoin::Round;
    if (v == "bevel") return LineJoin::Bevel;
    return std::nullopt;
}

// False is a valid answer here, distinct from nothing: test whether there is a value before
// reading it. The display and visibility parsers work the same way.
std::optional<bool> parseFillRuleEvenOdd(std::string_view text) {
    const std::string v = toLower(trim(text));
    if (v == "nonzero") return false;
    if (v == "evenodd") return true;
    return std::nullopt;
}

// The values in the list all mean "shown", but they have to be known by name: one that is missing
// reads as invalid, not as false.
std::optional<bool> parseDisplayNone(std::string_view text) {
    static const char* const kValues[] = {"inline", "block", "list-item", "run-in", "compact", "marker", "table",
                                          "inline-block", "inline-table", "table-row-group", "table-header-group",
                                          "table-footer-group", "table-row", "table-column-group", "table-column",
                                          "table-cell", "table-caption", "flex", "inline-flex", "grid",
                                          "inline-grid", "contents", "flow-root"};
    const std::string v = toLower(trim(text));
    if (v == "none") return true;
    for (const char* k : kValues)
        if (v == k) return false;
    return std::nullopt;
}

std::optional<bool> parseVisibilityHidden(std::string_view text) {
    const std::string v = toLower(trim(text));
    if (v == "visible") return false;
    if (v == "hidden" || v == "collapse") return true;
    return std::nullopt;
}

}  // namespace dedover::host::svg
