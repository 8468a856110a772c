// The reference the loader is measured against: pugixml's own parse of a
// file and its save to another, nothing else. Usage: pugixml_roundtrip IN OUT
#include <pugixml.hpp>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    pugi::xml_document doc;
    if (!doc.load_file(argv[1])) return 1;
    return doc.save_file(argv[2]) ? 0 : 1;
}
