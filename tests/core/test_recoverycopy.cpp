/*
 * Covers the recovery copies of outlines: the mark that names the original, the listing, the
 * clearing of unfinished copies and the choice of new names. RecoveryHeader puts the original path
 * into a processing instruction and ReadRecoveryOriginal gets it back; the listing needs that mark
 * to tell copies from other files. The folder tests set modification times by hand, because both
 * the listing order and the clearing depend on them.
 */
#include "data/recoverycopy.h"
#include "testsupport/scratchfolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class RecoveryHeaderPaths : public ::testing::TestWithParam<std::string> {};

TEST_P(RecoveryHeaderPaths, TheMarkGivesBackThePathByteForByte) {
    const testsupport::TempDir scratch("tarvo-copy");
    const std::string copy = scratch.Write("c.xml", RecoveryHeader(GetParam()) + "<VedovoZovoVudo/>");
    // The result is an optional, so for the empty path this asks for a present but empty string,
    // which is not the same as no mark at all.
    EXPECT_EQ(ReadRecoveryOriginal(copy), GetParam());
}

// Awkward paths: a bare ?> would end the processing instruction early, and a literal %41 would
// come back as A if the percent sign were not escaped itself. The last path has 4005 characters
// and must not be cut.
INSTANTIATE_TEST_SUITE_P(Paths, RecoveryHeaderPaths,
                         ::testing::Values("", "/home/user/plan.xml", "/home/user/two words/plan.xml",
                                           "/tmp/Pl\xC3\xA4ne \xE6\x9D\xB1\xE4\xBA\xAC.xml", "/tmp/odd?>%41.xml",
                                           "/tmp/line\nbreak\t.xml", "relative/plan.xml",
                                           "/" + std::string(4000, 'n') + ".xml"));

TEST(RecoveryHeader, FilesThatAreNotCopiesAreNotTakenForOnes) {
    const testsupport::TempDir scratch("tarvo-copy");
    // In turn: no mark, a mark without its closing ?>, an escape cut off after one digit, a longer
    // instruction name that merely starts the same, and an empty file.
    for (const std::string& text :
         {std::string("<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo/>"),
          std::string("<?xml version='1.0' encoding='utf-8'?><?tarvo-recovery-of /a"),
          std::string("<?xml version='1.0' encoding='utf-8'?><?tarvo-recovery-of /a%4?>"),
          std::string("<?xml version='1.0' encoding='utf-8'?><?tarvo-recovery-ofx?>"), std::string()}) {
        EXPECT_EQ(ReadRecoveryOriginal(scratch.Write("f.xml", text)), std::nullopt) << text;
    }
    EXPECT_EQ(ReadRecoveryOriginal(scratch.Path("missing.xml")), std::nullopt);
}

TEST(RecoveryFolder, ListsOnlyCopiesOldestFirst) {
    const testsupport::TempDir settings("tarvo-copy");
    const std::string folder = RecoveryFolder(settings.Path());
    EXPECT_TRUE(ListRecoveryCopies(folder).empty()) << "a missing folder has no copies";
    MakeRecoveryFolder(folder);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const auto write = [&](const std::string& name, const std::string& text, int ageSeconds) {
        const fs::path path = fs::path(folder) / name;
        std::ofstream(path, std::ios::binary) << text;
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
    };
    // Written newest first, and newer.xml also sorts before older.xml by name, so only the times
    // set here can give the expected order.
    write("newer.xml", RecoveryHeader("/b.xml") + "<VedovoZovoVudo/>", 10);
    write("older.xml", RecoveryHeader("") + "<VedovoZovoVudo/>", 100);
    // The next four must be left out: a staged name, a wrong extension, a missing mark and a
    // folder. The first two do carry a valid mark, so the mark alone is not enough.
    write(".tarvo-stage-abc.xml", RecoveryHeader("/c.xml"), 1);
    write("notes.txt", RecoveryHeader("/d.xml"), 1);
    write("other.xml", "<VedovoZovoVudo/>", 1);
    fs::create_directory(fs::path(folder) / "sub.xml");
    const std::vector<RecoveryCopy> copies = ListRecoveryCopies(folder);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].copyPath, (fs::path(folder) / "older.xml").string());
    EXPECT_EQ(copies[0].originalPath, "");
    EXPECT_EQ(copies[1].originalPath, "/b.xml");
}

TEST(RecoveryFolder, UnfinishedCopiesOfAnEarlierRunGoAndNothingElse) {
    const testsupport::TempDir settings("tarvo-copy");
    const std::string folder = RecoveryFolder(settings.Path());
    MakeRecoveryFolder(folder);
    const auto start = fs::file_time_type::clock::now();
    const auto write = [&](const std::string& name, std::chrono::seconds age) {
        const fs::path path = fs::path(folder) / name;
        std::ofstream(path, std::ios::binary) << RecoveryHeader("/a.xml") << "<VedovoZovoVudo/>";
        fs::last_write_time(path, start - age);
        return path;
    };
    const fs::path left = write(".tarvo-stage-OLD123", std::chrono::seconds(60));
    // A negative age puts the time one second after start, as for a file this run is writing.
    // plan-1.xml below is as old as the removed file and stays because of its name.
    const fs::path writing = write(".tarvo-stage-NEW456", std::chrono::seconds(-1));
    const fs::path copy = write("plan-1.xml", std::chrono::seconds(60));
    const fs::path hidden = write(".other-hidden", std::chrono::seconds(60));
    fs::create_directory(fs::path(folder) / ".tarvo-stage-dir");
    RemoveUnfinishedCopies(folder, start);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(writing)) << "a copy being written by this run stays";
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_TRUE(fs::exists(hidden));
    EXPECT_TRUE(fs::exists(fs::path(folder) / ".tarvo-stage-dir"));
    RemoveUnfinishedCopies(settings.Path("missing"), start); // no folder, no error
}

TEST(RecoveryFolder, NewCopyNamesAreFreshAndNamedAfterTheOriginal) {
    const testsupport::TempDir folder("tarvo-copy");
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) {
        const std::string path = NewRecoveryCopyPath(folder.Path(), "/home/u/My Plan (1).xml");
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(folder.Path()));
        // Spaces and brackets each become an underscore, so My Plan (1) turns into My_Plan__1_
        // before the dash. An rfind from position 0 that returns 0 is a test for a prefix.
        EXPECT_EQ(fs::path(path).filename().string().rfind("My_Plan__1_-", 0), 0u) << path;
        EXPECT_EQ(fs::path(path).extension(), ".xml");
        names.insert(path);
    }
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(fs::path(NewRecoveryCopyPath(folder.Path(), "")).filename().string().rfind("Untitled-", 0), 0u);
}

} // namespace
