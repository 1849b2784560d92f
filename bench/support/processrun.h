#pragma once
// Runs a program as a whole process, the way a user starts it, and measures it from outside: wall time from fork
// to exit, and the child's peak resident memory as the kernel counted it (wait4).
#include <string>
#include <vector>

struct ProcessRun {
    double seconds = 0;
    double peakMiB = 0;
    bool ok = false; // exited with status 0
};

// argv[0] is the program's path; standard output and error are thrown away.
[[nodiscard]] ProcessRun RunProcess(const std::vector<std::string>& argv);

// The median of a benchmark's samples, for ratios of runs paired within one iteration.
[[nodiscard]] double Median(std::vector<double> samples);
