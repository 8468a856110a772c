/*
 * Turns the bytes of a 32-bit .res file into a list of entries and answers lookups over that list.
 * Loading goes through frame(), which walks the headers, checks that they fit and copies out the
 * entries its filter accepts. parse() accepts them all and then runs the format parsers once to
 * reject bad content, while loadVersion() accepts one key and parses just that block. The typed
 * accessors find an entry and parse its bytes anew on each call, so no parsed record is cached.
 */
#include "host/resources/ResFile.h"

#include "host/resources/ByteReader.h"

#include <fstream>
#include <iterator>

namespace dedover::host {

namespace {

// Language id 0x0409, which find() prefers when a resource occurs in several languages.
constexpr uint16_t kLangEnUs = 1033;

ResourceKey keyOf(const NameOrOrdinal& n) {
    if (n.ordinal) return ResourceKey(*n.ordinal);
    return ResourceKey(n.text);
}

}  // namespace

std::vector<uint8_t> ResFile::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ResourceError(path + ": cannot open the resource file");
    std::vector<uint8_t> bytes;
    // The last read usually comes up short and sets failbit, yet gcount() still tells how many
    // bytes it got, so the loop tests both. A file of 20000 bytes arrives as 16384 and then 3616;
    // the next read gets 0 and ends the loop.
    char chunk[16384];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    // A normal end of file also sets failbit, so only badbit can tell a real read error.
    if (in.bad()) throw ResourceError(path + ": cannot read the resource file");
    return bytes;
}

std::unique_ptr<ResFile> ResFile::frame(const std::vector<uint8_t>& bytes, std::string origin,
                                        const std::function<bool(const ResEntry&)>& keep) {
    std::unique_ptr<ResFile> file(new ResFile);
    file->origin_ = std::move(origin);
    ByteReader r(bytes.data(), bytes.size(), file->origin_);
    if (bytes.empty()) r.fail("the file is empty, not a compiled resource file");

    bool first = true;
    while (!r.atEnd()) {
        const std::size_t start = r.pos();
        if (r.remaining() < 32) r.fail("truncated resource header (" + std::to_string(r.remaining()) + " bytes left, a header has at least 32)");
        const uint32_t dataSize = r.u32("resource data size");
        const uint32_t headerSize = r.u32("resource header size");
        // Written as a subtraction because start + headerSize could wrap where size_t has 32 bits;
        // start is never past the end.
        if (headerSize < 32 || headerSize > r.size() - start)
            r.failAt(start + 4, "resource header size " + std::to_string(headerSize) + " does not fit the file");
        // This reader ends where the header ends, so an unterminated type or name cannot run on
        // into the data. It still begins at the start of the file, which keeps its positions file
        // offsets.
        ByteReader h(bytes.data(), start + headerSize, file->origin_);
        h.seek(start + 8, "resource header");
        ResEntry e;
        e.headerOffset = start;
        e.type = keyOf(h.szOrOrd("resource type"));
        e.name = keyOf(h.szOrOrd("resource name"));
        h.align4("resource header");
        h.u32("resource data version");
        h.u16("resource memory flags");
        e.language = h.u16("resource language");
        h.u32("resource version");
        h.u32("resource characteristics");
        if (first) {
            // Every 32-bit .res starts with an empty entry of type 0 and name 0;
            // a 16-bit .res or another kind of file does not.
            if (dataSize != 0 || headerSize != 32 || !e.type.isNumber() || e.type.number() != 0)
                r.failAt(start, "not a 32-bit compiled resource file (no leading empty entry)");
            first = false;
            r.seek(start + headerSize, "resource header");
            continue;
        }
        r.seek(start + headerSize, "resource header");
        e.dataOffset = r.pos();
        if (dataSize > r.remaining())
            r.fail("data of resource " + e.type.toString() + "/" + e.name.toString() + " (" + std::to_string(dataSize) +
                   " bytes) runs past the end of the file (" + std::to_string(r.remaining()) + " bytes left)");
        const uint8_t* data = r.bytes(dataSize, "resource data");
        // Padding is expected only between entries, so the file may end right after its last data
        // byte. Data ending at offset 69 puts the next header at 72.
        if (!r.atEnd()) r.align4("padding after resource data");
        // A rejected entry has had its framing checked by now; only the copy of its data is saved.
        if (!keep(e)) continue;
        e.data.assign(data, data + dataSize);
        file->entries_.push_back(std::move(e));
    }

    return file;
}

std::unique_ptr<ResFile> ResFile::load(const std::string& path) { return parse(readFile(path), path); }

std::optional<VersionInfo> ResFile::loadVersion(const std::string& path, uint32_t id) {
    // Ids have 16 bits; without this test the cast below would turn 0x10001 into 1 and find
    // another resource.
    if (id > 0xFFFF) return std::nullopt;
    const ResourceKey type(rt::kVersion), name(static_cast<uint16_t>(id));
    const std::unique_ptr<ResFile> file =
        frame(readFile(path), path, [&](const ResEntry& e) { return e.type == type && e.name == name; });
    return file->version(id);
}

std::unique_ptr<ResFile> ResFile::parse(std::vector<uint8_t> bytes, std::string origin) {
    std::unique_ptr<ResFile> file = frame(bytes, std::move(origin), [](const ResEntry&) { return true; });

    // Parse what the host will read, so that a bad resource fails the load.
    for (const ResEntry& e : file->entries_) {
        // A type given by name has no number to switch on, so its data is kept without a content
        // check.
        if (!e.type.isNumber()) continue;
        const ResourceLocation where = file->locationOf(e);
        switch (e.type.number()) {
        // The parsed results are dropped here; the calls matter for the ResourceError they throw.
        case rt::kString: parseStringBlock(e.data, where); break;
        case rt::kDialog: parseDialogTemplate(e.data, where); break;
        case rt::kBitmap: parseBitmap(e.data, where); break;
        case rt::kVersion: parseVersionInfo(e.data, where); break;
        default: break;
        }
    }
    return file;
}

// Without a US English entry the first match in file order wins. The pointer refers into entries_,
// so it must not outlive this object.
const ResEntry* ResFile::find(const ResourceKey& type, const ResourceKey& name) const {
    const ResEntry* found = nullptr;
    for (const ResEntry& e : entries_) {
        if (e.type != type || e.name != name) continue;
        if (e.language == kLangEnUs) return &e;
        if (!found) found = &e;
    }
    return found;
}

std::optional<std::string> ResFile::string(uint32_t id) const {
    if (id > 0xFFFF) return std::nullopt;
    const ResEntry* e = find(rt::kString, stringBlockOf(id));
    if (!e) return std::nullopt;
    // Id 37 is in block (37 >> 4) + 1 = 3 at index 37 & 15 = 5. An empty slot gives nothing, just
    // as a missing block does.
    return parseStringBlock(e->data, locationOf(*e))[stringIndexOf(id)];
}

std::optional<std::vector<uint8_t>> ResFile::raw(const ResourceKey& type, const ResourceKey& name) const {
    const ResEntry* e = find(type, name);
    if (!e) return std::nullopt;
    return e->data;
}

namespace {
// Resource `id` of a numeric `type`, parsed; nothing when the file has none.
template <class Parsed>
std::optional<Parsed> parseNumbered(const ResFile& file, uint16_t type, uint32_t id, ResourceParser<Parsed> parse) {
    const ResEntry* e = id <= 0xFFFF ? file.find(type, static_cast<uint16_t>(id)) : nullptr;
    if (!e) return std::nullopt;
    return parse(e->data, file.locationOf(*e));
}
}  // namespace

// The base class would copy the bytes through raw() and report offsets within the resource; this
// parses the stored entry in place and passes its file offset.
std::optional<DialogTemplate> ResFile::dialog(uint32_t id) const {
    return parseNumbered(*this, rt::kDialog, id, parseDialogTemplate);
}

std::optional<Bitmap> ResFile::bitmap(uint32_t id) const { return parseNumbered(*this, rt::kBitmap, id, parseBitmap); }

std::optional<VersionInfo> ResFile::version(uint32_t id) const {
    return parseNumbered(*this, rt::kVersion, id, parseVersionInfo);
}

}  // namespace dedover::host
