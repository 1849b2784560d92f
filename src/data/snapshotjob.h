#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

// Runs work on a copy of the whole program taken at one instant: a child process, made by fork, that sees every
// tree exactly as it stood when the job started, however the program changes them meanwhile, and that costs the
// program only the copying of its page tables. For writing a large tree to a file from a consistent state while
// the user goes on editing. The work runs on a single thread without the program's windows, so it must touch only
// memory and files; a failure it raises comes back as the job's error text.
class SnapshotJob {
public:
    using Work = std::function<void()>;

    // Starts work in the child; raises FileError when no child can be made (no memory, too many processes).
    explicit SnapshotJob(Work work);
    // Waits for the child: nothing it writes is ever left half done behind the program's back.
    ~SnapshotJob();
    SnapshotJob(const SnapshotJob&) = delete;
    SnapshotJob& operator=(const SnapshotJob&) = delete;

    // Looks without waiting; true once the child has ended.
    bool Poll();
    // Waits until the child has ended.
    void Wait();
    [[nodiscard]] bool Ended() const { return m_pid < 0; }
    // Why the work failed, once ended; empty when it went well.
    [[nodiscard]] const std::string& Error() const { return m_error; }

private:
    [[noreturn]] static void RunChild(int reportDescriptor, const Work& work);
    // Reads what the child reported so far; true at the end of its report.
    bool ReadReport();
    bool Reap(bool wait);

    pid_t m_pid = -1;
    int m_report = -1; // read end of the child's report: its error text, closed when it ends
    bool m_reportDone = false;
    std::string m_error;
};
