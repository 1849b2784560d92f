// The least a loader has to do with an outline file: pugixml parses it whole and every element, attribute and
// text is touched once. Benchmarks run it as a process of its own beside tarvo --check, as the reference for
// whole-process time and peak memory.
#include <pugixml.hpp>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pugiparsewalk FILE\n");
        return 2;
    }
    pugi::xml_document document;
    if (!document.load_file(argv[1])) return 1;
    std::size_t seen = 0;
    const pugi::xml_node root = document;
    for (pugi::xml_node node = root;;) {
        seen += std::strlen(node.name()) + std::strlen(node.value());
        for (const pugi::xml_attribute attribute : node.attributes())
            seen += std::strlen(attribute.name()) + std::strlen(attribute.value());
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling())
            node = node.parent();
        if (node == root) break;
        node = node.next_sibling();
    }
    std::printf("%zu bytes of names and texts\n", seen);
    return 0;
}
