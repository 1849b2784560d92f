#include "data/snapshotjob.h"

#include "data/xmlerror.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Where the child writes its report: the one descriptor it keeps besides the standard ones.
constexpr int kChildReport = 3;

void WriteAll(int descriptor, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(descriptor, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return;
        done += static_cast<std::size_t>(wrote);
    }
}

std::string EndText(int status) {
    if (WIFSIGNALED(status)) return "the writing process ended by signal " + std::to_string(WTERMSIG(status));
    return "the writing process failed (status " + std::to_string(WEXITSTATUS(status)) + ")";
}

} // namespace

SnapshotJob::SnapshotJob(Work work) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) throw FileError(SystemErrorText("cannot start writing"));
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int error = errno;
        ::close(pipe[0]);
        ::close(pipe[1]);
        errno = error;
        throw FileError(SystemErrorText("cannot start writing"));
    }
    if (pid == 0) {
        ::close(pipe[0]);
        RunChild(pipe[1], work);
    }
    ::close(pipe[1]);
    ::fcntl(pipe[0], F_SETFL, O_NONBLOCK);
    m_pid = pid;
    m_report = pipe[0];
}

void SnapshotJob::RunChild(int reportDescriptor, const Work& work) {
    // The program's handlers would talk to its event loop, which the child does not run.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        std::signal(signal, SIG_DFL);
    // Only the report stays open: the program's sockets, locks and files are none of the child's business, and a
    // lock held by a copied descriptor would outlive the program's own release of it.
    if (reportDescriptor != kChildReport) {
        ::dup2(reportDescriptor, kChildReport);
        ::close(reportDescriptor);
    }
    ::fcntl(kChildReport, F_SETFD, 0);
    ::close_range(kChildReport + 1, ~0U, 0);
    int status = 0;
    try {
        work();
    } catch (const std::exception& error) {
        WriteAll(kChildReport, error.what()[0] ? error.what() : "unknown error");
        status = 1;
    } catch (...) {
        WriteAll(kChildReport, "unknown error");
        status = 1;
    }
    // No exit handlers and no flushing of the program's streams: they are the program's, not the child's.
    ::_exit(status);
}

SnapshotJob::~SnapshotJob() {
    Wait();
}

bool SnapshotJob::ReadReport() {
    if (m_reportDone) return true;
    char buffer[512];
    for (;;) {
        const ssize_t got = ::read(m_report, buffer, sizeof buffer);
        if (got > 0) {
            m_error.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EAGAIN) return false;
        break; // the end, or a read that cannot go on: the child's status tells the rest
    }
    ::close(m_report);
    m_report = -1;
    m_reportDone = true;
    return true;
}

bool SnapshotJob::Reap(bool wait) {
    int status = 0;
    pid_t got = 0;
    do {
        got = ::waitpid(m_pid, &status, wait ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return false;
    const bool clean = got == m_pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (got == m_pid && !clean && m_error.empty()) m_error = EndText(status);
    if (got < 0 && m_error.empty()) m_error = SystemErrorText("the writing process was lost");
    m_pid = -1;
    return true;
}

bool SnapshotJob::Poll() {
    if (Ended()) return true;
    if (!ReadReport()) return false;
    return Reap(/*wait=*/false);
}

void SnapshotJob::Wait() {
    if (Ended()) return;
    if (!m_reportDone) {
        ::fcntl(m_report, F_SETFL, 0);
        ReadReport();
    }
    Reap(/*wait=*/true);
}
