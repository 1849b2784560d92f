/*
 * Lays out the state buttons, the Filters button and the filter combo, and turns user input into
 * signals. The widgets themselves hold the state: the getters read checked flags and the combo's
 * selection, and nothing is stored beside them. SetFilterNames has to fill the combo before
 * SelectFilter can find a name, and each refill drops the selection back to the empty entry.
 */
#include "app/filterbar.h"

#include "app/appicons.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

CFilterBar::CFilterBar(QWidget* parent) : QWidget(parent) {
    setObjectName("FilterBar");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    m_flatView = AddStateButton("flatview", tr("Flat View"), "FlatView");
    m_showDeleted = AddStateButton("showdeleted", tr("Show Deleted Items"), "ShowDeleted");
    m_showChecked = AddStateButton("showchecked", tr("Show Checked Items"), "ShowChecked");
    layout->addWidget(m_flatView);
    layout->addWidget(m_showDeleted);
    layout->addWidget(m_showChecked);

    // Built apart from the state buttons because it is a plain command and must not be checkable.
    m_filters = new QToolButton(this);
    m_filters->setObjectName("Filters");
    m_filters->setIcon(AppIcons::Toolbar("filters"));
    m_filters->setToolTip(tr("Edit the Filters"));
    m_filters->setAccessibleName(m_filters->toolTip());
    m_filters->setAutoRaise(true);
    layout->addSpacing(4);
    layout->addWidget(m_filters);

    auto* label = new QLabel(tr("Filters"), this);
    m_combo = new QComboBox(this);
    m_combo->setObjectName("FilterCombo");
    m_combo->setAccessibleName(tr("Filters"));
    m_combo->setToolTip(tr("Show the items a filter chooses"));
    m_combo->setMinimumContentsLength(8);
    // The field stays narrow beside the toolbar; the list shows whole names.
    m_combo->view()->setMinimumWidth(220);
    m_combo->view()->setAccessibleName(tr("Filters"));
    // Takes the field's width from the 8 characters set above, not from the longest entry, so
    // refilling the combo does not widen the bar.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMaxVisibleItems(16);
    label->setBuddy(m_combo);
    layout->addSpacing(6);
    layout->addWidget(label);
    layout->addWidget(m_combo);

    // clicked carries the new checked state and, unlike toggled, is not emitted by setChecked.
    // Connecting toggled instead would send a view's own state back to it when the setters run.
    connect(m_flatView, &QToolButton::clicked, this, &CFilterBar::FlatViewClicked);
    connect(m_showDeleted, &QToolButton::clicked, this, &CFilterBar::ShowDeletedClicked);
    connect(m_showChecked, &QToolButton::clicked, this, &CFilterBar::ShowCheckedClicked);
    connect(m_filters, &QToolButton::clicked, this, &CFilterBar::FiltersClicked);
    // activated comes from the user only, never from SelectFilter.
    connect(m_combo, &QComboBox::activated, this, [this](int index) { emit FilterChosen(m_combo->itemText(index)); });
}

// The button gets the bar as parent but no place in the layout; the caller adds it. It shows an
// icon only, so the tip doubles as the accessible name.
QToolButton* CFilterBar::AddStateButton(const QString& icon, const QString& tip, const QString& name) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setIcon(AppIcons::Toolbar(icon));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

void CFilterBar::SetFilterNames(const QStringList& names) {
    QStringList sorted = names;
    // Empty names go, so that index 0 stays the one entry meaning no filter.
    sorted.removeAll(QString());
    // Names that differ only in case are ordered by a case-sensitive comparison, so the input
    // order does not matter: "beta", "alpha", "Alpha" becomes "Alpha", "alpha", "beta".
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    m_combo->clear();
    m_combo->addItem(QString());
    m_combo->addItems(sorted);
    m_combo->setCurrentIndex(0);
}

bool CFilterBar::IsFlatView() const {
    return m_flatView->isChecked();
}
bool CFilterBar::IsShowDeleted() const {
    return m_showDeleted->isChecked();
}
bool CFilterBar::IsShowChecked() const {
    return m_showChecked->isChecked();
}
int CFilterBar::FilterIndex() const {
    return m_combo->currentIndex();
}
QString CFilterBar::FilterText() const {
    return m_combo->currentText();
}

void CFilterBar::SetFlatView(bool on) {
    m_flatView->setChecked(on);
}
void CFilterBar::SetShowDeleted(bool on) {
    m_showDeleted->setChecked(on);
}
void CFilterBar::SetShowChecked(bool on) {
    m_showChecked->setChecked(on);
}

void CFilterBar::SelectFilter(const QString& name) {
    // The search is case-sensitive because names may differ in case alone. findText gives -1 for
    // an unknown name, which the next line raises to 0, the empty entry.
    const int index = name.isEmpty() ? 0 : m_combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_combo->setCurrentIndex(std::max(index, 0));
}
