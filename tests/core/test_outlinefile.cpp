/*
 * Loads, saves and reloads outlines on a real disk, mostly starting from one sample document, and
 * compares the resulting trees or raw bytes. LoadOutline receives the address of an integer cell,
 * which the tree then shares as its modified marker: loading and a successful save leave it at 0,
 * while a failed save leaves it set. Failures are checked by exception type, message text and what
 * remains in the folder. Where a test needs a lost privilege or a file size limit, the save runs
 * in a forked child, whose exit code carries the verdict back.
 */
#include "data/outlinefile.h"
#include "data/safefile.h"
#include "data/xmlerror.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test its own scratch folder, so tests can count directory entries and change folder
// permissions without disturbing one another.
class OutlineFile : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return m_scratch.Path(name); }
    std::string Write(const std::string& name, const std::string& bytes) const { return m_scratch.Write(name, bytes); }
    testsupport::TempDir m_scratch{"tarvo-file"};
    // Must stay declared after m_scratch: members are initialised in declaration order, and this
    // one is read from it.
    const fs::path m_dir{m_scratch.Path()};
};

// Mixes what a round trip could lose: multi-byte text, entities, an unknown attribute, a nested
// unknown element, and a note with both CRLF and LF. It has no line break before the note, which
// the tests of error positions and of saved text rely on.
const char* kSample =
    "<?xml version='1.0' encoding='utf-8'?>"
    R"(<VedovoZovoVudo uploadFile="0" uniqueTime="123" extra="dropped">)"
    R"(<rootProp a="1">r</rootProp>)"
    R"(<item expanded="yes" checked="yes" dirtyContent="0" unknown="kept">)"
    "<title>Caf\xC3\xA9 M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC &amp; &lt;co&gt;</title>"
    "<hhStartTime>0</hhStartTime><custom x='y'>c<sub>s</sub></custom>"
    "<note>line one\r\nline \xCE\xB1\xCE\xB2\nthree</note>"
    R"(<item expanded="yes"><title>child</title><item expanded="yes"><title>grandchild</title></item></item>)"
    R"(<item><title>second</title></item>)"
    "</item>"
    R"(<item expanded="no"><title>top two</title></item>)"
    "</VedovoZovoVudo>";

TEST_F(OutlineFile, LoadNormalisesExpansionReadsFlagsAndMarksEveryItemContentDirty) {
    // Starts at a value other than 0 so that the check below proves that loading resets the cell.
    int cell = 5;
    auto root = LoadOutline(Write("a.xml", kSample), &cell);
    EXPECT_EQ(cell, 0);
    ASSERT_EQ(root->GetCount(false), 2);
    COutlineItem* top = root->ChildAt(0);
    EXPECT_TRUE(top->IsExpanded());
    EXPECT_TRUE(top->IsChecked());
    EXPECT_TRUE(top->HasNote());
    // The sample says expanded="yes" for this item and for its child, yet both load as collapsed;
    // the item directly below the root keeps its expansion.
    COutlineItem* child = top->ChildAt(0);
    EXPECT_FALSE(child->IsExpanded());
    EXPECT_EQ(child->GetAttribute("expanded"), "no");
    EXPECT_EQ(child->ChildAt(0)->GetAttribute("expanded"), "no");
    // The first of these has dirtyContent="0" in the sample and the others have no such attribute,
    // so the value must come from loading.
    for (const COutlineItem* item : {top, child, child->ChildAt(0), root->ChildAt(1)})
        EXPECT_EQ(item->GetAttribute("dirtyContent"), "1") << item->GetTitle();
    EXPECT_EQ(child->ChildAt(0)->GetDirtyCallback(), &cell);
    // The root is not counted: two top items, "child", "grandchild" and "second" make five.
    EXPECT_EQ(CountItems(*root), 5u);
}

TEST_F(OutlineFile, SaveAndReloadKeepsEveryCharacterUnknownPartAndOrder) {
    int cell = 0;
    auto root = LoadOutline(Write("a.xml", kSample), &cell);
    const std::string path = Path("\xC3\xBC-b\xC3\xA4ume.xml"); // a non-ASCII file name
    SaveOutline(*root, path);
    int again = 0;
    auto reloaded = LoadOutline(path, &again);
    // Equal XML shows that saving lost nothing, but a loss in the first load would be the same on
    // both sides. The literal checks that follow cover that case.
    EXPECT_EQ(reloaded->GetXml(), root->GetXml());
    COutlineItem* top = reloaded->ChildAt(0);
    EXPECT_EQ(top->GetTitle(), "Caf\xC3\xA9 M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC & <co>");
    EXPECT_EQ(top->GetNote(), "line one\r\nline \xCE\xB1\xCE\xB2\nthree");
    EXPECT_EQ(top->GetAttribute("unknown"), "kept");
    const xml_item* custom = top->FindByName("custom", true);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->GetAttribute("x"), "y");
    EXPECT_EQ(custom->GetValue(), "c");
    EXPECT_EQ(custom->GetAt(0, false)->GetValue(), "s");
    // Passing true counts properties and leaves child items out: title, hhStartTime, custom and
    // note. The index in GetAt runs over the same list, so 1 is hhStartTime, while ChildAt counts
    // items alone.
    ASSERT_EQ(top->GetCount(true), 4);
    EXPECT_EQ(top->GetAt(1, true)->GetName(), "hhStartTime");
    EXPECT_EQ(top->ChildAt(1)->GetTitle(), "second");
    EXPECT_EQ(reloaded->FindByName("rootProp", true)->GetValue(), "r");
}

TEST_F(OutlineFile, SavingWritesTheDeclarationAndOnlyTheTwoRootAttributes) {
    int cell = 0;
    auto root = LoadOutline(Write("a.xml", kSample), &cell);
    // Sets the cell to 1 first; otherwise the check for 0 after the save would prove nothing.
    root->SetDirty(1);
    SaveOutline(*root, Path("a.xml"));
    EXPECT_EQ(cell, 0);
    const std::string text = ReadWholeFile(Path("a.xml"));
    EXPECT_EQ(
        text.rfind("<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo uploadFile=\"0\" uniqueTime=\"123\">", 0), 0u)
        << text.substr(0, 120);
    // The first line feed in the output must be the one just before the note's second line, so
    // nothing earlier, such as the declaration or a tag, ends in a line break.
    EXPECT_EQ(text.find('\n'), text.find("line \xCE\xB1") - 1) << "no line breaks but those of the note";
    EXPECT_EQ(text.find("extra="), std::string::npos);

    COutlineItem fresh;
    fresh.InitRoot(&cell);
    // A missing uniqueTime is still written, as an empty value, so both root attributes appear in
    // the saved text.
    fresh.RemoveAttribute("uniqueTime");
    SaveOutline(fresh, Path("b.xml"));
    EXPECT_NE(ReadWholeFile(Path("b.xml")).find(R"(uploadFile="1" uniqueTime="")"), std::string::npos);
}

TEST_F(OutlineFile, Latin1FilesAreDecodedByTheirDeclaration) {
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                               "<VedovoZovoVudo><item><title>Caf\xE9 \xFC\xDF</title></item></VedovoZovoVudo>";
    // The bytes E9, FC and DF are single Latin-1 characters and not valid UTF-8 here. In memory
    // they become the two-byte forms C3 A9, C3 BC and C3 9F.
    int cell = 0;
    auto root = LoadOutline(Write("l.xml", latin1), &cell);
    EXPECT_EQ(root->ChildAt(0)->GetTitle(), "Caf\xC3\xA9 \xC3\xBC\xC3\x9F");
}

struct BadInput {
    const char* name;
    std::string bytes;
    const char* reason; // part of the message
};

TEST_F(OutlineFile, BadInputRaisesAReadableErrorAndChangesNothing) {
    const BadInput cases[] = {
        {"empty", "", "No document element"},
        {"garbage", "this is not xml", "line 1"},
        {"truncated", std::string(kSample).substr(0, 300), "line 1, column"},
        {"binary", std::string("\x00\x01\xFF\xFE<\x80\x81", 8), "line"},
        {"mismatch", "<VedovoZovoVudo><item></VedovoZovoVudo>", "mismatch"},
        {"two lines", "<VedovoZovoVudo>\n<item>\n<title></item>", "line 3"},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(std::string(c.name) + ".xml", c.bytes);
        int cell = 0;
        try {
            LoadOutline(path, &cell);
            ADD_FAILURE() << "loaded";
        } catch (const XmlError& error) {
            EXPECT_EQ(error.code(), hresult::kEPointer);
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
        // Loading must leave a rejected file byte for byte as it was.
        EXPECT_EQ(ReadWholeFile(path), c.bytes);
    }
}

TEST_F(OutlineFile, MissingUnreadableAndForeignFilesAreRefused) {
    int cell = 0;
    EXPECT_THROW(LoadOutline(Path("missing.xml"), &cell), FileError);
    EXPECT_THROW(LoadOutline(m_dir.string(), &cell), FileError); // a folder
    try {
        LoadOutline(Write("f.xml", "<Tarvo><app/></Tarvo>"), &cell);
        ADD_FAILURE() << "loaded";
    } catch (const NotAnOutlineError& error) {
        EXPECT_STREQ(error.what(), "not a Tarvo outline (root element Tarvo)");
    }
    // The node layer itself still reads any element.
    xml_item any;
    any.LoadFile(Path("f.xml"));
    EXPECT_EQ(any.GetName(), "Tarvo");
}

// Runs body in a child process, so that limits and a change of user stay there; unprivileged, folder
// permissions apply even when the tests run as root.
int RunInChild(const std::function<int()>& body, bool unprivileged) {
    // Google Test failures recorded in the child would be lost with it, so body reports through
    // its return value, which must fit the 0 to 255 of an exit status.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group has to go first, since after setuid the process no longer has the right to
        // change it. _exit skips exit handlers and does not flush stdio buffers copied from the
        // parent.
        if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 99 stands for a child ended by a signal, and 90 above for a failed change of user; bodies
    // should return neither.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST_F(OutlineFile, FailedSaveIntoAReadOnlyFolderKeepsTheOldFileAndRaises) {
    const std::string path = Write("keep.xml", kSample);
    fs::permissions(m_dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(path,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // Without write permission no entry can be created or replaced in the folder, while execute
    // still lets the child open the file by name. The file stays writable for its owner, so for an
    // ordinary user the refusal comes from the folder.
    fs::permissions(m_dir,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    const int result = RunInChild(
        [&path] {
            int cell = 0;
            auto root = LoadOutline(path, &cell);
            root->ChildAt(0)->SetTitle("changed");
            root->SetDirty(1);
            try {
                SaveOutline(*root, path);
                return 1;
            } catch (const FileError& error) {
                if (std::string(error.what()).find("Permission denied") == std::string::npos) return 2;
            }
            // The changes are still unsaved, so the cell must keep the 1 set before the attempt.
            return cell == 1 ? 0 : 3; // still modified
        },
        /*unprivileged=*/true);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadWholeFile(path), kSample);
    EXPECT_EQ(m_scratch.EntryCount(), 1u);
}

TEST_F(OutlineFile, SaveThatFailsHalfwayLeavesNoTemporaryAndTheOldFile) {
    const std::string path = Write("keep.xml", kSample);
    int cell = 0;
    auto root = LoadOutline(path, &cell);
    // Makes the output far larger than the 4096 bytes allowed below, so the write is sure to hit
    // the limit.
    for (int i = 0; i < 2000; ++i)
        root->AddChild();
    // A file size limit makes the write fail part of the way through, whoever runs the test.
    const int result = RunInChild(
        [&] {
            // The default action of this signal would kill the child at the limit; when it is
            // ignored, the write returns an error that the save can report.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            try {
                root->SaveFile(path);
            } catch (const FileError& error) {
                if (std::string(error.what()).find("cannot write") != std::string::npos) return 0;
                // stderr is unbuffered, so the text gets out although the child leaves through
                // _exit.
                std::fprintf(stderr, "%s\n", error.what());
                return 2;
            }
            return 1;
        },
        /*unprivileged=*/false);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadWholeFile(path), kSample);
    EXPECT_EQ(m_scratch.EntryCount(), 1u);
}

TEST_F(OutlineFile, SavingANewOutlineNeverReplacesAFileThatAppearedMeanwhile) {
    int cell = 0;
    auto root = LoadOutline(Write("a.xml", kSample), &cell);
    const std::string fresh = Path("fresh.xml");
    SaveNewOutline(*root, fresh);
    EXPECT_EQ(LoadOutline(fresh, &cell)->GetXml(), root->GetXml());
    // Another program made the file between the check and the save: it stays as it was.
    const std::string taken = Write("taken.xml", "someone else's");
    try {
        SaveNewOutline(*root, taken);
        ADD_FAILURE() << "replaced";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "cannot create " + taken + ": File exists");
    }
    EXPECT_EQ(ReadWholeFile(taken), "someone else's");
    // a.xml, fresh.xml and taken.xml; the refused save left no temporary behind.
    EXPECT_EQ(m_scratch.EntryCount(), 3u);
}

} // namespace
