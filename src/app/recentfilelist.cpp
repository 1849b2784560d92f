/*
 * Keeps a list of absolute paths, newest first, in memory and stores it under numbered settings
 * keys. Add and Remove change only the memory; Save writes it out, or takes over what another
 * process stored when nothing changed here. m_synced, the list as last read, tells the two cases
 * apart.
 */
#include "app/recentfilelist.h"

#include <QFileInfo>
#include <QSettings>

namespace {
constexpr const char* kGroup = "Recent File List";

QString KeyOf(int index) {
    return QStringLiteral("File%1").arg(index + 1);
}

QString Absolute(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}
} // namespace

CRecentFileList::CRecentFileList(QSettings& settings, int size, QObject* parent)
    : QObject(parent), m_settings(settings), m_size(size) {
    Load();
}

void CRecentFileList::Load() {
    m_files = Read();
    m_synced = m_files;
}

QStringList CRecentFileList::Read() const {
    QStringList files;
    m_settings.beginGroup(kGroup);
    for (int i = 0; i < m_size; ++i) {
        const QString file = m_settings.value(KeyOf(i)).toString();
        if (!file.isEmpty() && !files.contains(file)) files.append(file);
    }
    m_settings.endGroup();
    return files;
}

void CRecentFileList::Add(const QString& path) {
    const QString file = Absolute(path);
    // Removing first moves a known path to the front instead of listing it twice: adding C to A,
    // B, C gives C, A, B.
    m_files.removeAll(file);
    m_files.prepend(file);
    while (m_files.size() > m_size)
        m_files.removeLast();
    emit Changed();
}

void CRecentFileList::Remove(const QString& path) {
    if (m_files.removeAll(Absolute(path)) > 0) emit Changed();
}

void CRecentFileList::Save() {
    const bool changedHere = m_files != m_synced;
    if (changedHere) {
        m_settings.beginGroup(kGroup);
        // Slots past the end are removed, or a shortened list would get its dropped files back at
        // the next Read.
        for (int i = 0; i < m_size; ++i) {
            if (i < m_files.size())
                m_settings.setValue(KeyOf(i), m_files[i]);
            else
                m_settings.remove(KeyOf(i));
        }
        m_settings.endGroup();
    }
    // QSettings writes through a temporary file renamed into place, and reads back what others changed.
    m_settings.sync();
    m_synced = Read();
    if (!changedHere && m_synced != m_files) {
        m_files = m_synced;
        emit Changed();
    }
}
