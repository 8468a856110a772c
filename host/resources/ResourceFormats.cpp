/*
 * Decodes the bytes of one string block, dialog template, bitmap or version block into its record.
 * Each parser reads the fields in their stored order through a ByteReader limited to the resource,
 * and a value it cannot accept ends in a ResourceError, not a partial record. A version block is a
 * tree of nodes, walked by readNode() and forEachChild() over one shared reader. Both leave that
 * reader at a fixed place, the children of the node read or the end of the parent walked, and
 * nested walks depend on this.
 */
#include "host/resources/ResourceFormats.h"

#include "host/resources/ByteReader.h"

namespace dedover::host {

namespace {
// Reader positions count from the first byte of the resource; where.offset goes along so that
// messages can point into the whole file.
ByteReader readerOf(const std::vector<uint8_t>& bytes, const ResourceLocation& where, const std::string& what) {
    return ByteReader(bytes.data(), bytes.size(), where.origin + " (" + what + ")", where.offset);
}
}  // namespace

std::array<std::optional<std::string>, 16> parseStringBlock(const std::vector<uint8_t>& bytes,
                                                            const ResourceLocation& where) {
    ByteReader r = readerOf(bytes, where, "string block");
    std::array<std::optional<std::string>, 16> out;
    // All sixteen slots must be present. An empty one is just its zero length word, so the
    // smallest valid block has 32 bytes.
    for (auto& entry : out) {
        const uint16_t length = r.u16("string length");
        // The length counts UTF-16 units and no terminator is stored: a string of length 5 takes 2
        // + 10 bytes.
        const uint8_t* units = r.bytes(std::size_t{length} * 2, "string text");
        if (length > 0) entry = utf16ToUtf8(units, length);
    }
    return out;
}

DialogTemplate parseDialogTemplate(const std::vector<uint8_t>& bytes, const ResourceLocation& where) {
    ByteReader r = readerOf(bytes, where, "dialog template");
    // Has to come before any field is read, since a classic parse would take these four bytes for
    // a style of 0xFFFF0001.
    if (bytes.size() >= 4 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0xFF && bytes[3] == 0xFF)
        r.fail("extended dialog templates (DLGTEMPLATEEX) are not supported");
    DialogTemplate d;
    d.style = r.u32("dialog style");
    d.exStyle = r.u32("dialog extended style");
    const uint16_t count = r.u16("item count");
    d.x = r.i16("dialog x");
    d.y = r.i16("dialog y");
    d.cx = r.i16("dialog width");
    d.cy = r.i16("dialog height");
    d.menu = r.szOrOrd("dialog menu");
    d.windowClass = r.szOrOrd("dialog class");
    d.title = r.sz("dialog title");
    // The font fields are stored only when the style has this bit. Reading them without it would
    // consume the start of the first item.
    if (d.style & kDsSetFont) {
        d.hasFont = true;
        d.fontPointSize = r.u16("font size");
        d.fontName = r.sz("font name");
    }
    for (uint16_t i = 0; i < count; ++i) {
        const std::string item = "item " + std::to_string(i + 1) + " of " + std::to_string(count);
        const std::string field = item + ": ";
        // Each item starts on a DWORD boundary, but the one before may end anywhere. An item with
        // an ordinal class, empty text and no creation data takes 18 + 4 + 2 + 2 = 26 bytes, so
        // the next starts 28 bytes after it.
        r.align4((item + " alignment").c_str());
        DialogItemTemplate it;
        it.style = r.u32((field + "style").c_str());
        it.exStyle = r.u32((field + "extended style").c_str());
        it.x = r.i16((field + "x").c_str());
        it.y = r.i16((field + "y").c_str());
        it.cx = r.i16((field + "width").c_str());
        it.cy = r.i16((field + "height").c_str());
        it.id = r.u16((field + "id").c_str());
        it.windowClass = r.szOrOrd((field + "class").c_str());
        it.text = r.szOrOrd((field + "text").c_str());
        const uint16_t extra = r.u16((field + "creation data size").c_str());
        const uint8_t* data = r.bytes(extra, (field + "creation data").c_str());
        it.creationData.assign(data, data + extra);
        d.items.push_back(std::move(it));
    }
    return d;
}

Bitmap parseBitmap(const std::vector<uint8_t>& bytes, const ResourceLocation& where) {
    ByteReader r = readerOf(bytes, where, "bitmap");
    Bitmap b;
    b.headerSize = r.u32("biSize");
    // Longer headers are accepted, as their first 40 bytes have the same layout; the seek below
    // passes over the rest.
    if (b.headerSize < 40) r.failAt(0, "biSize " + std::to_string(b.headerSize) + " is not a BITMAPINFOHEADER (40)");
    b.width = r.i32("biWidth");
    b.height = r.i32("biHeight");
    b.planes = r.u16("biPlanes");
    b.bitCount = r.u16("biBitCount");
    b.compression = r.u32("biCompression");
    b.sizeImage = r.u32("biSizeImage");
    b.xPelsPerMeter = r.i32("biXPelsPerMeter");
    b.yPelsPerMeter = r.i32("biYPelsPerMeter");
    b.colorsUsed = r.u32("biClrUsed");
    b.colorsImportant = r.u32("biClrImportant");
    r.seek(b.headerSize, "rest of the bitmap header");
    // A negative height means rows stored top down, so only zero is refused. The lower limit also
    // keeps the negation of the height further down from overflowing.
    if (b.width <= 0 || b.height == 0 || b.width > 0x8000 || b.height > 0x8000 || b.height < -0x8000)
        r.failAt(4, "bitmap size " + std::to_string(b.width) + " x " + std::to_string(b.height) + " is not valid");
    if (b.planes != 1) r.failAt(12, "biPlanes is " + std::to_string(b.planes) + ", not 1");
    const uint16_t bpp = b.bitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        r.failAt(14, "biBitCount " + std::to_string(bpp) + " is not supported");
    // Value 3 is BI_BITFIELDS: pixels stored uncompressed with channel masks, defined for 16 and
    // 32 bits per pixel.
    if (b.compression != 0 && !(b.compression == 3 && (bpp == 16 || bpp == 32)))
        r.failAt(16, "compressed bitmaps (biCompression " + std::to_string(b.compression) + ") are not supported");
    // Nothing is decoded from here on. The two skips prove that the colour table and the pixels
    // are complete before the bytes are kept.
    r.skip(b.colourTableEntries() * 4, "colour table");
    const std::size_t rows = static_cast<std::size_t>(b.height < 0 ? -b.height : b.height);
    r.skip(std::size_t{b.rowBytes()} * rows, "pixels");
    // The copy holds the whole resource, header included.
    b.dib = bytes;
    return b;
}

namespace {

// One node of a version block: wLength, wValueLength, wType, szKey, value, children.
struct VersionNode {
    std::string key;
    uint16_t valueLength = 0;
    uint16_t type = 0;          // 1 text, 0 binary
    // This and the positions below count from the start of the version block, not of the node, and
    // keep the order valueStart <= valueEnd <= childrenStart <= end.
    std::size_t valueStart = 0;
    std::size_t valueEnd = 0;
    std::size_t childrenStart = 0;
    std::size_t end = 0;
};

// Reads the node header at r.pos() within [.., limit); leaves r at its children.
VersionNode readNode(ByteReader& r, std::size_t limit) {
    const std::size_t start = r.pos();
    VersionNode n;
    const uint16_t length = r.u16("version node length");
    n.valueLength = r.u16("version node value length");
    n.type = r.u16("version node type");
    // The three words just read take 6 bytes. A length of 0 would put the node's end at its own
    // start, and the loop in forEachChild() would read the same node forever.
    if (length < 6 || start + length > limit)
        r.failAt(start, "version node length " + std::to_string(length) + " does not fit its parent");
    n.end = start + length;
    n.key = r.sz("version node key");
    if (r.pos() > n.end) r.failAt(start, "version node key \"" + n.key + "\" runs past the node");
    r.align4("version node key");
    // A node without value or children may end before the padding of its key does. One at 40 with
    // length 18 ends at 58 while the reader aligns to 60, so the position is clipped to 58.
    n.valueStart = std::min(r.pos(), n.end);
    // The length counts UTF-16 units for text but bytes for binary data: 6 means 12 bytes in a
    // text node.
    const std::size_t valueBytes = n.type == 1 ? std::size_t{n.valueLength} * 2 : n.valueLength;
    if (n.valueStart + valueBytes > n.end)
        r.failAt(start, "value of version node \"" + n.key + "\" runs past the node");
    n.valueEnd = n.valueStart + valueBytes;
    r.seek(n.valueEnd, "version node value");
    if (r.pos() < n.end) r.align4("version node value");
    n.childrenStart = std::min(r.pos(), n.end);
    r.seek(n.childrenStart, "version node children");
    return n;
}

// Calls f(child) for each child of `parent`, leaving r at the parent's end.
template <class F>
void forEachChild(ByteReader& r, const VersionNode& parent, F&& f) {
    r.seek(parent.childrenStart, "version node children");
    // Fewer than 6 bytes left cannot hold a node header, so they are passed over as padding.
    while (r.pos() + 6 <= parent.end) {
        VersionNode child = readNode(r, parent.end);
        f(child);
        // The callback may have moved the shared reader by walking the child's own children, so
        // the position is set from the child's end whatever it did.
        r.seek(child.end, "version node end");
        if (r.pos() < parent.end) r.align4("version node end");
    }
    r.seek(parent.end, "version node end");
}

// A text value: UTF-16 up to its terminator (or the value's end).
std::string textValue(const std::vector<uint8_t>& bytes, const VersionNode& n) {
    std::size_t count = 0;
    // Halving drops an odd last byte, so the loop below can read both bytes of every unit it
    // tests.
    const std::size_t units = (n.valueEnd - n.valueStart) / 2;
    while (count < units && (bytes[n.valueStart + 2 * count] | bytes[n.valueStart + 2 * count + 1]) != 0) ++count;
    return utf16ToUtf8(bytes.data() + n.valueStart, count);
}

}  // namespace

VersionInfo parseVersionInfo(const std::vector<uint8_t>& bytes, const ResourceLocation& where) {
    ByteReader r = readerOf(bytes, where, "version block");
    VersionInfo v;
    VersionNode root = readNode(r, bytes.size());
    if (root.key != "VS_VERSION_INFO") r.failAt(6, "version block key is \"" + root.key + "\", not VS_VERSION_INFO");
    if (root.valueLength != 0) {
        // The 13 DWORDs read below make 52 bytes; a longer value is accepted and its remainder
        // ignored.
        if (root.valueLength < 52) r.failAt(2, "VS_FIXEDFILEINFO has " + std::to_string(root.valueLength) + " bytes, not 52");
        // A separate reader that ends with the value keeps these reads out of the child nodes and
        // leaves the position of r alone.
        ByteReader f(bytes.data(), root.valueEnd, where.origin + " (version block)", where.offset);
        f.seek(root.valueStart, "VS_FIXEDFILEINFO");
        v.signature = f.u32("dwSignature");
        if (v.signature != 0xFEEF04BD) f.failAt(root.valueStart, "VS_FIXEDFILEINFO signature is not 0xFEEF04BD");
        v.structVersion = f.u32("dwStrucVersion");
        v.fileVersionMS = f.u32("dwFileVersionMS");
        v.fileVersionLS = f.u32("dwFileVersionLS");
        v.productVersionMS = f.u32("dwProductVersionMS");
        v.productVersionLS = f.u32("dwProductVersionLS");
        v.fileFlagsMask = f.u32("dwFileFlagsMask");
        v.fileFlags = f.u32("dwFileFlags");
        v.fileOS = f.u32("dwFileOS");
        v.fileType = f.u32("dwFileType");
        v.fileSubtype = f.u32("dwFileSubtype");
        v.fileDateMS = f.u32("dwFileDateMS");
        v.fileDateLS = f.u32("dwFileDateLS");
    }
    // Two levels lie below StringFileInfo, the tables and then their strings, and one below
    // VarFileInfo. Children with another key are skipped without an error.
    forEachChild(r, root, [&](const VersionNode& info) {
        if (info.key == "StringFileInfo") {
            forEachChild(r, info, [&](const VersionNode& table) {
                VersionInfo::StringTable t;
                t.key = table.key;
                forEachChild(r, table, [&](const VersionNode& s) {
                    t.values.emplace_back(s.key, textValue(bytes, s));
                });
                v.stringTables.push_back(std::move(t));
            });
        } else if (info.key == "VarFileInfo") {
            forEachChild(r, info, [&](const VersionNode& var) {
                if (var.key != "Translation") return;
                // Each translation is one DWORD with the language in the low word and the code
                // page in the high one: 0x04B00409 is US English in Unicode. Leftover bytes short
                // of a DWORD are ignored.
                ByteReader t(bytes.data(), var.valueEnd, where.origin + " (version block)", where.offset);
                t.seek(var.valueStart, "Translation");
                while (t.remaining() >= 4) v.translations.push_back(t.u32("Translation"));
            });
        }
    });
    return v;
}

}  // namespace dedover::host
