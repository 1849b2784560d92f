/*
 * Presents the tree-list control to screen readers as a tree that is also a table: the control's
 * interface hands out rows, rows hand out cells, and cells lead to their column's header.
 * Interfaces are made on first demand and registered with Qt, and their owner keeps just the ids
 * to find and delete them. Rows are stored by index, so announced inserts and removals must shift
 * them. The control also counts changes it did not announce; when that count differs, the stored
 * rows are invalid and the next lookup drops them.
 */
#include "treelist/treelistaccessible.h"

#include "treelist/treelistctrl.h"

#include <QHeaderView>

#include <algorithm>

namespace {

// Null for any other object lets Qt go on to its other factories.
QAccessibleInterface* Make(QObject* object) {
    auto* ctrl = qobject_cast<CTreeListCtrl*>(object);
    return ctrl ? new CTreeListAccessible(ctrl) : nullptr;
}

QAccessibleInterface* TreeListFactory(const QString& /*className*/, QObject* object) {
    return Make(object);
}

// Registers an interface once and hands back its id, so that the cache owns it and readers can hold it.
template <typename T> QAccessible::Id Register(T* iface) {
    return QAccessible::registerAccessibleInterface(iface);
}

// One cell of a row, told by its place in the header (what a reader sees left to right).
class CTreeListCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // The row is held by plain pointer. That holds because the row's destructor deletes its cells,
    // so no cell outlives it.
    CTreeListCellAccessible(CTreeListRowAccessible* row, int position) : m_row(row), m_position(position) {}

    [[nodiscard]] CTreeListCtrl* Ctrl() const { return m_row->Tree()->Ctrl(); }
    // Looked up afresh on every call: the cell stands for a place in the header, and another
    // column may have been moved there since.
    [[nodiscard]] int Column() const { return Ctrl()->ColumnAtPosition(m_position); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters, as the second base lies at a different address than the object, and
        // the caller turns the void pointer straight back into that interface.
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }
    [[nodiscard]] bool isValid() const override { return m_row->isValid() && m_position < Ctrl()->GetColumnCount(); }
    // Cells are painted parts of the control without a QObject, so they can be found again only by
    // their registered id.
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] QWindow* window() const override { return m_row->window(); }
    [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface* parent() const override { return m_row; }
    [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    // Name and value are the same cell text; any other kind of text is empty.
    [[nodiscard]] QString text(QAccessible::Text t) const override {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value)) return {};
        return Ctrl()->ReadCellText(m_row->RowIndex(), Column());
    }
    void setText(QAccessible::Text, const QString&) override {}
    [[nodiscard]] QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = Ctrl()->SubItemRect(m_row->RowIndex(), Column());
        // The control works in viewport coordinates, readers in screen coordinates.
        return {Ctrl()->viewport()->mapToGlobal(r.topLeft()), r.size()};
    }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Cell; }
    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = isSelected();
        // The focus column is compared with the header position, not with Column(); focusChild
        // passes it to Cell in the same sense.
        s.focused = Ctrl()->GetSelectedIndex() == m_row->RowIndex() && Ctrl()->hasFocus() &&
                    Ctrl()->GetFocusColumn() == m_position;
        s.readOnly = true;
        // rect() is in screen coordinates and is shifted back for the comparison. With the
        // viewport's corner at (200, 100), a cell at (210, 130) becomes (10, 30).
        if (!Ctrl()->isVisible() ||
            !Ctrl()->viewport()->rect().intersects(rect().translated(-Ctrl()->viewport()->mapToGlobal(QPoint(0, 0)))))
            s.invisible = true;
        return s;
    }

    // QAccessibleTableCellInterface.
    [[nodiscard]] bool isSelected() const override { return Ctrl()->IsRowSelected(m_row->RowIndex()); }
    [[nodiscard]] QList<QAccessibleInterface*> columnHeaderCells() const override {
        QAccessibleInterface* header = m_row->Tree()->HeaderCell(m_position);
        return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
    }
    [[nodiscard]] QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    [[nodiscard]] int columnIndex() const override { return m_position; }
    [[nodiscard]] int rowIndex() const override { return m_row->RowIndex(); }
    [[nodiscard]] int columnExtent() const override { return 1; }
    [[nodiscard]] int rowExtent() const override { return 1; }
    [[nodiscard]] QAccessibleInterface* table() const override { return m_row->Tree(); }

private:
    CTreeListRowAccessible* m_row;
    int m_position;
};

// A header cell, named by the column's title; reached from the cells of its column.
class CTreeListHeaderAccessible : public QAccessibleInterface {
public:
    // The tree is held by plain pointer and deletes its headers in ReleaseAll.
    CTreeListHeaderAccessible(CTreeListAccessible* tree, int position) : m_tree(tree), m_position(position) {}

    [[nodiscard]] CTreeListCtrl* Ctrl() const { return m_tree->Ctrl(); }
    // Unlike a row, a header does not depend on the count of unannounced row changes, since those
    // don't alter which column it names.
    [[nodiscard]] bool isValid() const override { return m_tree->isValid() && m_position < Ctrl()->GetColumnCount(); }
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] QWindow* window() const override { return m_tree->window(); }
    [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface* parent() const override { return m_tree; }
    [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    [[nodiscard]] QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name) return {};
        return Ctrl()->GetColumnTitle(Ctrl()->ColumnAtPosition(m_position));
    }
    void setText(QAccessible::Text, const QString&) override {}
    [[nodiscard]] QRect rect() const override {
        if (!isValid()) return {};
        const QHeaderView* header = Ctrl()->Header();
        const int column = Ctrl()->ColumnAtPosition(m_position);
        // Header sections are addressed by column, hence the translation from position above; the
        // result already allows for horizontal scrolling.
        const QPoint topLeft(header->sectionViewportPosition(column), 0);
        return {header->viewport()->mapToGlobal(topLeft), QSize(header->sectionSize(column), header->height())};
    }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State s;
        s.invalid = !isValid();
        s.readOnly = true;
        return s;
    }

private:
    CTreeListAccessible* m_tree;
    int m_position;
};

} // namespace

// The function-local static makes repeated calls harmless: the factory is installed at the first
// one only.
void InstallTreeListAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(TreeListFactory);
        return true;
    }();
    (void)installed;
}

// The tree ------------------------------------------------------------------------------------------------------

CTreeListAccessible::CTreeListAccessible(CTreeListCtrl* ctrl)
    : QAccessibleWidget(ctrl, QAccessible::Tree), m_knownRowChanges(ctrl->UntoldRowChanges()) {}

// Rows and headers point back to this object and must go before it does.
CTreeListAccessible::~CTreeListAccessible() {
    ReleaseAll();
}

CTreeListCtrl* CTreeListAccessible::Ctrl() const {
    return static_cast<CTreeListCtrl*>(widget());
}

// The table side must be offered here by hand; the base class answers for the remaining interface
// types.
void* CTreeListAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

// The validity test behind every row and cell. If it fails, a stored index may by now belong to a
// different node, even when it is still in range.
bool CTreeListAccessible::KnowsRows() const {
    return isValid() && m_knownRowChanges == Ctrl()->UntoldRowChanges();
}

// Drops all stored interfaces after an unannounced change, then takes over the new count. With 3
// known and 4 in the control, rows are invalid until this runs. It deletes objects, so row, cell
// and header pointers obtained before the change must not be used after it. It is const because
// read-only queries trigger it.
void CTreeListAccessible::CatchUp() const {
    if (!isValid() || KnowsRows()) return;
    const_cast<CTreeListAccessible*>(this)->ReleaseAll();
    m_knownRowChanges = Ctrl()->UntoldRowChanges();
}

CTreeListRowAccessible* CTreeListAccessible::Row(int rowIndex) const {
    if (!isValid() || rowIndex < 0 || rowIndex >= Ctrl()->GetItemCount()) return nullptr;
    // Must come before the search, which could otherwise return a row made for the old order.
    CatchUp();
    const auto it = m_rows.find(rowIndex);
    // Only Row fills the map, so each id in it belongs to a row interface and the cast holds.
    if (it != m_rows.end()) return static_cast<CTreeListRowAccessible*>(QAccessible::accessibleInterface(it->second));
    auto* row = new CTreeListRowAccessible(const_cast<CTreeListAccessible*>(this), rowIndex);
    m_rows.emplace(rowIndex, Register(row));
    return row;
}

// Makes the header for a position once and returns the same object from then on. Id 0 marks a
// place not yet asked for: position 2 on an empty vector grows it to three entries and fills only
// the last.
QAccessibleInterface* CTreeListAccessible::HeaderCell(int position) const {
    if (!isValid() || position < 0 || position >= Ctrl()->GetColumnCount()) return nullptr;
    CatchUp();
    if (position >= static_cast<int>(m_headers.size())) m_headers.resize(static_cast<std::size_t>(position) + 1, 0);
    QAccessible::Id& id = m_headers[static_cast<std::size_t>(position)];
    if (!id) id = Register(new CTreeListHeaderAccessible(const_cast<CTreeListAccessible*>(this), position));
    return QAccessible::accessibleInterface(id);
}

// All rows count as direct children, whatever their level in the tree; the level is told in the
// row's description. Headers are not counted.
int CTreeListAccessible::childCount() const {
    return isValid() ? Ctrl()->GetItemCount() : 0;
}

QAccessibleInterface* CTreeListAccessible::child(int index) const {
    return Row(index);
}

// A header, a cell or a row of another tree gives -1, as does a row that has become invalid.
int CTreeListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* row = dynamic_cast<const CTreeListRowAccessible*>(child);
    return row && row->Tree() == this && row->isValid() ? row->RowIndex() : -1;
}

QAccessibleInterface* CTreeListAccessible::childAt(int x, int y) const {
    if (!isValid()) return nullptr;
    const QPoint pt = Ctrl()->viewport()->mapFromGlobal(QPoint(x, y));
    // Points on the header or scroll bars lie outside the viewport and give no row.
    if (!Ctrl()->viewport()->rect().contains(pt)) return nullptr;
    const int row = Ctrl()->HitTest(pt).row;
    return row >= 0 ? Row(row) : nullptr;
}

// The focus is reported on a cell, where the selected row meets the focus column. Without keyboard
// focus, or with no valid row, there is none.
QAccessibleInterface* CTreeListAccessible::focusChild() const {
    if (!isValid() || !Ctrl()->hasFocus()) return nullptr;
    CTreeListRowAccessible* row = Row(Ctrl()->GetSelectedIndex());
    return row ? row->Cell(Ctrl()->GetFocusColumn()) : nullptr;
}

// column counts header positions from the left, as everywhere in the table interface here.
QAccessibleInterface* CTreeListAccessible::cellAt(int row, int column) const {
    CTreeListRowAccessible* r = Row(row);
    return r ? r->Cell(column) : nullptr;
}

int CTreeListAccessible::selectedCellCount() const {
    // Rows are selected whole, so 3 rows of 4 columns make 12 cells.
    return selectedRowCount() * columnCount();
}

// Runs top to bottom and left to right, creating the interfaces that don't exist yet.
QList<QAccessibleInterface*> CTreeListAccessible::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    for (const int index : selectedRows())
        if (CTreeListRowAccessible* row = Row(index))
            for (int c = 0; c < columnCount(); ++c)
                cells.push_back(row->Cell(c));
    return cells;
}

QString CTreeListAccessible::columnDescription(int column) const {
    QAccessibleInterface* header = HeaderCell(column);
    return header ? header->text(QAccessible::Name) : QString();
}

QString CTreeListAccessible::rowDescription(int row) const {
    CTreeListRowAccessible* r = Row(row);
    return r ? r->text(QAccessible::Description) : QString();
}

int CTreeListAccessible::selectedRowCount() const {
    return isValid() ? Ctrl()->SelectedCount() : 0;
}

int CTreeListAccessible::columnCount() const {
    return isValid() ? Ctrl()->GetColumnCount() : 0;
}

int CTreeListAccessible::rowCount() const {
    return childCount();
}

QList<int> CTreeListAccessible::selectedRows() const {
    // Also covers an invalid tree, for which the count is 0, before the control is touched.
    if (!selectedRowCount()) return {};
    QList<int> rows;
    rows.reserve(Ctrl()->SelectedCount());
    for (const CTreeListNode* node : Ctrl()->SelectedNodes())
        rows.push_back(node->rowIndex);
    // Puts the rows in display order, whatever order the control keeps its selection in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool CTreeListAccessible::isRowSelected(int row) const {
    return isValid() && row >= 0 && Ctrl()->IsRowSelected(row);
}

bool CTreeListAccessible::selectRow(int row) {
    if (!isValid() || row < 0 || row >= Ctrl()->GetItemCount()) return false;
    Ctrl()->SelectRow(row);
    return true;
}

// Keeps stored rows attached to their nodes when the control announces a change. The event's range
// includes both ends, so rows 2 to 4 make a count of 3.
void CTreeListAccessible::modelChange(QAccessibleTableModelChangeEvent* event) {
    // What was held before an untold change cannot be moved by this one.
    CatchUp();
    const int first = event->firstRow();
    const int count = event->lastRow() - first + 1;
    switch (event->modelChangeType()) {
    case QAccessibleTableModelChangeEvent::RowsInserted:
        // Rows at and after the insert move down; their interfaces move with them.
        if (first >= 0 && count > 0) MoveRows(first, count);
        break;
    case QAccessibleTableModelChangeEvent::RowsRemoved:
        if (first < 0 || count <= 0) break;
        // Release first, then move. After removing rows 2 to 4, row 5 moves to index 2, and a
        // removed row still stored there would collide with it.
        ReleaseRows(first, first + count - 1);
        MoveRows(first + count, -count);
        break;
    // Texts and states are read from the control at each query, so changed data leaves nothing to
    // update.
    case QAccessibleTableModelChangeEvent::DataChanged:
        break;
    // A reset or a change of columns can upset positions as well as rows, so everything is dropped
    // and made again on demand.
    default:
        ReleaseAll();
        break;
    }
}

// Builds a new map, since the keys of a std::map can't be changed in place. Each row is told its
// new index too, and its cells follow because they ask the row. With 2 rows inserted at 2, row 3
// becomes 5 and row 1 stays.
void CTreeListAccessible::MoveRows(int from, int by) {
    std::map<int, QAccessible::Id> moved;
    for (const auto& [index, id] : m_rows) {
        const int to = index >= from ? index + by : index;
        static_cast<CTreeListRowAccessible*>(QAccessible::accessibleInterface(id))->SetRowIndex(to);
        moved.emplace(to, id);
    }
    m_rows.swap(moved);
}

// Both ends are included. The entry is erased before the interface is deleted, which keeps the
// iterator valid and leaves no id of a dead object in the map.
void CTreeListAccessible::ReleaseRows(int first, int last) {
    for (auto it = m_rows.lower_bound(first); it != m_rows.end() && it->first <= last;) {
        const QAccessible::Id id = it->second;
        it = m_rows.erase(it);
        QAccessible::deleteAccessibleInterface(id);
    }
}

void CTreeListAccessible::ReleaseAll() {
    std::map<int, QAccessible::Id> rows;
    // The members are emptied before anything is deleted, so a call coming back during the
    // deletion finds no id that is about to die.
    rows.swap(m_rows);
    for (const auto& [index, id] : rows)
        QAccessible::deleteAccessibleInterface(id);
    std::vector<QAccessible::Id> headers;
    headers.swap(m_headers);
    for (QAccessible::Id id : headers)
        if (id) QAccessible::deleteAccessibleInterface(id);
}

// A row ---------------------------------------------------------------------------------------------------------

CTreeListRowAccessible::CTreeListRowAccessible(CTreeListAccessible* tree, int rowIndex)
    : m_tree(tree), m_rowIndex(rowIndex) {}

// The cells point to this row, so they are deleted with it; releasing a row thus releases
// everything under it.
CTreeListRowAccessible::~CTreeListRowAccessible() {
    for (QAccessible::Id id : m_cells)
        if (id) QAccessible::deleteAccessibleInterface(id);
}

// Works like HeaderCell: one lasting object per position, made on first request. indexOfChild
// relies on this, as it compares pointers.
QAccessibleInterface* CTreeListRowAccessible::Cell(int position) const {
    if (!isValid() || position < 0 || position >= m_tree->Ctrl()->GetColumnCount()) return nullptr;
    if (position >= static_cast<int>(m_cells.size())) m_cells.resize(static_cast<std::size_t>(position) + 1, 0);
    QAccessible::Id& id = m_cells[static_cast<std::size_t>(position)];
    if (!id) id = Register(new CTreeListCellAccessible(const_cast<CTreeListRowAccessible*>(this), position));
    return QAccessible::accessibleInterface(id);
}

// The tree's check comes first because the index alone proves little: after an unannounced change,
// row 4 may exist and yet be another node.
bool CTreeListRowAccessible::isValid() const {
    return m_tree->KnowsRows() && m_rowIndex >= 0 && m_rowIndex < m_tree->Ctrl()->GetItemCount();
}

// Takes screen coordinates, as the cells' rectangles do, and tries the cells from left to right.
// An invalid row has no children and gives null.
QAccessibleInterface* CTreeListRowAccessible::childAt(int x, int y) const {
    for (int c = 0; c < childCount(); ++c)
        if (QAccessibleInterface* cell = Cell(c); cell && cell->rect().contains(x, y)) return cell;
    return nullptr;
}

int CTreeListRowAccessible::childCount() const {
    return isValid() ? m_tree->Ctrl()->GetColumnCount() : 0;
}

// Searches only the cells made so far, which is enough, since a cell of this row can have come
// only from Cell.
int CTreeListRowAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (std::size_t c = 0; c < m_cells.size(); ++c)
        if (m_cells[c] && QAccessible::accessibleInterface(m_cells[c]) == child) return static_cast<int>(c);
    return -1;
}

QString CTreeListRowAccessible::text(QAccessible::Text t) const {
    if (!isValid()) return {};
    CTreeListCtrl* ctrl = m_tree->Ctrl();
    switch (t) {
    case QAccessible::Name:
        // This is column 0 itself, not the leftmost position, so the row keeps its name when the
        // user rearranges the header.
        return ctrl->ReadCellText(m_rowIndex, 0);
    case QAccessible::Description:
        // Qt has no attribute for the level; readers speak the description.
        return QStringLiteral("level %1").arg(CTreeListCtrl::GetLevel(ctrl->GetNode(m_rowIndex)));
    default:
        return {};
    }
}

QRect CTreeListRowAccessible::rect() const {
    if (!isValid()) return {};
    CTreeListCtrl* ctrl = m_tree->Ctrl();
    const QRect r = ctrl->RowRect(m_rowIndex);
    return {ctrl->viewport()->mapToGlobal(r.topLeft()), r.size()};
}

QAccessible::State CTreeListRowAccessible::state() const {
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    CTreeListCtrl* ctrl = m_tree->Ctrl();
    const CTreeListNode* node = ctrl->GetNode(m_rowIndex);
    s.selectable = true;
    s.focusable = true;
    s.selected = ctrl->IsRowSelected(m_rowIndex);
    // Row and focused cell both report the focus; the row does so whichever column has it.
    s.focused = ctrl->GetSelectedIndex() == m_rowIndex && ctrl->hasFocus();
    // Leaf rows get none of the three flags, so a reader does not announce them as collapsed.
    if (node->HasChildren()) {
        s.expandable = true;
        s.expanded = !CTreeListCtrl::IsCollapsed(node);
        s.collapsed = CTreeListCtrl::IsCollapsed(node);
    }
    if (ctrl->HasCheckBoxes()) {
        s.checkable = true;
        s.checked = ctrl->GetCheck(m_rowIndex);
    }
    const QRect r = ctrl->RowRect(m_rowIndex);
    // RowRect is in viewport coordinates already and needs no shift, unlike the cell's rectangle.
    // Rows scrolled out of view remain valid but are marked invisible.
    if (!ctrl->isVisible() || !ctrl->viewport()->rect().intersects(r)) s.invisible = true;
    return s;
}
