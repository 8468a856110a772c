#include "host/mapping/PathData.h"

#include "host/source/Text.h"

#include <cstring>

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

bool isCommand(char c) { return c != '\0' && std::strchr("MmZzLlHhVvCcSsQqTtAa", c) != nullptr; }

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
        out_.back().closed = false;
    }
    void close() {
        if (!open_) return;  // "Z Z": the second closes nothing new
        if (!drawn_) out_.push_back({});  // "M x y Z" draws a closed point
        out_.back().closed = true;
        open_ = false;
        drawn_ = false;
    }
    std::vector<Subpath> take() { return std::move(out_); }

private:
    std::vector<Subpath> out_;
    bool open_ = false;   // a moveto (or a closepath's point) started a subpath
    bool drawn_ = false;  // that subpath has a segment, and so an entry in out_
};

}  // namespace

std::vector<Subpath> parseSubpaths(std::string_view d) {
    SubpathBuilder subpaths;
    std::size_t pos = 0;
    skipSpaces(d, pos);
    bool started = false;  // path data must begin with a moveto
    char command = 0;
    while (pos < d.size()) {
        if (isCommand(d[pos])) {
            command = d[pos++];
            if (!started && command != 'M' && command != 'm') break;
            started = true;
            skipSpaces(d, pos);
            if (command == 'Z' || command == 'z') {
                subpaths.close();
                continue;
            }
        } else if (command == 0 || command == 'Z' || command == 'z') {
            break;  // numbers with no command to take them
        }
        // One segment's arguments; a repeated command needs no letter.
        const int count = argumentCount(command);
        bool ok = true;
        for (int i = 0; i < count && ok; ++i) {
            if (i > 0) skipSeparator(d, pos);
            double v = 0;
            const bool flag = (command == 'A' || command == 'a') && (i == 3 || i == 4);
            ok = flag ? scanFlag(d, pos) : scanNumber(d, pos, v, NumberSyntax::PathData);
        }
        if (!ok) break;
        if (command == 'M' || command == 'm') {
            subpaths.moveTo();
            command = command == 'M' ? 'L' : 'l';  // further pairs are linetos
        } else {
            subpaths.segment();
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

}  // namespace dedover::host::svg
