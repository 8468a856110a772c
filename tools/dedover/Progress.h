// The progress line of a batch: "[3/12] drawings/poster.svg" on standard
// error, rewritten in place, and only when standard error is a terminal.
#pragma once

#include <cstddef>
#include <string>

namespace dedover::cli {

class Progress {
public:
    explicit Progress(std::size_t total);
    ~Progress();  // clears the line
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void show(std::size_t index, const std::string& file);  // index from 0
    // Clears the line so that a message can be printed; the next show() draws it again.
    void clear();

private:
    std::size_t total_;
    bool enabled_;
    bool drawn_ = false;
};

}  // namespace dedover::cli
