#pragma once

#include "calendar/reminderschedule.h"
#include "outline/outlinechanges.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <ctime>
#include <optional>
#include <unordered_map>
#include <vector>

class CConfiguration;
class CDesktopNotifier;
class CTarvoApp;
class CTarvoDoc;
class COutlineItem;
class QSettings;

// The reminders of the open documents, on one timer set to the next of them. Each document's part is built
// when it opens and follows every recorded step, undo and redo through the items it touched: changed items are
// timed again, subtrees that came or went come into the schedule or leave it. Only a change the history could not
// record builds the document's part again. A reminder goes to the desktop's notification service, else the tray
// icon's message, else the status bar and the window's alert. Reminders missed while Tarvo was not running are
// listed once at the start.
class CReminderKeeper final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kLastRunKey = "Reminders/LastRun";
    // Snooze reminds again after the minutes of this setting of Tarvo.ini (10 without one; 1 to a day).
    static constexpr const char* kSnoozeMinutesKey = "Reminders/SnoozeMinutes";
    static constexpr int kSnoozeMinutes = 10;

    CReminderKeeper(CTarvoApp& app, CConfiguration& configuration, QSettings& settings, QObject* parent = nullptr);
    ~CReminderKeeper() override;

    void Track(CTarvoDoc& doc);
    void Untrack(const CTarvoDoc& doc);
    // From now on reminders go out, and the time Tarvo last ran is kept; the ones missed since are listed once.
    void Start();
    // Keeps the time of this run's end.
    void Stop();
    [[nodiscard]] const ReminderSchedule& Schedule() const { return m_schedule; }

private:
    struct Sent {
        QPointer<CTarvoDoc> doc;
        COutlineItem* item;
    };
    void Rebuild(CTarvoDoc& doc);
    void RebuildLater(CTarvoDoc& doc);
    void Follow(CTarvoDoc& doc, const std::optional<ItemChanges>& changes);
    void Arm();
    void OnTimer();
    void Remind(const ReminderSchedule::Reminder& reminder);
    void ShowMissed();
    void ShowWithoutService(const QString& summary, const QString& body);
    void OnAction(uint id, const QString& action);
    void OpenItem(CTarvoDoc& doc, COutlineItem& item);
    void KeepLastRun();
    [[nodiscard]] QString DueText(std::time_t when) const;
    [[nodiscard]] int SnoozeMinutes() const;

    CTarvoApp& m_app;
    CConfiguration& m_configuration;
    QSettings& m_settings;
    CDesktopNotifier* m_notifier;
    ReminderSchedule m_schedule;
    QTimer m_timer;
    QTimer m_lastRunTimer;
    std::vector<QPointer<CTarvoDoc>> m_docs;
    std::unordered_map<uint, Sent> m_sent;
    std::vector<ReminderSchedule::Reminder> m_missed;
    std::optional<std::time_t> m_lastRun;
    bool m_started = false;
};
