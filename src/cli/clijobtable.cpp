/*
 * Finds and runs command-line jobs from a table of rows, and writes the usage, help, manual page
 * and bash completion from the same rows, so that a job added to the table shows up in all of
 * them. FindCliJob picks the row, and RunCliJob settles which arguments reach its function. The
 * printers share UsageTail for the usage lines and OptionEntries for the option list, and filter
 * rows by their listing. Text bound for the manual page goes through ManText, while the fixed man
 * markup around it is written as it is.
 */
#include "cli/clijobtable.h"

#include <algorithm>
#include <iostream>
#include <ostream>

namespace {

constexpr std::string_view kWindowUsage = "[--config-dir DIR] [FILE...]";
// What follows the flag on a job's usage line, from its first space on.
std::string UsageTail(const CliJob& job) {
    // Each part brings its own leading space, so callers add no separator and a job without any of
    // them gives an empty tail.
    std::string line;
    if (!job.choices.empty()) line.append(" ").append(job.choices);
    if (!job.arguments.empty()) line.append(" ").append(job.arguments);
    if (job.takesConfigDir) line.append(" [--config-dir DIR]");
    for (const CliSwitch& option : job.switches)
        line.append(" [").append(option.flag).append("]");
    return line;
}

std::string OptionLabel(const CliJob& job) {
    std::string label;
    // With an alias the label reads like "-h, --help", without one it is the flag alone.
    if (!job.shortFlag.empty()) label.append(job.shortFlag).append(", ");
    return label.append(job.flag);
}

std::string SwitchHelp(const CliJob& job, const CliSwitch& option) {
    return "with " + std::string(job.flag) + ": " + std::string(option.help);
}

struct HelpEntry {
    std::string label;
    std::string help;
};

std::vector<HelpEntry> OptionEntries(std::span<const CliJob> jobs) {
    std::vector<HelpEntry> entries{{std::string(kConfigDirOption.flag) + " DIR", std::string(kConfigDirOption.help)}};
    // A switch is listed once for each job that has it; SwitchHelp puts the job's flag in front of
    // the help to tell such entries apart.
    for (const CliJob& job : jobs)
        for (const CliSwitch& option : job.switches)
            entries.push_back({std::string(option.flag), SwitchHelp(job, option)});
    // Rows that are options themselves come last, after the settings folder and the switches.
    for (const CliJob& job : jobs)
        if (job.listing == CliListing::kOption) entries.push_back({OptionLabel(job), std::string(job.help)});
    return entries;
}

void PrintEntries(std::ostream& out, const std::vector<HelpEntry>& entries, std::size_t width) {
    // width must be no smaller than the longest label: the subtraction is unsigned and would wrap
    // round to an enormous padding.
    for (const HelpEntry& entry : entries)
        out << "  " << entry.label << std::string(width - entry.label.size(), ' ') << entry.help << "\n";
}

// A man(7) line of a bold command and roman arguments.
std::string ManCommand(std::string_view command, std::string_view arguments) {
    // Only the command and the arguments are escaped; the font changes are markup and must keep
    // their backslashes. The arguments bring their own leading space.
    return "\\fB" + ManText(command) + "\\fR" + ManText(arguments);
}

std::vector<std::string> WithoutConfigDir(const std::vector<std::string>& args) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Drops the option together with its value: "a --config-dir d b" becomes "a b". As a last
        // argument without a value it is kept, and the job receives it like any other argument.
        if (args[i] == kConfigDirOption.flag && i + 1 < args.size()) {
            ++i;
            continue;
        }
        rest.push_back(args[i]);
    }
    return rest;
}

std::string Replaced(std::string_view text, char from, char to) {
    std::string copy(text);
    std::replace(copy.begin(), copy.end(), from, to);
    return copy;
}

} // namespace

const CliJob* FindCliJob(std::span<const CliJob> jobs, std::string_view arg) {
    // The alias is compared only when the row has one; otherwise an empty argument would match the
    // first row without an alias.
    for (const CliJob& job : jobs)
        if (arg == job.flag || (!job.shortFlag.empty() && arg == job.shortFlag)) return &job;
    return nullptr;
}

int RunCliJob(const CliJob& job, int argc, char** argv, const std::vector<std::string>& leadingConfigDir,
              std::vector<std::string> rest) {
    // Tested before anything is prepared, since calling a null function pointer would end the
    // program.
    if (!job.run) {
        std::cerr << "tarvo: " << job.flag << " needs the user interface, which this build leaves out\n";
        return 2;
    }
    CliCall call{argc, argv, {}};
    if (job.takesConfigDir) {
        // Added at the end rather than in front, so that the argument right after the flag, the
        // one that choices describes, stays first.
        rest.insert(rest.end(), leadingConfigDir.begin(), leadingConfigDir.end());
        call.args = std::move(rest);
    } else {
        call.args = WithoutConfigDir(rest);
    }
    return job.run(call);
}

void PrintCliUsage(std::ostream& out, std::span<const CliJob> jobs) {
    out << "usage: tarvo " << kWindowUsage << "\n";
    for (const CliJob& job : jobs)
        if (job.listing == CliListing::kJob) out << "       tarvo " << job.flag << UsageTail(job) << "\n";
}

void PrintCliHelp(std::ostream& out, std::span<const CliJob> jobs) {
    PrintCliUsage(out, jobs);
    std::vector<HelpEntry> jobEntries;
    for (const CliJob& job : jobs)
        if (job.listing == CliListing::kJob) {
            std::string help(job.help);
            // The note needs both conditions, so it marks only jobs that are missing because of
            // the window library.
            if (job.needsWindow && !job.run) help += " (left out of this build)";
            jobEntries.push_back({std::string(job.flag), help});
        }
    const std::vector<HelpEntry> optionEntries = OptionEntries(jobs);
    // One width serves both lists, so their help texts line up. It is the longest label plus two
    // spaces: "--config-dir DIR" has 16 characters and asks for at least 18.
    std::size_t width = 0;
    for (const HelpEntry& entry : jobEntries)
        width = std::max(width, entry.label.size() + 2);
    for (const HelpEntry& entry : optionEntries)
        width = std::max(width, entry.label.size() + 2);
    out << "\nWithout a job, Tarvo opens the FILEs in its window, or hands them to the Tarvo already running.\n"
           "A job runs without a window, prints its result and never changes a file.\n\nJobs:\n";
    PrintEntries(out, jobEntries, width);
    out << "\nOptions:\n";
    PrintEntries(out, optionEntries, width);
}

void PrintCliManPage(std::ostream& out, std::span<const CliJob> jobs, std::string_view version, std::string_view date) {
    out << ".TH TARVO 1 \"" << ManText(date) << "\" \"Tarvo " << ManText(version)
        << "\" \"User Commands\"\n"
        // Flags and paths read badly when broken across lines.
        << ".nh\n"
        << ".SH NAME\ntarvo \\- outliner and to-do list editor\n"
        << ".SH SYNOPSIS\n.nf\n"
        << ManCommand("tarvo", " " + std::string(kWindowUsage)) << "\n";
    // These lines stand between .nf and .fi, which keep each synopsis on a line of its own instead
    // of filling them into a paragraph.
    for (const CliJob& job : jobs)
        if (job.listing == CliListing::kJob)
            out << ManCommand("tarvo " + std::string(job.flag), UsageTail(job)) << "\n";
    out << ".fi\n"
        << ".SH DESCRIPTION\n"
           "Tarvo edits outlines and to-do lists: trees of items, each with a title, a note, a priority, progress,\n"
           "dates, marks and tags, kept in XML outline files.\n"
           ".PP\n"
           "Without a job, Tarvo opens the\n.I FILEs\n"
           "in its window (a new document without any). Tarvo runs once per user and settings folder: started again,\n"
           "it hands the files to the running copy and brings its window forward.\n"
           ".PP\n"
           "A job runs without a window, writes its result to standard output and its errors to standard error,\n"
           "and never changes a file.\n"
        << ".SH JOBS\n";
    for (const CliJob& job : jobs) {
        if (job.listing != CliListing::kJob) continue;
        // Built by hand rather than with UsageTail, because the settings folder and the switches
        // are described under OPTIONS.
        std::string arguments;
        for (const std::string_view part : {job.choices, job.arguments})
            if (!part.empty()) arguments.append(" ").append(part);
        // After .TP the next line is the tag and the one after it the indented text, so the line
        // breaks here are part of the format.
        out << ".TP\n" << ManCommand(job.flag, arguments) << "\n" << ManText(job.help) << "\n";
    }
    out << ".SH OPTIONS\n";
    for (const HelpEntry& entry : OptionEntries(jobs))
        out << ".TP\n\\fB" << ManText(entry.label) << "\\fR\n" << ManText(entry.help) << "\n";
    out << ".SH ENVIRONMENT\n"
           ".TP\n.B TARVO_CONFIG_DIR\n"
           "The settings folder when no \\fB\\-\\-config\\-dir\\fR is given.\n"
           ".SH FILES\n"
           ".TP\n.I ~/.config/Tarvo\n"
           "The settings folder by default: the configuration, the filters and the tags.\n"
           ".SH EXIT STATUS\n"
           "0 when the job succeeded, 1 when it failed (a file that cannot be read or written), 2 for a command line\n"
           "that Tarvo does not understand.\n";
}

void PrintCliBashCompletion(std::ostream& out, std::span<const CliJob> jobs) {
    std::string flags;
    // Joins the flags with single spaces, the word list that compgen -W splits. Empty ones are
    // skipped, as most rows may have no alias.
    const auto add = [&flags](std::string_view flag) {
        if (flag.empty()) return;
        if (!flags.empty()) flags += ' ';
        flags += flag;
    };
    for (const CliJob& job : jobs) {
        // Hidden rows still run when typed, but their flags are not offered.
        if (job.listing == CliListing::kHidden) continue;
        add(job.flag);
        add(job.shortFlag);
    }
    add(kConfigDirOption.flag);
    for (const CliJob& job : jobs)
        for (const CliSwitch& option : job.switches)
            add(option.flag);

    // The script looks at the previous word first: after the settings folder option it offers only
    // folders, and after a job with choices only those words. Otherwise a word starting with a
    // hyphen is completed from the flags, and anything else as a file name.
    out << "# bash completion for tarvo, written by tarvo --help-bash from its jobs table\n"
           "_tarvo() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    case $prev in\n"
           "    "
        << kConfigDirOption.flag
        << ")\n"
           "        compopt -o filenames 2>/dev/null\n"
           "        mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n"
           "        return\n"
           "        ;;\n";
    for (const CliJob& job : jobs) {
        // A job without choices gets no case of its own and falls through to the completion of
        // flags and files.
        if (job.choices.empty()) continue;
        // The choices turn from "a|b|c" into "a b c", because compgen -W expects words parted by
        // blanks.
        out << "    " << job.flag << ")\n"
            << "        mapfile -t COMPREPLY < <(compgen -W '" << Replaced(job.choices, '|', ' ') << "' -- \"$cur\")\n"
            << "        return\n"
               "        ;;\n";
    }
    out << "    esac\n"
           "    if [[ $cur == -* ]]; then\n"
           "        mapfile -t COMPREPLY < <(compgen -W '"
        << flags
        << "' -- \"$cur\")\n"
           "        return\n"
           "    fi\n"
           "    compopt -o filenames 2>/dev/null\n"
           "    mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
           "}\n"
           "complete -F _tarvo tarvo\n";
}

std::string ManText(std::string_view text) {
    std::string escaped;
    // The start of text counts as a line start, since callers may place it at the beginning of an
    // output line.
    bool lineStart = true;
    for (const char c : text) {
        // A dot or quote in the first column would be read as a man request. The zero-width \&
        // before it prevents that, so ".nh" becomes "\&.nh".
        if (lineStart && (c == '.' || c == '\'')) escaped += "\\&";
        // Set for the next character, and only after the test above has used the old value.
        lineStart = c == '\n';
        // Each character is escaped once, in a single pass, so the backslashes added here are not
        // escaped again: "--flat" gives "\-\-flat".
        if (c == '\\')
            escaped += "\\e";
        else if (c == '-')
            escaped += "\\-";
        else
            escaped += c;
    }
    return escaped;
}
