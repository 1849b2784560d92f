#include "cli/clijobs.h"
#ifdef TARVO_HAS_WINDOW
#include "app/tarvomain.h"
#include "outline/printpdfjob.h"
#endif

#include <iostream>
#include <string>
#include <vector>

namespace {

void PrintUsage(std::ostream& out) {
    out << "usage: tarvo [--config-dir DIR] [FILE...]\n"
           "       tarvo --screenshot OUT.png [FILE] [--config-dir DIR]\n"
           "       tarvo --check FILE\n"
           "       tarvo --export-text FILE [--notes]\n"
           "       tarvo --filter NAME FILE [--config-dir DIR] [--flat]\n"
           "       tarvo --print-pdf FILE OUT.pdf [--config-dir DIR]\n"
           "       tarvo --export opml|markdown|text FILE [--config-dir DIR]\n"
           "       tarvo --import IN.opml|IN.md|IN.txt OUT.xml [--config-dir DIR]\n";
}

bool IsJob(const std::string& arg) {
    return arg == "--check" || arg == "--export-text" || arg == "--filter" || arg == "--print-pdf" ||
           arg == "--export" || arg == "--import";
}

// The jobs that read no settings take --config-dir too, anywhere, and have no use for it.
std::vector<std::string> WithoutConfigDir(const std::vector<std::string>& args) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--config-dir" && i + 1 < args.size()) {
            ++i;
            continue;
        }
        rest.push_back(args[i]);
    }
    return rest;
}

int RunJob([[maybe_unused]] int argc, [[maybe_unused]] char** argv, const std::string& job,
           const std::vector<std::string>& leadingConfigDir, std::vector<std::string> rest) {
    if (job == "--filter" || job == "--print-pdf" || job == "--export" || job == "--import")
        rest.insert(rest.end(), leadingConfigDir.begin(), leadingConfigDir.end());
    if (job == "--filter") return RunFilterJob(rest);
    if (job == "--export") return RunExportJob(rest);
    if (job == "--import") return RunImportJob(rest);
    if (job == "--print-pdf") {
#ifdef TARVO_HAS_WINDOW
        return RunPrintPdfJob(argc, argv, rest);
#else
        std::cerr << "tarvo: --print-pdf needs the user interface, which this build leaves out\n";
        return 2;
#endif
    }
    if (job == "--check") return RunCheckJob(WithoutConfigDir(rest));
    return RunExportTextJob(WithoutConfigDir(rest));
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // A job flag may follow a --config-dir DIR; everything else is the window's command line.
    std::size_t first = 0;
    while (first + 1 < args.size() && args[first] == "--config-dir")
        first += 2;
    if (first < args.size()) {
        const std::string& arg = args[first];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(std::cout);
            return 0;
        }
        if (IsJob(arg)) {
            const std::vector<std::string> leading(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(first));
            return RunJob(argc, argv, arg, leading, std::vector<std::string>(args.begin() + first + 1, args.end()));
        }
    }
#ifdef TARVO_HAS_WINDOW
    return RunTarvoWindow(argc, argv);
#else
    // A build without the user interface shows the outline of the given file as text.
    return RunExportTextJob(std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(first), args.end()));
#endif
}
