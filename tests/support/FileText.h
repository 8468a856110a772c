// Whole files as bytes, for tests that write their inputs and read back what
// was written.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace dedover::test {

// The file's bytes; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes `text` the whole of the file; throws std::runtime_error when it cannot.
inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace dedover::test
