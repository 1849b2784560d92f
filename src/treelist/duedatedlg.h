#pragma once

#include <QDateTime>
#include <QDialog>

class QCalendarWidget;
class QPushButton;

// "Enter Due Date": a month calendar with week numbers and a "No Date" button. Choosing a day ends the dialog at
// once; Enter takes the calendar's selection; Escape leaves the date as it was preset.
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

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void OnSelect(QDate day);
    void OnNoDate();

    QCalendarWidget* m_calendar = nullptr;
    QPushButton* m_noDateButton = nullptr;
    QDateTime m_date;
    bool m_noDate = false;
    Outcome m_outcome = Outcome::Cancelled;
};
