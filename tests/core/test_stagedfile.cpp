/*
 * Checks that text written through a StagedFile collects in a second file beside the destination
 * and takes its place only on Commit. Ending the object without a commit removes that second file,
 * and a folder that cannot hold it already fails in the constructor.
 */
#include "data/stagedfile.h"
#include "data/xmlerror.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(StagedFile, TheDestinationIsTheOldTextUntilCommitThenTheWholeNewOne) {
    const testsupport::TempDir folder("tarvo-staged");
    const std::string path = folder.Write("copy.xml", "old");
    StagedFile file(path);
    file.Write("first try", 9);
    // Restart drops the nine bytes written so far, so the committed text is "new text" with no
    // trace of "first try".
    file.Restart();
    file.Write("new ", 4);
    file.Write("text", 4);
    EXPECT_EQ(testsupport::ReadFile(path), "old");
    // Two entries are the untouched destination and the staged file; after Commit one remains.
    EXPECT_EQ(folder.EntryCount(), 2u);
    file.Commit();
    EXPECT_EQ(testsupport::ReadFile(path), "new text");
    EXPECT_EQ(folder.EntryCount(), 1u);
    EXPECT_THROW(file.Commit(), FileError);
}

TEST(StagedFile, AFileNeverCommittedLeavesNothingBehind) {
    const testsupport::TempDir folder("tarvo-staged");
    {
        StagedFile file(folder.Path("copy.xml"));
        file.Write("abc", 3);
    }
    EXPECT_EQ(folder.EntryCount(), 0u);
}

TEST(StagedFile, AFolderThatCannotTakeTheFileIsAnErrorNamingIt) {
    const testsupport::TempDir folder("tarvo-staged");
    try {
        StagedFile file(folder.Path("missing/copy.xml"));
        FAIL() << "made a file in a missing folder";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find(folder.Path("missing")), std::string::npos) << error.what();
    }
}

} // namespace
