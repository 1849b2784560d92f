/*
 * Turns the changes a journal records on an outline tree into named undo steps and replays them
 * through a QUndoStack. BeginStep opens the journal step, and the matching EndStep wraps what was
 * recorded in a CUndoStep that Push hands to the stack; Undo and Redo share Replay. The stack's
 * clean index stands for the saved state, and SyncDirtyCell copies it to the document's dirty
 * cell. Changes made outside a step arrive through OnUnrecorded and cost the clean mark or the
 * whole history.
 */
#include "outline/documenthistory.h"

#include "data/outlineitem.h"
#include "outline/undostep.h"

#include <QSignalBlocker>

#include <utility>
#include <vector>

CDocumentHistory::CDocumentHistory(COutlineItem& root, int* dirtyCell, QObject* parent)
    : QObject(parent), m_root(root), m_dirtyCell(dirtyCell),
      m_journal([this](ChangeJournal::Unrecorded what) { OnUnrecorded(what); }) {
    m_root.SetJournal(&m_journal);
    // A new QUndoStack counts as clean, so a document that is already modified must give up the
    // clean mark; otherwise undoing back to the start would show it as saved.
    if (m_dirtyCell && *m_dirtyCell != 0) m_stack.resetClean();
    connect(&m_stack, &QUndoStack::indexChanged, this, &CDocumentHistory::Changed);
    connect(&m_stack, &QUndoStack::cleanChanged, this, &CDocumentHistory::Changed);
}

CDocumentHistory::~CDocumentHistory() {
    m_stack.clear();
    if (!m_treeGoesToo) m_root.SetJournal(nullptr);
}

void CDocumentHistory::BeginStep(const QString& name) {
    if (m_depth++ > 0) return;
    m_stepName = name;
    m_stepSelection = Selected();
    m_stepSelectionList = SelectedList();
    m_journal.OpenStep();
}

void CDocumentHistory::EndStep() {
    // An end without a begin is ignored, so the depth cannot fall below zero.
    if (m_depth == 0 || --m_depth > 0) return;
    std::unique_ptr<JournalStep> journal = m_journal.CloseStep();
    if (!journal || journal->empty()) return;
    auto* step = new CUndoStep(m_stepName, std::move(journal), m_root, m_stepSelection, Selected(), &m_bytes);
    step->SetSelections(std::exchange(m_stepSelectionList, {}), SelectedList());
    // Read before the push: trimming the stack may move the step.
    const std::optional<ItemChanges> touched = step->TouchedItems();
    Push(step);
    emit ItemsTouched(touched);
}

std::optional<OutlineChanges> CDocumentHistory::OpenStepChanges() const {
    const JournalStep* open = m_journal.CurrentStep();
    return open ? CUndoStep::MendableChanges(*open) : std::nullopt;
}

// The push deletes any undone steps, and with them a saved state that lay among them, so trimming
// and the dirty cell come after it.
void CDocumentHistory::Push(CUndoStep* step) {
    ++m_revision;
    m_stack.push(step);
    TrimToCap();
    SyncDirtyCell();
}

void CDocumentHistory::Undo() {
    Replay(/*undoing=*/true);
}

void CDocumentHistory::Redo() {
    Replay(/*undoing=*/false);
}

void CDocumentHistory::Replay(bool undoing) {
    if (IsStepOpen() || !(undoing ? m_stack.canUndo() : m_stack.canRedo())) return;
    // The stack's index counts the done steps: at index 3, undo replays command 2 and redo command
    // 3. The step is looked up first because the replay moves the index.
    const int index = undoing ? m_stack.index() - 1 : m_stack.index();
    const auto* step = static_cast<const CUndoStep*>(m_stack.command(index));
    ++m_revision;
    undoing ? m_stack.undo() : m_stack.redo();
    if (step->Failed()) {
        // The tree was changed behind the history's back; what is left of it cannot be trusted.
        Forget();
        m_replayedSelection.clear();
        emit Replayed(nullptr, std::nullopt);
        emit ItemsTouched(std::nullopt);
        return;
    }
    SyncDirtyCell();
    m_replayedSelection = step->SelectionToShow();
    const std::optional<ItemChanges> touched = step->TouchedItems();
    emit Replayed(step->ItemToShow(), step->MendableChanges());
    emit ItemsTouched(touched);
}

void CDocumentHistory::OnUnrecorded(ChangeJournal::Unrecorded what) {
    // The tree now differs from every state the stack leads to, the saved one included.
    ++m_revision;
    if (what == ChangeJournal::Unrecorded::Structure) {
        Forget();
        emit ItemsTouched(std::nullopt);
    } else if (m_stack.cleanIndex() >= 0) {
        // The steps stay; only the clean mark goes.
        m_stack.resetClean();
    }
}

void CDocumentHistory::Forget() {
    // clear() makes the empty stack clean again, so the mark has to be taken off after it, not
    // before.
    m_stack.clear();
    m_stack.resetClean();
}

void CDocumentHistory::MarkSaved() {
    m_stack.setClean();
    SyncDirtyCell();
}

void CDocumentHistory::ForgetSavedState() {
    m_stack.resetClean();
    SyncDirtyCell();
}

void CDocumentHistory::SetMemoryCap(std::size_t bytes) {
    m_cap = bytes;
    TrimToCap();
}

void CDocumentHistory::TrimToCap() {
    // Called after a push, when no step is undone: every step on the stack is done.
    const int count = m_stack.count();
    // SetMemoryCap can also get here while steps are undone. Nothing is trimmed then; the next
    // push drops the undone steps and tries again.
    if (m_bytes <= m_cap || count <= 1 || m_stack.index() != count) return;
    // Keep the newest steps that fit in three quarters of the cap (the newest one always), so that trimming is
    // rare; QUndoStack cannot drop its oldest commands, so the kept ones move onto a fresh stack.
    const std::size_t room = m_cap / 4 * 3;
    // With a cap of 100 the room is 75. Of four steps of 30 bytes the newest two stay (60), since
    // a third would make 90, and first ends at 2.
    int first = count - 1;
    std::size_t kept = static_cast<const CUndoStep*>(m_stack.command(first))->Bytes();
    while (first > 0) {
        const std::size_t bytes = static_cast<const CUndoStep*>(m_stack.command(first - 1))->Bytes();
        if (kept + bytes > room) break;
        kept += bytes;
        --first;
    }
    if (first == 0) return;
    const int clean = m_stack.cleanIndex();
    std::vector<CUndoStep*> moved;
    // The steps are moved out before clear(), which deletes the commands on the stack.
    for (int i = first; i < count; ++i)
        moved.push_back(const_cast<CUndoStep*>(static_cast<const CUndoStep*>(m_stack.command(i)))->MoveToNew());
    {
        const QSignalBlocker blocker(&m_stack);
        m_stack.clear();
        m_stack.resetClean();
        // A clean index of c is the state after c steps. With first at 2 and two steps kept, a
        // clean 2 becomes 0, set before any push, and a clean 4 becomes 2, set after the second. A
        // clean 0 or 1 lies before the kept steps and is lost, so undo no longer reaches the saved
        // state.
        if (clean == first) m_stack.setClean();
        for (std::size_t k = 0; k < moved.size(); ++k) {
            m_stack.push(moved[k]);
            if (clean == first + static_cast<int>(k) + 1) m_stack.setClean();
        }
    }
    // Stands in for the stack's own signals, which were blocked so that no listener saw the
    // half-built stack.
    emit Changed();
}

void CDocumentHistory::SyncDirtyCell() {
    if (!m_dirtyCell) return;
    const int value = m_stack.isClean() ? 0 : 1;
    // A cell that already holds the value sends no signal, so ModifiedChanged marks real
    // transitions only.
    if (*m_dirtyCell == value) return;
    *m_dirtyCell = value;
    emit ModifiedChanged(value != 0);
}

QString CDocumentHistory::UndoMenuText() const {
    return CanUndo() ? QStringLiteral("&Undo %1\tCtrl+Z").arg(UndoName()) : QStringLiteral("&Undo\tCtrl+Z");
}

QString CDocumentHistory::RedoMenuText() const {
    return CanRedo() ? QStringLiteral("&Redo %1\tCtrl+Y").arg(RedoName()) : QStringLiteral("&Redo\tCtrl+Y");
}
