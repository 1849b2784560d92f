// Feeds arbitrary bytes to the OPML and Markdown readers; what they accept must survive its own round trip: OPML
// written from the outline reads back as the same outline, Markdown written from it reads back into the same text.
#include "data/xmlerror.h"
#include "interchange/importerror.h"
#include "interchange/markdownreader.h"
#include "interchange/markdownwriter.h"
#include "interchange/opmlreader.h"
#include "interchange/opmlwriter.h"

#include <cstdint>
#include <string>

namespace {

void CheckOpml(const std::string& text) {
    int cell = 0;
    std::unique_ptr<COutlineItem> root;
    try {
        root = ReadOpml(text, &cell);
    } catch (const XmlError&) {
        return;
    } catch (const ImportError&) {
        return;
    }
    std::string written;
    WriteOpml(*root, {"t", nullptr}, written);
    const auto again = ReadOpml(written, &cell);
    if (again->GetXml() != root->GetXml()) __builtin_trap();
}

void CheckMarkdown(const std::string& text) {
    int cell = 0;
    std::unique_ptr<COutlineItem> root;
    try {
        root = ReadMarkdown(text, &cell);
    } catch (const ImportError&) {
        return;
    }
    std::string written;
    WriteMarkdown(*root, written);
    std::string again;
    WriteMarkdown(*ReadMarkdown(written, &cell), again);
    if (again != written) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckOpml(text);
    CheckMarkdown(text);
    return 0;
}
