// A small, bounded reader of a PE32 image file (a Windows DLL): the headers,
// the section table, the export directory and the import directory. Every
// read is checked against the file's size and every count and name length is
// capped, so a damaged file is refused with std::runtime_error, never read
// past its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dedover::test {

struct PeSection {
    std::string name;
    uint32_t virtualAddress = 0;
    uint32_t virtualSize = 0;
    uint32_t rawOffset = 0;
    uint32_t rawSize = 0;
    uint32_t characteristics = 0;
};

struct PeExport {
    std::string name;
    uint32_t ordinal = 0;  // as Windows numbers it (the base included)
    uint32_t rva = 0;
    friend bool operator==(const PeExport& a, const PeExport& b) {
        return a.name == b.name && a.ordinal == b.ordinal && a.rva == b.rva;
    }
};

struct PeImport {
    std::string dll;
    std::vector<std::string> functions;  // by name; "#<n>" for one imported by ordinal
};

struct PeDirectory {
    uint32_t rva = 0;
    uint32_t size = 0;
};

class PeImage {
public:
    static PeImage load(const std::string& path);
    explicit PeImage(std::vector<uint8_t> bytes);

    // COFF file header.
    uint16_t machine = 0;
    uint16_t characteristics = 0;
    // Optional header.
    uint16_t magic = 0;
    uint32_t entryPoint = 0;
    uint32_t imageBase = 0;
    uint16_t subsystem = 0;
    uint16_t dllCharacteristics = 0;
    std::vector<PeDirectory> directories;  // the data directories, by index
    std::vector<PeSection> sections;

    // Export directory.
    std::string exportName;     // the DLL's own name in it
    uint32_t ordinalBase = 0;
    uint32_t exportedFunctions = 0;  // entries of the address table
    std::vector<PeExport> exports;   // the named ones

    std::vector<PeImport> imports;

    // The section holding `rva`, or null.
    const PeSection* sectionOf(uint32_t rva) const;
    PeDirectory directory(std::size_t index) const { return index < directories.size() ? directories[index] : PeDirectory{}; }

private:
    uint16_t u16(std::size_t offset) const;
    uint32_t u32(std::size_t offset) const;
    std::size_t offsetOf(uint32_t rva, const char* what) const;
    std::string name(uint32_t rva, const char* what) const;
    void readExports();
    void readImports();

    std::vector<uint8_t> bytes_;
};

}  // namespace dedover::test
