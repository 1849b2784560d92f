#pragma once
// The tree-list control as assistive technology sees it: a tree table whose children are the shown rows, each row
// with one cell per header column. Interfaces of rows and cells are made when a reader asks for them and let go
// when their rows go, so that nothing grows with the document while no reader runs.

#include <QAccessible>
#include <QAccessibleWidget>

#include <cstdint>
#include <map>
#include <vector>

class CTreeListCtrl;
class CTreeListRowAccessible;

// Makes every tree-list control answer a reader through CTreeListAccessible; once per program.
void InstallTreeListAccessibility();

class CTreeListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit CTreeListAccessible(CTreeListCtrl* ctrl);
    ~CTreeListAccessible() override;

    [[nodiscard]] CTreeListCtrl* Ctrl() const;
    // The interface of a shown row, made on first request; null outside the rows.
    [[nodiscard]] CTreeListRowAccessible* Row(int rowIndex) const;
    // The interface of the header cell at a header position.
    [[nodiscard]] QAccessibleInterface* HeaderCell(int position) const;
    // How many row interfaces exist now (what a reader asked for and has not been let go).
    [[nodiscard]] int LiveRowCount() const { return static_cast<int>(m_rows.size()); }
    // False once the rows changed without this interface being told: the row numbers it holds are stale.
    [[nodiscard]] bool KnowsRows() const;

    // QAccessibleInterface.
    void* interface_cast(QAccessible::InterfaceType type) override;
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Tree; }
    [[nodiscard]] int childCount() const override;
    [[nodiscard]] QAccessibleInterface* child(int index) const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override;
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override;
    [[nodiscard]] QAccessibleInterface* focusChild() const override;

    // QAccessibleTableInterface.
    [[nodiscard]] QAccessibleInterface* caption() const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface* summary() const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface* cellAt(int row, int column) const override;
    [[nodiscard]] int selectedCellCount() const override;
    [[nodiscard]] QList<QAccessibleInterface*> selectedCells() const override;
    [[nodiscard]] QString columnDescription(int column) const override;
    [[nodiscard]] QString rowDescription(int row) const override;
    [[nodiscard]] int selectedColumnCount() const override { return 0; }
    [[nodiscard]] int selectedRowCount() const override;
    [[nodiscard]] int columnCount() const override;
    [[nodiscard]] int rowCount() const override;
    [[nodiscard]] QList<int> selectedColumns() const override { return {}; }
    [[nodiscard]] QList<int> selectedRows() const override;
    [[nodiscard]] bool isColumnSelected(int) const override { return false; }
    [[nodiscard]] bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    void ReleaseRows(int first, int last);
    void ReleaseAll();
    // Lets go of every row when rows changed untold, so that none keeps a number that now means another row.
    void CatchUp() const;
    void MoveRows(int from, int by);

    mutable std::map<int, QAccessible::Id> m_rows;
    mutable std::uint64_t m_knownRowChanges;
    mutable std::vector<QAccessible::Id> m_headers;
};

// One shown row: a tree item named by its title, its level in the description, its cells as children.
class CTreeListRowAccessible : public QAccessibleInterface {
public:
    CTreeListRowAccessible(CTreeListAccessible* tree, int rowIndex);
    ~CTreeListRowAccessible() override;

    [[nodiscard]] int RowIndex() const { return m_rowIndex; }
    void SetRowIndex(int rowIndex) { m_rowIndex = rowIndex; }
    [[nodiscard]] CTreeListAccessible* Tree() const { return m_tree; }
    // The cell at a header position, made on first request.
    [[nodiscard]] QAccessibleInterface* Cell(int position) const;

    [[nodiscard]] bool isValid() const override;
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] QWindow* window() const override { return m_tree->window(); }
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override;
    [[nodiscard]] QAccessibleInterface* parent() const override { return m_tree; }
    [[nodiscard]] QAccessibleInterface* child(int index) const override { return Cell(index); }
    [[nodiscard]] int childCount() const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override;
    [[nodiscard]] QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    [[nodiscard]] QRect rect() const override;
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::TreeItem; }
    [[nodiscard]] QAccessible::State state() const override;

private:
    CTreeListAccessible* m_tree;
    int m_rowIndex;
    mutable std::vector<QAccessible::Id> m_cells;
};
