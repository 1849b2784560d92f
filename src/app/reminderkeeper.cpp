/*
 * Turns the due times of the open documents into desktop reminders. Track and the history's change
 * signal feed m_schedule, Arm sets one timer for its next entry, and OnTimer shows what has come
 * due and arms again. Before Start, documents add what went unseen since the last run to m_missed,
 * which Start shows as one message. Schedule entries and sent reminders refer to items by plain
 * pointers, so documents must be untracked before they go, and an item is checked against the
 * schedule before an action uses it.
 */
#include "app/reminderkeeper.h"

#include "app/childframe.h"
#include "app/desktopnotifier.h"
#include "app/mainframe.h"
#include "app/tarvoapp.h"
#include "calendar/localtime.h"
#include "data/dates.h"
#include "outline/documenthistory.h"
#include "outline/outlinectrl.h"
#include "outline/tarvodoc.h"
#include "settings/configuration.h"

#include <QApplication>
#include <QDateTime>
#include <QSettings>
#include <QStatusBar>
#include <QSystemTrayIcon>

#include <algorithm>

namespace {
// The timer is set again at least this often, so that a clock changed meanwhile (a sleep, a new time zone) is
// followed.
constexpr qint64 kLongestWaitMs = 5 * 60 * 1000;
// The time of the last run is stored this often, so after a crash it is about a minute old at most
// and few reminders are taken for missed ones.
constexpr int kLastRunEveryMs = 60 * 1000;
constexpr int kMissedListed = 10;

std::time_t Now() {
    return std::time(nullptr);
}
} // namespace

CReminderKeeper::CReminderKeeper(CTarvoApp& app, CConfiguration& configuration, QSettings& settings,
                                 QObject* parent)
    : QObject(parent), m_app(app), m_configuration(configuration), m_settings(settings),
      m_notifier(new CDesktopNotifier(this)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CReminderKeeper::OnTimer);
    connect(&m_lastRunTimer, &QTimer::timeout, this, &CReminderKeeper::KeepLastRun);
    connect(m_notifier, &CDesktopNotifier::ActionInvoked, this, &CReminderKeeper::OnAction);
    connect(m_notifier, &CDesktopNotifier::Closed, this, [this](uint id) { m_sent.erase(id); });
    // Read here, before KeepLastRun first overwrites it. Without a valid stored time m_lastRun
    // stays unset, and Rebuild has no moment to count missed reminders from.
    const QDateTime stored = QDateTime::fromString(m_settings.value(kLastRunKey).toString(), Qt::ISODate);
    if (stored.isValid()) m_lastRun = static_cast<std::time_t>(stored.toSecsSinceEpoch());
}

CReminderKeeper::~CReminderKeeper() = default;

void CReminderKeeper::Track(CTarvoDoc& doc) {
    m_docs.emplace_back(&doc);
    if (CDocumentHistory* history = doc.GetHistory())
        connect(history, &CDocumentHistory::ItemsTouched, this,
                [this, d = QPointer<CTarvoDoc>(&doc)](const std::optional<ItemChanges>& changes) {
                    if (d) Follow(*d, changes);
                });
    Rebuild(doc);
}

// Removes the document's entries from both the schedule and the missed list, as they would
// otherwise point to items of a closed document. Entries in m_sent may remain: OnAction checks
// them before use.
void CReminderKeeper::Untrack(const CTarvoDoc& doc) {
    m_schedule.RemoveDocument(&doc);
    m_missed.erase(std::remove_if(m_missed.begin(), m_missed.end(),
                                  [&doc](const ReminderSchedule::Reminder& r) { return r.document == &doc; }),
                   m_missed.end());
    m_docs.erase(std::remove_if(m_docs.begin(), m_docs.end(),
                                [&doc](const QPointer<CTarvoDoc>& d) { return !d || d == &doc; }),
                 m_docs.end());
    Arm();
}

void CReminderKeeper::Rebuild(CTarvoDoc& doc) {
    COutlineItem* root = doc.GetRoot();
    if (!root) return;
    // Until the start is over, the documents that reopen tell what went unseen since the last run.
    const std::optional<std::time_t> since = m_started ? std::nullopt : m_lastRun;
    std::vector<ReminderSchedule::Reminder> missed = m_schedule.Build(&doc, *root, Now(), since);
    m_missed.insert(m_missed.end(), missed.begin(), missed.end());
    Arm();
}

void CReminderKeeper::RebuildLater(CTarvoDoc& doc) {
    // Structure changes may be reported while the tree is being changed; it is read once the change is done.
    QTimer::singleShot(0, this, [this, d = QPointer<CTarvoDoc>(&doc)] {
        if (d) Rebuild(*d);
    });
}

// Without details of the change the whole tree is read again later; with them just the items named
// are updated, at once.
void CReminderKeeper::Follow(CTarvoDoc& doc, const std::optional<ItemChanges>& changes) {
    if (!changes) {
        RebuildLater(doc);
        return;
    }
    m_schedule.Follow(&doc, {changes->values, changes->entered, changes->left}, Now());
    Arm();
}

// m_started comes first: until it is set Arm does nothing, and Rebuild still gathers missed
// reminders. The new last-run time is stored after the missed ones have been shown.
void CReminderKeeper::Start() {
    m_started = true;
    ShowMissed();
    KeepLastRun();
    m_lastRunTimer.start(kLastRunEveryMs);
    Arm();
}

void CReminderKeeper::Stop() {
    // A run that never started has shown no missed reminders, so the stored time must stay for the
    // next run to find them.
    if (!m_started) return;
    m_timer.stop();
    m_lastRunTimer.stop();
    KeepLastRun();
}

void CReminderKeeper::KeepLastRun() {
    // Stored in UTC, so it reads back as the same moment after a change of time zone. The sync
    // below writes it out at once instead of leaving it to the settings' own schedule.
    m_settings.setValue(kLastRunKey, QDateTime::fromSecsSinceEpoch(Now(), Qt::UTC).toString(Qt::ISODate));
    m_settings.sync();
}

void CReminderKeeper::Arm() {
    if (!m_started) return;
    const std::optional<ReminderSchedule::Reminder> next = m_schedule.Next();
    if (!next) {
        m_timer.stop();
        return;
    }
    // An entry two hours off would give 7,200,000 ms but is cut to 300,000: the timer fires after
    // five minutes, OnTimer looks for due entries and the rest is worked out anew. An overdue
    // entry gives 0 and fires as soon as events are handled. The cap also keeps the value within
    // an int.
    const qint64 wait = std::clamp<qint64>(static_cast<qint64>(next->when - Now()) * 1000, 0, kLongestWaitMs);
    m_timer.start(static_cast<int>(wait));
}

void CReminderKeeper::OnTimer() {
    for (const ReminderSchedule::Reminder& reminder : m_schedule.TakeDue(Now()))
        Remind(reminder);
    Arm();
}

QString CReminderKeeper::DueText(std::time_t when) const {
    const QString date =
        QString::fromStdString(FormatCalendarDate(when, m_configuration.AppSettings().GetDateFormat()));
    // A date without a time of day is shown as a date.
    if (IsLocalMidnight(when)) return date;
    return date + QLatin1Char(' ') + QDateTime::fromSecsSinceEpoch(when).toString(QStringLiteral("HH:mm"));
}

void CReminderKeeper::Remind(const ReminderSchedule::Reminder& reminder) {
    const auto* doc = static_cast<const CTarvoDoc*>(reminder.document);
    const auto found = std::find(m_docs.begin(), m_docs.end(), doc);
    // A reminder whose document is no longer tracked or already gone is dropped before its item is
    // touched.
    if (found == m_docs.end() || !*found) return;
    // The due time comes from the item because a snoozed reminder's own time is later: due at 9:00
    // and put off to 9:15, it still says 9:00. The reminder's time is used when the item gives
    // none.
    const std::optional<std::time_t> due = HandheldToCalendar(reminder.item->Numbers().due);
    const QString summary = QString::fromStdString(reminder.item->GetTitle());
    const QString body = tr("Due %1 in %2").arg(DueText(due.value_or(reminder.when)), (*found)->GetTitle());
    if (const std::optional<uint> id = m_notifier->Notify(summary, body, /*withActions=*/true)) {
        // Kept under the notification's id, so that OnAction can find the item when a button is
        // pressed.
        m_sent[*id] = Sent{*found, reminder.item};
        return;
    }
    ShowWithoutService(summary, body);
}

// Puts all missed reminders into one message: with 13 of them, ten lines are listed and the last
// reads "and 3 more". It has no action buttons, since it stands for no single item, and so its id
// is not kept in m_sent.
void CReminderKeeper::ShowMissed() {
    if (m_missed.empty()) return;
    std::sort(m_missed.begin(), m_missed.end());
    const int count = static_cast<int>(m_missed.size());
    const QString summary = count == 1 ? tr("1 reminder while Tarvo was closed")
                                       : tr("%1 reminders while Tarvo was closed").arg(count);
    QStringList lines;
    for (int i = 0; i < count && i < kMissedListed; ++i) {
        const ReminderSchedule::Reminder& missed = m_missed[static_cast<std::size_t>(i)];
        lines << DueText(missed.when) + QStringLiteral(": ") + QString::fromStdString(missed.item->GetTitle());
    }
    if (count > kMissedListed) lines << tr("and %1 more").arg(count - kMissedListed);
    m_missed.clear();
    if (!m_notifier->Notify(summary, lines.join(QLatin1Char('\n')), /*withActions=*/false))
        ShowWithoutService(summary, lines.join(QLatin1Char('\n')));
}

// Used when the notifier gave no id. A visible tray icon that can show messages comes first;
// otherwise the text goes to the status bar, with line breaks turned into semicolons to fit one
// line, and the window asks for attention.
void CReminderKeeper::ShowWithoutService(const QString& summary, const QString& body) {
    CMainFrame* frame = m_app.MainFrame();
    if (!frame) return;
    QSystemTrayIcon* tray = frame->TrayIcon();
    if (tray && tray->isVisible() && QSystemTrayIcon::supportsMessages()) {
        tray->showMessage(summary, body, QSystemTrayIcon::Information);
        return;
    }
    frame->statusBar()->showMessage(summary + QStringLiteral(": ") + QString(body).replace(QLatin1Char('\n'), "; "));
    QApplication::alert(frame);
}

void CReminderKeeper::OnAction(uint id, const QString& action) {
    const auto found = m_sent.find(id);
    if (found == m_sent.end()) return;
    // Copied before the erase, which would leave a reference dangling. With the entry gone, a
    // second action from the same notification is ignored.
    const Sent sent = found->second;
    m_sent.erase(found);
    // The item may have gone (purged, checked) since the reminder went out.
    if (!sent.doc || !m_schedule.Holds(sent.doc.data(), sent.item)) {
        // Open still brings up the main window when the item is gone; the other actions have
        // nothing left to act on.
        if (action == QLatin1String(CDesktopNotifier::kOpenAction) && m_app.MainFrame())
            m_app.MainFrame()->RestoreAndRaise();
        return;
    }
    if (action == QLatin1String(CDesktopNotifier::kOpenAction)) {
        OpenItem(*sent.doc, *sent.item);
    } else if (action == QLatin1String(CDesktopNotifier::kSnoozeAction)) {
        // Counted from now, not from the due time, so that snoozing a long overdue item does not
        // bring it back at once.
        m_schedule.RemindAt(sent.doc.data(), *sent.item, Now() + SnoozeMinutes() * 60);
        Arm();
    } else if (action == QLatin1String(CDesktopNotifier::kDoneAction)) {
        if (COutlineCtrl* ctrl = sent.doc->GetOutlineCtrl()) ctrl->CheckItem(*sent.item);
        sent.doc->UpdateModified();
    }
}

// Settings can be edited by hand: text that is no number gives the default, 0 becomes 1, and 5000
// is cut to 1440, one day.
int CReminderKeeper::SnoozeMinutes() const {
    bool ok = false;
    const int minutes = m_settings.value(kSnoozeMinutesKey, kSnoozeMinutes).toInt(&ok);
    constexpr int kLongestSnooze = 24 * 60;
    return ok ? std::clamp(minutes, 1, kLongestSnooze) : kSnoozeMinutes;
}

void CReminderKeeper::OpenItem(CTarvoDoc& doc, COutlineItem& item) {
    CMainFrame* frame = m_app.MainFrame();
    if (!frame) return;
    frame->RestoreAndRaise();
    if (CChildFrame* child = m_app.FrameOf(&doc)) frame->ActivateChildFrame(child);
    COutlineCtrl* ctrl = doc.GetOutlineCtrl();
    if (!ctrl) return;
    ctrl->Refresh(true, &item);
    // Looked up after the refresh, which may change the rows. A negative row means the item has
    // none, and the selection is then left as it is.
    const int row = ctrl->FindItemRow(item, *doc.GetRoot());
    if (row < 0) return;
    ctrl->SelectRow(row);
    ctrl->EnsureVisible(row, /*partialOK=*/false);
}
