// Feeds arbitrary bytes to the outline loader and, when they load, through every whole-tree operation.
#include "data/outlinefile.h"
#include "data/xmlerror.h"

#include "scratchfolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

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
    const fuzzsupport::ScratchFolder scratch;
    const std::string path = (scratch.Path() / "input.xml").string();
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    int cell = 0;
    try {
        auto root = LoadOutline(path, &cell);
        Exercise(*root);
        SaveOutline(*root, path);
        // A saved outline must read back as it was saved. The first load may drop what the format does not keep
        // (text of white space only between elements), so the check is on the second round.
        auto again = LoadOutline(path, &cell);
        SaveOutline(*again, path);
        auto third = LoadOutline(path, &cell);
        const std::string saved = again->GetXml();
        const std::string reread = third->GetXml();
        if (saved != reread) {
            std::fprintf(stderr, "a save and a load changed the outline:\n%s\n---\n%s\n", saved.c_str(),
                         reread.c_str());
            std::abort();
        }
    } catch (const XmlError&) {
    } catch (const FileError&) {
    } catch (const NotAnOutlineError&) {
    }
    return 0;
}
