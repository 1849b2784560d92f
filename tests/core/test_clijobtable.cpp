#include "cli/clijobtable.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_received;

int Record(const CliCall& call) {
    g_received = call.args;
    return 7;
}

constexpr CliSwitch kFlat[] = {{"--flat", "no indent"}};

const CliJob kTable[] = {
    {.flag = "--plain", .arguments = "FILE", .help = "reads no settings", .run = Record},
    {.flag = "--pick",
     .choices = "one|two",
     .arguments = "FILE",
     .switches = kFlat,
     .help = "reads the settings",
     .run = Record,
     .takesConfigDir = true},
    {.flag = "--window", .arguments = "OUT", .help = "needs a window", .takesConfigDir = true, .needsWindow = true},
    {.flag = "--help", .shortFlag = "-h", .help = "prints this help", .run = Record, .listing = CliListing::kOption},
    {.flag = "--secret", .help = "for the build", .run = Record, .listing = CliListing::kHidden},
};

using Args = std::vector<std::string>;

struct DispatchCase {
    const char* name;
    const char* flag;
    Args leading;
    Args rest;
    Args expected;
};

class CliJobDispatch : public testing::TestWithParam<DispatchCase> {};

TEST_P(CliJobDispatch, PassesOnOrLeavesOutTheSettingsFolderAsTheRowSays) {
    const DispatchCase& c = GetParam();
    const CliJob* job = FindCliJob(kTable, c.flag);
    ASSERT_NE(job, nullptr);
    g_received.clear();
    EXPECT_EQ(RunCliJob(*job, 0, nullptr, c.leading, c.rest), 7);
    EXPECT_EQ(g_received, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliJobDispatch,
    testing::Values(
        DispatchCase{"TakerGetsLeadingAfterItsOwn",
                     "--pick",
                     {"--config-dir", "A"},
                     {"one", "f", "--config-dir", "B"},
                     {"one", "f", "--config-dir", "B", "--config-dir", "A"}},
        DispatchCase{"TakerWithoutAny", "--pick", {}, {"two", "f", "--flat"}, {"two", "f", "--flat"}},
        DispatchCase{
            "OthersLoseEveryPair", "--plain", {"--config-dir", "A"}, {"--config-dir", "B", "f", "--x"}, {"f", "--x"}},
        DispatchCase{
            "ATrailingConfigDirWithoutFolderStays", "--plain", {}, {"f", "--config-dir"}, {"f", "--config-dir"}},
        DispatchCase{"ShortFlag", "-h", {}, {"x"}, {"x"}}),
    [](const testing::TestParamInfo<DispatchCase>& info) { return std::string(info.param.name); });

TEST(CliJobTable, FindsWholeFlagsOnly) {
    EXPECT_EQ(FindCliJob(kTable, "--help"), FindCliJob(kTable, "-h"));
    EXPECT_EQ(FindCliJob(kTable, "--secret")->flag, "--secret");
    for (const char* arg : {"--pic", "--pick=one", "-", "", "FILE", "--HELP"})
        EXPECT_EQ(FindCliJob(kTable, arg), nullptr) << arg;
}

TEST(CliJobTable, AJobWhoseWindowThisBuildLacksIsRefused) {
    testing::internal::CaptureStderr();
    g_received = {"untouched"};
    EXPECT_EQ(RunCliJob(*FindCliJob(kTable, "--window"), 0, nullptr, {}, {"out.png"}), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tarvo: --window needs the user interface, which this build leaves out\n");
    EXPECT_EQ(g_received, Args{"untouched"});
}

TEST(CliJobTable, UsageHasTheWindowThenALinePerListedJob) {
    std::ostringstream out;
    PrintCliUsage(out, kTable);
    EXPECT_EQ(out.str(), "usage: tarvo [--config-dir DIR] [FILE...]\n"
                         "       tarvo --plain FILE\n"
                         "       tarvo --pick one|two FILE [--config-dir DIR] [--flat]\n"
                         "       tarvo --window OUT [--config-dir DIR]\n");
}

TEST(CliJobTable, HelpListsJobsAndOptionsInOneColumnAndNoHiddenRow) {
    std::ostringstream out;
    PrintCliHelp(out, kTable);
    const std::string help = out.str();
    for (const char* line :
         {"\n  --plain           reads no settings\n",
          "\n  --window          needs a window (left out of this build)\n",
          "\n  --config-dir DIR  the settings folder", "\n  --flat            with --pick: no indent\n",
          "\n  -h, --help        prints this help\n"})
        EXPECT_NE(help.find(line), std::string::npos) << line;
    EXPECT_EQ(help.find("--secret"), std::string::npos);
}

struct ManTextCase {
    const char* text;
    const char* expected;
};

class ManTextEscapes : public testing::TestWithParam<ManTextCase> {};

TEST_P(ManTextEscapes, KeepsTheTextLiteral) {
    EXPECT_EQ(ManText(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ManTextEscapes,
                         testing::Values(ManTextCase{"--config-dir", "\\-\\-config\\-dir"},
                                         ManTextCase{"a\\b", "a\\eb"}, ManTextCase{".TH", "\\&.TH"},
                                         ManTextCase{"'x", "\\&'x"}, ManTextCase{"a.b 'c'", "a.b 'c'"},
                                         ManTextCase{"x\n.y", "x\n\\&.y"}, ManTextCase{"", ""}));

// Every line of the page that starts with a dot is one of the requests the page means to use: a text line that
// started with a dot would be taken for a request and vanish.
TEST(CliJobTable, ManPageListsEveryJobAndOptionAndUsesOnlyItsOwnRequests) {
    CliJob rows[] = {kTable[0], kTable[1], kTable[3], kTable[4]};
    rows[0].help = ".starts with a dot";
    std::ostringstream out;
    PrintCliManPage(out, rows, "1.2", "2026-01-02");
    const std::string page = out.str();
    EXPECT_EQ(page.rfind(".TH TARVO 1 \"2026\\-01\\-02\" \"Tarvo 1.2\" \"User Commands\"\n", 0), 0u);
    for (const char* entry :
         {".TP\n\\fB\\-\\-plain\\fR FILE\n\\&.starts with a dot\n",
          ".TP\n\\fB\\-\\-pick\\fR one|two FILE\nreads the settings\n",
          ".TP\n\\fB\\-\\-flat\\fR\nwith \\-\\-pick: no indent\n", ".TP\n\\fB\\-h, \\-\\-help\\fR\nprints this help\n",
          "\\fBtarvo \\-\\-pick\\fR one|two FILE [\\-\\-config\\-dir DIR] [\\-\\-flat]\n"})
        EXPECT_NE(page.find(entry), std::string::npos) << entry;
    EXPECT_EQ(page.find("secret"), std::string::npos);
    const std::set<std::string> requests{".TH", ".nh", ".SH", ".TP", ".PP", ".nf", ".fi", ".B", ".I"};
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] == '.') {
            EXPECT_EQ(requests.count(line.substr(0, line.find(' '))), 1u) << line;
        }
    }
}

} // namespace
