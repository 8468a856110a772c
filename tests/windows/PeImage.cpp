/*
 * Turns the bytes of a PE32 file into the public fields of PeImage, all within the constructor. It
 * reads the headers first, then the data directories and the section table, and only then the
 * exports and imports, because their addresses are RVAs that offsetOf can translate only through
 * the sections already stored. Numbers are read through u16 and u32, which check the bounds, and
 * strings through name. Any problem throws from the constructor, so a caller never holds a
 * half-filled image.
 */
#include "PeImage.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dedover::test {

namespace {
// These caps bound loops and strings whose length the file itself decides. The import lists, for
// example, have no count and end only at a zero entry.
constexpr std::size_t kMaxSections = 96;
constexpr std::size_t kMaxNameLength = 512;
constexpr uint32_t kMaxExports = 65536;
constexpr std::size_t kMaxImportDlls = 1024;
constexpr std::size_t kMaxImportsPerDll = 65536;
}  // namespace

// An empty file opens without error here and is refused by the constructor's first read.
PeImage PeImage::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    return PeImage(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

uint16_t PeImage::u16(std::size_t offset) const {
    // The offset is compared first so that the subtraction cannot wrap. Testing offset + 2 against
    // the size could overflow for a huge offset.
    if (offset > bytes_.size() || bytes_.size() - offset < 2)
        throw std::runtime_error("PE image: read of 2 bytes at " + std::to_string(offset) + " past the end");
    // The low byte comes first: 4D 5A in the file gives 0x5A4D.
    return static_cast<uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
}

// Each half is checked on its own, so a value cut in the middle is refused as well.
uint32_t PeImage::u32(std::size_t offset) const {
    return u16(offset) | (static_cast<uint32_t>(u16(offset + 2)) << 16);
}

const PeSection* PeImage::sectionOf(uint32_t rva) const {
    for (const PeSection& s : sections) {
        // A section with a virtual size of 0 is taken to be as long as its file data.
        const uint32_t extent = s.virtualSize ? s.virtualSize : s.rawSize;
        // Comparing the distance from the start avoids adding address and extent, which could
        // overflow 32 bits.
        if (rva >= s.virtualAddress && rva - s.virtualAddress < extent) return &s;
    }
    return nullptr;
}

// Translates an address in the loaded image to a position in the file. With a section at RVA
// 0x2000 whose data starts at file offset 0x600, RVA 0x2010 becomes 0x610. An address inside the
// virtual size but past the raw size has no bytes in the file and is refused.
std::size_t PeImage::offsetOf(uint32_t rva, const char* what) const {
    const PeSection* s = sectionOf(rva);
    if (!s || rva - s->virtualAddress >= s->rawSize)
        throw std::runtime_error(std::string("PE image: ") + what + " at RVA " + std::to_string(rva) +
                                 " lies in no section's file data");
    return std::size_t{s->rawOffset} + (rva - s->virtualAddress);
}

std::string PeImage::name(uint32_t rva, const char* what) const {
    std::size_t at = offsetOf(rva, what);
    std::string out;
    while (at < bytes_.size() && bytes_[at] != 0) {
        // A name of exactly 512 characters still passes; one more character throws.
        if (out.size() >= kMaxNameLength) throw std::runtime_error(std::string("PE image: ") + what + " is too long");
        out.push_back(static_cast<char>(bytes_[at++]));
    }
    if (at >= bytes_.size()) throw std::runtime_error(std::string("PE image: ") + what + " runs past the end");
    return out;
}

PeImage::PeImage(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    if (u16(0) != 0x5A4D) throw std::runtime_error("PE image: no MZ header");
    // The field at 0x3C holds the file offset of the PE signature. The file header follows its 4
    // bytes, and the optional header follows 20 bytes later.
    const std::size_t pe = u32(0x3C);
    if (u32(pe) != 0x00004550) throw std::runtime_error("PE image: no PE signature");
    const std::size_t coff = pe + 4;
    machine = u16(coff);
    const uint16_t sectionCount = u16(coff + 2);
    const uint16_t optionalSize = u16(coff + 16);
    characteristics = u16(coff + 18);
    const std::size_t opt = coff + 20;
    magic = u16(opt);
    // PE32+ images lay out the fields from the image base on differently, so the offsets below
    // hold only for this magic.
    if (magic != 0x10B) throw std::runtime_error("PE image: not a PE32 optional header");
    entryPoint = u32(opt + 16);
    imageBase = u32(opt + 28);
    subsystem = u16(opt + 68);
    dllCharacteristics = u16(opt + 70);
    const uint32_t directoryCount = u32(opt + 92);
    // The directories start 96 bytes into the optional header and take 8 bytes each: 16 of them
    // need 224 bytes.
    if (directoryCount > 16 || 96 + std::size_t{directoryCount} * 8 > optionalSize)
        throw std::runtime_error("PE image: data directories do not fit the optional header");
    for (uint32_t i = 0; i < directoryCount; ++i)
        directories.push_back({u32(opt + 96 + i * 8), u32(opt + 100 + i * 8)});
    if (sectionCount > kMaxSections) throw std::runtime_error("PE image: too many sections");
    // The table begins where the declared size of the optional header ends, wherever the last
    // directory lies.
    const std::size_t table = opt + optionalSize;
    for (uint16_t i = 0; i < sectionCount; ++i) {
        const std::size_t at = table + std::size_t{i} * 40;
        PeSection s;
        s.characteristics = u32(at + 36);  // the whole 40-byte entry is in the file
        // A name of 8 characters has no terminating zero, so the loop stops at either limit. The
        // direct indexing relies on the read at + 36 above.
        for (std::size_t k = 0; k < 8; ++k) {
            const uint8_t c = bytes_[at + k];
            if (c == 0) break;
            s.name.push_back(static_cast<char>(c));
        }
        s.virtualSize = u32(at + 8);
        s.virtualAddress = u32(at + 12);
        s.rawSize = u32(at + 16);
        s.rawOffset = u32(at + 20);
        // Once this holds, any offset that offsetOf returns for the section lies inside the file.
        if (s.rawOffset > bytes_.size() || bytes_.size() - s.rawOffset < s.rawSize)
            throw std::runtime_error("PE image: section " + s.name + " runs past the end of the file");
        sections.push_back(std::move(s));
    }
    readExports();
    readImports();
}

void PeImage::readExports() {
    const PeDirectory dir = directory(0);
    // Without an export directory the fields keep their zeros and the list stays empty.
    if (!dir.rva) return;
    const std::size_t at = offsetOf(dir.rva, "export directory");
    exportName = name(u32(at + 12), "export DLL name");
    ordinalBase = u32(at + 16);
    exportedFunctions = u32(at + 20);
    const uint32_t names = u32(at + 24);
    if (exportedFunctions > kMaxExports || names > exportedFunctions)
        throw std::runtime_error("PE image: export counts are not plausible");
    const uint32_t functionsRva = u32(at + 28), namesRva = u32(at + 32), ordinalsRva = u32(at + 36);
    // The name and ordinal tables run in parallel, and the stored ordinal is an index into the
    // address table without the base. With a base of 1, a stored 3 means ordinal 4 and the address
    // in slot 3.
    for (uint32_t i = 0; i < names; ++i) {
        const uint16_t index = u16(offsetOf(ordinalsRva + i * 2, "export ordinal"));
        if (index >= exportedFunctions) throw std::runtime_error("PE image: export ordinal out of range");
        PeExport e;
        e.name = name(u32(offsetOf(namesRva + i * 4, "export name pointer")), "export name");
        e.ordinal = ordinalBase + index;
        e.rva = u32(offsetOf(functionsRva + index * 4u, "export address"));
        exports.push_back(std::move(e));
    }
}

void PeImage::readImports() {
    const PeDirectory dir = directory(1);
    if (!dir.rva) return;
    for (std::size_t i = 0;; ++i) {
        if (i >= kMaxImportDlls) throw std::runtime_error("PE image: too many imported DLLs");
        const std::size_t at = offsetOf(dir.rva + static_cast<uint32_t>(i * 20), "import descriptor");
        const uint32_t lookup = u32(at), nameRva = u32(at + 12), thunks = u32(at + 16);
        // A descriptor with these three fields at zero ends the list.
        if (lookup == 0 && nameRva == 0 && thunks == 0) break;
        PeImport import;
        import.dll = name(nameRva, "imported DLL name");
        // Some images have no lookup table. The thunk table then serves, as in the file it holds
        // the same kind of entries.
        const uint32_t table = lookup ? lookup : thunks;
        for (std::size_t k = 0;; ++k) {
            if (k >= kMaxImportsPerDll) throw std::runtime_error("PE image: too many imports from " + import.dll);
            const uint32_t entry = u32(offsetOf(table + static_cast<uint32_t>(k * 4), "import lookup entry"));
            if (entry == 0) break;
            // The top bit marks an import by ordinal, kept in the low 16 bits: 0x80000011 becomes
            // "#17". Otherwise the entry is the RVA of a 2-byte hint with the name behind it,
            // hence the + 2.
            if (entry & 0x80000000u) import.functions.push_back("#" + std::to_string(entry & 0xFFFF));
            else import.functions.push_back(name(entry + 2, "imported function name"));
        }
        imports.push_back(std::move(import));
    }
}

}  // namespace dedover::test
