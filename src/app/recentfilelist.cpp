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
    m_settings.beginGroup(kGroup);
    for (int i = 0; i < m_size; ++i) {
        const QString file = m_settings.value(KeyOf(i)).toString();
        if (!file.isEmpty() && !m_files.contains(file)) m_files.append(file);
    }
    m_settings.endGroup();
}

void CRecentFileList::Add(const QString& path) {
    const QString file = Absolute(path);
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
    m_settings.beginGroup(kGroup);
    for (int i = 0; i < m_size; ++i) {
        if (i < m_files.size())
            m_settings.setValue(KeyOf(i), m_files[i]);
        else
            m_settings.remove(KeyOf(i));
    }
    m_settings.endGroup();
    m_settings.sync();
}
