#pragma once

#include "settings/configuration.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class CRecentFileList;
class QSettings;

// Writes the settings files while the program runs, so that a crash or a killed session loses none of them: at
// once for the OK of a dialog, and for the window and pane sizes and the recent files a moment after the last of
// a burst of changes. A failure is reported once until the reason changes.
class CSettingsWriter final : public QObject {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 1000;

    CSettingsWriter(CConfiguration& configuration, CRecentFileList& recentFiles, QSettings& programSettings,
                    std::function<void(const QString&)> report, QObject* parent = nullptr);

    // A settings file of the configuration changed.
    void Note(SettingsFile file, SettingsWrite when);
    // The recent-file list or another value of the program's own settings changed.
    void NoteProgramSettingsChanged();
    // What is still waiting goes now (before the program's last writes at exit).
    void WritePending();
    // Nothing more is written from here (at exit the application writes everything itself).
    void Stop();

    [[nodiscard]] bool IsPending() const { return m_timer.isActive(); }

private:
    void WriteConfigurationFile(SettingsFile file);
    void WriteProgramSettings();
    void Report(const QString& text);

    CConfiguration& m_configuration;
    CRecentFileList& m_recentFiles;
    QSettings& m_programSettings;
    std::function<void(const QString&)> m_report;
    QTimer m_timer;
    bool m_configurationPending = false;
    bool m_filtersPending = false;
    bool m_programPending = false;
    bool m_stopped = false;
    QString m_lastReport;
};
