// The settings are read from regular files in a usable folder, in bounded time; what cannot be read is said, with
// the folder or file and the reason, and is never written over.
#include "data/xmlerror.h"
#include "settings/configuration.h"
#include "testsupport/runtarvo.h"
#include "testsupport/scratchfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kFilters = R"(<filter name="Root Filter, do not edit"><filter name="Mine" logic="and"/></filter>)";

class SettingsReading : public ::testing::Test {
protected:
    // The problems making a configuration from folder reported, one a line.
    static std::string Reported(const std::string& folder, SettingsUse use = SettingsUse::kReadWrite) {
        CConfiguration configuration(folder, use);
        std::string text;
        for (const std::string& message : configuration.Messages())
            text += message + "\n";
        return text;
    }
    testsupport::TempDir m_scratch{"tarvo-settings"};
};

TEST_F(SettingsReading, AFolderThatIsAFileIsAnErrorNamingItAndNothingIsSaved) {
    const std::string folder = m_scratch.Write("settings", "a plain file");
    EXPECT_EQ(Reported(folder), "cannot read the settings folder " + folder + ": not a folder; using the defaults\n");
    CConfiguration configuration(folder);
    EXPECT_THROW(configuration.Save(), FileError);
    EXPECT_EQ(testsupport::ReadFile(folder), "a plain file");
}

TEST_F(SettingsReading, AFolderThatCannotBeSearchedIsAnErrorAndItsFilesStay) {
    const std::string folder = m_scratch.Path("locked");
    fs::create_directory(folder);
    m_scratch.Write("locked/TarvoFilters.xml", kFilters);
    ::chmod(folder.c_str(), 0600);
    ::chmod(m_scratch.Path().c_str(), 0755); // only the folder itself is closed
    // Root may search any folder, so the check runs as an ordinary user.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
        const std::string reported = Reported(folder);
        if (reported != "cannot read the settings folder " + folder + ": Permission denied; using the defaults\n")
            ::_exit(1);
        CConfiguration configuration(folder);
        try {
            configuration.Save();
            ::_exit(2);
        } catch (const FileError&) {
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ::chmod(folder.c_str(), 0700);
    EXPECT_EQ(testsupport::ReadFile(folder + "/TarvoFilters.xml"), kFilters);
}

TEST_F(SettingsReading, SettingsFilesThatAreNotRegularFilesAreRefusedAtOnce) {
    const std::string folder = m_scratch.Path("settings");
    fs::create_directory(folder);
    ASSERT_EQ(::mkfifo((folder + "/" + CConfiguration::kConfigurationFileName).c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder + "/" + CConfiguration::kFiltersFileName);
    ASSERT_EQ(::mkfifo((folder + "/" + CTagVocabulary::kFileName).c_str(), 0600), 0);
    // A read that waits for a writer, or reads /dev/zero, never ends: such a read hangs here.
    const std::string reported = Reported(folder);
    for (const char* file : {CConfiguration::kConfigurationFileName, CConfiguration::kFiltersFileName}) {
        EXPECT_NE(reported.find(folder + "/" + file + ": not a regular file; using the defaults"), std::string::npos)
            << reported;
    }
    // The tags file is optional and stays silent.
    EXPECT_EQ(reported.find(CTagVocabulary::kFileName), std::string::npos) << reported;

    // Saving sets them aside without reading them, and writes regular files in their place.
    CConfiguration configuration(folder);
    configuration.Save();
    for (const char* file : {CConfiguration::kConfigurationFileName, CConfiguration::kFiltersFileName}) {
        EXPECT_TRUE(fs::is_regular_file(folder + "/" + file)) << file;
        EXPECT_TRUE(fs::exists(fs::symlink_status(folder + "/" + file + ".bad"))) << file;
    }
}

TEST_F(SettingsReading, AReadOnlyUseNeitherPromisesNorMakesACopy) {
    const std::string folder = m_scratch.Path("settings");
    fs::create_directory(folder);
    m_scratch.Write("settings/TarvoFilters.xml", "<filter><filter name=\"x\">");
    const std::string reported = Reported(folder, SettingsUse::kReadOnly);
    CConfiguration configuration(folder, SettingsUse::kReadOnly);
    EXPECT_NE(reported.find("TarvoFilters.xml"), std::string::npos) << reported;
    EXPECT_EQ(reported.find(".bad"), std::string::npos) << reported;
    EXPECT_THROW(configuration.Save(), FileError);
    EXPECT_EQ(m_scratch.EntryCount(), 1u);
    EXPECT_FALSE(fs::exists(folder + "/TarvoFilters.xml.bad"));
}

TEST_F(SettingsReading, TheFilterJobDoesNotSayABadFileIsKeptAside) {
    const std::string folder = m_scratch.Path("settings");
    fs::create_directory(folder);
    m_scratch.Write("settings/TarvoConfigurationFile.xml", "<Tarvo><app");
    m_scratch.Write("settings/TarvoFilters.xml", kFilters);
    const std::string outline = m_scratch.Write("a.xml", "<VedovoZovoVudo/>");
    const testsupport::RunResult run =
        testsupport::RunTarvo("--filter Mine '" + outline + "' --config-dir '" + folder + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("TarvoConfigurationFile.xml: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("; using the defaults\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(".bad"), std::string::npos) << run.err;
}

} // namespace
