/*
 * Collects change notices into one pending flag per kind of settings and a shared single-shot
 * timer, which leads to WritePending. An immediate configuration write skips the timer and leaves
 * the other flags waiting. Failures and messages from the writes pass through Report, which drops
 * a text equal to the last one. After Stop, notices and pending writes are ignored.
 */
#include "app/settingswriter.h"

#include "app/recentfilelist.h"

#include <QSettings>
#include <QStringList>

#include <exception>
#include <utility>

CSettingsWriter::CSettingsWriter(CConfiguration& configuration, CRecentFileList& recentFiles,
                                 QSettings& programSettings, std::function<void(const QString&)> report,
                                 QObject* parent)
    : QObject(parent), m_configuration(configuration), m_recentFiles(recentFiles), m_programSettings(programSettings),
      m_report(std::move(report)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &CSettingsWriter::WritePending);
}

void CSettingsWriter::Note(SettingsFile file, SettingsWrite when) {
    if (m_stopped) return;
    if (when == SettingsWrite::kNow) {
        WriteConfigurationFile(file);
        return;
    }
    (file == SettingsFile::kFilters ? m_filtersPending : m_configurationPending) = true;
    // Restarted by every change: a window being dragged is written once it comes to rest.
    m_timer.start();
}

void CSettingsWriter::NoteProgramSettingsChanged() {
    if (m_stopped) return;
    m_programPending = true;
    m_timer.start();
}

// Also callable ahead of the timeout, so it stops the timer itself. Each flag is cleared before
// its write, so a change noted during that write stays pending for the next round.
void CSettingsWriter::WritePending() {
    m_timer.stop();
    if (m_stopped) return;
    if (std::exchange(m_configurationPending, false)) WriteConfigurationFile(SettingsFile::kConfiguration);
    if (std::exchange(m_filtersPending, false)) WriteConfigurationFile(SettingsFile::kFilters);
    if (std::exchange(m_programPending, false)) WriteProgramSettings();
}

void CSettingsWriter::Stop() {
    m_stopped = true;
    m_timer.stop();
}

// Clearing the flag here too keeps an immediate write from being repeated when a timer started
// earlier runs out.
void CSettingsWriter::WriteConfigurationFile(SettingsFile file) {
    if (file == SettingsFile::kConfiguration) m_configurationPending = false;
    if (file == SettingsFile::kFilters) m_filtersPending = false;
    try {
        if (file == SettingsFile::kConfiguration)
            m_configuration.SaveConfigurationFile();
        else
            m_configuration.SaveFiltersFile();
        // A save that did not throw forgets the last text, so the same failure is reported again
        // if it returns.
        m_lastReport.clear();
    } catch (const std::exception& error) {
        Report(QStringLiteral("Cannot save the settings in %1: %2")
                   .arg(QString::fromStdString(m_configuration.GetFolder()), QString::fromStdString(error.what())));
    }
    QStringList lines;
    for (const std::string& message : m_configuration.TakeMessages())
        lines.append(QString::fromStdString(message));
    if (!lines.isEmpty()) Report(lines.join('\n'));
}

void CSettingsWriter::WriteProgramSettings() {
    m_recentFiles.Save();
    if (m_programSettings.status() != QSettings::NoError)
        Report(QStringLiteral("Cannot save the settings in %1").arg(m_programSettings.fileName()));
}

void CSettingsWriter::Report(const QString& text) {
    if (text == m_lastReport) return;
    // Stored before the callback runs: if that opens a message box, a timeout meanwhile with the
    // same failure adds no second one.
    m_lastReport = text;
    if (m_report) m_report(text);
}
