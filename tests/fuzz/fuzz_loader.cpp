// Feeds arbitrary bytes to the outline loader and, when they load, through every whole-tree operation.
#include "data/outlinefile.h"
#include "data/xmlerror.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

std::string ScratchPath() {
    static const std::string path = "/tmp/tarvo-fuzz-" + std::to_string(::getpid()) + ".xml";
    return path;
}

void Exercise(COutlineItem& root) {
    std::string text;
    root.BuildOutlineText(text, "", /*includeNotes=*/true);
    PrintRows rows;
    root.CollectPrintRows(&rows, 0x3FF, "", "mmddyyyy");
    auto copy = root.Clone();
    (void)copy->GetXml();
    root.DeleteChecked();
    root.PurgeDeleted();
    root.AddItemsFromText(text.substr(0, 4096), COutlineItem::kDefaultColourIndex);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = ScratchPath();
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    int cell = 0;
    try {
        auto root = LoadOutline(path, &cell);
        Exercise(*root);
        SaveOutline(*root, path);
        auto again = LoadOutline(path, &cell);
    } catch (const XmlError&) {
    } catch (const FileError&) {
    } catch (const NotAnOutlineError&) {
    }
    return 0;
}
