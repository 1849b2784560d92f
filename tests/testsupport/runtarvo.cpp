/*
 * Runs the executable through the shell, taking its output from a pipe and its errors from a
 * scratch file, so that only one stream has to be drained.
 */
#include "testsupport/runtarvo.h"

#include "testsupport/scratchfolder.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace testsupport {

RunResult RunTarvo(const std::string& arguments, const std::string& environment) {
    const TempDir scratch("tarvo-run");
    const std::string errPath = scratch.Path("stderr");
    const std::string command = environment + " '" + TARVO_EXE + "' " + arguments + " 2>'" + errPath + "'";
    RunResult run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    // The result then keeps status -1 and empty texts.
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.out.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    // An exit with 3 gives 3; a shell ended by a signal gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadFile(errPath);
    return run;
}

std::string TarvoExecutable() {
    return TARVO_EXE;
}

} // namespace testsupport
