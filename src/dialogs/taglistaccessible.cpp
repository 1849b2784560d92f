/*
 * Presents the tag list to assistive technology as a list with one child interface per row. A
 * factory creates the list interface, which makes row interfaces on request and remembers their
 * ids by row number. Row numbers lose their meaning when the list's rows change, so each set of
 * row interfaces belongs to one value of RowsGeneration. Once the list moves past that value, the
 * old row interfaces report themselves invalid, and the next request for a child discards them.
 */
#include "dialogs/taglistaccessible.h"

#include "dialogs/taglistbox.h"

namespace {

// Qt offers objects of other classes to the factory too; nullptr tells it that this factory does
// not handle them.
QAccessibleInterface* TagListFactory(const QString& /*className*/, QObject* object) {
    auto* list = qobject_cast<CTagListBox*>(object);
    return list ? new CTagListAccessible(list) : nullptr;
}

// One row: a group, named by the group and expandable, or a tag, named by the tag, checkable and described by
// its group.
class CTagRowAccessible final : public QAccessibleInterface {
public:
    CTagRowAccessible(CTagListAccessible* list, int row) : m_list(list), m_row(row) {}

    [[nodiscard]] CTagListBox* List() const { return m_list->List(); }
    [[nodiscard]] int Row() const { return m_row; }
    // Indexes the model unchecked, so callers test isValid first.
    [[nodiscard]] const CTagListModel::Row& ModelRow() const {
        return List()->Model().Rows()[static_cast<std::size_t>(m_row)];
    }

    [[nodiscard]] bool isValid() const override {
        // The range check alone would not do: after a group above collapses, the same number can
        // name a different row. KnowsRows rules that out by comparing generations.
        return m_list->KnowsRows() && m_row >= 0 && m_row < static_cast<int>(List()->Model().Rows().size());
    }
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] QWindow* window() const override { return m_list->window(); }
    [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface* parent() const override { return m_list; }
    [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    [[nodiscard]] QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        const CTagListModel::Row& row = ModelRow();
        // A negative entry marks a group header; for a tag, entry is its position within the
        // group.
        if (t == QAccessible::Name)
            return QString::fromStdString(
                row.entry < 0 ? row.group : List()->Model().GetEntryText(row.group, row.entry).value_or(""));
        if (t == QAccessible::Description)
            return row.entry < 0 ? QStringLiteral("group")
                                 : QStringLiteral("in %1").arg(QString::fromStdString(row.group));
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    [[nodiscard]] QRect rect() const override {
        if (!isValid()) return {};
        // RowRect is in viewport coordinates, whereas accessibility clients expect screen
        // coordinates.
        const QRect r = List()->RowRect(m_row);
        return {List()->viewport()->mapToGlobal(r.topLeft()), r.size()};
    }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::ListItem; }
    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const CTagListModel::Row& row = ModelRow();
        s.selectable = true;
        s.focusable = true;
        s.selected = List()->GetCurSel() == m_row;
        s.focused = s.selected && List()->hasFocus();
        if (row.entry < 0) {
            s.expandable = true;
            s.expanded = List()->Model().IsExpanded(row.group);
            s.collapsed = !s.expanded;
        } else {
            s.checkable = true;
            s.checked = List()->Model().GetEntryCheck(row.group, row.entry) == 1;
        }
        // Rows scrolled out of view remain children of the list and are only flagged as invisible.
        if (!List()->viewport()->rect().intersects(List()->RowRect(m_row))) s.invisible = true;
        return s;
    }

private:
    CTagListAccessible* m_list;
    int m_row;
};

} // namespace

void InstallTagListAccessibility() {
    // The initialiser of a function-local static runs once, so the factory is installed a single
    // time however many lists are constructed.
    static const bool installed = [] {
        QAccessible::installFactory(TagListFactory);
        return true;
    }();
    (void)installed;
}

CTagListAccessible::CTagListAccessible(CTagListBox* list)
    : QAccessibleWidget(list, QAccessible::List), m_knownRows(list->RowsGeneration()) {}

// Row interfaces are registered with Qt's cache and hold a plain pointer back to this object, so
// they have to go before it does.
CTagListAccessible::~CTagListAccessible() {
    ReleaseAll();
}

CTagListBox* CTagListAccessible::List() const {
    return static_cast<CTagListBox*>(widget());
}

// Also false once the widget is gone, which makes the remaining row interfaces invalid without
// touching the list.
bool CTagListAccessible::KnowsRows() const {
    return isValid() && m_knownRows == List()->RowsGeneration();
}

// Releases first and then adopts the new generation. Adopting it alone would make old row
// interfaces look valid again for rows they were not made for.
void CTagListAccessible::CatchUp() const {
    if (!isValid() || KnowsRows()) return;
    ReleaseAll();
    m_knownRows = List()->RowsGeneration();
}

void CTagListAccessible::ReleaseAll() const {
    std::map<int, QAccessible::Id> rows;
    // The map is emptied before the first deletion, so a call that comes back in meanwhile finds
    // no id of an interface being deleted.
    rows.swap(m_rows);
    for (const auto& [row, id] : rows)
        QAccessible::deleteAccessibleInterface(id);
}

int CTagListAccessible::childCount() const {
    return isValid() ? static_cast<int>(List()->Model().Rows().size()) : 0;
}

QAccessibleInterface* CTagListAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    // Must come before the lookup, which could otherwise return an interface made for an earlier
    // set of rows.
    CatchUp();
    auto found = m_rows.find(index);
    // A row's interface is created at the first request and reused afterwards, so a reader gets
    // the same object until the rows change.
    if (found == m_rows.end())
        found = m_rows
                    .emplace(index, QAccessible::registerAccessibleInterface(
                                        new CTagRowAccessible(const_cast<CTagListAccessible*>(this), index)))
                    .first;
    return QAccessible::accessibleInterface(found->second);
}

int CTagListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* row = dynamic_cast<const CTagRowAccessible*>(child);
    // Interfaces of another list and those left from an earlier generation both get -1.
    return row && row->parent() == this && row->isValid() ? row->Row() : -1;
}

QAccessibleInterface* CTagListAccessible::childAt(int x, int y) const {
    if (!isValid()) return nullptr;
    const QPoint pt = List()->viewport()->mapFromGlobal(QPoint(x, y));
    // RowAt looks only at the vertical position, so points beside the viewport are turned away
    // here. Below the last row it gives -1, for which child returns nullptr.
    if (!List()->viewport()->rect().contains(pt)) return nullptr;
    return child(List()->RowAt(pt));
}

QAccessibleInterface* CTagListAccessible::focusChild() const {
    return isValid() && List()->hasFocus() ? child(List()->GetCurSel()) : nullptr;
}
