// Bytes as a compiled resource file: refused with a ResourceError, or
// accepted, and then every resource it holds is read through the accessors.
#include "host/resources/ResFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace dedover::host;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::unique_ptr<ResFile> file;
    try {
        file = ResFile::parse(std::vector<uint8_t>(data, data + size), "fuzz.res");
    } catch (const ResourceError&) {
        return 0;
    }
    try {
        for (const ResEntry& e : file->entries()) {
            (void)file->raw(e.type, e.name);
            if (!e.type.isNumber() || !e.name.isNumber()) continue;
            const uint16_t id = e.name.number();
            switch (e.type.number()) {
            case rt::kString:
                // The sixteen strings of the block.
                for (uint32_t i = 0; i < 16 && id > 0; ++i) (void)file->string((uint32_t{id} - 1) * 16 + i);
                break;
            case rt::kDialog: (void)file->dialog(id); break;
            case rt::kBitmap: (void)file->bitmap(id); break;
            case rt::kVersion: (void)file->version(id); break;
            default: break;
            }
        }
    } catch (const ResourceError&) {
        // A file that was accepted whole must not fail later.
        __builtin_trap();
    }
    return 0;
}
