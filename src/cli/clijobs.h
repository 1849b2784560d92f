#pragma once

#include "data/textsink.h"

#include <string>
#include <vector>

// Jobs of the tarvo executable that run without a window. Each takes the arguments after the job's own flag,
// writes its result to standard output and its errors to standard error, and returns the exit status.
int RunCheckJob(const std::vector<std::string>& args);
int RunExportTextJob(const std::vector<std::string>& args);
int RunFilterJob(const std::vector<std::string>& args);
int RunExportJob(const std::vector<std::string>& args);
int RunImportJob(const std::vector<std::string>& args);

// Writes the pieces of a job's output to standard output, as they come, so that output far larger than the
// document (the outline text of a very deep outline) is never held whole.
TextSink::PieceWriter StandardOutput();

// Flushes standard output and gives the job's exit status: 0, or 1 after "tarvo: cannot write output: REASON" on
// standard error when any of the output could not be written (a full disk, a closed pipe).
int FinishOutput();

// What a job given two positional arguments and an optional "--config-dir DIR", in any order, was asked.
struct TwoArgJob {
    std::string first;
    std::string second;
    std::string configDir;
    bool flat = false; // "--flat", for the jobs that take it
};
// False when the arguments are not two positional ones with the options the job takes.
bool ParseTwoArgJob(const std::vector<std::string>& args, TwoArgJob& parsed, bool acceptFlat = false);
