// tarvo --export and tarvo --import, run as a user runs them: what they print, what they write and what they leave.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testsupport::RunResult;

const char* kOutline = "<?xml version='1.0' encoding='utf-8'?><VedovoZovoVudo uploadFile=\"1\" uniqueTime=\"0\">"
                       "<item checked=\"yes\"><title>Caf\xC3\xA9 *A*</title><note>note\n\nof A</note>"
                       "<linkEAB eabType=\"2\" eabID=\"7\"/><item><title>B</title></item></item>"
                       "<item deleted=\"1\"><title>C</title></item></VedovoZovoVudo>";

class InterchangeJobs : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) const { return m_dir.Write(name, text); }
    std::string Path(const std::string& name) const { return m_dir.Path(name); }
    static std::string Quote(const std::string& path) { return "'" + path + "'"; }
    testsupport::TempDir m_dir{"tarvo-interchange"};
};

TEST_F(InterchangeJobs, ExportPrintsEachFormatAndChangesNothing) {
    const std::string path = Write("outline.xml", kOutline);
    const auto before = std::filesystem::last_write_time(path);
    RunResult run = testsupport::RunTarvo("--export markdown " + Quote(path));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "- [x] Caf\xC3\xA9 \\*A\\*\n\n  note\n\n  of A\n  - [ ] B\n- [ ] ~~C~~\n");
    run = testsupport::RunTarvo("--export text " + Quote(path));
    EXPECT_EQ(run.out, "Caf\xC3\xA9 *A*\n\tB\nC\n");
    run = testsupport::RunTarvo("--export opml " + Quote(path));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("<title>outline</title>"), std::string::npos); // the document's name
    EXPECT_NE(run.out.find("<outline text=\"Caf\xC3\xA9 *A*\" _note=\"note&#10;&#10;of A\" tarvo:tags=\"7\" "
                           "_status=\"checked\""),
              std::string::npos)
        << run.out;
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
    EXPECT_EQ(m_dir.EntryCount(), 1u);
}

TEST_F(InterchangeJobs, ExportNamesTagsFromTheSettingsFolder) {
    const std::string path = Write("outline.xml", kOutline);
    std::filesystem::create_directory(Path("settings"));
    Write("settings/TarvoTags.xml",
          "<tags><group><name>home</name><tag><id>7</id><name>garden</name></tag></group></tags>");
    const RunResult run =
        testsupport::RunTarvo("--config-dir " + Quote(Path("settings")) + " --export opml " + Quote(path));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("tarvo:tags=\"7\" tarvo:tagNames=\"garden\""), std::string::npos) << run.out;
}

TEST_F(InterchangeJobs, ImportMakesANewOutlineFromEachFormat) {
    struct Case {
        const char* name;
        std::string text;
        std::string outlineText;
    };
    const Case cases[] = {
        {"in.opml", "<opml version=\"2.0\"><body><outline text=\"a\"><outline text=\"b\"/></outline></body></opml>",
         "a\n\tb\n"},
        {"in.MD", "# a\n- [x] b\n", "a\n\tb\n"},
        {"in.txt", "a\n\tb\r\n", "a\n\tb\n"},
    };
    for (const Case& c : cases) {
        const std::string in = Write(c.name, c.text);
        const std::string out = Path(std::string(c.name) + ".xml");
        RunResult run = testsupport::RunTarvo("--import " + Quote(in) + " " + Quote(out));
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "");
        run = testsupport::RunTarvo("--export-text " + Quote(out));
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, c.outlineText) << c.name;
    }
}

TEST_F(InterchangeJobs, ExportThenImportThroughTheFilesGivesBackTheSameFile) {
    const std::string original = Write("original.xml", kOutline);
    const std::string opml = Write("copy.opml", testsupport::RunTarvo("--export opml " + Quote(original)).out);
    const std::string copy = Path("copy.xml");
    const RunResult run = testsupport::RunTarvo("--import " + Quote(opml) + " " + Quote(copy));
    ASSERT_EQ(run.status, 0) << run.err;
    // The head's title came from the file name only, so the copy stays without one, as the original was.
    EXPECT_EQ(testsupport::ReadFile(copy).find("<title>copy</title>"), std::string::npos);
    const auto withoutTitle = [](std::string text) {
        const std::size_t start = text.find("<title>");
        return text.erase(start, text.find("</title>") - start);
    };
    EXPECT_EQ(withoutTitle(testsupport::RunTarvo("--export opml " + Quote(copy)).out),
              withoutTitle(testsupport::RunTarvo("--export opml " + Quote(original)).out));
}

TEST_F(InterchangeJobs, ImportNeverReplacesAFile) {
    const std::string in = Write("in.md", "- a\n");
    const std::string out = Write("out.xml", "precious");
    const RunResult run = testsupport::RunTarvo("--import " + Quote(in) + " " + Quote(out));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, out + ": already exists; tarvo --import makes only new files\n");
    EXPECT_EQ(testsupport::ReadFile(out), "precious");
    EXPECT_EQ(m_dir.EntryCount(), 2u);
}

TEST_F(InterchangeJobs, BadInputIsReportedWithItsPlaceAndNothingIsWritten) {
    struct Case {
        const char* name;
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {"bad.opml", "<opml>\n<body><outline></body></opml>", "line 2, column 18: Start-end tags mismatch"},
        {"wrong.opml", "<opml>\n  <head/>\n</opml>", "line 1, column 1: the OPML document has no body element"},
        {"bad.md", "- a\n- b\xFF\n", "line 2, column 4: invalid UTF-8"},
        {"bad.txt", std::string("a\n\tb\0", 5), "line 2, column 3: NUL character"},
    };
    for (const Case& c : cases) {
        const std::string in = Write(c.name, c.text);
        const RunResult run = testsupport::RunTarvo("--import " + Quote(in) + " " + Quote(Path("out.xml")));
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err, in + ": " + c.reason + "\n");
        EXPECT_FALSE(std::filesystem::exists(Path("out.xml"))) << c.name;
    }
    const RunResult missing = testsupport::RunTarvo("--import " + Quote(Path("none.md")) + " " + Quote(Path("o.xml")));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, Path("none.md") + ": No such file or directory\n");
    const RunResult folder =
        testsupport::RunTarvo("--import " + Quote(Write("in.md", "- a\n")) + " " + Quote(Path("no/such/folder/o.xml")));
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("cannot create a temporary file in"), std::string::npos) << folder.err;
    EXPECT_EQ(m_dir.EntryCount(), 5u); // the inputs only
}

TEST_F(InterchangeJobs, ExportOfAFileThatDoesNotLoadPrintsNothing) {
    const std::string bad = Write("bad.xml", "<VedovoZovoVudo>\n<item>");
    RunResult run = testsupport::RunTarvo("--export opml " + Quote(bad));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, bad + ": line 2, column 6: Start-end tags mismatch\n");
    run = testsupport::RunTarvo("--export markdown " + Quote(Path("missing.xml")));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, Path("missing.xml") + ": No such file or directory\n");
}

TEST_F(InterchangeJobs, OutputThatCannotBeWrittenFails) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string path = Write("outline.xml", kOutline);
    const RunResult run = testsupport::RunTarvo("--export opml " + Quote(path) + " >/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tarvo: cannot write output: No space left on device\n");
}

TEST_F(InterchangeJobs, UsageErrors) {
    const std::string path = Write("outline.xml", kOutline);
    EXPECT_EQ(testsupport::RunTarvo("--export").status, 2);
    EXPECT_EQ(testsupport::RunTarvo("--export html " + Quote(path)).status, 2);
    EXPECT_EQ(testsupport::RunTarvo("--export opml").status, 2);
    EXPECT_EQ(testsupport::RunTarvo("--import " + Quote(path) + " " + Quote(Path("o.xml"))).status, 2); // .xml in
    EXPECT_EQ(testsupport::RunTarvo("--import in.md").status, 2);
    EXPECT_EQ(testsupport::RunTarvo("--import in.md o.xml --config-dir").status, 2);
    EXPECT_FALSE(std::filesystem::exists(Path("o.xml")));
}

} // namespace
