// A very deep outline through the command-line jobs: its outline text and Markdown grow with the square of the
// depth (gigabytes for 100,000 levels), so the jobs must stream them out, under a memory limit far below that.
#include "testsupport/runtarvo.h"
#include "testsupport/scratchfolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

constexpr std::size_t kDepth = 100000;
constexpr const char* kMemoryLimitKb = "1048576";

// The sanitizers reserve far more address space than any limit that would show the fault.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

std::string DeepChain() {
    std::string text = "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo>";
    for (std::size_t i = 0; i < kDepth; ++i)
        text += "<item><title>x</title>";
    for (std::size_t i = 0; i < kDepth; ++i)
        text += "</item>";
    return text + "</VedovoZovoVudo>";
}

struct DeepRun {
    std::string out;
    std::string err;
};

// Runs the job with its output piped into filter, under the memory limit; the job's exit status ends err.
DeepRun RunDeep(const testsupport::TempDir& dir, const std::string& job, const std::string& after,
                const std::string& filter) {
    const std::string limit = kSanitized ? "" : std::string("ulimit -v ") + kMemoryLimitKb + "; ";
    const std::string command = limit + "( '" + testsupport::TarvoExecutable() + "' " + job + " '" +
                                dir.Path("deep.xml") + "' " + after + "; echo \"status $?\" >&2 ) 2>'" +
                                dir.Path("err") + "' | " + filter;
    DeepRun run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 1 << 16> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.out.append(buffer.data(), got);
    ::pclose(pipe);
    run.err = testsupport::ReadFile(dir.Path("err"));
    return run;
}

struct DeepJob {
    const char* name;
    std::string job;
    std::string after; // the options after the file
    std::size_t bytes; // of the whole output
};

class DeepOutlineJob : public ::testing::TestWithParam<DeepJob> {};

TEST_P(DeepOutlineJob, StreamsItsOutputWithinBoundedMemory) {
    const testsupport::TempDir dir("tarvo-deep-job");
    dir.Write("deep.xml", DeepChain());
    const DeepRun run = RunDeep(dir, GetParam().job, GetParam().after, "wc -c");
    EXPECT_EQ(run.err, "status 0\n");
    EXPECT_EQ(std::stoull(run.out), GetParam().bytes);
}

// Level d (from 0) is d tabs, "x" and a line break; in Markdown 2d spaces, "- [ ] x" and a line break.
constexpr std::size_t kTextBytes = kDepth * (kDepth - 1) / 2 + 2 * kDepth;
constexpr std::size_t kMarkdownBytes = kDepth * (kDepth - 1) + 8 * kDepth;

INSTANTIATE_TEST_SUITE_P(Jobs, DeepOutlineJob,
                         ::testing::Values(DeepJob{"ExportText", "--export-text", "", kTextBytes},
                                           DeepJob{"ExportAsText", "--export text", "", kTextBytes},
                                           DeepJob{"ExportAsMarkdown", "--export markdown", "", kMarkdownBytes}),
                         [](const ::testing::TestParamInfo<DeepJob>& info) { return std::string(info.param.name); });

// OPML writes no indents, so its text stays linear in the depth; it is streamed all the same.
TEST(DeepOutlineJob, OpmlIsWholeAndEndsItsDocument) {
    const testsupport::TempDir dir("tarvo-deep-job");
    dir.Write("deep.xml", DeepChain());
    const DeepRun run = RunDeep(dir, "--export opml", "", "tail -c 40");
    EXPECT_EQ(run.err, "status 0\n");
    EXPECT_EQ(run.out.substr(run.out.size() - 27), "</outline>\n</body>\n</opml>\n");
}

} // namespace
