#pragma once

#include "data/journalstep.h"
#include "data/xmlitem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_set>

// The recorder a tree carries, like its dirty cell: while a step is open, the item operations report each change
// here with what undoing it needs, and the step that closes holds them. Changes to objects that joined the tree
// during the open step are not kept: undoing the step takes those objects out as they are, and redoing it puts
// them back as they were last.
class ChangeJournal {
public:
    // A change made while no step is open. Values then differ from the last save in a way no step can undo;
    // a change of structure leaves the recorded places stale, so the steps must go.
    enum class Unrecorded { Value, Structure };
    using Listener = std::function<void(Unrecorded)>;

    explicit ChangeJournal(Listener listener = {}) : m_listener(std::move(listener)) {}
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    void OpenStep();
    // The changes since OpenStep; empty when nothing changed.
    [[nodiscard]] std::unique_ptr<JournalStep> CloseStep();
    [[nodiscard]] bool IsOpen() const { return m_step != nullptr; }
    // The open step's changes so far; null while no step is open.
    [[nodiscard]] const JournalStep* CurrentStep() const { return m_step.get(); }

    // Reports from xml_item: values before they change, structure after it changed.
    void NameChanging(xml_item& object, std::string_view name);
    void TextChanging(xml_item& object, std::string_view text);
    void AttributeChanging(xml_item& object, std::string_view name, std::string_view value);
    void AttributesReplacing(xml_item& object);
    void FlagsChanging(xml_item& object, std::uint32_t word);
    // joined: the object was not part of the tree before.
    void Inserted(xml_item& parent, bool isProperty, int index, bool joined);
    // taken: the removed subtree when the operation would have destroyed it; otherwise the caller keeps it.
    void Removed(xml_item& parent, bool isProperty, int index, xml_item& object, xml_item::Ptr taken);
    void Moved(xml_item& parent, int from, int to);

private:
    // Whether a value change of object needs no entry: no step is open, or the object is new in this step.
    [[nodiscard]] bool Skips(const xml_item& object);
    void Unrecord(Unrecorded what);

    Listener m_listener;
    std::unique_ptr<JournalStep> m_step;
    // Objects that joined the tree in the open step: no change of their values needs keeping.
    std::unordered_set<const xml_item*> m_new;
    // Those of them whose lists hold only objects that joined too: no change of their lists needs keeping.
    std::unordered_set<const xml_item*> m_newLists;
};
