#include "cli/clijobs.h"

#include "data/outlinefile.h"
#include "data/treewalk.h"
#include "filters/filter.h"
#include "filters/outlinefilter.h"
#include "settings/configuration.h"
#include "settings/settingsfolder.h"

#include <iostream>
#include <memory>
#include <string>
#include <utility>

namespace {

// The outline as it shows under the filter by default: items with the shown mark, in outline order, one tab per
// level below the top; deleted items and everything below them are left out, checked items stay.
void PrintShown(const COutlineItem& root, std::ostream& out) {
    std::string line;
    WalkPreOrder(root, [&](const COutlineItem& item, std::size_t depth) {
        if (depth == 0) return WalkStep::kContinue;
        if (item.IsDeleted() || !item.TestFlag(COutlineItem::kFlagShown)) return WalkStep::kSkipChildren;
        line.assign(depth - 1, '\t');
        line += item.GetTitle();
        line += '\n';
        out << line;
        return WalkStep::kContinue;
    });
}

} // namespace

int RunFilterJob(const std::vector<std::string>& args) {
    TwoArgJob parsed;
    if (!ParseTwoArgJob(args, parsed, /*acceptFlat=*/true)) {
        std::cerr << "usage: tarvo --filter NAME FILE [--config-dir DIR] [--flat]\n";
        return 2;
    }
    // Read only: this job never saves the configuration or the filters.
    CConfiguration& configuration =
        CreateConfiguration(ResolveSettingsFolder(parsed.configDir), SettingsUse::kReadOnly);
    for (const std::string& message : configuration.TakeMessages())
        std::cerr << "Tarvo: " << message << "\n";
    const int position = configuration.FindListedFilter(parsed.first);
    const CFilter* filter = configuration.GetListedFilter(position);
    if (!filter) {
        std::cerr << "no listed filter named " << parsed.first << "\n";
        return 1;
    }

    int cell = 0;
    std::unique_ptr<COutlineItem> root;
    try {
        root = LoadOutline(parsed.second, &cell);
    } catch (const std::exception& error) {
        std::cerr << parsed.second << ": " << error.what() << "\n";
        return 1;
    }
    configuration.NoteOpenedDocument(parsed.second);
    ClearFilterMarks(*root);
    ApplyFilter(*root, *filter, configuration.GetFilterContext());

    if (parsed.flat) {
        std::vector<COutlineItem*> matched;
        CollectMarked(*root, matched);
        for (const COutlineItem* item : matched) {
            if (!item->IsDeleted()) std::cout << item->GetTitle() << '\n';
        }
    } else {
        PrintShown(*root, std::cout);
    }
    return FinishOutput();
}
