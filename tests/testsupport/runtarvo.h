#pragma once

#include <string>

namespace testsupport {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the tarvo executable with arguments (already quoted for the shell), after any environment assignments,
// collecting both output streams. Tests that call it depend on the executable being built.
RunResult RunTarvo(const std::string& arguments, const std::string& environment = "");

// The path of the tarvo executable, for tests that build a shell command of their own around it.
[[nodiscard]] std::string TarvoExecutable();

} // namespace testsupport
