// The command-line jobs, run as a user runs them: the real executable, its output and its exit status.
#include "testsupport/runtarvo.h"
#include "testsupport/scratchfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testsupport::RunResult;

RunResult Tarvo(const std::string& arguments) {
    return testsupport::RunTarvo(arguments);
}

class CommandLine : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) const { return m_dir.Write(name, text); }
    testsupport::TempDir m_dir{"tarvo-cli"};
};

const char* kOutline = "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo extra=\"1\">"
                       "<item><title>A</title><note>note of A</note>"
                       "<item><title>B</title></item></item>"
                       "<item deleted=\"1\"><title>C</title></item></VedovoZovoVudo>";

TEST_F(CommandLine, CheckReportsTheItemCountOrTheReason) {
    const std::string good = Write("good.xml", kOutline);
    RunResult run = Tarvo("--check '" + good + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, good + ": ok, 3 items\n");

    struct Case {
        std::string name;
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {"bad.xml", "<VedovoZovoVudo><item></VedovoZovoVudo>", "line 1, column 25: Start-end tags mismatch"},
        {"empty.xml", "", "line 1, column 1: No document element found"},
        {"other.xml", "<Tarvo/>", "not a Tarvo outline (root element Tarvo)"},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.text);
        run = Tarvo("--check '" + path + "'");
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err, path + ": " + c.reason + "\n");
        EXPECT_EQ(run.out, "");
    }
    run = Tarvo("--check '" + m_dir.Path("missing.xml") + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, m_dir.Path("missing.xml") + ": No such file or directory\n");
}

TEST_F(CommandLine, ExportTextPrintsEveryTopLevelItemAndNeverWrites) {
    const std::string path = Write("o.xml", kOutline);
    const auto before = std::filesystem::last_write_time(path);
    RunResult run = Tarvo("--export-text '" + path + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "A\n\tB\nC\n");
    run = Tarvo("--export-text '" + path + "' --notes");
    EXPECT_EQ(run.out, "A\nnote of A\n\tB\nC\n");
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
    EXPECT_EQ(m_dir.EntryCount(), 1u);
}

TEST_F(CommandLine, UsageErrors) {
    EXPECT_EQ(Tarvo("--check").status, 2);
    EXPECT_EQ(Tarvo("--export-text").status, 2);
    EXPECT_EQ(Tarvo("--no-such-job x").status, 2);
    EXPECT_EQ(Tarvo("--help").status, 0);
}

TEST_F(CommandLine, TheShippedSampleLoadsAndFiltersWithTheShippedSettings) {
    const std::string sample = std::string(TARVO_SOURCE_DIR) + "/examples/welcome.xml";
    RunResult run = Tarvo("--check '" + sample + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    run = Tarvo("--filter Urgent '" + sample + "' --config-dir '" + TARVO_SOURCE_DIR + "/examples/settings' --flat");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Welcome to Tarvo\nGarden shed\nBuy timber & screws\nWebsite relaunch\n"
                       "Caf\xC3\xA9 M\xC3\xBCller: book a table for the team\nMonday: plan the week\n"
                       "Friday: send the report\n");
}

} // namespace
