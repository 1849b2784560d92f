#include "cli/clijobs.h"

#include "data/outlinefile.h"
#include "data/xmlerror.h"

#include <iostream>
#include <memory>

namespace {

// Loads path as an outline, or reports "PATH: REASON" on standard error and gives null.
std::unique_ptr<COutlineItem> LoadOrReport(const std::string& path, int* cell) {
    try {
        return LoadOutline(path, cell);
    } catch (const std::exception& error) {
        std::cerr << path << ": " << error.what() << "\n";
    }
    return nullptr;
}

} // namespace

int RunCheckJob(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::cerr << "usage: tarvo --check FILE\n";
        return 2;
    }
    int cell = 0;
    const auto root = LoadOrReport(args[0], &cell);
    if (!root) return 1;
    std::cout << args[0] << ": ok, " << CountItems(*root) << " items\n";
    return 0;
}

int RunExportTextJob(const std::vector<std::string>& args) {
    std::string path;
    bool notes = false;
    for (const std::string& arg : args) {
        if (arg == "--notes") {
            notes = true;
        } else if (path.empty()) {
            path = arg;
        } else {
            path.clear();
            break;
        }
    }
    if (path.empty()) {
        std::cerr << "usage: tarvo --export-text FILE [--notes]\n";
        return 2;
    }
    int cell = 0;
    const auto root = LoadOrReport(path, &cell);
    if (!root) return 1;
    std::string text;
    for (const xml_item::Ptr& top : root->Children())
        static_cast<const COutlineItem&>(*top).BuildOutlineText(text, "", notes);
    std::cout << text;
    std::cout.flush();
    return std::cout ? 0 : 1;
}
