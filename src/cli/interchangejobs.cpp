#include "cli/clijobs.h"

#include "data/outlinefile.h"
#include "data/safefile.h"
#include "interchange/interchange.h"
#include "settings/configuration.h"
#include "settings/settingsfolder.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>

namespace {

// The file's name without its folder and its extension, as the title of an outline that has none.
std::string DocumentName(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// Problems with the settings folder, as the other jobs report them; these jobs never save the settings.
void PrintMessages(CConfiguration& configuration) {
    for (const std::string& message : configuration.TakeMessages())
        std::cerr << "Tarvo: " << message << "\n";
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

int RunExportJob(const std::vector<std::string>& args) {
    TwoArgJob parsed;
    const InterchangeFormat* format = ParseTwoArgJob(args, parsed) ? FormatNamed(parsed.first) : nullptr;
    if (!format) {
        std::cerr << "usage: tarvo --export " << FormatNames("|") << " FILE [--config-dir DIR]\n";
        return 2;
    }
    CConfiguration& configuration = CreateConfiguration(ResolveSettingsFolder(parsed.configDir));
    PrintMessages(configuration);
    int cell = 0;
    std::unique_ptr<COutlineItem> root;
    try {
        root = LoadOutline(parsed.second, &cell);
    } catch (const std::exception& error) {
        std::cerr << parsed.second << ": " << error.what() << "\n";
        return 1;
    }
    ExportOptions options;
    options.title = DocumentName(parsed.second);
    options.tags = &configuration.GetTags();
    TextSink out(StandardOutput());
    ExportOutline(*root, *format, options, out);
    out.Flush();
    return FinishOutput();
}

int RunImportJob(const std::vector<std::string>& args) {
    TwoArgJob parsed;
    const InterchangeFormat* format = ParseTwoArgJob(args, parsed) ? FormatOfPath(parsed.first) : nullptr;
    if (!format) {
        std::cerr << "usage: tarvo --import " << FileArguments("IN") << " OUT.xml [--config-dir DIR]\n";
        return 2;
    }
    const std::string& in = parsed.first;
    const std::string& out = parsed.second;
    // Asked first so that no work is done for nothing; the save itself never replaces a file either.
    if (Exists(out)) {
        std::cerr << out << ": already exists; tarvo --import makes only new files\n";
        return 1;
    }
    // The settings are read for their messages only; items keep their file's colours or take the default, as
    // File > Import gives them.
    CConfiguration& configuration = CreateConfiguration(ResolveSettingsFolder(parsed.configDir));
    PrintMessages(configuration);
    int cell = 0;
    std::unique_ptr<COutlineItem> root;
    try {
        root = ImportOutline(ReadWholeFile(in), *format, &cell, COutlineItem::kDefaultColourIndex);
    } catch (const std::exception& error) {
        std::cerr << in << ": " << error.what() << "\n";
        return 1;
    }
    try {
        SaveNewOutline(*root, out);
    } catch (const std::exception& error) {
        std::cerr << out << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
