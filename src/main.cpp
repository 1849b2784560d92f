#include "cli/clijobs.h"
#include "outline/printpdfjob.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

void PrintUsage(std::ostream& out) {
    out << "usage: tarvo [FILE]\n"
           "       tarvo --check FILE\n"
           "       tarvo --export-text FILE [--notes]\n"
           "       tarvo --filter NAME FILE [--config-dir DIR] [--flat]\n"
           "       tarvo --print-pdf FILE OUT.pdf [--config-dir DIR]\n";
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty()) {
        const std::string& job = args.front();
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        if (job == "--check") return RunCheckJob(rest);
        if (job == "--export-text") return RunExportTextJob(rest);
        if (job == "--filter") return RunFilterJob(rest);
        if (job == "--print-pdf") return RunPrintPdfJob(argc, argv, rest);
        if (job == "--help" || job == "-h") {
            PrintUsage(std::cout);
            return 0;
        }
        if (job.starts_with("--")) {
            std::cerr << "tarvo: unknown option " << job << "\n";
            PrintUsage(std::cerr);
            return 2;
        }
    }
    // Until the window exists, starting Tarvo shows the outline of the given file as text.
    return RunExportTextJob(args.empty() ? std::vector<std::string>{} : std::vector<std::string>{args.front()});
}
