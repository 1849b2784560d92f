#pragma once

#include "app/recoverycopyhold.h"
#include "data/recoverywriter.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>

class xml_item;

// Keeps a recovery copy of one document's tree while the document has unsaved changes. After a change the copy is
// written in slices between events (so the user is never held up), at once when the session asks the program to
// save its data, and it is removed when the document is saved. The slow part of a copy, flushing it to disk, runs
// on another thread; it touches only the file.
class RecoveryKeeper final : public QObject {
    Q_OBJECT
public:
    using Clock = RecoveryWriter::Clock;
    // When a copy is written: after a quiet spell following the last change, or once the oldest change not in the
    // copy is this old; past the deadline the whole copy is written at once by a snapshot of the program, so that a
    // stream of edits that keeps restarting it cannot keep a change out of the copy for long.
    struct Timing {
        std::chrono::milliseconds poll{1000};
        std::chrono::milliseconds quiet{2000};
        std::chrono::milliseconds longestWait{10000};
        std::chrono::milliseconds deadline{20000};
        // After a failed write the next try waits this long, twice as long after each further failure, up to
        // retryLongest: a full disk is not hammered, and a folder that is mended is used again soon.
        std::chrono::milliseconds retryFirst{2000};
        std::chrono::milliseconds retryLongest{60000};
    };

    // The document's tree as it is now (none when it has none); a document may replace its tree.
    using RootSource = std::function<const xml_item*()>;

    // root gives the document's tree; folder is the recovery folder.
    RecoveryKeeper(RootSource root, QString folder, QString originalPath, QObject* parent = nullptr);
    RecoveryKeeper(RootSource root, QString folder, QString originalPath, Timing timing, QObject* parent);
    // Waits for a copy being flushed; removes the copy when the document was saved, keeps it otherwise.
    ~RecoveryKeeper() override;

    // Run before each copy is begun: edits the window still holds outside the tree go into it first.
    void SetBeforeWrite(std::function<void()> hook) { m_beforeWrite = std::move(hook); }
    // What the user is typing and the tree does not hold yet: the copy holds it in place of the tree's values,
    // without it being stored (which would be an undo step of its own). A document with pending values has
    // something to keep even while its tree is unmodified.
    void SetPendingSource(std::function<PendingValues()> source) { m_pendingSource = std::move(source); }
    // The path named in later copies (after Save As).
    void SetOriginalPath(const QString& path);
    // A recovered document goes on in the copy it came from, so the copy is never missing while it is open. The
    // keeper holds it from now on (with hold, when the caller holds it already).
    void AdoptCopy(const QString& copyPath, std::unique_ptr<RecoveryCopyHold> hold = nullptr);
    // Writes the whole copy now, on this thread, if it does not hold the tree's latest state.
    void WriteNow();
    // The document was saved or closed without saving: the copy goes, also one being flushed.
    void RemoveCopy();
    // After a failure, tries again at the next poll instead of waiting out the pause.
    void RetryNow();

    [[nodiscard]] QString CopyPath() const;
    // True when the copy on disk holds the tree and the pending values as they are now (or the document has
    // nothing unsaved).
    [[nodiscard]] bool IsCopyCurrent() const;
    [[nodiscard]] const std::string& Folder() const { return m_folder; }
    // True from a failed write until a copy is written again or nothing needs keeping.
    [[nodiscard]] bool IsFailing() const { return m_failing; }

signals:
    void CopyWritten(const QString& copyPath);
    void CopyFailed(const QString& reason);
    // A keeper that was failing has nothing unsaved to keep any more.
    void NothingToKeep();

private:
    [[nodiscard]] bool IsDirty() const;
    [[nodiscard]] PendingValues Pending() const;
    // Whether the document has something a copy must keep, given its pending values now.
    [[nodiscard]] bool HasUnsaved(const PendingValues& pending) const { return IsDirty() || !pending.empty(); }
    [[nodiscard]] bool IsCopyOf(std::uint64_t count, const PendingValues& pending) const;
    void Poll();
    [[nodiscard]] bool WriteIsDue(Clock::time_point now) const;
    void MakeWriter();
    // Notes what the finished text of the writer holds, before it is committed.
    void TakeWritten();
    void StartWrite();
    void WriteSlice();
    // Past the deadline: the whole copy in one go, off the interface thread; false when that cannot be started.
    bool StartSnapshotCopy(const PendingValues& pending);
    void StartCommit(std::unique_ptr<StagedFile> staged);
    void CheckCommit();
    void FinishCommit(const std::string& error);
    void WaitForCommit();
    void Fail(const std::string& reason);
    void RemoveFile();

    RootSource m_root;
    std::function<void()> m_beforeWrite;
    std::function<PendingValues()> m_pendingSource;
    const xml_item* m_writerRoot = nullptr; // the tree the write in progress reads
    std::string m_folder;
    std::string m_originalPath;
    std::string m_copyPath; // empty until the first copy
    Timing m_timing;
    QTimer m_pollTimer;
    QTimer m_sliceTimer;
    QTimer m_commitTimer;
    std::unique_ptr<RecoveryWriter> m_writer;
    std::unique_ptr<RecoveryCopyHold> m_hold; // while the copy is there: other copies of Tarvo leave it alone
    std::future<std::string> m_commit;        // the error text, empty when the flush and rename went well
    std::uint64_t m_committingCount = 0;
    std::uint64_t m_copiedCount = 0;
    bool m_hasCopy = false;
    bool m_removeAfterCommit = false;
    std::uint64_t m_lastSeenCount = 0;
    PendingValues m_committingPending;
    PendingValues m_copiedPending;
    PendingValues m_lastSeenPending;
    Clock::time_point m_lastChange{};
    Clock::time_point m_pendingSince{}; // the oldest change not in the copy; unset when there is none
    Clock::time_point m_writeBegan{};
    Clock::time_point m_retryAfter{};
    std::chrono::milliseconds m_retryPause;
    bool m_failing = false;
};
