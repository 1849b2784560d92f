#pragma once

#include "outline/outlinechanges.h"

#include <QString>
#include <QUndoCommand>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class COutlineItem;
class JournalStep;

// One entry of a document's undo stack: the journal of one command, cell edit, drop or stored note. The change
// is already in the tree when the step is pushed, so the stack's first redo does nothing.
class CUndoStep final : public QUndoCommand {
public:
    // total: the history's count of bytes, kept up to date while the step lives.
    CUndoStep(const QString& name, std::unique_ptr<JournalStep> journal, const COutlineItem& root,
              COutlineItem* selectedBefore, COutlineItem* selectedAfter, std::size_t* total);
    ~CUndoStep() override;

    void undo() override;
    void redo() override;

    [[nodiscard]] std::size_t Bytes() const { return m_bytes; }
    // The item to select after the last undo or redo: the one selected before (undo) or after (redo) the change
    // when it is still in the tree, else the item the change concerned; null when neither is.
    [[nodiscard]] COutlineItem* ItemToShow() const;
    // The several items selected before and after the change (empty when one was), so that undo and redo give
    // the user back the selection the step started or ended with.
    void SetSelections(std::vector<COutlineItem*> before, std::vector<COutlineItem*> after);
    // Those of the last replay's side that are still in the tree.
    [[nodiscard]] std::vector<COutlineItem*> SelectionToShow() const;
    // What the step changed, when it concerns few enough items that their rows are worth mending one by one;
    // nothing otherwise (the rows are then built again).
    [[nodiscard]] std::optional<OutlineChanges> MendableChanges() const;
    // The same of any journal step, the one still being recorded too.
    [[nodiscard]] static std::optional<OutlineChanges> MendableChanges(const JournalStep& journal);
    // Every item the step touched, as the last replay left them; nothing once a replay failed.
    [[nodiscard]] std::optional<ItemChanges> TouchedItems() const;
    // Whether the last replay found the tree in another shape than the step recorded (the step is then useless).
    [[nodiscard]] bool Failed() const { return m_failed; }
    // A step for a rebuilt stack, holding this step's journal; this one keeps nothing after.
    [[nodiscard]] CUndoStep* MoveToNew();

private:
    void Replay(bool undoing);

    std::unique_ptr<JournalStep> m_journal;
    const COutlineItem& m_root;
    COutlineItem* m_selectedBefore;
    COutlineItem* m_selectedAfter;
    std::vector<COutlineItem*> m_selectionBefore;
    std::vector<COutlineItem*> m_selectionAfter;
    std::size_t* m_total;
    std::size_t m_bytes;
    bool m_pending = true; // the next redo is the stack's call at push time
    bool m_undone = false;
    bool m_failed = false;
};
