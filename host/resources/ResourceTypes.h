// Plain records of what a plug-in's resources hold once parsed. They mirror
// the Windows formats closely enough that a Windows backend can fill them
// from the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dedover::host {

// Windows resource types used here.
namespace rt {
constexpr uint16_t kBitmap = 2;
constexpr uint16_t kDialog = 5;
constexpr uint16_t kString = 6;
constexpr uint16_t kVersion = 16;
}  // namespace rt

// A resource type or name: a 16-bit number or a name ("PIPL"). Names
// compare without regard to ASCII case, as Windows compares them.
class ResourceKey {
public:
    ResourceKey(uint16_t number) : number_(number) {}  // NOLINT: implicit on purpose
    ResourceKey(std::string name) : name_(std::move(name)) {}  // NOLINT
    ResourceKey(const char* name) : name_(name) {}  // NOLINT

    bool isNumber() const { return !name_.has_value(); }
    uint16_t number() const { return number_; }
    const std::string& name() const { return *name_; }
    // "16000" or "\"PIPL\"".
    std::string toString() const;

    friend bool operator==(const ResourceKey& a, const ResourceKey& b) { return a.compare(b) == 0; }
    friend bool operator!=(const ResourceKey& a, const ResourceKey& b) { return a.compare(b) != 0; }
    friend bool operator<(const ResourceKey& a, const ResourceKey& b) { return a.compare(b) < 0; }

private:
    int compare(const ResourceKey& other) const;
    uint16_t number_ = 0;
    std::optional<std::string> name_;
};

// A resource that cannot be read: says where and what is wrong.
class ResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Predefined window classes of dialog items, stored as ordinals.
namespace dialog_class {
constexpr uint16_t kButton = 0x80;
constexpr uint16_t kEdit = 0x81;
constexpr uint16_t kStatic = 0x82;
constexpr uint16_t kListBox = 0x83;
constexpr uint16_t kScrollBar = 0x84;
constexpr uint16_t kComboBox = 0x85;
}  // namespace dialog_class

// A dialog item's class, its text, the dialog's menu or class: a number or a string.
struct NameOrOrdinal {
    std::optional<uint16_t> ordinal;  // set: a number; else `text` holds the name
    std::string text;

    bool empty() const { return !ordinal && text.empty(); }
    friend bool operator==(const NameOrOrdinal& a, const NameOrOrdinal& b) {
        return a.ordinal == b.ordinal && a.text == b.text;
    }
};

struct DialogItemTemplate {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint16_t id = 0;             // as stored: -1 is 0xFFFF
    NameOrOrdinal windowClass;   // e.g. ordinal 0x80 (Button)
    NameOrOrdinal text;          // a string, or a resource number (a bitmap's)
    std::vector<uint8_t> creationData;

    // "Button", "Static", ... or the class name; "#<n>" for other ordinals.
    std::string className() const;
};

struct DialogTemplate {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    NameOrOrdinal menu;          // empty: no menu
    NameOrOrdinal windowClass;   // empty: the default dialog class
    std::string title;
    bool hasFont = false;        // DS_SETFONT
    uint16_t fontPointSize = 0;
    std::string fontName;
    std::vector<DialogItemTemplate> items;
};

constexpr uint32_t kDsSetFont = 0x40;

// A device-independent bitmap as stored in RT_BITMAP: BITMAPINFOHEADER,
// colour table, pixels (no file header).
struct Bitmap {
    uint32_t headerSize = 0;      // biSize
    int32_t width = 0;            // biWidth
    int32_t height = 0;           // biHeight; positive: rows stored bottom-up
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;     // 0: BI_RGB
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t colorsUsed = 0;
    uint32_t colorsImportant = 0;
    std::vector<uint8_t> dib;     // the whole resource, header included

    // Bytes per stored row (rounded up to four).
    uint32_t rowBytes() const { return ((uint32_t(width) * bitCount + 31) / 32) * 4; }
    // Entries of four bytes between the header and the pixels: the palette
    // (all 2^bitCount colours when biClrUsed is 0), or the three BI_BITFIELDS masks.
    std::size_t colourTableEntries() const {
        if (compression == 3) return 3;
        if (colorsUsed == 0 && bitCount <= 8) return std::size_t{1} << bitCount;
        return colorsUsed;
    }
};

// VS_FIXEDFILEINFO and the strings of a version block.
struct VersionInfo {
    uint32_t signature = 0;       // 0xFEEF04BD
    uint32_t structVersion = 0;
    uint32_t fileVersionMS = 0, fileVersionLS = 0;
    uint32_t productVersionMS = 0, productVersionLS = 0;
    uint32_t fileFlagsMask = 0;
    uint32_t fileFlags = 0;
    uint32_t fileOS = 0;
    uint32_t fileType = 0;
    uint32_t fileSubtype = 0;
    uint32_t fileDateMS = 0, fileDateLS = 0;

    struct StringTable {
        std::string key;          // language and code page, e.g. "040904b0"
        std::vector<std::pair<std::string, std::string>> values;  // in stored order
    };
    std::vector<StringTable> stringTables;
    std::vector<uint32_t> translations;  // language in the low word, code page in the high word

    // The value of `key` in the first string table that has it.
    std::optional<std::string> value(const std::string& key) const;
};

}  // namespace dedover::host
