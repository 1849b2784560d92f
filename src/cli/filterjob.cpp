#include "cli/clijobs.h"

#include "data/outlinefile.h"
#include "filters/filter.h"
#include "filters/outlinefilter.h"
#include "settings/configuration.h"
#include "settings/settingsfolder.h"

#include <iostream>
#include <memory>
#include <string>
#include <utility>

namespace {

struct FilterJobArgs {
    std::string name;
    std::string path;
    std::string configDir;
    bool flat = false;
};

bool ParseArgs(const std::vector<std::string>& args, FilterJobArgs& parsed) {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--flat") {
            parsed.flat = true;
        } else if (args[i] == "--config-dir") {
            if (++i == args.size() || args[i].empty()) return false;
            parsed.configDir = args[i];
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2) return false;
    parsed.name = positional[0];
    parsed.path = positional[1];
    return true;
}

// The outline as it shows under the filter by default: items with the shown mark, in outline order, one tab per
// level below the top; deleted items and everything below them are left out, checked items stay.
void PrintShown(const COutlineItem& root, std::ostream& out) {
    std::vector<std::pair<const COutlineItem*, std::size_t>> stack;
    auto pushChildren = [&stack](const COutlineItem& item, std::size_t depth) {
        const xml_item::List& children = item.Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.emplace_back(static_cast<const COutlineItem*>(it->get()), depth);
    };
    pushChildren(root, 0);
    std::string line;
    while (!stack.empty()) {
        const auto [item, depth] = stack.back();
        stack.pop_back();
        if (item->IsDeleted() || !item->TestFlag(COutlineItem::kFlagShown)) continue;
        line.assign(depth, '\t');
        line += item->GetTitle();
        line += '\n';
        out << line;
        pushChildren(*item, depth + 1);
    }
}

} // namespace

int RunFilterJob(const std::vector<std::string>& args) {
    FilterJobArgs parsed;
    if (!ParseArgs(args, parsed)) {
        std::cerr << "usage: tarvo --filter NAME FILE [--config-dir DIR] [--flat]\n";
        return 2;
    }
    // Read only: this job never saves the configuration or the filters.
    CConfiguration& configuration =
        CreateConfiguration(ResolveSettingsFolder(parsed.configDir), SettingsUse::kReadOnly);
    for (const std::string& message : configuration.TakeMessages())
        std::cerr << "Tarvo: " << message << "\n";
    const int position = configuration.FindListedFilter(parsed.name);
    const CFilter* filter = configuration.GetListedFilter(position);
    if (!filter) {
        std::cerr << "no listed filter named " << parsed.name << "\n";
        return 1;
    }

    int cell = 0;
    std::unique_ptr<COutlineItem> root;
    try {
        root = LoadOutline(parsed.path, &cell);
    } catch (const std::exception& error) {
        std::cerr << parsed.path << ": " << error.what() << "\n";
        return 1;
    }
    configuration.NoteOpenedDocument(parsed.path);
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
