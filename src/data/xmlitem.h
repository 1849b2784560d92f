#pragma once

#include "data/attributelist.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
class xml_node;
}
class ChangeJournal;

// One XML element held as an object: name, own text, attributes, ordered properties (sub-elements that carry data)
// and ordered children of the same class. Every object of a tree shares one dirty cell, owned by the tree's owner.
class xml_item {
public:
    using Ptr = std::unique_ptr<xml_item>;
    using List = std::vector<Ptr>;
    using Attribute = AttributeList::Entry;
    using ChildNames = std::vector<std::string>;

    // Positions for InsertChild.
    static constexpr int kInsertBefore = 1;
    static constexpr int kInsertAfter = 2;
    static constexpr int kAppend = 0;

    // Flag bits the base class uses (an int word because the flags are part of the item's state format).
    static constexpr std::uint32_t kFlagExpanded = 2;
    static constexpr std::uint32_t kFlagChecked = 4;
    static constexpr std::uint32_t kFlagBold = 8;

    xml_item() = default;
    xml_item(const xml_item&) = delete;
    xml_item& operator=(const xml_item&) = delete;
    virtual ~xml_item();

    [[nodiscard]] virtual Ptr CreateNew() const;
    [[nodiscard]] virtual Ptr Clone() const;
    virtual void LoadFile(const std::string& path);
    virtual xml_item* LoadXml(std::string_view text, const ChildNames* childNames = nullptr);
    virtual void SaveFile(const std::string& path) const;
    virtual xml_item* InsertSibling();
    virtual xml_item* AddChild();
    void ExpandLevels(int levels);
    void NormalizeExpansion();
    void SetDirty(int value);
    bool GetItemValue(const std::string& name, std::string& out) const;
    // The text GetItemValue gives, without copying it.
    [[nodiscard]] std::string_view ItemValue(std::string_view name) const;
    void SetItemValue(const std::string& name, const std::string& value);
    virtual void SetChecked(bool on);
    [[nodiscard]] bool IsChecked() const { return TestFlag(kFlagChecked); }
    virtual void SetBold(bool on);
    [[nodiscard]] bool IsBold() const { return TestFlag(kFlagBold); }
    virtual void SetExpanded(bool on);
    [[nodiscard]] bool IsExpanded() const { return TestFlag(kFlagExpanded); }
    virtual void SetPositionDirty() {}
    [[nodiscard]] virtual bool IsRoot() const { return false; }
    virtual void SetContentDirty(bool /*on*/) {}
    [[nodiscard]] virtual std::string GetTitle() const { return "Override GetTitle Function"; }
    [[nodiscard]] virtual const char* GetClassName() const { return "xml_item"; }

    // Name and own text.
    [[nodiscard]] const std::string& GetName() const { return m_name; }
    void SetName(std::string name);
    [[nodiscard]] const std::string& GetValue() const { return m_value; }
    void SetValue(std::string text);

    // Properties (isProperty true) and children (false).
    [[nodiscard]] int GetCount(bool isProperty) const;
    [[nodiscard]] xml_item* GetAt(int index, bool isProperty) const;
    [[nodiscard]] xml_item* FindByName(std::string_view name, bool isProperty) const;
    [[nodiscard]] int IndexOf(const xml_item* object, bool isProperty) const;
    xml_item* Add(Ptr object, bool isProperty);
    int InsertChild(Ptr object, int where, const xml_item* reference);
    Ptr RemoveAt(int index, bool isProperty, bool destroy);
    Ptr RemoveByName(std::string_view name, bool isProperty, bool destroy);
    Ptr RemoveChild(const xml_item* object);
    // Removes and destroys in one pass the children that doomed picks, keeping the others in order; returns how
    // many went. Linear in the number of children, however many go.
    std::size_t RemoveChildrenWhere(const std::function<bool(const xml_item&)>& doomed);
    Ptr Detach();
    void MoveChild(int index, xml_item* child);
    void MoveUp();
    void MoveDown();
    void Indent();
    void Outdent();
    void CollapseAll();
    // The list itself, empty when never created; for walks that should not go through the index API.
    [[nodiscard]] const List& Children() const;
    [[nodiscard]] const List& Properties() const;

    [[nodiscard]] xml_item* GetParent() const { return m_parent; }
    void SetParent(xml_item* parent);
    void SetDirtyCallback(int* cell);
    [[nodiscard]] int* GetDirtyCallback() const { return m_dirtyCell; }
    [[nodiscard]] int IsDirty() const { return m_dirtyCell ? *m_dirtyCell : 0; }
    // The recorder of the tree's changes, handed to this object, its properties and all below, like the cell.
    void SetJournal(ChangeJournal* journal);
    [[nodiscard]] ChangeJournal* GetJournal() const { return m_journal; }

    // Attributes, kept in the order they were first set.
    [[nodiscard]] std::string GetAttribute(std::string_view name) const;
    bool LookupAttribute(std::string_view name, std::string& out) const;
    [[nodiscard]] std::optional<std::string_view> FindAttribute(std::string_view name) const;
    void SetAttribute(std::string_view name, std::string_view value);
    // Adds an attribute the object is known not to have yet, without looking for it: copying the attributes of
    // one element into a fresh object stays linear however many there are.
    void AppendNewAttribute(std::string_view name, std::string_view value);
    void RemoveAttribute(std::string_view name);
    void RemoveAllAttributes();
    [[nodiscard]] int GetAttributeCount() const;
    // The attributes in order, empty when there are none; for walks over all of them.
    [[nodiscard]] const AttributeList& Attributes() const;
    [[nodiscard]] std::string GetAttributeName(int index) const;

    [[nodiscard]] std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t word) { m_flags = word; }
    void SetFlag(std::uint32_t mask, bool on) { m_flags = on ? (m_flags | mask) : (m_flags & ~mask); }
    [[nodiscard]] bool TestFlag(std::uint32_t mask) const { return (m_flags & mask) != 0; }

    [[nodiscard]] std::string GetXml() const;
    void BuildDom(pugi::xml_node& parentNode) const;

    // Changes made so far on this thread to any tree: names, texts, attributes and the lists, everything an object
    // writes. A reader that must notice a change between two looks at a tree (a copy written in slices between
    // events) compares two counts; a change elsewhere may make it look again, but no change is missed.
    [[nodiscard]] static std::uint64_t EditCount();

protected:
    // SetFlag for bits that are the object's data (checked, bold, expanded, deleted...), which the journal
    // records; marks of how the tree is shown (a filter pass) go through SetFlag and cost nothing more.
    void SetDataFlag(std::uint32_t mask, bool on);
    // Parses a whole file (encoding from its declaration) into this object.
    void LoadXmlFile(const std::string& path, const ChildNames* childNames);
    // Reports that an attribute of this object, or a property's name or text, may have changed; for derived
    // classes that keep values worked out from them.
    virtual void ValuesChanged() {}
    // Called by loading on the object loaded into, for each object of its structure (made through CreateNew along
    // the child names, never inside a property) as soon as that one is complete, while its parts are still at
    // hand; depth is 1 for a child of this object.
    virtual void StructureLoaded(xml_item& /*object*/, std::size_t /*depth*/) {}
    // Called on the new parent when a child comes into this tree from outside it (made, pasted, loaded elsewhere),
    // never when one moves within it; for derived classes that keep something complete over a whole tree.
    virtual void SubtreeJoined(xml_item& /*object*/) {}

private:
    friend class XmlLoader;
    friend class ChangeJournal;
    friend class JournalStep;
    static void NoteEdit();
    static const List& EmptyList();
    List& MutableList(bool isProperty);
    const List* ListOf(bool isProperty) const;
    // Copies the text, attributes, properties, name and flags of source into copy, in that order.
    static void CopyOwnParts(const xml_item& source, xml_item& copy);
    // Moves the lists out so that destruction of deep trees needs no recursion.
    void ReleaseParts(List& into);
    // Parent link and change report of loading; the dirty cell was handed down when the object was made.
    void AttachLoaded(xml_item* parent);
    void AttachLoadedProperty(xml_item* owner);
    // Hands this tree's recorder to an object just placed at index of a list, and reports the insertion.
    void ReportInserted(xml_item& object, bool isProperty, int index);
    // A property's changes concern the object that holds it.
    void OwnerValuesChanged() {
        if (m_owner) m_owner->ValuesChanged();
    }

    std::string m_name;
    std::string m_value;
    AttributeList m_attributes;
    std::unique_ptr<List> m_properties;
    std::unique_ptr<List> m_children;
    xml_item* m_parent = nullptr;
    int* m_dirtyCell = nullptr;
    ChangeJournal* m_journal = nullptr;
    std::uint32_t m_flags = 0;
    // The object whose property list holds this one, for change reports only: a loaded property has no parent.
    xml_item* m_owner = nullptr;
};

// Inline: every walk over a tree goes through these.
inline const xml_item::List& xml_item::Children() const {
    return m_children ? *m_children : EmptyList();
}
inline const xml_item::List& xml_item::Properties() const {
    return m_properties ? *m_properties : EmptyList();
}
