// Feeds arbitrary settings files to the configuration: the configuration, filters and tags files (the input's
// parts, split at NUL bytes, which no well-formed file holds), then a small outline that every listed filter is
// applied to. What was read must be saved and read back the same.
#include "data/outlineitem.h"
#include "data/xmlerror.h"
#include "filters/filter.h"
#include "filters/filterpass.h"
#include "filters/outlinefilter.h"
#include "settings/configuration.h"

#include "scratchfolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The outline the filters run on when the input has no fourth part or that part does not load. It
// mixes nesting, a note, a link, a date and progress.
constexpr const char* kOutline = "<VedovoZovoVudo><item priority='3' checked='yes'><title>report</title>"
                                 "<hhTargetTime>3786825600</hhTargetTime><item><title>child</title><note>n</note>"
                                 "<linkToDo/></item></item><item progress='50'><title>two</title></item>"
                                 "</VedovoZovoVudo>";

// Splits at NUL bytes into at most four parts; whatever follows the fourth NUL is dropped. The
// parts are views, so the input's bytes must outlive them. Bytes a, NUL, b give "a" and "b"; an
// input ending in NUL gives an empty last part, and an empty input gives one empty part.
std::vector<std::string_view> Parts(std::string_view input) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; parts.size() < 4;) {
        const std::size_t end = input.find('\0', start);
        parts.push_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        // At most the input's size, which substr accepts as a start, giving an empty part.
        start = end + 1;
    }
    return parts;
}

// The stream is a temporary, so the file is flushed and closed before the configuration opens it.
void WriteFile(const std::filesystem::path& folder, const char* name, std::string_view bytes) {
    std::ofstream(folder / name, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
}

// Everything a configuration read that a save must keep.
std::string Signature(const CConfiguration& configuration) {
    return configuration.GetXml() + "\n" + configuration.GetRootFilter()->GetXml();
}

// Loads text as an outline, or kOutline when text is not acceptable XML. The root is given the
// caller's cell, which is why the caller declares the cell before the root.
std::unique_ptr<COutlineItem> SmallOutline(std::string_view text, int* cell) {
    auto root = std::make_unique<COutlineItem>();
    root->InitRoot(cell);
    try {
        root->LoadXml(text, &OutlineChildNames());
    } catch (const XmlError&) {
        // A new root, so that nothing the failed load had already added stays in the tree.
        root = std::make_unique<COutlineItem>();
        root->InitRoot(cell);
        root->LoadXml(kOutline, &OutlineChildNames());
    }
    for (const xml_item::Ptr& top : root->Children())
        static_cast<COutlineItem&>(*top).ApplyAttributesToFlags();
    return root;
}

void ApplyEveryListedFilter(const CConfiguration& configuration, COutlineItem& root) {
    const FilterContext context = configuration.GetFilterContext();
    for (int position = 0; position < configuration.GetListedFilterCount(); ++position) {
        const CFilter* filter = configuration.GetListedFilter(position);
        // Marks live in the items, so those of the filter before must go first.
        ClearFilterMarks(root);
        ApplyFilter(root, *filter, context);
        std::vector<COutlineItem*> marked;
        // The result is not checked; running the walk over the marks is the point.
        CollectMarked(root, marked);
    }
}

} // namespace

// Parts one to three become the settings files, part four the outline.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> parts = Parts({reinterpret_cast<const char*>(data), size});
    const char* names[] = {CConfiguration::kConfigurationFileName, CConfiguration::kFiltersFileName,
                           CTagVocabulary::kFileName};
    const fuzzsupport::ScratchFolder scratch;
    // A missing part leaves its file absent, while an empty part makes an empty file, so both
    // cases reach the configuration.
    for (std::size_t i = 0; i < parts.size() && i < 3; ++i)
        WriteFile(scratch.Path(), names[i], parts[i]);

    const std::string folder = scratch.Path().string();
    {
        CConfiguration configuration(folder);
        int cell = 0;
        auto root = SmallOutline(parts.size() > 3 ? parts[3] : std::string_view(kOutline), &cell);
        ApplyEveryListedFilter(configuration, *root);
        // Taken before the save, so a change that saving makes to the object in memory cannot hide
        // a difference.
        const std::string before = Signature(configuration);
        bool saved = true;
        try {
            configuration.Save();
        } catch (const FileError&) {
            // A save that is refused is a valid outcome for arbitrary settings; there is then
            // nothing to compare.
            saved = false;
        } catch (const XmlError&) {
            saved = false;
        }
        if (saved) {
            // A second object reads the files afresh, sharing only the folder with the first.
            CConfiguration reread(folder);
            if (Signature(reread) != before) {
                std::cerr << "settings changed by a save and a read:\n"
                          << before << "\n---\n"
                          << Signature(reread) << "\n";
                std::abort();
            }
        }
    }
    return 0;
}
