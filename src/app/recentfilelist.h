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
    // Writes the list to the settings.
    void Save();

signals:
    void Changed();

private:
    void Load();

    QSettings& m_settings;
    int m_size;
    QStringList m_files;
};
