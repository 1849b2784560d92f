/*
 * Presents the popup to Qt's accessibility layer as a table object that makes its cell objects on
 * demand. Two numberings meet here: the popup's cell indices, negative for text boxes, and gapless
 * child indices from 0, with CellOfChild and ChildOfCell translating between them. The objects
 * keep no copy of the popup's state but ask it at each call, so they check isValid before reaching
 * a popup that may be gone. Cells are registered with Qt under ids held in m_children, and the
 * table's destructor deletes them.
 */
#include "treelist/colourpopupaccessible.h"

#include "treelist/colourpopup.h"

namespace {

// Qt offers objects of many classes to a factory; nullptr for anything but a popup leaves them to
// other factories.
QAccessibleInterface* ColourPopupFactory(const QString& /*className*/, QObject* object) {
    auto* popup = qobject_cast<CColourPopup*>(object);
    return popup ? new CColourPopupAccessible(popup) : nullptr;
}

// A colour cell or one of the text boxes, told by the popup's own cell index.
class CColourCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    CColourCellAccessible(CColourPopupAccessible* table, int cell) : m_table(table), m_cell(cell) {}

    [[nodiscard]] bool IsColour() const { return m_cell >= 0; }
    [[nodiscard]] CColourPopup* Popup() const { return m_table->Popup(); }

    // The cast matters because the result travels as void*: with two base classes, the cell
    // interface lies at another address than the object itself. Text boxes refuse it, as they have
    // no row or column.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface && IsColour() ? static_cast<QAccessibleTableCellInterface*>(this)
                                                                     : nullptr;
    }
    [[nodiscard]] bool isValid() const override { return m_table->isValid(); }
    // Cells are only painted and have no QObject of their own; Qt knows them by their registered
    // id.
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] QWindow* window() const override { return m_table->window(); }
    [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface* parent() const override { return m_table; }
    [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    [[nodiscard]] QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name) return {};
        if (IsColour()) return QString::fromUtf8(CColourPopup::Colours()[static_cast<std::size_t>(m_cell)].name);
        return Popup()->BoxText(m_cell);
    }
    void setText(QAccessible::Text, const QString&) override {}
    [[nodiscard]] QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = Popup()->CellRect(m_cell);
        // Accessibility works in screen coordinates, CellRect in those of the popup.
        return {Popup()->mapToGlobal(r.topLeft()), r.size()};
    }
    [[nodiscard]] QAccessible::Role role() const override {
        return IsColour() ? QAccessible::Cell : QAccessible::Button;
    }
    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        // Focus follows the highlight, selection the initially matched cell. Opened on Red and
        // moved to Lime, the popup has Red selected and Lime focused.
        s.focused = Popup()->GetCurrent() == m_cell;
        if (IsColour()) {
            s.selectable = true;
            s.selected = isSelected();
        }
        return s;
    }

    [[nodiscard]] bool isSelected() const override { return isValid() && Popup()->GetChosen() == m_cell; }
    [[nodiscard]] QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    [[nodiscard]] QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // Meaningful for colour cells only, which are the ones to hand out this interface: cell 17 of
    // 8 columns is column 1, row 2.
    [[nodiscard]] int columnIndex() const override { return m_cell % Popup()->GetColumns(); }
    [[nodiscard]] int rowIndex() const override { return m_cell / Popup()->GetColumns(); }
    [[nodiscard]] int columnExtent() const override { return 1; }
    [[nodiscard]] int rowExtent() const override { return 1; }
    [[nodiscard]] QAccessibleInterface* table() const override { return m_table; }

private:
    // Not owned. The table deletes its cells in its destructor, so the pointer holds as long as
    // the cell lives.
    CColourPopupAccessible* m_table;
    int m_cell;
};

} // namespace

// Each popup's constructor calls this; the local static makes the installation run on the first
// call only.
void InstallColourPopupAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(ColourPopupFactory);
        return true;
    }();
    (void)installed;
}

CColourPopupAccessible::CColourPopupAccessible(CColourPopup* popup)
    : QAccessibleWidget(popup, QAccessible::Table, QStringLiteral("Colours")) {}

CColourPopupAccessible::~CColourPopupAccessible() {
    for (QAccessible::Id id : m_children)
        if (id) QAccessible::deleteAccessibleInterface(id);
}

// The cast holds because the factory builds this object for a CColourPopup only. The result is
// null once the widget is gone, hence the isValid checks in the callers.
CColourPopup* CColourPopupAccessible::Popup() const {
    return static_cast<CColourPopup*>(widget());
}

void* CColourPopupAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int CColourPopupAccessible::CellOfChild(int index) const {
    if (index < 0) return CColourPopup::kNone;
    if (index < CColourPopup::kColourCount) return index;
    int extra = index - CColourPopup::kColourCount;
    // The decrement happens only if a top box exists, moving the bottom box one place on. With
    // both boxes, child 40 is the top one and 41 leaves extra at 0 for the bottom one; with the
    // bottom box alone, child 40 is that box.
    if (!Popup()->GetTopBox().isNull() && extra-- == 0) return CColourPopup::kTopBox;
    if (!Popup()->GetBottomBox().isNull() && extra == 0) return CColourPopup::kBottomBox;
    return CColourPopup::kNone;
}

// Static, so that the popup can translate its highlight for a focus event without having an
// accessible object at hand. kNone and absent boxes give -1, which child() answers with nullptr.
int CColourPopupAccessible::ChildOfCell(const CColourPopup& popup, int cell) {
    if (cell >= 0 && cell < CColourPopup::kColourCount) return cell;
    const bool top = !popup.GetTopBox().isNull();
    if (cell == CColourPopup::kTopBox && top) return CColourPopup::kColourCount;
    if (cell == CColourPopup::kBottomBox && !popup.GetBottomBox().isNull())
        return CColourPopup::kColourCount + (top ? 1 : 0);
    return -1;
}

int CColourPopupAccessible::childCount() const {
    if (!isValid()) return 0;
    return CColourPopup::kColourCount + (Popup()->GetTopBox().isNull() ? 0 : 1) +
           (Popup()->GetBottomBox().isNull() ? 0 : 1);
}

// Creates a cell at its first request and returns the same object afterwards. Keeping it is sound
// because the popup settles its text boxes in its constructor, so a child index keeps its meaning.
QAccessibleInterface* CColourPopupAccessible::child(int index) const {
    if (!isValid() || index < 0 || index >= childCount()) return nullptr;
    if (index >= static_cast<int>(m_children.size())) m_children.resize(static_cast<std::size_t>(index) + 1, 0);
    // A reference, so that the new id lands in the vector; the vector must not be resized while it
    // is in use.
    QAccessible::Id& id = m_children[static_cast<std::size_t>(index)];
    if (!id)
        id = QAccessible::registerAccessibleInterface(
            new CColourCellAccessible(const_cast<CColourPopupAccessible*>(this), CellOfChild(index)));
    return QAccessible::accessibleInterface(id);
}

// Searches only the cells created so far, comparing the objects themselves, and creates none.
int CColourPopupAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (std::size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i] && QAccessible::accessibleInterface(m_children[i]) == child) return static_cast<int>(i);
    return -1;
}

QAccessibleInterface* CColourPopupAccessible::childAt(int x, int y) const {
    if (!isValid()) return nullptr;
    // Goes from screen point to popup point, to cell, to child; a point in a gap ends as -1 and so
    // as nullptr.
    return child(ChildOfCell(*Popup(), Popup()->CellAt(Popup()->mapFromGlobal(QPoint(x, y)))));
}

QAccessibleInterface* CColourPopupAccessible::focusChild() const {
    return isValid() ? child(ChildOfCell(*Popup(), Popup()->GetCurrent())) : nullptr;
}

QAccessibleInterface* CColourPopupAccessible::cellAt(int row, int column) const {
    // The column needs its own limit: row 0, column 8 would otherwise pass for cell 8, which is
    // row 1, column 0. Too large a row is caught by the cell count below, as row 5 starts at 40.
    if (!isValid() || row < 0 || column < 0 || column >= columnCount()) return nullptr;
    const int cell = row * Popup()->GetColumns() + column;
    return cell < CColourPopup::kColourCount ? child(cell) : nullptr;
}

// A marked text box counts as no selection, since it is not a cell of the table.
int CColourPopupAccessible::selectedCellCount() const {
    return isValid() && Popup()->GetChosen() >= 0 ? 1 : 0;
}

QList<QAccessibleInterface*> CColourPopupAccessible::selectedCells() const {
    if (!selectedCellCount()) return {};
    // Colour indices and child indices are the same number, so no translation is needed here.
    return {child(Popup()->GetChosen())};
}

int CColourPopupAccessible::columnCount() const {
    return isValid() ? Popup()->GetColumns() : 0;
}

int CColourPopupAccessible::rowCount() const {
    return isValid() ? Popup()->GetRows() : 0;
}
