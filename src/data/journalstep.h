#pragma once

#include "data/attributelist.h"
#include "data/xmlitem.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

// Raised when a step is replayed over a tree that no longer has the shape the step recorded.
class JournalMismatch : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// What one step changed in a tree, each change kept with what reverses it. Every entry swaps the value it holds
// with the tree's, so undo replays the entries backwards and redo forwards through the same code. Subtrees that a
// step took out of the tree, or that its undo takes out again, are owned here until they go back.
class JournalStep {
public:
    JournalStep() = default;
    JournalStep(const JournalStep&) = delete;
    JournalStep& operator=(const JournalStep&) = delete;

    void Undo();
    void Redo();
    [[nodiscard]] bool empty() const { return m_entries.empty(); }
    [[nodiscard]] std::size_t EntryCount() const { return m_entries.size(); }
    // About what the step keeps alive: its entries, the texts they hold and the subtrees it moved in or out.
    [[nodiscard]] std::size_t Bytes() const { return m_bytes; }
    // The item the step's first change (undone) or last change (done) concerns, where it stands now.
    [[nodiscard]] xml_item* ChangedItem() const;
    // The items whose own values the step changed (a property's change counts as its holder's), when it moved,
    // added or removed no child anywhere and concerns at most limit items; nothing otherwise. A view can then
    // mend those rows alone instead of building them all again.
    [[nodiscard]] std::optional<std::vector<xml_item*>> ValueChangesOnly(std::size_t limit) const;
    // What a view must show again after the step, when it concerns at most limit items in all: the items whose
    // list of children changed (an insertion, a removal, a move among them) and the items whose own values changed,
    // each named once, in the order of their first change. Nothing beyond the limit.
    struct Changes {
        std::vector<xml_item*> parents;
        std::vector<xml_item*> values;
    };
    [[nodiscard]] std::optional<Changes> ChangesUpTo(std::size_t limit) const;
    // Every object the step touched, however many, for those who keep something per item (the reminders): the
    // items whose own values changed, and the tops of the subtrees it put into lists of children or took out of
    // them, each where the last replay left it. Objects that only moved among their siblings are not named.
    struct Touched {
        std::vector<xml_item*> values;
        std::vector<xml_item*> placedIn;
        std::vector<xml_item*> takenOut;
    };
    [[nodiscard]] Touched TouchedObjects() const;

private:
    friend class ChangeJournal;

    // A name (isName) or own text of an object.
    struct Text {
        xml_item* object;
        bool isName;
        std::string text;
    };
    // One attribute's value, absent when the attribute was not there.
    struct Attribute {
        xml_item* object;
        std::string name;
        std::optional<std::string> value;
    };
    // The whole attribute list, for removals, whose undo must put the attribute back in its place.
    struct Attributes {
        xml_item* object;
        AttributeList list;
    };
    // The bits of mask in the flags word.
    struct Flags {
        xml_item* object;
        std::uint32_t mask;
        std::uint32_t word;
    };
    // An object at a position of its parent's children or properties, in the tree or held by the step.
    struct Placement {
        xml_item* parent;
        xml_item* object;
        xml_item* parentLink; // the object's parent pointer while it stands there
        int index;
        bool isProperty;
        bool inTree;
    };
    // A child that stands at `to` and stood at `from`.
    struct Move {
        xml_item* parent;
        xml_item* object;
        int from;
        int to;
    };
    using Entry = std::variant<Text, Attribute, Attributes, Flags, Placement, Move>;

    void Apply(Entry& entry);
    void Apply(Text& change);
    void Apply(Attribute& change);
    void Apply(Attributes& change);
    void Apply(Flags& change);
    void Apply(Placement& change);
    void Apply(Move& change);
    void Add(Entry entry) { m_entries.push_back(std::move(entry)); }
    void Hold(xml_item::Ptr subtree);
    void CountBytes();
    [[nodiscard]] static xml_item* Subject(const Entry& entry);

    std::vector<Entry> m_entries;
    std::unordered_map<const xml_item*, xml_item::Ptr> m_held;
    std::size_t m_bytes = 0;
    bool m_undone = false;
};

// About the memory a subtree takes: its objects, their texts, attributes and lists, properties included.
std::size_t SubtreeBytes(const xml_item& top);

// Whether item stands in root's tree now: each object on its way up is still among its parent's children.
[[nodiscard]] bool StandsIn(const xml_item& root, const xml_item* item);
