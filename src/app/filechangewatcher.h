#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <optional>

// Watches a document's file for changes made by other programs. It watches the folder as well as the file, since a
// program that replaces the file in one rename leaves the old watch on a file that is gone. A change is real when
// the file's identity (device and inode) or its content (size, modification time) differs from what the document
// last read or wrote; the document tells the watcher of its own saves, so they are never taken for one.
class FileChangeWatcher final : public QObject {
    Q_OBJECT
public:
    explicit FileChangeWatcher(QObject* parent = nullptr);

    // Starts watching path, taking the file as it is now as the one the document holds (after open or reload).
    void Watch(const QString& path);
    void Stop();
    // The document has just written the file itself.
    void NoteOwnSave() { Watch(m_path); }
    // True when the file on disk is not the one the document last read or wrote; a missing file has nothing to
    // overwrite and is not a change here.
    [[nodiscard]] bool ChangedSinceKnown() const;
    // Where a save would write through a symbolic link that the path has become since the document last read or
    // wrote it (or that now points elsewhere); empty when the path is no link or the same link as then.
    [[nodiscard]] QString NewLinkTarget() const;
    [[nodiscard]] const QString& Path() const { return m_path; }

signals:
    // Once per distinct state of the file on disk; removed tells that there is no file any more.
    void ChangedElsewhere(bool removed);

private:
    struct FileState {
        bool exists = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedNs = 0;
        bool operator==(const FileState&) const = default;
    };

    [[nodiscard]] FileState StateNow() const;
    void Settle();
    void Check();
    void Rearm();

    QString m_path;
    QFileSystemWatcher m_watcher;
    QTimer m_settle; // writers touch a file several times in a row; look once they are done
    FileState m_known;
    QString m_knownLinkTarget; // empty when the path was no symbolic link
    std::optional<FileState> m_reported;
};
