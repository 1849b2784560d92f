#include "treelist/duedatedlg.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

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

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_noDateButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 2, 2);
    layout->setSpacing(3);
    layout->addWidget(m_calendar, 1);
    layout->addLayout(buttons);

    connect(m_calendar, &QCalendarWidget::clicked, this, &CDueDateDlg::OnSelect);
    connect(m_calendar, &QCalendarWidget::activated, this, &CDueDateDlg::OnSelect);
    connect(m_noDateButton, &QPushButton::clicked, this, &CDueDateDlg::OnNoDate);
    m_calendar->setFocus();
}

void CDueDateDlg::SetDate(const QDateTime& date) {
    m_date = date;
    m_calendar->setSelectedDate(date.date());
}

void CDueDateDlg::OnSelect(QDate day) {
    m_date = QDateTime(day, QTime(0, 0));
    m_outcome = Outcome::Date;
    accept();
}

void CDueDateDlg::OnNoDate() {
    m_noDate = true;
    m_outcome = Outcome::NoDate;
    accept();
}

void CDueDateDlg::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        OnSelect(m_calendar->selectedDate());
        return;
    }
    QDialog::keyPressEvent(e);
}
