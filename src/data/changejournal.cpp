/*
 * Turns reports from item operations into entries of the open step, which hold the old state or
 * the place that undo needs. Two sets of objects new in the step, cleared when it opens and when
 * it closes, decide which reports need no entry. With no step open, a change goes to the listener
 * instead and nothing is kept.
 */
#include "data/changejournal.h"

#include <utility>

namespace {

// A missing list gives a missing copy and an empty one an empty copy, since Reserve makes the list
// even for zero attributes.
AttributeList CopyOf(const AttributeList& list) {
    AttributeList copy;
    if (!list.Exists()) return copy;
    copy.Reserve(list.size());
    for (const AttributeList::Entry& entry : list)
        copy.Set(entry.name, entry.value);
    return copy;
}

} // namespace

void ChangeJournal::OpenStep() {
    m_step = std::make_unique<JournalStep>();
    m_new.clear();
    m_newLists.clear();
}

std::unique_ptr<JournalStep> ChangeJournal::CloseStep() {
    m_new.clear();
    m_newLists.clear();
    // Sizes are counted here because no more entries or held subtrees can follow; moving the
    // pointer out then leaves the journal closed.
    if (m_step) m_step->CountBytes();
    return std::move(m_step);
}

void ChangeJournal::Unrecord(Unrecorded what) {
    if (m_listener) m_listener(what);
}

bool ChangeJournal::Skips(const xml_item& object) {
    if (!m_step) {
        Unrecord(Unrecorded::Value);
        return true;
    }
    // A property also counts as new when the item owning it is new.
    return m_new.count(&object) || (object.m_owner && m_new.count(object.m_owner));
}

void ChangeJournal::NameChanging(xml_item& object, std::string_view name) {
    // The comparison must come first: Skips informs the listener when no step is open, and setting
    // the same name again is no change.
    if (object.m_name == name || Skips(object)) return;
    m_step->Add(JournalStep::Text{&object, /*isName=*/true, object.m_name});
}

void ChangeJournal::TextChanging(xml_item& object, std::string_view text) {
    if (object.m_value == text || Skips(object)) return;
    m_step->Add(JournalStep::Text{&object, /*isName=*/false, object.m_value});
}

void ChangeJournal::AttributeChanging(xml_item& object, std::string_view name, std::string_view value) {
    const AttributeList& list = object.m_attributes;
    const std::optional<std::string_view> old = list.Find(name);
    // A missing attribute differs from one with an empty value, so adding an empty value is still
    // recorded.
    if (old == value || Skips(object)) return;
    if (!list.Exists()) {
        // Undo must leave no list at all, as before.
        m_step->Add(JournalStep::Attributes{&object, AttributeList()});
        return;
    }
    // The strings are copied because the view points into the list's buffer, which the coming
    // change may rewrite. No value means the attribute was absent, and undo removes it.
    m_step->Add(
        JournalStep::Attribute{&object, std::string(name), old ? std::optional<std::string>(*old) : std::nullopt});
}

void ChangeJournal::AttributesReplacing(xml_item& object) {
    if (!object.m_attributes.Exists() || Skips(object)) return;
    m_step->Add(JournalStep::Attributes{&object, CopyOf(object.m_attributes)});
}

void ChangeJournal::FlagsChanging(xml_item& object, std::uint32_t word) {
    // Keeps the bits that differ: flags 0110 becoming 0011 give 0101, and undo touches no others.
    const std::uint32_t changed = object.m_flags ^ word;
    if (changed == 0 || Skips(object)) return;
    m_step->Add(JournalStep::Flags{&object, changed, object.m_flags});
}

void ChangeJournal::Inserted(xml_item& parent, bool isProperty, int index, bool joined) {
    if (!m_step) {
        Unrecord(Unrecorded::Structure);
        return;
    }
    xml_item* object = parent.MutableList(isProperty)[static_cast<std::size_t>(index)].get();
    if (joined) {
        m_new.insert(object);
        m_newLists.insert(object);
    }
    // A new child put into new folder A needs no entry, as undo takes A out with it. Once an
    // existing item moves into A, later changes of A's lists are recorded too, even for new
    // objects, because the recorded indexes depend on them.
    if (m_newLists.count(&parent)) {
        if (joined) return;
        // From here on undo must be able to take this object out of the new one again.
        m_newLists.erase(&parent);
    }
    // The object's parent link is set after this report; it is the parent's once the object stands there.
    m_step->Add(JournalStep::Placement{&parent, object, &parent, index, isProperty, /*inTree=*/true});
}

void ChangeJournal::Removed(xml_item& parent, bool isProperty, int index, xml_item& object, xml_item::Ptr taken) {
    if (!m_step) {
        Unrecord(Unrecorded::Structure);
        return; // a subtree taken for destruction goes with `taken`
    }
    if (m_newLists.count(&parent)) return;
    m_step->Add(JournalStep::Placement{&parent, &object, object.m_parent, index, isProperty, /*inTree=*/false});
    // Holding the subtree keeps the object pointers in the entries valid; without `taken`,
    // ownership stays with the caller.
    if (taken) m_step->Hold(std::move(taken));
}

void ChangeJournal::Moved(xml_item& parent, int from, int to) {
    if (!m_step) {
        Unrecord(Unrecorded::Structure);
        return;
    }
    if (from == to || m_newLists.count(&parent)) return;
    // The move is already done, so the object is looked up at its new index.
    m_step->Add(JournalStep::Move{&parent, parent.MutableList(/*isProperty=*/false)[static_cast<std::size_t>(to)].get(),
                                  from, to});
}
