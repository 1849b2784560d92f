/*
 * Runs the check and text export jobs and holds the argument and output handling that command-line
 * jobs share. Each job here checks its arguments first (status 2 with a usage line), then loads
 * the outline (status 1 with the reason), writes its result and returns what FinishOutput answers.
 * Output reaches stdout both through std::cout and through fwrite, so the stream is flushed before
 * the direct writes begin.
 */
#include "cli/clijobs.h"

#include "data/exitrelease.h"
#include "data/outlinefile.h"
#include "data/textsink.h"
#include "data/xmlerror.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <utility>

namespace {

// Loads path as an outline, or reports "PATH: REASON" on standard error and gives null.
std::unique_ptr<COutlineItem> LoadOrReport(const std::string& path, int* cell) {
    // A load failure arrives as an exception and leaves as null, so that the jobs need only one
    // test to answer 1.
    try {
        return LoadOutline(path, cell);
    } catch (const std::exception& error) {
        std::cerr << path << ": " << error.what() << "\n";
    }
    return nullptr;
}

} // namespace

TextSink::PieceWriter StandardOutput() {
    std::cout.flush();
    return [](std::string_view piece) { return std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size(); };
}

int FinishOutput() {
    // The streams write through the C library's standard output, which marks a failed write; errno still holds
    // the reason of the failed write, which the flush repeats when data was left.
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    // Saved at once, before another call can change errno. It can be zero although a stream is
    // marked as failed, and EIO then supplies the message.
    const int error = errno;
    if (flushed && !std::ferror(stdout) && std::cout) return 0;
    std::cerr << "tarvo: cannot write output: " << std::strerror(error ? error : EIO) << "\n";
    return 1;
}

int RunCheckJob(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::cerr << "usage: tarvo --check FILE\n";
        return 2;
    }
    int cell = 0;
    auto root = LoadOrReport(args[0], &cell);
    if (!root) return 1;
    std::cout << args[0] << ": ok, " << CountItems(*root) << " items\n";
    LeaveToProcessExit(std::move(root));
    return FinishOutput();
}

int RunExportTextJob(const std::vector<std::string>& args) {
    std::string path;
    bool notes = false;
    for (const std::string& arg : args) {
        if (arg == "--notes") {
            notes = true;
        } else if (path.empty()) {
            path = arg;
        } else {
            // A second file name empties path again, so that the test after the loop answers with
            // the usage.
            path.clear();
            break;
        }
    }
    if (path.empty()) {
        std::cerr << "usage: tarvo --export-text FILE [--notes]\n";
        return 2;
    }
    int cell = 0;
    auto root = LoadOrReport(path, &cell);
    if (!root) return 1;
    TextSink out(StandardOutput());
    // The root only holds the top-level items and is not written itself.
    for (const xml_item::Ptr& top : root->Children())
        static_cast<const COutlineItem&>(*top).WriteOutlineText(out, "", notes);
    out.Flush();
    LeaveToProcessExit(std::move(root));
    return FinishOutput();
}

bool ParseTwoArgJob(const std::vector<std::string>& args, TwoArgJob& parsed, bool acceptFlat) {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (acceptFlat && args[i] == "--flat") {
            parsed.flat = true;
        } else if (args[i] == "--config-dir") {
            // Steps onto the option's value; a missing or empty folder refuses the whole command
            // line. When the option is repeated, the last folder stays.
            if (++i == args.size() || args[i].empty()) return false;
            parsed.configDir = args[i];
        } else {
            positional.push_back(args[i]);
        }
    }
    // On false, flat and configDir may already be set from the arguments read so far, so parsed
    // should not be used.
    if (positional.size() != 2) return false;
    parsed.first = positional[0];
    parsed.second = positional[1];
    return true;
}
