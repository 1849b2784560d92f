#pragma once

#include <QDateTime>
#include <QDialog>

#include <optional>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QPushButton;

// "Enter Due Date": a month calendar with week numbers and a "No Date" button. Choosing a day ends the dialog at
// once; Enter takes the calendar's selection; Escape leaves the date as it was preset. Where its owner offers
// one, a Remind list beside the button chooses how long before the date the reminder goes out.
class CDueDateDlg final : public QDialog {
    Q_OBJECT

public:
    enum class Outcome { Cancelled, Date, NoDate };

    explicit CDueDateDlg(QWidget* parent = nullptr);

    void SetDate(const QDateTime& date);
    [[nodiscard]] QDateTime GetDate() const { return m_date; }
    [[nodiscard]] bool IsNoDate() const { return m_noDate; }
    [[nodiscard]] Outcome GetOutcome() const { return m_outcome; }
    [[nodiscard]] QCalendarWidget* Calendar() const { return m_calendar; }
    [[nodiscard]] QPushButton* NoDateButton() const { return m_noDateButton; }
    // Offers the Remind list with minutes before the date chosen (0: at the date); a value the list does not
    // hold is added to it.
    void SetReminderMinutes(int minutes);
    // The minutes chosen; nothing when the list is not offered.
    [[nodiscard]] std::optional<int> GetReminderMinutes() const;
    [[nodiscard]] QComboBox* ReminderChoice() const { return m_reminder; }
    // "At due time", "15 minutes before", "1 hour before", "2 days before".
    [[nodiscard]] static QString ReminderText(int minutes);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void OnSelect(QDate day);
    void OnNoDate();

    QCalendarWidget* m_calendar = nullptr;
    QPushButton* m_noDateButton = nullptr;
    QLabel* m_reminderLabel = nullptr;
    QComboBox* m_reminder = nullptr;
    QDateTime m_date;
    bool m_noDate = false;
    Outcome m_outcome = Outcome::Cancelled;
};
