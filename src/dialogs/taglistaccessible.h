#pragma once
// The Tag Wizard's list as assistive technology sees it: a list whose items are its rows, group rows expandable,
// tag rows checkable. Row interfaces are made when a reader asks for them and let go when the rows change.

#include <QAccessible>
#include <QAccessibleWidget>

#include <cstdint>
#include <map>

class CTagListBox;

// Makes every Tag Wizard list answer a reader through CTagListAccessible; once per program.
void InstallTagListAccessibility();

class CTagListAccessible final : public QAccessibleWidget {
public:
    explicit CTagListAccessible(CTagListBox* list);
    ~CTagListAccessible() override;

    [[nodiscard]] CTagListBox* List() const;
    // Whether the rows are still those this interface made its row interfaces for.
    [[nodiscard]] bool KnowsRows() const;

    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::List; }
    [[nodiscard]] int childCount() const override;
    [[nodiscard]] QAccessibleInterface* child(int index) const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override;
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override;
    [[nodiscard]] QAccessibleInterface* focusChild() const override;

private:
    void CatchUp() const;
    void ReleaseAll() const;

    mutable std::map<int, QAccessible::Id> m_rows;
    mutable std::uint64_t m_knownRows;
};
