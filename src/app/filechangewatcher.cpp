#include "app/filechangewatcher.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

constexpr int kSettleMs = 250;

// The file a symbolic link at path leads to in the end (or the link's own text when that is missing); empty when
// path is no link.
QString LinkTargetOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) return {};
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

} // namespace

FileChangeWatcher::FileChangeWatcher(QObject* parent) : QObject(parent) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &FileChangeWatcher::Check);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FileChangeWatcher::Settle);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileChangeWatcher::Settle);
}

void FileChangeWatcher::Watch(const QString& path) {
    Stop();
    m_path = path;
    if (m_path.isEmpty()) return;
    m_known = StateNow();
    m_knownLinkTarget = LinkTargetOf(m_path);
    m_reported.reset();
    Rearm();
}

void FileChangeWatcher::Stop() {
    m_settle.stop();
    if (!m_watcher.files().isEmpty()) m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty()) m_watcher.removePaths(m_watcher.directories());
}

bool FileChangeWatcher::ChangedSinceKnown() const {
    if (m_path.isEmpty()) return false;
    const FileState now = StateNow();
    return now.exists && now != m_known;
}

QString FileChangeWatcher::NewLinkTarget() const {
    if (m_path.isEmpty()) return {};
    const QString target = LinkTargetOf(m_path);
    return target == m_knownLinkTarget ? QString() : target;
}

FileChangeWatcher::FileState FileChangeWatcher::StateNow() const {
    struct stat info {};
    if (::stat(QFile::encodeName(m_path).constData(), &info) != 0) return {};
    return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

void FileChangeWatcher::Settle() {
    Rearm();
    m_settle.start();
}

// A replaced or removed file drops out of the watcher; a file that appears again is watched again.
void FileChangeWatcher::Rearm() {
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!m_watcher.directories().contains(folder)) m_watcher.addPath(folder);
    if (!m_watcher.files().contains(m_path) && QFileInfo::exists(m_path)) m_watcher.addPath(m_path);
}

void FileChangeWatcher::Check() {
    const FileState now = StateNow();
    if (now == m_known) {
        m_reported.reset(); // back as it was: a later change is news again
        return;
    }
    if (m_reported && *m_reported == now) return;
    m_reported = now;
    emit ChangedElsewhere(!now.exists);
}
