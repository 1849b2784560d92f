#pragma once

#include <QObject>
#include <QStringList>

class QSettings;

// The most recently opened files, newest first, kept in the program's settings as "Recent File List/File1..".
class CRecentFileList final : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultSize = 4;

    explicit CRecentFileList(QSettings& settings, int size = kDefaultSize, QObject* parent = nullptr);

    [[nodiscard]] const QStringList& Files() const { return m_files; }
    // Moves path (made absolute) to the front; the oldest entry drops out past the size.
    void Add(const QString& path);
    // Drops a file that could not be opened, so the list does not keep offering it.
    void Remove(const QString& path);
    // Writes the list to the settings file at once. A list this run did not change since it last read or wrote it
    // is taken from the file instead, so that what another copy wrote there in the meantime stays.
    void Save();

signals:
    void Changed();

private:
    void Load();
    [[nodiscard]] QStringList Read() const;

    QSettings& m_settings;
    int m_size;
    QStringList m_files;
    QStringList m_synced; // the list as the file held it when last read or written
};
