// The progress line of a batch, "[3/12] drawings/poster.svg", and of
// validate's checks, on standard error, rewritten in place, cut to the
// terminal's width so that it never wraps, and only when standard error is
// a terminal.
#pragma once

#include <cstddef>
#include <string>

namespace dedover::cli {

class Progress {
public:
    // `single`: drawn for one item too (a document whose preview takes a while).
    explicit Progress(std::size_t total, bool single = false);
    ~Progress();  // clears the line
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void show(std::size_t index, const std::string& item);  // index from 0
    // Clears the line so that a message can be printed; the next show() draws it again.
    void clear();

private:
    std::size_t total_;
    bool enabled_;
    bool drawn_ = false;
};

// "[3/12] " and the item, cut to `columns` - 1 characters (code points):
// the item's beginning gives way to "…" (its end names the file). Whole when
// columns is 0 (not known).
std::string progressLine(std::size_t index, std::size_t total, const std::string& item, std::size_t columns);

}  // namespace dedover::cli
