// tarvo --filter, run as a user runs it: the real executable with a settings folder of its own.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

class FilterJob : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tarvo-filterjob-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_config = m_dir + "/config";
        fs::create_directory(m_config);
        Write("config/TarvoFilters.xml", kFilters);
        m_outline = Write("plans.xml", kOutline);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    RunResult Tarvo(const std::string& arguments) const {
        const std::string errFile = m_dir + "/stderr.txt";
        // The environment's own settings folder must not be what the job reads.
        const std::string command =
            "TARVO_CONFIG_DIR='" + m_dir + "/elsewhere' '" + TARVO_EXE + "' " + arguments + " 2>'" + errFile + "'";
        RunResult run{};
        std::FILE* pipe = ::popen(command.c_str(), "r");
        std::array<char, 4096> buffer{};
        std::size_t got = 0;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            run.out.append(buffer.data(), got);
        const int status = ::pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream err(errFile);
        run.err.assign(std::istreambuf_iterator<char>(err), {});
        fs::remove(errFile);
        return run;
    }
    std::string Job(const std::string& name, const std::string& extra = "") const {
        return "--filter '" + name + "' '" + m_outline + "' --config-dir '" + m_config + "'" + extra;
    }

    static constexpr const char* kFilters =
        "<?xml version='1.0' encoding='utf-8'?><filter name=\"Root Filter, do not edit\">"
        "<filter name=\"Urgent\" isListed=\"1\" logic=\"or\">"
        "<filter name=\"c\" isListed=\"0\" logic=\"-\" attr=\"priority\" condition=\"more than\" value=\"3\"/>"
        "</filter>"
        "<filter name=\"Hidden\" isListed=\"0\" logic=\"-\"/>"
        "</filter>";
    // Urgent items: "Call caf\u00e9" (under Week), "Fix roof" (checked), "Old" (deleted), "Under old" (below a
    // deleted item) and "Top".
    static constexpr const char* kOutline =
        "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo>"
        "<item priority=\"5\"><title>Top</title></item>"
        "<item priority=\"1\"><title>Week</title>"
        "<item priority=\"2\"><title>Plan</title><item priority=\"4\"><title>Call caf\xC3\xA9</title></item></item>"
        "<item priority=\"4\" checked=\"yes\"><title>Fix roof</title></item></item>"
        "<item priority=\"4\" deleted=\"1\"><title>Old</title></item>"
        "<item deleted=\"1\"><title>Gone</title><item priority=\"5\"><title>Under old</title></item></item>"
        "<item><title>Quiet</title></item>"
        "</VedovoZovoVudo>";

    std::string m_dir;
    std::string m_config;
    std::string m_outline;
};

TEST_F(FilterJob, PrintsTheShownItemsIndentedInOutlineOrder) {
    const RunResult run = Tarvo(Job("Urgent"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Top\nWeek\n\tPlan\n\t\tCall caf\xC3\xA9\n\tFix roof\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(FilterJob, FlatPrintsTheMatchesOnlyLeavingOutDeletedOnes) {
    const RunResult run = Tarvo(Job("Urgent", " --flat"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Top\nCall caf\xC3\xA9\nFix roof\nUnder old\n");
}

TEST_F(FilterJob, RefusesNamesThatAreNotListedAndBadArguments) {
    struct Case {
        std::string arguments;
        int status;
        std::string err;
    } const cases[] = {
        {Job("Hidden"), 1, "no listed filter named Hidden\n"},
        {Job("c"), 1, "no listed filter named c\n"},
        {Job("Root Filter, do not edit"), 1, "no listed filter named Root Filter, do not edit\n"},
        {"--filter Urgent", 2, "usage: tarvo --filter NAME FILE [--config-dir DIR] [--flat]\n"},
        {"--filter Urgent '" + m_outline + "' --config-dir", 2,
         "usage: tarvo --filter NAME FILE [--config-dir DIR] [--flat]\n"},
        {"--filter Urgent '" + m_dir + "/missing.xml' --config-dir '" + m_config + "'", 1, ""},
    };
    for (const Case& c : cases) {
        const RunResult run = Tarvo(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        if (!c.err.empty())
            EXPECT_EQ(run.err, c.err) << c.arguments;
        else
            EXPECT_NE(run.err.find("missing.xml"), std::string::npos) << run.err;
    }
}

TEST_F(FilterJob, WritesNoFileEvenWhenTheSettingsAreBroken) {
    Write("config/TarvoConfigurationFile.xml", "<Tarvo><app");
    const auto before = fs::last_write_time(m_config + "/TarvoFilters.xml");
    const RunResult run = Tarvo(Job("Urgent"));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("TarvoConfigurationFile.xml"), std::string::npos) << run.err;
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_config))
        ++files;
    EXPECT_EQ(files, 2);
    EXPECT_EQ(fs::last_write_time(m_config + "/TarvoFilters.xml"), before);
    EXPECT_FALSE(fs::exists(m_dir + "/elsewhere"));
}

TEST_F(FilterJob, TheSettingsFolderComesFromTheEnvironmentWithoutConfigDir) {
    fs::rename(m_config, m_dir + "/elsewhere");
    const RunResult run = Tarvo("--filter Urgent '" + m_outline + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 4), "Top\n");
}

} // namespace
