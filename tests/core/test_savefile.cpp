// Saving writes the file the user means and keeps its properties; reading takes regular files only.
#include "data/outlinefile.h"
#include "data/safefile.h"
#include "data/xmlerror.h"
#include "testsupport/scratchfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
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
        // Opening a pipe waits for a writer and /dev/zero never ends: a refusal that is not immediate hangs here.
        int cell = 0;
        try {
            LoadOutline(path, &cell);
            ADD_FAILURE() << path << " was loaded";
        } catch (const FileError& error) {
            EXPECT_STREQ(error.what(), "not a regular file") << path;
        }
    }
    // Through a link the regular file behind it counts.
    fs::create_symlink(m_scratch.Write("real.xml", kOld), m_scratch.Path("link.xml"));
    EXPECT_EQ(TitleIn(m_scratch.Path("link.xml")), "old");
}

} // namespace

namespace {

// What stands beside the document before a save, and whether the save takes it away.
struct LeftoverCase {
    const char* name;
    std::string entry;
    std::string kind; // file, link, folder, hardlink (of the document), foreign (another user's), busy (locked)
    bool removed;
};

class SaveLeftovers : public ::testing::TestWithParam<LeftoverCase> {
protected:
    testsupport::TempDir m_scratch{"tarvo-leftover"};
};

TEST_P(SaveLeftovers, OnlyAKilledSavesOwnFileIsRemoved) {
    const LeftoverCase& leftover = GetParam();
    const std::string document = m_scratch.Write("plan.xml", kOld);
    const std::string other = m_scratch.Write("other.txt", "someone's text");
    const std::string entry = m_scratch.Path(leftover.entry);
    int held = -1;
    if (leftover.kind == "file" || leftover.kind == "foreign" || leftover.kind == "busy")
        m_scratch.Write(leftover.entry, "half a document");
    if (leftover.kind == "link") {
        ASSERT_EQ(::symlink(other.c_str(), entry.c_str()), 0);
    }
    if (leftover.kind == "folder") fs::create_directory(entry);
    if (leftover.kind == "hardlink") {
        ASSERT_EQ(::link(document.c_str(), entry.c_str()), 0);
    }
    if (leftover.kind == "foreign") {
        ASSERT_EQ(::chown(entry.c_str(), 12345, 12345), 0);
    }
    if (leftover.kind == "busy") {
        held = ::open(entry.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
    }

    int cell = 0;
    auto root = LoadOutline(document, &cell);
    root->ChildAt(0)->SetTitle("new");
    SaveOutline(*root, document);
    if (held >= 0) ::close(held);

    EXPECT_EQ(!fs::exists(fs::symlink_status(entry)), leftover.removed);
    EXPECT_EQ(testsupport::ReadFile(other), "someone's text");
    int again = 0;
    EXPECT_EQ(LoadOutline(document, &again)->ChildAt(0)->GetTitle(), "new");
    // Nothing else is left: the document, the other file and whatever was not removed.
    EXPECT_EQ(m_scratch.EntryCount(), leftover.removed ? 2u : 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SaveLeftovers,
    ::testing::Values(LeftoverCase{"KilledSave", ".plan.xml.tarvo-save-Ab12Cd", "file", true},
                      LeftoverCase{"AnotherKilledSave", ".plan.xml.tarvo-save-000000", "file", true},
                      LeftoverCase{"ShorterName", ".plan.xml.tarvo-save-Ab12C", "file", false},
                      LeftoverCase{"LongerName", ".plan.xml.tarvo-save-Ab12Cde", "file", false},
                      LeftoverCase{"NotFromMkstemp", ".plan.xml.tarvo-save-Ab-2Cd", "file", false},
                      LeftoverCase{"AnotherDocuments", ".other.xml.tarvo-save-Ab12Cd", "file", false},
                      LeftoverCase{"NamedForNoDocument", ".tarvo-save-Ab12Cd", "file", false},
                      LeftoverCase{"WithoutTheDot", "plan.xml.tarvo-save-Ab12Cd", "file", false},
                      LeftoverCase{"SymbolicLink", ".plan.xml.tarvo-save-Link01", "link", false},
                      LeftoverCase{"Folder", ".plan.xml.tarvo-save-Dir001", "folder", false},
                      LeftoverCase{"TheDocumentItself", ".plan.xml.tarvo-save-Hard01", "hardlink", false},
                      LeftoverCase{"AnotherUsers", ".plan.xml.tarvo-save-Other1", "foreign", false},
                      LeftoverCase{"ASaveStillRunning", ".plan.xml.tarvo-save-Busy01", "busy", false}),
    [](const ::testing::TestParamInfo<LeftoverCase>& info) { return std::string(info.param.name); });

} // namespace
