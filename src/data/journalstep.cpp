/*
 * Keeps one step's changes as a list of entries, played backwards for undo and forwards for redo.
 * Applying an entry exchanges its stored state for the object's current one, so the same entry
 * serves both directions. Subtrees that stand outside the tree are owned by m_held and move
 * between it and the parents' lists. The remaining methods read the entries to estimate the step's
 * memory and to tell which items it touched.
 */
#include "data/journalstep.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace {

// Capacity 15 counts as nothing extra, capacity 16 as 17 bytes with the terminator.
std::size_t TextBytes(const std::string& text) {
    // Short texts live inside the string object itself.
    return text.capacity() > 15 ? text.capacity() + 1 : 0;
}

// A list never made costs nothing. One with the single attribute id="42" counts 16 + 2 + 2 + 8 =
// 28 bytes.
std::size_t AttributeBytes(const AttributeList& list) {
    std::size_t bytes = list.Exists() ? 16 : 0;
    for (const AttributeList::Entry& entry : list)
        bytes += entry.name.size() + entry.value.size() + 8;
    return bytes;
}

// Counts this object alone, not the objects its lists point to. Capacity is used instead of size
// because unused slots take memory too.
std::size_t ObjectBytes(const xml_item& object) {
    return sizeof(xml_item) + 48 + TextBytes(object.GetName()) + TextBytes(object.GetValue()) +
           AttributeBytes(object.Attributes()) +
           (object.Children().capacity() + object.Properties().capacity()) * sizeof(xml_item::Ptr);
}

} // namespace

std::size_t SubtreeBytes(const xml_item& top) {
    // Properties hold memory too; the tree walk follows children only, so the count keeps its own stack.
    std::size_t bytes = 0;
    // Being on the heap, this stack also lets very deep trees be counted without exhausting the
    // call stack.
    std::vector<const xml_item*> stack{&top};
    while (!stack.empty()) {
        const xml_item* object = stack.back();
        stack.pop_back();
        bytes += ObjectBytes(*object);
        for (const xml_item::Ptr& child : object->Children())
            stack.push_back(child.get());
        for (const xml_item::Ptr& property : object->Properties())
            stack.push_back(property.get());
    }
    return bytes;
}

void JournalStep::Undo() {
    // ChangedItem and TouchedObjects use this flag to know which end of the entries was applied
    // last.
    m_undone = true;
    // The latest change must be reversed first, because a recorded index is only right for the
    // lists as they stood at that change.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        Apply(*it);
    // A replay is an edit like any other for those who watch the count (the recovery copy).
    xml_item::NoteEdit();
}

void JournalStep::Redo() {
    m_undone = false;
    for (Entry& entry : m_entries)
        Apply(entry);
    xml_item::NoteEdit();
}

void JournalStep::Apply(Entry& entry) {
    std::visit([this](auto& change) { Apply(change); }, entry);
}

void JournalStep::Apply(Text& change) {
    // The condition picks the object's own string, not a copy, so the swap leaves the replaced
    // text in the entry for the opposite replay.
    std::swap(change.isName ? change.object->m_name : change.object->m_value, change.text);
    change.object->OwnerValuesChanged();
}

void JournalStep::Apply(Attribute& change) {
    AttributeList& list = change.object->m_attributes;
    // The current value must be copied before Set or Remove, since the found view points into the
    // buffer they alter.
    std::optional<std::string> current;
    if (const std::optional<std::string_view> found = list.Find(change.name)) current.emplace(*found);
    // After a change from "1" to "2", undo writes "1" and keeps "2" for redo. If the attribute was
    // absent before, undo removes it and redo adds it again.
    if (change.value) {
        list.Set(change.name, *change.value);
    } else {
        list.Remove(change.name);
    }
    change.value = std::move(current);
    change.object->ValuesChanged();
}

void JournalStep::Apply(Attributes& change) {
    // Swapping also carries over whether a list exists at all, so an object without one gets back
    // to having none.
    std::swap(change.object->m_attributes, change.list);
    change.object->ValuesChanged();
}

void JournalStep::Apply(Flags& change) {
    const std::uint32_t current = change.object->m_flags;
    // Bits outside the mask stay as they are now. With current 0011, mask 0101 and word 0110 the
    // result is 0110, and 0011 is kept for the way back.
    change.object->m_flags = (current & ~change.mask) | (change.word & change.mask);
    change.word = current;
}

void JournalStep::Apply(Placement& change) {
    xml_item::List& list = change.parent->MutableList(change.isProperty);
    const auto at = static_cast<std::size_t>(change.index);
    // inTree tells where the object stands at this moment, so it selects taking out or putting in,
    // and is flipped at the end for the next replay.
    if (change.inTree) {
        // Checked before anything is touched, so a mismatch throws with the list and the entry
        // unchanged.
        if (at >= list.size() || list[at].get() != change.object)
            throw JournalMismatch("an item is not where the history left it");
        xml_item::Ptr taken = std::move(list[at]);
        list.erase(list.begin() + change.index);
        if (change.isProperty) change.object->m_owner = nullptr;
        // For an item moved between parents, undo parks it here after taking it out of the new
        // parent, and the entry of its removal then fetches it for the old one.
        Hold(std::move(taken));
    } else {
        // An index equal to the list's size is valid here, unlike when taking out: it appends.
        auto held = m_held.find(change.object);
        if (held == m_held.end() || at > list.size()) throw JournalMismatch("an item the history needs is gone");
        list.insert(list.begin() + change.index, std::move(held->second));
        m_held.erase(held);
        change.object->m_parent = change.parentLink;
        if (change.isProperty) change.object->m_owner = change.parent;
    }
    if (change.isProperty) change.parent->ValuesChanged();
    change.inTree = !change.inTree;
}

// Moving A from 0 to 2 turns A, B, C into B, C, A. Undo takes A at 2 and inserts it at 0, then
// swaps the two indexes, so redo takes it at 0 and inserts it at 2. The target index counts
// positions after the object has been taken out, which is why it must be below the size before
// that.
void JournalStep::Apply(Move& change) {
    xml_item::List& children = change.parent->MutableList(/*isProperty=*/false);
    const auto at = static_cast<std::size_t>(change.to);
    if (at >= children.size() || children[at].get() != change.object ||
        static_cast<std::size_t>(change.from) >= children.size())
        throw JournalMismatch("an item is not where the history left it");
    xml_item::Ptr moved = std::move(children[at]);
    children.erase(children.begin() + change.to);
    children.insert(children.begin() + change.from, std::move(moved));
    std::swap(change.from, change.to);
}

// The key is the same raw pointer the entries store, which is how a Placement finds its subtree
// again.
void JournalStep::Hold(xml_item::Ptr subtree) {
    const xml_item* key = subtree.get();
    m_held.emplace(key, std::move(subtree));
}

// Must run before any replay, while inTree still has its recorded value, because the last part
// derives both end states from it.
void JournalStep::CountBytes() {
    m_bytes = sizeof(*this) + m_entries.capacity() * sizeof(Entry) + m_held.size() * 32;
    for (const Entry& entry : m_entries) {
        if (const auto* text = std::get_if<Text>(&entry)) m_bytes += TextBytes(text->text);
        if (const auto* attribute = std::get_if<Attribute>(&entry))
            m_bytes += TextBytes(attribute->name) + (attribute->value ? TextBytes(*attribute->value) : 0);
        if (const auto* attributes = std::get_if<Attributes>(&entry)) m_bytes += AttributeBytes(attributes->list);
    }
    // A subtree that stands outside the tree before or after the step is the step's to keep in the other state;
    // one that only moved is the tree's either way.
    struct Ends {
        bool inBefore;
        bool inAfter;
    };
    std::unordered_map<const xml_item*, Ends> ends;
    for (const Entry& entry : m_entries) {
        const auto* placement = std::get_if<Placement>(&entry);
        if (!placement) continue;
        // Entries are recorded done: a removal leaves the object out, an insertion in.
        const auto [it, first] = ends.try_emplace(placement->object, Ends{!placement->inTree, placement->inTree});
        // The first entry settles inBefore, later ones only update inAfter. An item removed from
        // one folder and inserted in another ends as true and true and is not counted; a newly
        // inserted one is false and true and is counted.
        if (!first) it->second.inAfter = placement->inTree;
    }
    for (const auto& [object, where] : ends) {
        if (!where.inBefore || !where.inAfter) m_bytes += SubtreeBytes(*object);
    }
}

xml_item* JournalStep::Subject(const Entry& entry) {
    struct Visitor {
        xml_item* operator()(const Text& change) const { return change.object; }
        xml_item* operator()(const Attribute& change) const { return change.object; }
        xml_item* operator()(const Attributes& change) const { return change.object; }
        xml_item* operator()(const Flags& change) const { return change.object; }
        // A child that stands in the tree is its own subject. One that was taken out cannot be
        // shown there, so its parent stands in for it, and a property leads to its holder.
        xml_item* operator()(const Placement& change) const {
            return change.inTree && !change.isProperty ? change.object : change.parent;
        }
        xml_item* operator()(const Move& change) const { return change.object; }
    };
    xml_item* subject = std::visit(Visitor{}, entry);
    // A property's change is its holder's.
    while (subject && subject->m_owner)
        subject = subject->m_owner;
    return subject;
}

xml_item* JournalStep::ChangedItem() const {
    if (m_entries.empty()) return nullptr;
    // After Undo the entries were last applied backwards, so the first one describes where the step began.
    return Subject(m_undone ? m_entries.front() : m_entries.back());
}

// Gives no list when children were placed or moved, or when more than `limit` different items
// changed. Adding or removing a property counts as a value change of its holder, and a step
// without entries gives an empty list.
std::optional<std::vector<xml_item*>> JournalStep::ValueChangesOnly(std::size_t limit) const {
    std::vector<xml_item*> items;
    for (const Entry& entry : m_entries) {
        if (std::holds_alternative<Move>(entry)) return std::nullopt;
        if (const auto* placement = std::get_if<Placement>(&entry); placement && !placement->isProperty)
            return std::nullopt;
        xml_item* subject = Subject(entry);
        // Repeats are passed over before the limit is tested: with limit 2, changes to A, B and A
        // give A and B, and a change to C then gives no result.
        if (std::find(items.begin(), items.end(), subject) != items.end()) continue;
        if (items.size() == limit) return std::nullopt;
        items.push_back(subject);
    }
    return items;
}

std::optional<JournalStep::Changes> JournalStep::ChangesUpTo(std::size_t limit) const {
    Changes changes;
    const auto add = [&changes, limit](std::vector<xml_item*>& list, xml_item* item) {
        if (std::find(list.begin(), list.end(), item) != list.end()) return true;
        // Both lists share the limit, and an item standing in both counts twice: with limit 2, a
        // move under P and a new text for P use it up.
        if (changes.parents.size() + changes.values.size() == limit) return false;
        list.push_back(item);
        return true;
    };
    for (const Entry& entry : m_entries) {
        xml_item* parent = nullptr;
        if (const auto* move = std::get_if<Move>(&entry)) parent = move->parent;
        if (const auto* placement = std::get_if<Placement>(&entry); placement && !placement->isProperty)
            parent = placement->parent;
        // Placing or moving a child is filed under the parent whose list changed, anything else
        // under the item whose values changed.
        if (!(parent ? add(changes.parents, parent) : add(changes.values, Subject(entry)))) return std::nullopt;
    }
    return changes;
}

JournalStep::Touched JournalStep::TouchedObjects() const {
    Touched touched;
    std::unordered_set<const xml_item*> valued;
    // Whether each placed object stands in its list now: the entry applied last tells, which after an undo is
    // the first one.
    std::unordered_map<xml_item*, bool> standing;
    std::vector<xml_item*> placed;
    const auto visit = [&](const Entry& entry) {
        // A move leaves the object in the same list, so it is neither placed nor taken out.
        if (std::holds_alternative<Move>(entry)) return;
        if (const auto* placement = std::get_if<Placement>(&entry); placement && !placement->isProperty) {
            // The map has no useful order, so `placed` keeps the order of first sight, while the
            // flag is overwritten by later entries. An item moved between parents reads false,
            // then true, and ends as placed; after an undo the reversed walk reads false, then
            // true again.
            const auto [it, first] = standing.try_emplace(placement->object, placement->inTree);
            if (first) placed.push_back(placement->object);
            it->second = placement->inTree;
            return;
        }
        xml_item* subject = Subject(entry);
        if (valued.insert(subject).second) touched.values.push_back(subject);
    };
    if (m_undone)
        std::for_each(m_entries.rbegin(), m_entries.rend(), visit);
    else
        std::for_each(m_entries.begin(), m_entries.end(), visit);
    for (xml_item* object : placed)
        (standing[object] ? touched.placedIn : touched.takenOut).push_back(object);
    return touched;
}

// Parent links alone prove nothing, as an item taken out by a replay keeps its link. So the walk
// upwards also checks that the parent still lists the item among its children. The root stands in
// itself; a null item or a property does not.
bool StandsIn(const xml_item& root, const xml_item* item) {
    while (item && item != &root) {
        const xml_item* parent = item->GetParent();
        if (!parent || parent->IndexOf(item, /*isProperty=*/false) < 0) return false;
        item = parent;
    }
    return item == &root;
}
