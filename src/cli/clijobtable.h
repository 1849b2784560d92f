#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The command line of a job as its function receives it: the program's own argc and argv (for an application
// object) and the arguments after the job's flag, with the settings folder passed on or left out as its row says.
struct CliCall {
    int argc = 0;
    char** argv = nullptr;
    std::vector<std::string> args;
};

using CliJobFunction = int (*)(const CliCall& call);

// An optional switch of one job, such as --notes of --export-text.
struct CliSwitch {
    std::string_view flag;
    std::string_view help;
};

// Where a row shows in the usage, the help and the manual page.
enum class CliListing {
    kJob,    // a usage line and an entry among the jobs
    kOption, // an entry among the options (--help, --version)
    kHidden, // runs, but is not offered: the build's own helpers
};

// One row of the jobs table: everything the usage text, the help, the manual page, the shell completion and the
// dispatch know about a job. A usage line reads "tarvo FLAG CHOICES ARGUMENTS [--config-dir DIR] [SWITCH]...".
struct CliJob {
    std::string_view flag{};
    std::string_view shortFlag{};          // an alias such as -h, or empty
    std::string_view choices{};            // the words the first argument is one of, "a|b|c", or empty
    std::string_view arguments{};          // the rest of the arguments, as the usage writes them
    std::span<const CliSwitch> switches{}; // written after [--config-dir DIR]
    std::string_view help{};               // one line
    CliJobFunction run = nullptr;          // null where this build leaves out the window library that the job needs
    bool takesConfigDir = false;           // false: a --config-dir DIR anywhere is accepted and ignored
    bool needsWindow = false;
    CliListing listing = CliListing::kJob;
};

// Options that belong to no one job.
inline constexpr CliSwitch kConfigDirOption{"--config-dir", "the settings folder (else $TARVO_CONFIG_DIR, else "
                                                            "~/.config/Tarvo)"};

// The row whose flag or alias is arg, or null.
[[nodiscard]] const CliJob* FindCliJob(std::span<const CliJob> jobs, std::string_view arg);

// Runs a job given on the command line as `[--config-dir DIR]... FLAG REST...`: leadingConfigDir holds the
// --config-dir pairs before the flag, rest what follows it. A job that takes the settings folder gets the leading
// pairs after its own arguments; the others get rest without any --config-dir DIR. A job that needs the window in
// a build without it is refused with status 2.
int RunCliJob(const CliJob& job, int argc, char** argv, const std::vector<std::string>& leadingConfigDir,
              std::vector<std::string> rest);

// "usage: tarvo [--config-dir DIR] [FILE...]" and a line per job.
void PrintCliUsage(std::ostream& out, std::span<const CliJob> jobs);
// The usage, then each job and option with its help line.
void PrintCliHelp(std::ostream& out, std::span<const CliJob> jobs);
// The manual page tarvo(1) in man(7) format; version and date name the release.
void PrintCliManPage(std::ostream& out, std::span<const CliJob> jobs, std::string_view version, std::string_view date);
// A bash completion of the flags, the switches and the choices of each job's first argument.
void PrintCliBashCompletion(std::ostream& out, std::span<const CliJob> jobs);

// Text for a man(7) page: backslashes, hyphens and a leading dot or quote escaped.
[[nodiscard]] std::string ManText(std::string_view text);
