/*
 * Watches one document's tree and pending input, and takes a recovery copy through three stages,
 * each with its own timer on the interface thread. Poll decides that a copy is due, WriteSlice
 * feeds the writer piece by piece, and CheckCommit collects the result of the background commit in
 * m_commit. An edit count paired with the pending values identifies the state a copy holds. Poll
 * starts nothing while a writer or a commit exists, so two writes never compete for the path.
 * Errors from any stage meet in Fail, which sets the pause before the next try.
 */
#include "app/recoverykeeper.h"

#include "data/recoverycopy.h"
#include "data/snapshotjob.h"
#include "data/xmlerror.h"
#include "data/xmlitem.h"

#include <QFile>
#include <QGuiApplication>
#include <QSessionManager>

#include <algorithm>
#include <exception>
#include <unistd.h>

namespace {

// A std::future cannot signal the event loop, so its result is looked for at this interval while a
// commit runs.
constexpr std::chrono::milliseconds kCommitCheck{10};

// A default time point stands for "unset" in the keeper's time fields.
bool IsSet(RecoveryKeeper::Clock::time_point time) {
    return time != RecoveryKeeper::Clock::time_point{};
}

} // namespace

RecoveryKeeper::RecoveryKeeper(RootSource root, QString folder, QString originalPath, QObject* parent)
    : RecoveryKeeper(std::move(root), std::move(folder), std::move(originalPath), Timing{}, parent) {}

RecoveryKeeper::RecoveryKeeper(RootSource root, QString folder, QString originalPath, Timing timing, QObject* parent)
    : QObject(parent), m_root(std::move(root)), m_folder(QFile::encodeName(folder).toStdString()),
      m_originalPath(QFile::encodeName(originalPath).toStdString()), m_timing(timing),
      m_lastSeenCount(xml_item::EditCount()), m_retryPause(timing.retryFirst) {
    m_pollTimer.setInterval(m_timing.poll);
    connect(&m_pollTimer, &QTimer::timeout, this, &RecoveryKeeper::Poll);
    m_pollTimer.start();
    // A zero timer fires once the events waiting have been handled: slices run between them.
    m_sliceTimer.setSingleShot(true);
    m_sliceTimer.setInterval(0);
    connect(&m_sliceTimer, &QTimer::timeout, this, &RecoveryKeeper::WriteSlice);
    m_commitTimer.setInterval(kCommitCheck);
    connect(&m_commitTimer, &QTimer::timeout, this, &RecoveryKeeper::CheckCommit);
    if (qGuiApp) {
        // The session may end once this returns, so the copy is finished here instead of being
        // left to slices that might not run.
        connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { WriteNow(); });
    }
}

RecoveryKeeper::~RecoveryKeeper() {
    // The window that gives the pending values may be half gone by now: only the tree counts.
    m_pendingSource = nullptr;
    // Must come before the removal: FinishCommit sets m_hasCopy, and without that RemoveFile would
    // leave a freshly committed copy on disk. For a modified document the file stays and just the
    // lock goes with m_hold, so a later start can offer it.
    WaitForCommit();
    if (!IsDirty()) RemoveFile();
}

bool RecoveryKeeper::IsDirty() const {
    const xml_item* root = m_root();
    return root && root->IsDirty() != 0;
}

PendingValues RecoveryKeeper::Pending() const {
    return m_pendingSource ? m_pendingSource() : PendingValues{};
}

// Both parts must match. Typing in an editor can leave the count at 12 while the pending values
// differ, and then the copy is out of date.
bool RecoveryKeeper::IsCopyOf(std::uint64_t count, const PendingValues& pending) const {
    return m_hasCopy && count == m_copiedCount && pending == m_copiedPending;
}

void RecoveryKeeper::SetOriginalPath(const QString& path) {
    m_originalPath = QFile::encodeName(path).toStdString();
}

// Takes the tree as it is now for the state the copy holds, so the tree must be loaded first. With
// a count of 40 here, polls write nothing until the count or the pending values change. If the
// lock cannot be taken now, m_hold stays empty and MakeWriter tries again.
void RecoveryKeeper::AdoptCopy(const QString& copyPath, std::unique_ptr<RecoveryCopyHold> hold) {
    m_copyPath = QFile::encodeName(copyPath).toStdString();
    m_hold = hold ? std::move(hold) : RecoveryCopyHold::Take(copyPath);
    m_hasCopy = true;
    m_copiedCount = m_lastSeenCount = xml_item::EditCount();
    m_copiedPending = m_lastSeenPending = Pending();
    m_pendingSince = {};
}

QString RecoveryKeeper::CopyPath() const {
    return QFile::decodeName(QByteArray::fromStdString(m_copyPath));
}

// While a commit is under way the answer is false for unsaved work, since the file on disk may
// still be the previous copy.
bool RecoveryKeeper::IsCopyCurrent() const {
    const PendingValues pending = Pending();
    if (!HasUnsaved(pending)) return true;
    return !m_commit.valid() && IsCopyOf(xml_item::EditCount(), pending);
}

void RecoveryKeeper::Poll() {
    PendingValues pending = Pending();
    if (!HasUnsaved(pending)) {
        // Also drops a write that is half done or being flushed; either would otherwise leave a
        // copy of a document with nothing unsaved.
        if (m_hasCopy || m_writer || m_commit.valid()) RemoveCopy();
        if (m_failing) {
            m_failing = false;
            m_retryPause = m_timing.retryFirst;
            m_retryAfter = {};
            emit NothingToKeep();
        }
        return;
    }
    const Clock::time_point now = Clock::now();
    const std::uint64_t count = xml_item::EditCount();
    // A keystroke in an editor is a change like an edit of the tree.
    if (count != m_lastSeenCount || pending != m_lastSeenPending) {
        m_lastSeenCount = count;
        m_lastSeenPending = std::move(pending);
        m_lastChange = now;
    }
    if (IsCopyOf(count, m_lastSeenPending)) {
        m_pendingSince = {};
        return;
    }
    // Set at the first change missing from the copy and left alone by later ones, whereas
    // m_lastChange moves with each change seen. The limit on the total wait depends on that
    // difference.
    if (!IsSet(m_pendingSince)) m_pendingSince = IsSet(m_lastChange) ? m_lastChange : now;
    if (m_writer || m_commit.valid() || now < m_retryAfter) return;
    if (WriteIsDue(now)) StartWrite();
}

// With the default timing, a lone change is due 2 s after the poll that saw it. If every poll sees
// a new change, the quiet spell never comes, and the second test makes the write due 10 s after
// the first of them.
bool RecoveryKeeper::WriteIsDue(Clock::time_point now) const {
    return now - m_lastChange >= m_timing.quiet || now - m_pendingSince >= m_timing.longestWait;
}

// The hook runs first because it may store edits in the tree; the root is fetched after it, so the
// writer starts from the result. The path is chosen once and kept, so later copies replace the
// earlier one. A FileError thrown on the way is left to the caller.
void RecoveryKeeper::MakeWriter() {
    if (m_beforeWrite) m_beforeWrite();
    MakeRecoveryFolder(m_folder);
    if (m_copyPath.empty()) m_copyPath = NewRecoveryCopyPath(m_folder, m_originalPath);
    // Held before the copy first appears; without the lock (a folder that takes no files) the write fails too.
    if (!m_hold) m_hold = RecoveryCopyHold::Take(CopyPath());
    m_writerRoot = m_root();
    m_writer = std::make_unique<RecoveryWriter>(*m_writerRoot, m_copyPath, m_originalPath);
}

// Taken from the writer, not from the live tree, which may be edited during the commit.
// FinishCommit makes these the copied state once the file is in place.
void RecoveryKeeper::TakeWritten() {
    m_committingCount = m_writer->EditCount();
    m_committingPending = m_writer->Pending();
}

void RecoveryKeeper::StartWrite() {
    try {
        MakeWriter();
    } catch (const FileError& error) {
        Fail(error.what());
        return;
    }
    m_writeBegan = Clock::now();
    m_sliceTimer.start();
}

// Writes one slice and sets the single-shot timer again until the text is complete, then hands the
// staged file to the commit thread. Pending values are passed in anew for each slice, so typing
// during the write is taken into account.
void RecoveryKeeper::WriteSlice() {
    if (!m_writer) return;
    PendingValues pending = Pending();
    // The writer reads the tree it was made with, so it must not go on once the document has
    // another root.
    if (!HasUnsaved(pending) || m_root() != m_writerRoot) {
        m_writer.reset(); // saved or replaced meanwhile; the next poll sees to the copy
        return;
    }
    const Clock::time_point now = Clock::now();
    const bool late = now - m_pendingSince >= m_timing.deadline;
    if (late && StartSnapshotCopy(pending)) return;
    const int restarts = m_writer->Restarts();
    m_writer->SetPending(std::move(pending));
    bool complete = false;
    try {
        // Reached late only if no snapshot could be started; the unlimited budget then finishes
        // the text in this call, at the price of holding up the window.
        complete = m_writer->WriteSlice(late ? Clock::duration::max() : RecoveryWriter::kSliceBudget);
    } catch (const FileError& error) {
        Fail(error.what());
        return;
    }
    // After a restart the text is read from the tree as it is now, so changes missing from the
    // finished copy cannot be older than this moment.
    if (m_writer->Restarts() != restarts) m_writeBegan = now;
    if (!complete) {
        m_sliceTimer.start();
        return;
    }
    // Must precede the reset below, as the count and values are read from the writer.
    TakeWritten();
    StartCommit(m_writer->TakeStaged());
    m_writer.reset();
}

bool RecoveryKeeper::StartSnapshotCopy(const PendingValues& pending) {
    // The whole copy is written by a snapshot of the program, so edits that keep restarting the slices cannot
    // keep it from being done, and the window is not held up while it is.
    std::shared_ptr<SnapshotJob> job;
    try {
        job = std::make_shared<SnapshotJob>(
            [root = m_writerRoot, copyPath = m_copyPath, originalPath = m_originalPath, pending] {
                RecoveryWriter writer(*root, copyPath, originalPath);
                writer.SetPending(pending);
                writer.WriteAll();
                writer.TakeStaged()->Commit();
            });
    } catch (const FileError&) {
        return false; // no snapshot to be had: the rest is written here, as it always could be
    }
    // No edit can come between making the job and this line, since both run in the same event, so
    // the live count describes what the job writes.
    m_committingCount = xml_item::EditCount();
    m_committingPending = pending;
    m_writer.reset();
    // The thread just waits for the job and passes on its error text, so a snapshot ends in
    // CheckCommit and FinishCommit like an ordinary commit. The shared pointer keeps the job alive
    // until then.
    m_commit = std::async(std::launch::async, [job]() -> std::string {
        job->Wait();
        return job->Error();
    });
    m_commitTimer.start();
    return true;
}

// The staged file moves into the task, which owns it from here on. Standard exceptions become
// text, so that m_commit.get() yields an error to report instead of throwing in a timer slot.
void RecoveryKeeper::StartCommit(std::unique_ptr<StagedFile> staged) {
    m_commit = std::async(std::launch::async, [file = std::move(staged)]() -> std::string {
        try {
            file->Commit();
            return {};
        } catch (const std::exception& error) {
            return error.what();
        }
    });
    m_commitTimer.start();
}

// get() leaves m_commit invalid before FinishCommit runs, which is what lets the next write begin.
void RecoveryKeeper::CheckCommit() {
    if (m_commit.valid() && m_commit.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        FinishCommit(m_commit.get());
}

void RecoveryKeeper::WaitForCommit() {
    if (m_commit.valid()) FinishCommit(m_commit.get());
}

// Common end of background commits and of WriteNow. An empty error makes the committing state the
// copied one and resets the retry pause; otherwise the previous copied state stands.
void RecoveryKeeper::FinishCommit(const std::string& error) {
    m_commitTimer.stop();
    const bool remove = m_removeAfterCommit;
    m_removeAfterCommit = false;
    if (!error.empty()) {
        // A failed commit of a copy that was to be removed anyway is not reported: it was no
        // longer wanted.
        if (!remove) Fail(error);
        return;
    }
    m_hasCopy = true;
    m_failing = false;
    m_retryPause = m_timing.retryFirst;
    m_copiedCount = m_committingCount;
    m_copiedPending = std::move(m_committingPending);
    if (remove) {
        // m_hasCopy had to be set above, or RemoveFile would skip the unlink. If the document was
        // edited again meanwhile, the next poll finds no copy and sees to a new one.
        RemoveFile();
        return;
    }
    // Changes made while the last attempt was being written are not in the copy; they are no older than that.
    m_pendingSince = IsCopyOf(xml_item::EditCount(), Pending()) ? Clock::time_point{} : m_writeBegan;
    emit CopyWritten(CopyPath());
}

// Waits for a running commit first, because it may already bring the copy up to date and must not
// compete for the same file. A sliced write in progress is completed rather than begun again,
// provided its tree is still the document's. Writing and flushing both block the caller.
void RecoveryKeeper::WriteNow() {
    WaitForCommit();
    if (IsCopyCurrent()) return;
    try {
        if (m_writer && m_root() != m_writerRoot) m_writer.reset();
        if (!m_writer) MakeWriter();
        m_sliceTimer.stop();
        m_writer->SetPending(Pending());
        m_writer->WriteAll();
        TakeWritten();
        std::unique_ptr<StagedFile> staged = m_writer->TakeStaged();
        m_writer.reset();
        staged->Commit();
    } catch (const FileError& error) {
        Fail(error.what());
        return;
    }
    m_writeBegan = Clock::now();
    FinishCommit({});
}

// The running commit cannot be called back and would put the file in place after the unlink, so
// the flag has FinishCommit delete it then.
void RecoveryKeeper::RemoveCopy() {
    m_writer.reset();
    m_sliceTimer.stop();
    if (m_commit.valid()) m_removeAfterCommit = true;
    RemoveFile();
    m_pendingSince = {};
}

// Clears the wait but not the doubled pause, so another failure goes on from the longer one. Poll
// still applies its usual conditions before it starts a write.
void RecoveryKeeper::RetryNow() {
    m_retryAfter = {};
    Poll();
}

// A chosen path without a written copy is not unlinked. The path itself is kept, so the document's
// next copy gets the same name.
void RecoveryKeeper::RemoveFile() {
    if (m_hasCopy && !m_copyPath.empty()) ::unlink(m_copyPath.c_str());
    m_hasCopy = false;
    m_hold.reset(); // after the copy is gone, so that it is never there unheld
}

// The pause is used first and doubled afterwards: with the default timing, failures in a row wait
// 2, 4, 8, 16, 32 and then 60 s. An earlier copy on disk is left in place. The signal goes out
// last, when IsFailing already answers true.
void RecoveryKeeper::Fail(const std::string& reason) {
    m_writer.reset();
    m_sliceTimer.stop();
    m_retryAfter = Clock::now() + m_retryPause;
    m_retryPause = std::min(m_retryPause * 2, m_timing.retryLongest);
    m_failing = true;
    emit CopyFailed(QString::fromStdString(reason));
}
