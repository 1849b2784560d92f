#pragma once

#include "data/snapshotjob.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <string>

class COutlineItem;

// One save of a document's tree that runs while the window goes on: a snapshot of the program (SnapshotJob) writes
// the tree as it stood at the start through a temporary file that then replaces the file, so the file is always a
// whole old or a whole new version. The window looks at it between events and hears when it has ended.
class CBackgroundSave final : public QObject {
    Q_OBJECT

public:
    // Starts writing root to path; raises FileError when no snapshot can be taken.
    CBackgroundSave(const COutlineItem& root, const QString& path);
    // Waits for the write: the program never ends with a save half done.
    ~CBackgroundSave() override = default;

    [[nodiscard]] bool HasEnded() const { return m_ended; }
    // Blocks until the write has ended, then reports it as a look between events would.
    void Wait();
    [[nodiscard]] const QString& Path() const { return m_path; }
    // Why the write failed, once ended; empty when the file holds the tree.
    [[nodiscard]] const QString& Error() const { return m_error; }

signals:
    void Ended();

private:
    void Look();
    void End();

    QString m_path;
    SnapshotJob m_job;
    QTimer m_poll;
    QString m_error;
    bool m_ended = false;
};
