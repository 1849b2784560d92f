// Text the user is typing that no item holds yet, as a recovery copy must keep it. It is only read: storing it
// early would break one note or cell edit into many undo steps.
#include "outline/outlinectrl.h"

#include "data/outlineitem.h"
#include "treelist/celledit.h"

#include <QPlainTextEdit>

PendingValues COutlineCtrl::PendingTexts() {
    PendingValues pending;
    if (std::optional<PendingValue> note = PendingNote()) pending.push_back(std::move(*note));
    if (std::optional<PendingValue> cell = PendingCell()) pending.push_back(std::move(*cell));
    return pending;
}

// What StoreNote would write.
std::optional<PendingValue> COutlineCtrl::PendingNote() const {
    if (!m_noteEditor || !m_noteItem || m_showsSelectionCount || !m_noteEditor->document()->isModified() ||
        m_noteItem->HasLink())
        return std::nullopt;
    std::string text = m_noteEditor->toPlainText().toStdString();
    if (text == m_noteItem->GetNote()) return std::nullopt;
    return PendingValue{m_noteItem, "note", std::move(text)};
}

// What OnCellEdited would write if the open editor ended now.
std::optional<PendingValue> COutlineCtrl::PendingCell() {
    const auto* edit = qobject_cast<const CCellEdit*>(ActiveEditor());
    if (!edit || edit->IsCancelled()) return std::nullopt;
    CTreeListNode* node = GetNode(edit->GetRow());
    const COutlineItem* item = ItemOf(node);
    if (!item || item->IsRoot()) return std::nullopt;
    PrepareRow(node);
    const int column = edit->GetColumn();
    const std::string text = edit->text().toStdString();
    if (text == (column == 0 ? node->row->label : node->row->GetText(column))) return std::nullopt;
    PlanColumns();
    std::optional<PendingValue> value = CellValue(*item, static_cast<std::size_t>(column), text);
    if (!value || item->ItemValue(value->name) == value->value) return std::nullopt;
    // Past the title, a cell stores only into an attribute or a property the item has.
    if (column != 0 && !item->FindAttribute(value->name) && !item->FindByName(value->name, /*isProperty=*/true))
        return std::nullopt;
    return value;
}
