#pragma once

#include "data/changejournal.h"
#include "data/outlineitem.h"
#include "outline/outlinechanges.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUndoStack>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CUndoStep;

// The undo history of one document: a journal attached to its tree records each step, the steps sit on a
// QUndoStack, the stack's clean state is the last save, and the steps together keep at most a memory cap.
class CDocumentHistory final : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t kDefaultMemoryCap = std::size_t{256} << 20;
    using SelectionSource = std::function<COutlineItem*()>;
    // Every selected item while more than one is selected, else nothing (a lone selection is the item above).
    using SelectionListSource = std::function<std::vector<COutlineItem*>()>;

    // The tree is the document's, with its dirty cell; the history writes the cell when undo or redo reaches
    // or leaves the saved state.
    CDocumentHistory(COutlineItem& root, int* dirtyCell, QObject* parent = nullptr);
    ~CDocumentHistory() override;
    CDocumentHistory(const CDocumentHistory&) = delete;
    CDocumentHistory& operator=(const CDocumentHistory&) = delete;

    // Where the item the user has selected is read, when a step begins and ends.
    void SetSelectionSource(SelectionSource source) { m_selection = std::move(source); }
    void SetSelectionListSource(SelectionListSource source) { m_selectionList = std::move(source); }
    // The several items selected when the step the last undo or redo replayed began (undo) or ended (redo), those
    // still in the tree; empty when one item was selected then.
    [[nodiscard]] const std::vector<COutlineItem*>& ReplayedSelection() const { return m_replayedSelection; }

    // Steps nest: only the outermost one names the step and pushes it, when it changed anything.
    void BeginStep(const QString& name);
    void EndStep();
    [[nodiscard]] bool IsStepOpen() const { return m_depth > 0; }
    // What the open step changed so far, when its rows can be mended (see CUndoStep::MendableChanges).
    [[nodiscard]] std::optional<OutlineChanges> OpenStepChanges() const;

    void Undo();
    void Redo();
    [[nodiscard]] bool CanUndo() const { return m_stack.canUndo(); }
    [[nodiscard]] bool CanRedo() const { return m_stack.canRedo(); }
    // The step names, "" when there is nothing to undo or redo.
    [[nodiscard]] QString UndoName() const { return m_stack.undoText(); }
    [[nodiscard]] QString RedoName() const { return m_stack.redoText(); }
    // "&Undo NAME\tCtrl+Z" and "&Redo NAME\tCtrl+Y", without the name when there is none.
    [[nodiscard]] QString UndoMenuText() const;
    [[nodiscard]] QString RedoMenuText() const;

    // The tree was just saved: this is the state that undo and redo treat as unmodified.
    void MarkSaved();
    [[nodiscard]] bool IsAtSavedState() const { return m_stack.isClean(); }
    // No state the stack leads to is the saved one any more (the file holds a state that has since been left).
    void ForgetSavedState();
    // Counts every change of the tree the history hears of (steps, undo, redo, changes outside a step): equal
    // counts at two moments mean the tree did not change in between.
    [[nodiscard]] std::uint64_t Revision() const { return m_revision; }
    // The tree is destroyed right after the history, so the destructor leaves the items' pointer to the journal
    // as it is instead of walking the whole tree to clear it.
    void SetTreeGoesToo() { m_treeGoesToo = true; }

    void SetMemoryCap(std::size_t bytes);
    [[nodiscard]] std::size_t Bytes() const { return m_bytes; }
    [[nodiscard]] int StepCount() const { return m_stack.count(); }
    [[nodiscard]] const QUndoStack& Stack() const { return m_stack; }

signals:
    // Undo or redo availability, or a step name, changed.
    void Changed();
    // An undo or redo changed the tree; item is the one to show (null when none is left to show). changes says
    // what changed, when the rows can be mended; without it they must be built again.
    void Replayed(COutlineItem* item, const std::optional<OutlineChanges>& changes);
    // A step was recorded (after it was pushed), undone or redone: changes names every item it touched, for
    // followers that keep something per item (the reminders). Without it, after a failed replay or a change of
    // structure outside any step (reported while the tree may still be changing), anything may have changed.
    void ItemsTouched(const std::optional<ItemChanges>& changes);
    // Undo or redo reached or left the saved state, and the dirty cell says so.
    void ModifiedChanged(bool modified);

private:
    void Push(CUndoStep* step);
    void Replay(bool undoing);
    void OnUnrecorded(ChangeJournal::Unrecorded what);
    void Forget();
    void TrimToCap();
    void SyncDirtyCell();
    [[nodiscard]] COutlineItem* Selected() const { return m_selection ? m_selection() : nullptr; }
    [[nodiscard]] std::vector<COutlineItem*> SelectedList() const {
        return m_selectionList ? m_selectionList() : std::vector<COutlineItem*>{};
    }

    COutlineItem& m_root;
    int* m_dirtyCell;
    ChangeJournal m_journal;
    std::size_t m_bytes = 0; // before the stack: its steps count themselves out of it as they go
    QUndoStack m_stack;
    SelectionSource m_selection;
    SelectionListSource m_selectionList;
    std::vector<COutlineItem*> m_stepSelectionList;
    std::vector<COutlineItem*> m_replayedSelection;
    std::size_t m_cap = kDefaultMemoryCap;
    int m_depth = 0;
    QString m_stepName;
    COutlineItem* m_stepSelection = nullptr;
    bool m_replaying = false;
    bool m_treeGoesToo = false;
    std::uint64_t m_revision = 0;
};

// One step for the life of a scope; nothing when there is no history, or when the document went meanwhile (a
// command that closes it).
class CHistoryStep {
public:
    CHistoryStep(CDocumentHistory* history, const QString& name) : m_history(history) {
        if (m_history) m_history->BeginStep(name);
    }
    ~CHistoryStep() {
        if (m_history) m_history->EndStep();
    }
    CHistoryStep(const CHistoryStep&) = delete;
    CHistoryStep& operator=(const CHistoryStep&) = delete;

private:
    QPointer<CDocumentHistory> m_history;
};
