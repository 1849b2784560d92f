/*
 * Supplies benchmarks with outline files, making each missing one by running a Python script as a
 * child process. BenchOutline looks in its table of known paths, then on disk, and only then calls
 * Generate, which gives the file its final name once it is complete. The scratch folder is created
 * on first use and shared by the partial files and the callers' own scratch names.
 */
#include "benchoutlines.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Removes the scratch folder when the program ends.
struct ScratchFolder {
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "tarvo-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
        path = pattern;
    }
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

const fs::path& Scratch() {
    static ScratchFolder folder;
    return folder.path;
}

fs::path OutlineFolder() {
    if (const char* kept = std::getenv("TARVO_BENCH_OUTLINES"); kept != nullptr && *kept != '\0') {
        fs::create_directories(kept);
        return kept;
    }
    return Scratch();
}

// Runs the generator without a shell, so that no path is ever read as a command.
void Generate(std::int64_t items, const fs::path& target) {
    const fs::path partial = BenchScratchPath("outline-" + std::to_string(items) + ".partial");
    std::vector<std::string> args = {TARVO_PYTHON, TARVO_GEN_OUTLINE, std::to_string(items), partial.string(),
                                     "--seed", "1"};
    // Points into the strings of args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, TARVO_PYTHON, nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot run " TARVO_PYTHON);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("gen_outline.py failed for " + std::to_string(items) + " items");
    // A copy across file systems when the kept folder is elsewhere; a rename within one.
    const fs::path staged = target.string() + ".partial-" + std::to_string(getpid());
    fs::copy_file(partial, staged, fs::copy_options::overwrite_existing);
    fs::remove(partial);
    // The staged copy lies beside the target, so this rename shows other processes either no file
    // or a whole one.
    fs::rename(staged, target);
}

}  // namespace

std::string BenchOutline(std::int64_t items) {
    static std::mutex guard;
    static std::map<std::int64_t, std::string> made;
    // Held during generation too, so a second thread waits for the file instead of making it
    // again.
    const std::lock_guard lock(guard);
    if (auto found = made.find(items); found != made.end()) return found->second;
    const fs::path target = OutlineFolder() / ("outline-" + std::to_string(items) + ".xml");
    // A file already there is taken by name alone, its content unchecked.
    if (!fs::exists(target)) Generate(items, target);
    return made[items] = target.string();
}

std::string BenchScratchPath(std::string_view name) {
    return (Scratch() / std::string(name)).string();
}

void MakeOutlineOfRange(const benchmark::State& state) {
    (void)BenchOutline(state.range(0));
}
