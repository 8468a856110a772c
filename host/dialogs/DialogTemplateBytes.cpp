/*
 * Serializes a dialog template into a growing byte vector, low byte first. TemplateWriter holds
 * the bytes and encodes numbers, strings and name-or-ordinal fields, while dialogTemplateBytes
 * fixes their order: header, optional font, then the items. Counts above 16 bits and text with a
 * bad lead byte or a cut-off sequence throw std::invalid_argument, so no partial result is
 * returned.
 */
#include "host/dialogs/DialogTemplateBytes.h"

#include <stdexcept>
#include <string>

namespace dedover::host {

namespace {

class TemplateWriter {
public:
    void u16(uint16_t v) {
        bytes_.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v & 0xFFFF));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    // Position and size, in dialog units, of a dialog or an item.
    template <class Placed>
    void box(const Placed& p) {
        i16(p.x);
        i16(p.y);
        i16(p.cx);
        i16(p.cy);
    }
    // Pads relative to the start of the vector, not to a memory address.
    void align4() {
        while (bytes_.size() % 4) bytes_.push_back(0);
    }
    // A zero-terminated UTF-16 string from UTF-8.
    void sz(const std::string& text) {
        for (std::size_t i = 0; i < text.size();) {
            const auto lead = static_cast<uint8_t>(text[i]);
            // A continuation byte (0x80 to 0xBF) where a sequence should start gives length 0 and
            // is refused below.
            const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
            if (length == 0 || i + length > text.size())
                throw std::invalid_argument("dialog template text is not UTF-8: \"" + text + "\"");
            // The mask keeps the lead byte's payload bits, and each further byte adds six: E2 82
            // AC starts as 2 and ends as 0x20AC.
            uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
            i += length;
            if (cp >= 0x10000) {
                // Needs a surrogate pair: 0x1F600 leaves 0xF600, written as 0xD83D and 0xDE00.
                cp -= 0x10000;
                u16(static_cast<uint16_t>(0xD800 + (cp >> 10)));
                u16(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
            } else {
                u16(static_cast<uint16_t>(cp));
            }
        }
        u16(0);
    }
    void szOrOrd(const NameOrOrdinal& value) {
        // The 0xFFFF word tells the reader that a number follows instead of a string. An empty
        // text becomes a single zero word.
        if (value.ordinal) {
            u16(0xFFFF);
            u16(*value.ordinal);
        } else {
            sz(value.text);
        }
    }
    void raw(const std::vector<uint8_t>& data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    std::vector<uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace

std::vector<uint8_t> dialogTemplateBytes(const DialogTemplate& dialog) {
    if (dialog.items.size() > 0xFFFF) throw std::invalid_argument("dialog template has too many items");
    TemplateWriter w;
    w.u32(dialog.style);
    w.u32(dialog.exStyle);
    w.u16(static_cast<uint16_t>(dialog.items.size()));
    w.box(dialog);
    w.szOrOrd(dialog.menu);
    w.szOrOrd(dialog.windowClass);
    w.sz(dialog.title);
    // The reader looks for the font fields only when this style bit is set; writing them without
    // it would shift all that follows.
    if (dialog.style & kDsSetFont) {
        w.u16(dialog.fontPointSize);
        w.sz(dialog.fontName);
    }
    for (const auto& item : dialog.items) {
        // The strings and creation data before an item can end at any offset, but the layout
        // starts each item on a 4-byte boundary.
        w.align4();
        w.u32(item.style);
        w.u32(item.exStyle);
        w.box(item);
        w.u16(item.id);
        w.szOrOrd(item.windowClass);
        w.szOrOrd(item.text);
        if (item.creationData.size() > 0xFFFF) throw std::invalid_argument("dialog item creation data is too long");
        w.u16(static_cast<uint16_t>(item.creationData.size()));
        w.raw(item.creationData);
    }
    return w.take();
}

}  // namespace dedover::host
