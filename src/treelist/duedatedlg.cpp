/*
 * Runs the due date dialog as a one-shot choice: the caller presets a date and perhaps a reminder,
 * and one click or key press then stores the result and closes it. A chosen day and No Date each
 * have their own slot, which records the outcome before accept() ends the dialog. Any other way
 * out leaves the outcome at Cancelled. The reminder list takes no part in closing; its value is
 * read afterwards.
 */
#include "treelist/duedatedlg.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The Remind list's entries, in minutes before the date.
constexpr int kReminderChoices[] = {0, 5, 15, 30, 60, 120, 1440, 2880};
// The divisors by which ReminderText picks its unit; a day is 24 * 60 = 1440 minutes.
constexpr int kHour = 60;
constexpr int kDay = 24 * kHour;
} // namespace

CDueDateDlg::CDueDateDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Enter Due Date"));
    setModal(true);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    m_calendar->setGridVisible(false);
    m_calendar->setMinimumSize(410, 280);
    // The calendar's own parts that take the focus come without names; readers need them.
    if (auto* days = m_calendar->findChild<QAbstractItemView*>()) days->setAccessibleName(QStringLiteral("Days"));
    if (auto* year = m_calendar->findChild<QSpinBox*>()) year->setAccessibleName(QStringLiteral("Year"));
    m_noDateButton = new QPushButton(QStringLiteral("&No Date"), this);
    m_noDateButton->setObjectName(QStringLiteral("noDate"));
    // Enter belongs to the calendar's selection, never to this button.
    m_noDateButton->setAutoDefault(false);
    m_noDateButton->setDefault(false);

    // Hidden until the owner offers a reminder for the cell.
    m_reminderLabel = new QLabel(QStringLiteral("&Remind:"), this);
    m_reminder = new QComboBox(this);
    m_reminder->setObjectName(QStringLiteral("remind"));
    m_reminder->setAccessibleName(QStringLiteral("Remind"));
    // The label's mnemonic works through its buddy: Alt+R moves the focus to the list.
    m_reminderLabel->setBuddy(m_reminder);
    m_reminderLabel->hide();
    m_reminder->hide();

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 0, 0, 0);
    buttons->addWidget(m_reminderLabel);
    buttons->addWidget(m_reminder);
    buttons->addStretch(1);
    buttons->addWidget(m_noDateButton);
    setTabOrder(m_calendar, m_reminder);
    setTabOrder(m_reminder, m_noDateButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 2, 2);
    layout->setSpacing(3);
    layout->addWidget(m_calendar, 1);
    layout->addLayout(buttons);

    // Mouse and keyboard choices share one slot, so both end the dialog alike.
    connect(m_calendar, &QCalendarWidget::clicked, this, &CDueDateDlg::OnSelect);
    connect(m_calendar, &QCalendarWidget::activated, this, &CDueDateDlg::OnSelect);
    connect(m_noDateButton, &QPushButton::clicked, this, &CDueDateDlg::OnNoDate);
    m_calendar->setFocus();
}

// The time of day in date survives only until a day is chosen, since OnSelect stores midnight.
// Presetting the selection emits neither clicked nor activated, so it can't close the dialog.
void CDueDateDlg::SetDate(const QDateTime& date) {
    m_date = date;
    m_calendar->setSelectedDate(date.date());
}

// Uses the largest unit that divides the minutes evenly: 2880 gives "2 days before", 120 gives "2
// hours before", but 90 stays "90 minutes before". Zero and below read as the due time itself.
QString CDueDateDlg::ReminderText(int minutes) {
    if (minutes <= 0) return QStringLiteral("At due time");
    const auto count = [](int n, const char* one, const char* many) {
        return n == 1 ? QStringLiteral("1 %1 before").arg(QLatin1String(one))
                      : QStringLiteral("%1 %2 before").arg(n).arg(QLatin1String(many));
    };
    if (minutes % kDay == 0) return count(minutes / kDay, "day", "days");
    if (minutes % kHour == 0) return count(minutes / kHour, "hour", "hours");
    return count(minutes, "minute", "minutes");
}

// Rebuilds the list at each call and shows it. With 45, the value goes in just before 60; 15 is
// already listed and adds nothing; 4000 exceeds every choice and is appended after the loop.
void CDueDateDlg::SetReminderMinutes(int minutes) {
    minutes = std::max(minutes, 0);
    m_reminder->clear();
    bool listed = false;
    for (const int choice : kReminderChoices) {
        // A value of the item's own (from an import, say) stays choosable, in its place by size.
        if (!listed && minutes < choice) m_reminder->addItem(ReminderText(minutes), minutes);
        // Once set, this keeps the value from being added again before the later, larger choices.
        listed = listed || minutes <= choice;
        m_reminder->addItem(ReminderText(choice), choice);
    }
    if (!listed) m_reminder->addItem(ReminderText(minutes), minutes);
    m_reminder->setCurrentIndex(m_reminder->findData(minutes));
    m_reminderLabel->show();
    m_reminder->show();
}

std::optional<int> CDueDateDlg::GetReminderMinutes() const {
    // isHidden() tells whether the list was offered at all. isVisible() would also be false once
    // the dialog has closed, which is when the answer is wanted.
    if (m_reminder->isHidden() || m_reminder->currentIndex() < 0) return std::nullopt;
    return m_reminder->currentData().toInt();
}

void CDueDateDlg::OnSelect(QDate day) {
    m_date = QDateTime(day, QTime(0, 0));
    // Set before accept(), whose signals may already lead a listener to read the outcome.
    m_outcome = Outcome::Date;
    accept();
}

void CDueDateDlg::OnNoDate() {
    m_noDate = true;
    m_outcome = Outcome::NoDate;
    accept();
}

void CDueDateDlg::keyPressEvent(QKeyEvent* e) {
    // Plain Enter takes the selected day even if the user never moved off the preset. Other keys
    // go on to QDialog, where Escape rejects and leaves date and outcome untouched.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        OnSelect(m_calendar->selectedDate());
        return;
    }
    QDialog::keyPressEvent(e);
}
