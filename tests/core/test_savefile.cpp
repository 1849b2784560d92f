// Saving writes the file the user means and keeps its properties; reading takes regular files only.
#include "data/outlinefile.h"
#include "data/safefile.h"
#include "data/xmlerror.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kOld = "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo><item><title>old</title></item>"
                         "</VedovoZovoVudo>";

class SaveFile : public ::testing::Test {
protected:
    // Loads path, retitles its first item and saves it back through the same path.
    void Retitle(const std::string& path, const std::string& title) {
        int cell = 0;
        auto root = LoadOutline(path, &cell);
        root->ChildAt(0)->SetTitle(title);
        SaveOutline(*root, path);
    }
    static std::string TitleIn(const std::string& path) {
        int cell = 0;
        return LoadOutline(path, &cell)->ChildAt(0)->GetTitle();
    }
    testsupport::TempDir m_scratch{"tarvo-save"};
};

TEST_F(SaveFile, ThroughSymbolicLinksTheTargetChangesAndTheLinksStay) {
    struct Case {
        const char* name;
        const char* real;   // the real file, inside the folder
        const char* target; // what link.xml says; null for the real file's absolute path
        bool chained;       // outer.xml points to link.xml and is the one saved through
    } const cases[] = {
        {"relative", "real.xml", "real.xml", false},
        {"into a subfolder", "sub/real.xml", "sub/real.xml", false},
        {"absolute", "sub/real.xml", nullptr, false},
        {"chain of two", "real.xml", "real.xml", true},
    };
    for (const Case& c : cases) {
        const testsupport::TempDir dir("tarvo-link");
        fs::create_directory(dir.Path("sub"));
        const std::string real = dir.Write(c.real, kOld);
        const fs::path target = c.target ? fs::path(c.target) : fs::path(real);
        fs::create_symlink(target, dir.Path("link.xml"));
        if (c.chained) fs::create_symlink("link.xml", dir.Path("outer.xml"));

        Retitle(dir.Path(c.chained ? "outer.xml" : "link.xml"), "new");
        EXPECT_EQ(TitleIn(real), "new") << c.name;
        EXPECT_TRUE(fs::is_symlink(dir.Path("link.xml"))) << c.name;
        EXPECT_EQ(fs::read_symlink(dir.Path("link.xml")), target) << c.name;
        if (c.chained) {
            EXPECT_TRUE(fs::is_symlink(dir.Path("outer.xml")));
        }
    }
}

TEST_F(SaveFile, ADanglingLinkGetsItsTargetMadeAndALoopIsAnError) {
    int cell = 0;
    auto root = LoadOutline(m_scratch.Write("source.xml", kOld), &cell);
    fs::create_symlink("made.xml", m_scratch.Path("dangling.xml"));
    SaveOutline(*root, m_scratch.Path("dangling.xml"));
    EXPECT_TRUE(fs::is_symlink(m_scratch.Path("dangling.xml")));
    EXPECT_EQ(TitleIn(m_scratch.Path("made.xml")), "old");

    fs::create_symlink("loop-b.xml", m_scratch.Path("loop-a.xml"));
    fs::create_symlink("loop-a.xml", m_scratch.Path("loop-b.xml"));
    try {
        SaveOutline(*root, m_scratch.Path("loop-a.xml"));
        FAIL() << "a loop of links was saved through";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("loop-a.xml"), std::string::npos) << error.what();
    }
}

TEST_F(SaveFile, KeepsThePermissionBitsOwnerAndGroup) {
    for (const mode_t mode : {0600, 0640, 0604, 0755}) {
        const std::string path = m_scratch.Write("mode.xml", kOld);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        // Run as root, the file can belong to someone else, as a file in a shared folder does.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        }
        struct stat before {};
        ::stat(path.c_str(), &before);
        Retitle(path, "new");
        struct stat after {};
        ::stat(path.c_str(), &after);
        EXPECT_EQ(after.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
    }
}

// A save replaces the name it was given with a new file: the other names of a hard-linked file keep the text they
// had, as a copy would, and the saved name stands alone from then on.
TEST_F(SaveFile, AHardLinkedFileIsReplacedUnderTheSavedNameOnly) {
    const std::string path = m_scratch.Write("one.xml", kOld);
    fs::create_hard_link(path, m_scratch.Path("two.xml"));
    Retitle(path, "new");
    EXPECT_EQ(TitleIn(path), "new");
    EXPECT_EQ(TitleIn(m_scratch.Path("two.xml")), "old");
    EXPECT_EQ(fs::hard_link_count(path), 1u);
    EXPECT_EQ(fs::hard_link_count(m_scratch.Path("two.xml")), 1u);
}

TEST_F(SaveFile, AFailureNamesTheFileAndLeavesNoTemporary) {
    int cell = 0;
    auto root = LoadOutline(m_scratch.Write("a.xml", kOld), &cell);
    // A folder stands where the file should be: writing works, the replacement fails.
    fs::create_directories(m_scratch.Path("taken.xml/inside"));
    try {
        SaveOutline(*root, m_scratch.Path("taken.xml"));
        FAIL() << "a folder was replaced";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find(m_scratch.Path("taken.xml")), std::string::npos) << error.what();
    }
    try {
        SaveOutline(*root, m_scratch.Path("missing/b.xml"));
        FAIL() << "saved into a missing folder";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find(m_scratch.Path("missing")), std::string::npos) << error.what();
    }
    EXPECT_EQ(m_scratch.EntryCount(), 2u);
}

TEST_F(SaveFile, OnlyRegularFilesAreReadAndTheRefusalIsImmediate) {
    ASSERT_EQ(::mkfifo(m_scratch.Path("fifo.xml").c_str(), 0600), 0);
    fs::create_directory(m_scratch.Path("folder.xml"));
    for (const std::string& path : {m_scratch.Path("fifo.xml"), std::string("/dev/zero"), std::string("/dev/null"),
                                    m_scratch.Path("folder.xml")}) {
        const auto start = std::chrono::steady_clock::now();
        int cell = 0;
        try {
            LoadOutline(path, &cell);
            ADD_FAILURE() << path << " was loaded";
        } catch (const FileError& error) {
            EXPECT_STREQ(error.what(), "not a regular file") << path;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << path;
    }
    // Through a link the regular file behind it counts.
    fs::create_symlink(m_scratch.Write("real.xml", kOld), m_scratch.Path("link.xml"));
    EXPECT_EQ(TitleIn(m_scratch.Path("link.xml")), "old");
}

} // namespace
