// The reference the whole command is set beside: pugixml reads the file in
// place, as the SVG loader does, and writes it out again, nothing else.
//
//   pugixml_roundtrip IN.svg OUT.svg
#include <pugixml.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pugixml_roundtrip IN.svg OUT.svg\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "pugixml_roundtrip: cannot read %s\n", argv[1]);
        return 1;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(text.data(), text.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
    if (!parsed) {
        std::fprintf(stderr, "pugixml_roundtrip: %s: %s at offset %td\n", argv[1], parsed.description(), parsed.offset);
        return 1;
    }
    if (!doc.save_file(argv[2], "", pugi::format_raw)) {
        std::fprintf(stderr, "pugixml_roundtrip: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
