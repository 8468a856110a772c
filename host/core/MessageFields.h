// The fields of the messages processes and modules give each other (the
// tool's workers, the preview renderer's process and module): each field its
// length (8 bytes, little-endian) and its bytes, so that any byte of a file
// name or an output passes unchanged; a number or a flag is a field of its
// decimal text. Header only: the renderer's module compiles it in too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dedover::host {

// A message that does not read as one (a worker that wrote something else).
class MessageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A length as a field's (and a whole message's) 8 bytes.
inline void putFieldLength(std::string& to, std::uint64_t n) {
    for (int i = 0; i < 8; ++i) to.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
}

class FieldWriter {
public:
    FieldWriter& text(std::string_view s) {
        putFieldLength(bytes_, s.size());
        bytes_ += s;
        return *this;
    }
    FieldWriter& number(std::int64_t n) { return text(std::to_string(n)); }
    FieldWriter& flag(bool b) { return text(b ? "1" : "0"); }
    std::string done() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Reads the fields of `bytes`, which must outlive it. Throws MessageError
// where they do not read as fields.
class FieldReader {
public:
    explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}
    std::string text() { return std::string(view()); }
    std::int64_t number() {
        const std::string s = text();
        try {
            return std::stoll(s);
        } catch (const std::exception&) {
            throw MessageError("a number that is not one: " + s);
        }
    }
    bool flag() { return view() == "1"; }
    // A count of things to read next: none beyond what the message could hold.
    std::size_t count() {
        const std::int64_t n = number();
        if (n < 0 || static_cast<std::uint64_t>(n) > bytes_.size()) throw MessageError("a count beyond reason");
        return static_cast<std::size_t>(n);
    }

private:
    std::string_view view() {
        if (bytes_.size() - at_ < 8) throw MessageError("a message that ends early");
        std::uint64_t n = 0;
        for (int i = 7; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(bytes_[at_ + static_cast<std::size_t>(i)]);
        at_ += 8;
        if (n > bytes_.size() - at_) throw MessageError("a message that ends early");
        const std::string_view s = bytes_.substr(at_, static_cast<std::size_t>(n));
        at_ += static_cast<std::size_t>(n);
        return s;
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
};

}  // namespace dedover::host
