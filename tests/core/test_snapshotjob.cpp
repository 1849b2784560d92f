// Work run on a snapshot of the program: it sees the tree as it stood at the start whatever the program does
// meanwhile, its failures come back as text (also a crash), the program's descriptors stay the program's, and
// the program never leaves one running behind.
#include "data/outlineitem.h"
#include "data/snapshotjob.h"
#include "data/xmlerror.h"
#include "testsupport/scratchfolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SnapshotJob, WritesTheTreeAsItStoodAtTheStart) {
    testsupport::TempDir dir("tarvo-snapshot");
    int cell = 0;
    COutlineItem root;
    root.InitRoot(&cell);
    root.LoadXml("<VedovoZovoVudo><item><title>before</title></item></VedovoZovoVudo>", &OutlineChildNames());
    auto* item = root.ChildAt(0);
    const std::string path = dir.Path("plan.xml");
    SnapshotJob job([&root, path] {
        // Long enough for the program to change the tree before this reads it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        root.SaveFile(path);
    });
    item->SetTitle("after");
    item->AddChild();
    job.Wait();
    EXPECT_TRUE(job.Ended());
    EXPECT_EQ(job.Error(), "");
    const std::string saved = ReadText(path);
    EXPECT_NE(saved.find("<title>before</title>"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("after"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("<item><item"), std::string::npos) << saved;
}

TEST(SnapshotJob, ReportsWhyTheWorkFailed) {
    struct Case {
        const char* name;
        SnapshotJob::Work work;
        const char* error; // a part of the error text
    };
    const Case cases[] = {
        {"raised error", [] { throw FileError("cannot write plan.xml (No space left on device)"); },
         "No space left on device"},
        {"crash", [] { std::abort(); }, "signal 6"},
        {"exit without a word", [] { ::_exit(3); }, "status 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SnapshotJob job(c.work);
        while (!job.Poll())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_NE(job.Error().find(c.error), std::string::npos) << job.Error();
    }
}

TEST(SnapshotJob, PollAnswersAtOnceWhileTheWorkRuns) {
    // The child waits until the test lets it go, after the look: a look that waited for the child would hang.
    // The child holds none of the program's descriptors, so the gate is a file that appears.
    testsupport::TempDir dir("tarvo-snapshot");
    const std::string gate = dir.Path("gate");
    SnapshotJob job([gate] {
        while (::access(gate.c_str(), F_OK) != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    EXPECT_FALSE(job.Poll());
    EXPECT_FALSE(job.Ended());
    dir.Write("gate", "");
    job.Wait();
    EXPECT_TRUE(job.Ended());
    EXPECT_EQ(job.Error(), "");
}

TEST(SnapshotJob, TheChildHoldsNoneOfTheProgramsDescriptors) {
    testsupport::TempDir dir("tarvo-snapshot");
    const int held = ::open(dir.Path("lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    SnapshotJob job([held] {
        if (::fcntl(held, F_GETFD) != -1) throw FileError("the program's descriptor is open in the child");
    });
    job.Wait();
    EXPECT_EQ(job.Error(), "");
    ::close(held);
}

TEST(SnapshotJob, EndingTheJobWaitsForTheWork) {
    testsupport::TempDir dir("tarvo-snapshot");
    const std::string path = dir.Path("late.txt");
    {
        SnapshotJob job([path] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            std::ofstream(path) << "done";
        });
    }
    EXPECT_EQ(ReadText(path), "done");
}

} // namespace
