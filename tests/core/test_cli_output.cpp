// A job whose output cannot be written says so and fails, instead of ending as if all had been written.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Job {
    const char* name;
    std::string arguments;
};

class OutputFailure : public ::testing::TestWithParam<Job> {};

TEST_P(OutputFailure, EndsWithTheReasonAndStatusOne) {
    const testsupport::RunResult run = testsupport::RunTarvo(GetParam().arguments + " >/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tarvo: cannot write output: No space left on device\n");
}

const std::string kSample = std::string("'") + TARVO_SOURCE_DIR + "/examples/welcome.xml'";

INSTANTIATE_TEST_SUITE_P(Jobs, OutputFailure,
                         ::testing::Values(Job{"Check", "--check " + kSample},
                                           Job{"ExportText", "--export-text " + kSample + " --notes"},
                                           Job{"Filter", "--filter Urgent " + kSample + " --config-dir '" +
                                                             TARVO_SOURCE_DIR + "/examples/settings'"}),
                         [](const ::testing::TestParamInfo<Job>& info) { return std::string(info.param.name); });

// Output larger than the stream's buffer fails part of the way through, not only at the final flush.
TEST(OutputFailure, AFailureHalfwayIsReportedToo) {
    const testsupport::TempDir dir("tarvo-output");
    std::string items;
    for (int i = 0; i < 5000; ++i)
        items += testsupport::ItemXml("item number " + std::to_string(i));
    const std::string path = dir.Write("big.xml", "<VedovoZovoVudo>" + items + "</VedovoZovoVudo>");
    const testsupport::RunResult run = testsupport::RunTarvo("--export-text '" + path + "' >/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tarvo: cannot write output: No space left on device\n");
}

} // namespace
