/*
 * Decides from the first words of the command line whether a command-line job runs or the window
 * opens. The jobs are rows of one table, which the lookup in main and the printers of the help,
 * the manual page and the completion all reach through Jobs(). main steps over leading
 * --config-dir pairs, looks up the next word and returns the job's result. Without a match it
 * starts the window, or prints the outline as text in a build that has none.
 */
#include "cli/clijobs.h"
#include "cli/clijobtable.h"
#include "interchange/interchange.h"
#ifdef TARVO_HAS_WINDOW
#include "app/tarvomain.h"
#include "data/hugepageheap.h"
#include "outline/printpdfjob.h"
#endif

#include <iostream>
#include <span>
#include <string>
#include <vector>

namespace {

// Declared ahead of the table because the help rows inside kJobs call it, while its definition
// needs kJobs to be complete.
std::span<const CliJob> Jobs();

#ifdef TARVO_HAS_WINDOW
// The window reads the whole command line itself, --screenshot and --config-dir wherever they are.
int RunScreenshot(const CliCall& call) {
    // Takes the untouched argc and argv instead of call.args, which would lack the words before
    // the flag.
    return RunTarvoWindow(call.argc, call.argv);
}
int RunPrintPdf(const CliCall& call) {
    return RunPrintPdfJob(call.argc, call.argv, call.args);
}
#else
// Null functions let the two rows below compile without the window's headers; the same rows are
// marked needsWindow.
constexpr CliJobFunction RunScreenshot = nullptr;
constexpr CliJobFunction RunPrintPdf = nullptr;
#endif

// The interchange formats' names and file arguments, as the usage of --export and --import writes them.
std::string_view ExportChoices() {
    // Static, because the function returns a view: the characters must outlive the call for the
    // table to go on using them.
    static const std::string choices = FormatNames("|");
    return choices;
}
std::string_view ImportArguments() {
    static const std::string arguments = FileArguments("IN") + " OUT.xml";
    return arguments;
}

constexpr CliSwitch kNotesSwitch[] = {{"--notes", "prints each item's note after the item"}};
constexpr CliSwitch kFlatSwitch[] = {{"--flat", "prints only the matching items, one title a line"}};

// One row per job flag; a member that a row leaves out keeps its default. Designated initialisers
// have to follow the order in which CliJob declares its members, so a new field goes in that place
// in the row.
const CliJob kJobs[] = {
    {.flag = "--screenshot",
     .arguments = "OUT.png [FILE]",
     .help = "saves the window with FILE (or a new document) as a PNG picture; needs no display",
     .run = RunScreenshot,
     .takesConfigDir = true,
     .needsWindow = true},
    {.flag = "--check",
     .arguments = "FILE",
     .help = "loads FILE and prints \"FILE: ok, N items\", or what is wrong with it",
     .run = [](const CliCall& call) { return RunCheckJob(call.args); }},
    {.flag = "--export-text",
     .arguments = "FILE",
     .switches = kNotesSwitch,
     .help = "prints the outline as tab-indented text, one line per item",
     .run = [](const CliCall& call) { return RunExportTextJob(call.args); }},
    {.flag = "--filter",
     .arguments = "NAME FILE",
     .switches = kFlatSwitch,
     .help = "prints the items that the listed filter NAME of the settings folder shows",
     .run = [](const CliCall& call) { return RunFilterJob(call.args); },
     .takesConfigDir = true},
    {.flag = "--print-pdf",
     .arguments = "FILE OUT.pdf",
     .help = "writes the printout of the whole document as a PDF file, without a window",
     .run = RunPrintPdf,
     .takesConfigDir = true,
     .needsWindow = true},
    {.flag = "--export",
     .choices = ExportChoices(),
     .arguments = "FILE",
     .help = "prints the whole outline as OPML 2.0, as a Markdown task list, as outline text or as iCalendar to-dos",
     .run = [](const CliCall& call) { return RunExportJob(call.args); },
     .takesConfigDir = true},
    {.flag = "--import",
     .arguments = ImportArguments(),
     .help = "makes a new outline OUT.xml from IN; never replaces an existing file",
     .run = [](const CliCall& call) { return RunImportJob(call.args); },
     .takesConfigDir = true},
    {.flag = "--help",
     .shortFlag = "-h",
     .help = "prints this help",
     .run =
         [](const CliCall&) {
             PrintCliHelp(std::cout, Jobs());
             return FinishOutput();
         },
     .listing = CliListing::kOption},
    {.flag = "--version",
     .help = "prints the version",
     .run =
         [](const CliCall&) {
             std::cout << "tarvo " << TARVO_VERSION << "\n";
             return FinishOutput();
         },
     .listing = CliListing::kOption},
    // The build writes the manual page and the shell completion with these.
    {.flag = "--help-man",
     .help = "prints the manual page",
     .run =
         [](const CliCall&) {
             PrintCliManPage(std::cout, Jobs(), TARVO_VERSION, TARVO_RELEASE_DATE);
             return FinishOutput();
         },
     .listing = CliListing::kHidden},
    {.flag = "--help-bash",
     .help = "prints the bash completion",
     .run =
         [](const CliCall&) {
             PrintCliBashCompletion(std::cout, Jobs());
             return FinishOutput();
         },
     .listing = CliListing::kHidden},
};

std::span<const CliJob> Jobs() {
    return kJobs;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // A job flag may follow a --config-dir DIR; everything else is the window's command line.
    std::size_t first = 0;
    // Each round skips the option and its DIR: for "--config-dir D --check F" first goes from 0 to
    // 2 and stops at --check. A --config-dir that ends the line has no DIR, so the loop leaves
    // first on it.
    while (first + 1 < args.size() && args[first] == kConfigDirOption.flag)
        first += 2;
    // False when the line is empty or holds nothing but --config-dir pairs; then there is no word
    // to look up.
    if (first < args.size()) {
        // Only this one word can name a job. A flag after a file name, as in "F --check", is not
        // looked up and goes on with the rest.
        if (const CliJob* job = FindCliJob(Jobs(), args[first])) {
            // The skipped --config-dir pairs go to the job apart from the words after its flag.
            const std::vector<std::string> leading(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(first));
            return RunCliJob(*job, argc, argv, leading, std::vector<std::string>(args.begin() + first + 1, args.end()));
        }
    }
#ifdef TARVO_HAS_WINDOW
    // The window saves through snapshots of the program, which huge pages make cheap; the jobs never take one.
    StartWithHugePageHeap(argv);
    return RunTarvoWindow(argc, argv);
#else
    // A build without the user interface shows the outline of the given file as text.
    return RunExportTextJob(std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(first), args.end()));
#endif
}
