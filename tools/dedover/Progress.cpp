/*
 * Keeps one status line on standard error, its length counted in code points, not bytes. Whether
 * to draw is settled once, at construction; show() and clear() then share a flag that tells
 * whether a line is on the screen, so clearing twice prints nothing the second time.
 */
#include "Progress.h"

#include "Terminal.h"

#include <cstdio>

namespace dedover::cli {

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::size_t codePoints(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += !continuation(c);
    return n;
}

}  // namespace

std::string progressLine(std::size_t index, std::size_t total, const std::string& item, std::size_t columns) {
    const std::string head = "[" + std::to_string(index + 1) + "/" + std::to_string(total) + "] ";
    if (columns == 0 || codePoints(head) + codePoints(item) < columns) return head + item;
    // With 20 columns and a head of 7, room is 20 - 1 - 7 - 1 = 11, and the line takes 7 + 1 + 11
    // = 19.
    const std::size_t room = columns > codePoints(head) + 2 ? columns - 1 - codePoints(head) - 1 : 0;  // "…" takes one
    if (room == 0) return head.substr(0, columns > 1 ? columns - 1 : 0);
    // The last `room` code points of the item.
    std::size_t start = item.size(), kept = 0;
    while (start > 0 && kept < room) {
        --start;
        // Only a lead byte counts, so the cut never falls inside a multi-byte character.
        if (!continuation(static_cast<unsigned char>(item[start]))) ++kept;
    }
    return head + "\u2026" + item.substr(start);
}

Progress::Progress(std::size_t total, bool single)
    : total_(total), enabled_((total > 1 || (single && total == 1)) && standardErrorIsTerminal()) {}

Progress::~Progress() { clear(); }

void Progress::show(std::size_t index, const std::string& item) {
    if (!enabled_) return;
    const std::string line = progressLine(index, total_, item, standardErrorColumns());
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    drawn_ = true;
}

void Progress::clear() {
    if (!drawn_) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    drawn_ = false;
}

}  // namespace dedover::cli
