#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QToolButton;

// The bar of display states beside the toolbar: flat view, show deleted, show checked, the Filters button and
// the filter combo. It reports the user's clicks and choices; the main frame passes them to the active view and
// sets the bar back from a view when that view becomes active.
class CFilterBar final : public QWidget {
    Q_OBJECT
public:
    explicit CFilterBar(QWidget* parent = nullptr);

    // Fills the combo from the listed filter names: a first, empty entry that stands for no filter, then the
    // names in alphabetical order. The empty entry is selected.
    void SetFilterNames(const QStringList& names);

    [[nodiscard]] bool IsFlatView() const;
    [[nodiscard]] bool IsShowDeleted() const;
    [[nodiscard]] bool IsShowChecked() const;
    // The combo's selection (-1 when nothing is selected; 0 is the empty entry) and its text.
    [[nodiscard]] int FilterIndex() const;
    [[nodiscard]] QString FilterText() const;

    // Setting the states from a view reports nothing back.
    void SetFlatView(bool on);
    void SetShowDeleted(bool on);
    void SetShowChecked(bool on);
    // Selects the entry of a filter name; an empty or unknown name selects the empty entry.
    void SelectFilter(const QString& name);

    [[nodiscard]] QToolButton* FlatViewButton() const { return m_flatView; }
    [[nodiscard]] QToolButton* ShowDeletedButton() const { return m_showDeleted; }
    [[nodiscard]] QToolButton* ShowCheckedButton() const { return m_showChecked; }
    [[nodiscard]] QToolButton* FiltersButton() const { return m_filters; }
    [[nodiscard]] QComboBox* FilterCombo() const { return m_combo; }

signals:
    void FlatViewClicked(bool on);
    void ShowDeletedClicked(bool on);
    void ShowCheckedClicked(bool on);
    void FiltersClicked();
    // The user chose an entry of the combo.
    void FilterChosen(const QString& name);

private:
    QToolButton* AddStateButton(const QString& icon, const QString& tip, const QString& name);

    QToolButton* m_flatView;
    QToolButton* m_showDeleted;
    QToolButton* m_showChecked;
    QToolButton* m_filters;
    QComboBox* m_combo;
};
