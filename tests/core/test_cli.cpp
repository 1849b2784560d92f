// The command-line jobs, run as a user runs them: the real executable, its output and its exit status.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

RunResult Tarvo(const std::string& arguments) {
    const std::string errFile = std::filesystem::temp_directory_path() / ("tarvo-cli-" + std::to_string(::getpid()));
    const std::string command = std::string("'") + TARVO_EXE + "' " + arguments + " 2>'" + errFile + "'";
    RunResult run{};
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    run.err.assign(std::istreambuf_iterator<char>(err), {});
    std::filesystem::remove(errFile);
    return run;
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tarvo-cli-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string m_dir;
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
    run = Tarvo("--check '" + m_dir + "/missing.xml'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, m_dir + "/missing.xml: No such file or directory\n");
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
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), std::filesystem::directory_iterator()), 1);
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
