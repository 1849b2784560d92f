// tarvo --filter, run as a user runs it: the real executable with a settings folder of its own.
#include "testsupport/runtarvo.h"
#include "testsupport/scratchfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using testsupport::RunResult;

class FilterJob : public ::testing::Test {
protected:
    void SetUp() override {
        m_config = m_dir.Path("config");
        fs::create_directory(m_config);
        Write("config/TarvoFilters.xml", kFilters);
        m_outline = Write("plans.xml", kOutline);
    }

    std::string Write(const std::string& name, const std::string& text) const { return m_dir.Write(name, text); }
    RunResult Tarvo(const std::string& arguments) const {
        // The environment's own settings folder must not be what the job reads.
        return testsupport::RunTarvo(arguments, "TARVO_CONFIG_DIR='" + m_dir.Path("elsewhere") + "'");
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

    testsupport::TempDir m_dir{"tarvo-filterjob"};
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
        {"--filter Urgent '" + m_dir.Path("missing.xml") + "' --config-dir '" + m_config + "'", 1, ""},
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
    EXPECT_FALSE(fs::exists(m_dir.Path("elsewhere")));
}

TEST_F(FilterJob, TheSettingsFolderComesFromTheEnvironmentWithoutConfigDir) {
    fs::rename(m_config, m_dir.Path("elsewhere"));
    const RunResult run = Tarvo("--filter Urgent '" + m_outline + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 4), "Top\n");
}

} // namespace
