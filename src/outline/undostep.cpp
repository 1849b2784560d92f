/*
 * Replays one journal backwards or forwards for the undo stack, then tells which items to select
 * and which ones changed. A completed replay records its direction in m_undone, and ItemToShow and
 * SelectionToShow choose their side by it, so they are asked after the replay. A mismatch sets
 * m_failed: later replays do nothing and the change queries return nothing. Each step also keeps
 * its share of a byte total that it does not own and that must outlive it.
 */
#include "outline/undostep.h"

#include "data/journalstep.h"
#include "data/outlineitem.h"

// m_bytes is read from m_journal, since the parameter has been moved from by then; this needs
// m_journal declared before m_bytes.
CUndoStep::CUndoStep(const QString& name, std::unique_ptr<JournalStep> journal, const COutlineItem& root,
                     COutlineItem* selectedBefore, COutlineItem* selectedAfter, std::size_t* total)
    : QUndoCommand(name), m_journal(std::move(journal)), m_root(root), m_selectedBefore(selectedBefore),
      m_selectedAfter(selectedAfter), m_total(total), m_bytes(m_journal ? m_journal->Bytes() : 0) {
    *m_total += m_bytes;
}

CUndoStep::~CUndoStep() {
    *m_total -= m_bytes;
}

void CUndoStep::undo() {
    Replay(/*undoing=*/true);
}

void CUndoStep::redo() {
    if (m_pending) {
        m_pending = false;
        return;
    }
    Replay(/*undoing=*/false);
}

void CUndoStep::Replay(bool undoing) {
    if (!m_journal || m_failed) return;
    try {
        undoing ? m_journal->Undo() : m_journal->Redo();
        // Reached only when the journal did not throw, so a failed replay leaves the side of the
        // last good one.
        m_undone = undoing;
    } catch (const JournalMismatch&) {
        // Nothing of a mismatched step is trusted again; the history drops it with the rest.
        m_failed = true;
    }
}

COutlineItem* CUndoStep::ItemToShow() const {
    COutlineItem* selected = m_undone ? m_selectedBefore : m_selectedAfter;
    // The remembered item may have left the tree since, so it is checked against the root before
    // it is handed out.
    if (StandsIn(m_root, selected)) return selected;
    xml_item* changed = m_journal ? m_journal->ChangedItem() : nullptr;
    return StandsIn(m_root, changed) ? static_cast<COutlineItem*>(changed) : nullptr;
}

void CUndoStep::SetSelections(std::vector<COutlineItem*> before, std::vector<COutlineItem*> after) {
    m_selectionBefore = std::move(before);
    m_selectionAfter = std::move(after);
}

std::vector<COutlineItem*> CUndoStep::SelectionToShow() const {
    std::vector<COutlineItem*> shown;
    for (COutlineItem* item : m_undone ? m_selectionBefore : m_selectionAfter)
        if (StandsIn(m_root, item)) shown.push_back(item);
    return shown;
}

std::optional<OutlineChanges> CUndoStep::MendableChanges() const {
    if (!m_journal || m_failed) return std::nullopt;
    return MendableChanges(*m_journal);
}

std::optional<OutlineChanges> CUndoStep::MendableChanges(const JournalStep& journal) {
    // Past a few dozen items a rebuild costs about as much as finding each of their rows.
    constexpr std::size_t kMostItems = 64;
    const auto changed = journal.ChangesUpTo(kMostItems);
    if (!changed) return std::nullopt;
    OutlineChanges changes;
    for (xml_item* item : changed->parents)
        changes.parents.push_back(static_cast<COutlineItem*>(item));
    for (xml_item* item : changed->values)
        changes.values.push_back(static_cast<COutlineItem*>(item));
    return changes;
}

std::optional<ItemChanges> CUndoStep::TouchedItems() const {
    if (!m_journal || m_failed) return std::nullopt;
    const JournalStep::Touched touched = m_journal->TouchedObjects();
    const auto items = [](const std::vector<xml_item*>& objects) {
        std::vector<COutlineItem*> converted;
        converted.reserve(objects.size());
        for (xml_item* object : objects)
            converted.push_back(static_cast<COutlineItem*>(object));
        return converted;
    };
    return ItemChanges{items(touched.values), items(touched.placedIn), items(touched.takenOut)};
}

// The bytes leave the total before the new step's constructor adds them again, and the zeroed
// m_bytes keeps this destructor from taking them off twice. With one step of 500 bytes the total
// goes 500, 0, 500 and stays there when this step dies.
CUndoStep* CUndoStep::MoveToNew() {
    *m_total -= m_bytes;
    m_bytes = 0;
    auto* step = new CUndoStep(text(), std::move(m_journal), m_root, m_selectedBefore, m_selectedAfter, m_total);
    step->SetSelections(std::move(m_selectionBefore), std::move(m_selectionAfter));
    return step;
}
