#include "host/mapping/PathData.h"

#include "host/source/Text.h"

#include <cstdio>

namespace dedover::host::svg {

namespace {

// How many numbers one segment of the command takes (0 for closepath).
int argumentCount(char command) {
    switch (command) {
        case 'M': case 'm': case 'L': case 'l': case 'T': case 't': return 2;
        case 'H': case 'h': case 'V': case 'v': return 1;
        case 'C': case 'c': return 6;
        case 'S': case 's': case 'Q': case 'q': return 4;
        case 'A': case 'a': return 7;
        default: return 0;
    }
}

bool isCommand(char c) {
    switch (c) {
        case 'M': case 'm': case 'Z': case 'z': case 'L': case 'l': case 'H': case 'h': case 'V': case 'v':
        case 'C': case 'c': case 'S': case 's': case 'Q': case 'q': case 'T': case 't': case 'A': case 'a':
            return true;
        default: return false;
    }
}

// An arc flag: a single 0 or 1, which may stand without a separator ("a1 1 0 00 1 1").
bool scanFlag(std::string_view s, std::size_t& pos) {
    if (pos < s.size() && (s[pos] == '0' || s[pos] == '1')) {
        ++pos;
        return true;
    }
    return false;
}

class SubpathBuilder {
public:
    // A moveto: the subpath drawn so far ends.
    void moveTo() { open_ = true, drawn_ = false; }
    void segment() {
        if (!open_) moveTo();  // after a closepath: a new subpath at the same point
        if (!drawn_) out_.push_back({});
        drawn_ = true;
        out_.setLastClosed(false);
    }
    void close() {
        if (!open_) return;  // "Z Z": the second closes nothing new
        if (!drawn_) out_.push_back({});  // "M x y Z" draws a closed point
        out_.setLastClosed(true);
        open_ = false;
        drawn_ = false;
    }
    Subpaths take() { return std::move(out_); }
    std::size_t count() const { return out_.size(); }
    bool drawing() const { return open_ && drawn_; }  // a subpath with an entry is open

private:
    Subpaths out_;
    bool open_ = false;   // a moveto (or a closepath's point) started a subpath
    bool drawn_ = false;  // that subpath has a segment, and so an entry in out_
};

}  // namespace

namespace {

// Where each subpath's text runs in the data, and the point it begins at.
struct SubpathText {
    double x = 0, y = 0;      // where it begins (absolute)
    std::size_t from = 0, to = 0;
    char implicit = 0;        // the command its first segment repeats without a letter
};

// One reading of the data, for parseSubpaths and, with `texts`, subpathData.
Subpaths readSubpaths(std::string_view d, std::vector<SubpathText>* texts) {
    SubpathBuilder subpaths;
    std::size_t pos = 0;
    skipSpaces(d, pos);
    bool started = false;  // path data must begin with a moveto
    char command = 0;
    double cx = 0, cy = 0, sx = 0, sy = 0;  // the current point and the subpath's start
    while (pos < d.size()) {
        const std::size_t itemStart = pos;
        const bool lettered = isCommand(d[pos]);
        if (lettered) {
            command = d[pos++];
            if (!started && command != 'M' && command != 'm') break;
            started = true;
            skipSpaces(d, pos);
            if (command == 'Z' || command == 'z') {
                const bool extends = subpaths.drawing();
                const std::size_t before = subpaths.count();
                subpaths.close();
                if (texts && subpaths.count() > before) texts->push_back({sx, sy, itemStart, pos, 0});
                else if (texts && extends) texts->back().to = pos;
                cx = sx, cy = sy;
                continue;
            }
        } else if (command == 0 || command == 'Z' || command == 'z') {
            break;  // numbers with no command to take them
        }
        // One segment's arguments; a repeated command needs no letter.
        const int count = argumentCount(command);
        double v[7] = {};
        bool ok = true;
        for (int i = 0; i < count && ok; ++i) {
            if (i > 0) skipSeparator(d, pos);
            const bool flag = (command == 'A' || command == 'a') && (i == 3 || i == 4);
            ok = flag ? scanFlag(d, pos)
                 : texts ? scanNumber(d, pos, v[i], NumberSyntax::PathData)
                         : skipNumber(d, pos, NumberSyntax::PathData);  // where the subpaths begin is not asked
        }
        if (!ok) break;
        const bool relative = command >= 'a';
        const double bx = relative ? cx : 0, by = relative ? cy : 0;
        switch (command) {
            case 'H': case 'h': cx = bx + v[0]; break;
            case 'V': case 'v': cy = (relative ? cy : 0) + v[0]; break;
            default:
                if (count >= 2) cx = bx + v[count - 2], cy = by + v[count - 1];
        }
        if (command == 'M' || command == 'm') {
            subpaths.moveTo();
            sx = cx, sy = cy;
            command = command == 'M' ? 'L' : 'l';  // further pairs are linetos
        } else {
            const std::size_t before = subpaths.count();
            subpaths.segment();
            if (texts && subpaths.count() > before) texts->push_back({sx, sy, itemStart, pos, lettered ? '\0' : command});
            if (texts && !texts->empty()) texts->back().to = pos;
        }
        // A comma stands only between two numbers: one before a command or
        // at the end is an error, and the data ends there.
        skipSpaces(d, pos);
        if (pos < d.size() && d[pos] == ',') {
            skipSeparator(d, pos);
            if (pos == d.size() || isCommand(d[pos])) break;
        }
    }
    return subpaths.take();
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

}  // namespace

Subpaths parseSubpaths(std::string_view d) { return readSubpaths(d, nullptr); }

std::vector<std::string> subpathData(std::string_view d) {
    std::vector<SubpathText> texts;
    readSubpaths(d, &texts);
    std::vector<std::string> out;
    for (const SubpathText& t : texts) {
        std::string data = "M" + number(t.x) + " " + number(t.y) + " ";
        if (t.implicit) data += t.implicit;
        data += " ";
        data.append(d.substr(t.from, t.to - t.from));
        out.push_back(std::move(data));
    }
    return out;
}

}  // namespace dedover::host::svg
