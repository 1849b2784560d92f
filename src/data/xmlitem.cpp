#include "data/xmlitem.h"

#include "data/changejournal.h"
#include "data/treewalk.h"
#include "data/xmldom.h"
#include "data/xmlloader.h"

#include <algorithm>

namespace {
const xml_item::List kEmptyList;
// Per thread: a tree is only ever changed on one thread, and the count then costs no synchronisation.
thread_local std::uint64_t t_editCount = 0;
} // namespace

std::uint64_t xml_item::EditCount() {
    return t_editCount;
}

void xml_item::NoteEdit() {
    ++t_editCount;
}

xml_item::~xml_item() {
    // Unlink the subtree into a flat worklist so that a deep tree is freed without deep recursion. Not a walk: each
    // object is owned by the list while its parts are taken out, and freed after.
    List pending;
    ReleaseParts(pending);
    while (!pending.empty()) {
        Ptr next = std::move(pending.back());
        pending.pop_back();
        next->ReleaseParts(pending);
    }
}

void xml_item::ReleaseParts(List& into) {
    for (List* list : {m_children.get(), m_properties.get()}) {
        if (!list) continue;
        for (Ptr& entry : *list)
            into.push_back(std::move(entry));
        list->clear();
    }
}

xml_item::Ptr xml_item::CreateNew() const {
    return std::make_unique<xml_item>();
}

xml_item::Ptr xml_item::Clone() const {
    // Built bottom-up: children first, then what the object holds itself, each through the change-reporting
    // operations so that derived classes see the copy being made.
    std::vector<Ptr> path; // copies of the objects between this one and the one being copied
    Ptr result;
    WalkTree(
        *this, [&path](const xml_item& source) { path.push_back(source.CreateNew()); },
        [&path, &result](const xml_item& source) {
            Ptr copy = std::move(path.back());
            path.pop_back();
            CopyOwnParts(source, *copy);
            if (path.empty())
                result = std::move(copy);
            else
                path.back()->Add(std::move(copy), /*isProperty=*/false);
        });
    return result;
}

void xml_item::CopyOwnParts(const xml_item& source, xml_item& copy) {
    copy.SetValue(source.m_value);
    if (copy.m_attributes.empty() && !copy.m_journal) {
        // A fresh copy takes the attributes as one block: nothing records them, and no name is there twice.
        copy.m_attributes.AppendAll(source.m_attributes);
        copy.NoteEdit();
        copy.ValuesChanged();
    } else {
        for (const Attribute& attribute : source.Attributes())
            copy.SetAttribute(attribute.name, attribute.value);
    }
    // A property is mostly one element with text; loading never gives a property properties of its own, so the
    // copies of the others go no deeper than one call.
    for (const Ptr& property : source.Properties()) {
        Ptr made;
        if (property->Children().empty()) {
            made = property->CreateNew();
            CopyOwnParts(*property, *made);
        } else {
            made = property->Clone();
        }
        copy.Add(std::move(made), /*isProperty=*/true);
    }
    copy.SetName(source.m_name);
    copy.SetFlags(source.m_flags);
}

void xml_item::LoadFile(const std::string& path) {
    LoadXmlFile(path, nullptr);
}

void xml_item::LoadXmlFile(const std::string& path, const ChildNames* childNames) {
    XmlDocument document = XmlDocument::ParseFile(path);
    XmlLoader::Load(*this, document, childNames);
}

xml_item* xml_item::LoadXml(std::string_view text, const ChildNames* childNames) {
    XmlDocument document = XmlDocument::ParseText(text);
    XmlLoader::Load(*this, document, childNames);
    return this;
}

void xml_item::SaveFile(const std::string& path) const {
    XmlDocument::SaveAtomically(*this, path);
}

std::string xml_item::GetXml() const {
    return XmlDocument::WriteText(*this, /*withDeclaration=*/false);
}

void xml_item::BuildDom(pugi::xml_node& parentNode) const {
    XmlDocument::Append(parentNode, *this);
}

xml_item* xml_item::InsertSibling() {
    if (!m_parent) return nullptr;
    Ptr created = CreateNew();
    xml_item* raw = created.get();
    m_parent->InsertChild(std::move(created), kInsertAfter, this);
    raw->SetContentDirty(true);
    return raw;
}

xml_item* xml_item::AddChild() {
    xml_item* raw = Add(CreateNew(), /*isProperty=*/false);
    raw->SetContentDirty(true);
    return raw;
}

void xml_item::ExpandLevels(int levels) {
    // Nothing is collapsed; what lies deeper than levels stays as it is.
    WalkPreOrder(*this, [levels](xml_item& item, std::size_t depth) {
        if (static_cast<long long>(depth) >= levels) return WalkStep::kSkipChildren;
        item.SetExpanded(true);
        return WalkStep::kContinue;
    });
}

void xml_item::NormalizeExpansion() {
    // Below every collapsed child, the whole subtree is collapsed too; this object keeps its own state. Parents
    // come first, so a parent's state is final when its children are reached.
    WalkPreOrder(*this, [this](xml_item& item) {
        if (&item == this) return;
        if (!item.IsExpanded() || (item.m_parent != this && !item.m_parent->IsExpanded())) item.SetExpanded(false);
    });
}

void xml_item::CollapseAll() {
    WalkPostOrder(*this, [](xml_item& item) { item.SetExpanded(false); });
}

void xml_item::SetDirty(int value) {
    if (m_dirtyCell) *m_dirtyCell = value;
    SetContentDirty(value != 0);
}

bool xml_item::GetItemValue(const std::string& name, std::string& out) const {
    out = ItemValue(name);
    return true;
}

std::string_view xml_item::ItemValue(std::string_view name) const {
    if (const std::optional<std::string_view> attribute = FindAttribute(name)) return *attribute;
    if (const xml_item* property = FindByName(name, /*isProperty=*/true)) return property->m_value;
    return m_value;
}

void xml_item::SetItemValue(const std::string& name, const std::string& value) {
    if (FindAttribute(name)) SetAttribute(name, value);
    if (xml_item* property = FindByName(name, /*isProperty=*/true)) {
        if (property->m_journal) property->m_journal->TextChanging(*property, value);
        property->m_value = value;
        NoteEdit();
        ValuesChanged();
    }
}

void xml_item::SetChecked(bool on) {
    SetDataFlag(kFlagChecked, on);
}
void xml_item::SetBold(bool on) {
    SetDataFlag(kFlagBold, on);
}
void xml_item::SetExpanded(bool on) {
    SetDataFlag(kFlagExpanded, on);
}

void xml_item::SetName(std::string name) {
    if (m_journal) m_journal->NameChanging(*this, name);
    m_name = std::move(name);
    NoteEdit();
    SetContentDirty(true);
    OwnerValuesChanged();
}

void xml_item::SetValue(std::string text) {
    if (m_journal) m_journal->TextChanging(*this, text);
    m_value = std::move(text);
    NoteEdit();
    SetContentDirty(true);
    OwnerValuesChanged();
}

const xml_item::List* xml_item::ListOf(bool isProperty) const {
    return isProperty ? m_properties.get() : m_children.get();
}

xml_item::List& xml_item::MutableList(bool isProperty) {
    std::unique_ptr<List>& list = isProperty ? m_properties : m_children;
    if (!list) list = std::make_unique<List>();
    return *list;
}

const xml_item::List& xml_item::EmptyList() {
    return kEmptyList;
}

int xml_item::GetCount(bool isProperty) const {
    const List* list = ListOf(isProperty);
    return list ? static_cast<int>(list->size()) : -1;
}

xml_item* xml_item::GetAt(int index, bool isProperty) const {
    const List* list = ListOf(isProperty);
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return nullptr;
    return (*list)[static_cast<std::size_t>(index)].get();
}

xml_item* xml_item::FindByName(std::string_view name, bool isProperty) const {
    const List* list = ListOf(isProperty);
    if (!list) return nullptr;
    for (const Ptr& entry : *list) {
        if (entry->m_name == name) return entry.get();
    }
    return nullptr;
}

int xml_item::IndexOf(const xml_item* object, bool isProperty) const {
    const List* list = ListOf(isProperty);
    if (!list || !object) return -1;
    // From the back: the entry looked for is most often one just appended.
    for (std::size_t i = list->size(); i-- > 0;) {
        if ((*list)[i].get() == object) return static_cast<int>(i);
    }
    return -1;
}

xml_item* xml_item::Add(Ptr object, bool isProperty) {
    xml_item* raw = object.get();
    List& list = MutableList(isProperty);
    list.push_back(std::move(object));
    NoteEdit();
    if (isProperty) raw->m_owner = this;
    ReportInserted(*raw, isProperty, static_cast<int>(list.size()) - 1);
    raw->SetParent(this);
    SetContentDirty(true);
    if (isProperty) ValuesChanged();
    return raw;
}

int xml_item::InsertChild(Ptr object, int where, const xml_item* reference) {
    NoteEdit();
    SetContentDirty(true);
    if (!object) return -1;
    xml_item* raw = object.get();
    raw->SetParent(this);
    List& children = MutableList(/*isProperty=*/false);
    const int found = reference ? IndexOf(reference, /*isProperty=*/false) : 0;
    // A reference that is not among the children appends rather than writing outside the list.
    if ((where == kInsertBefore || where == kInsertAfter) && found >= 0) {
        const int position = where == kInsertBefore ? found : found + 1;
        children.insert(children.begin() + position, std::move(object));
        ReportInserted(*raw, /*isProperty=*/false, position);
        raw->SetParent(this);
        raw->SetContentDirty(true);
        return position;
    }
    children.push_back(std::move(object));
    const int last = static_cast<int>(children.size()) - 1;
    ReportInserted(*raw, /*isProperty=*/false, last);
    return last;
}

void xml_item::ReportInserted(xml_item& object, bool isProperty, int index) {
    const bool joined = !object.m_journal;
    if (object.m_journal != m_journal) object.SetJournal(m_journal);
    if (m_journal) m_journal->Inserted(*this, isProperty, index, joined);
    if (joined && !isProperty) SubtreeJoined(object);
}

xml_item::Ptr xml_item::RemoveAt(int index, bool isProperty, bool destroy) {
    std::unique_ptr<List>& list = isProperty ? m_properties : m_children;
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return nullptr;
    Ptr taken = std::move((*list)[static_cast<std::size_t>(index)]);
    list->erase(list->begin() + index);
    NoteEdit();
    SetContentDirty(true);
    if (isProperty) {
        taken->m_owner = nullptr;
        ValuesChanged();
    }
    // A subtree the journal keeps for undo is not destroyed here.
    if (m_journal) {
        xml_item& removed = *taken;
        m_journal->Removed(*this, isProperty, index, removed, destroy ? std::move(taken) : nullptr);
    }
    if (destroy) taken.reset();
    return taken;
}

std::size_t xml_item::RemoveChildrenWhere(const std::function<bool(const xml_item&)>& doomed) {
    if (!m_children) return 0;
    List& children = *m_children;
    List removed;
    std::size_t kept = 0;
    for (Ptr& child : children) {
        if (!doomed(*child)) {
            children[kept++] = std::move(child);
        } else if (m_journal) {
            // The journal keeps the subtree for undo, at the place it has when the children go one at a time.
            xml_item& gone = *child;
            removed.push_back(nullptr);
            m_journal->Removed(*this, /*isProperty=*/false, static_cast<int>(kept), gone, std::move(child));
        } else {
            removed.push_back(std::move(child));
        }
    }
    children.resize(kept);
    if (!removed.empty()) {
        NoteEdit();
        SetContentDirty(true);
    }
    return removed.size();
}

xml_item::Ptr xml_item::RemoveByName(std::string_view name, bool isProperty, bool destroy) {
    const xml_item* found = FindByName(name, isProperty);
    if (!found) return nullptr;
    return RemoveAt(IndexOf(found, isProperty), isProperty, destroy);
}

xml_item::Ptr xml_item::RemoveChild(const xml_item* object) {
    const int index = IndexOf(object, /*isProperty=*/false);
    if (index < 0) return nullptr;
    return RemoveAt(index, /*isProperty=*/false, /*destroy=*/false);
}

xml_item::Ptr xml_item::Detach() {
    return m_parent ? m_parent->RemoveChild(this) : nullptr;
}

void xml_item::MoveChild(int index, xml_item* child) {
    const int from = IndexOf(child, /*isProperty=*/false);
    if (from < 0 || index < 0 || index >= GetCount(/*isProperty=*/false)) return;
    List& children = *m_children;
    Ptr taken = std::move(children[static_cast<std::size_t>(from)]);
    children.erase(children.begin() + from);
    children.insert(children.begin() + index, std::move(taken));
    if (m_journal) m_journal->Moved(*this, from, index);
    NoteEdit();
    child->SetPositionDirty();
}

void xml_item::MoveUp() {
    if (IsRoot() || !m_parent) return;
    const int position = m_parent->IndexOf(this, /*isProperty=*/false);
    if (position > 0) m_parent->MoveChild(position - 1, this);
}

void xml_item::MoveDown() {
    if (IsRoot() || !m_parent) return;
    const int position = m_parent->IndexOf(this, /*isProperty=*/false);
    const int count = m_parent->GetCount(/*isProperty=*/false);
    if (position != -1 && position + 1 != count && count != 1) m_parent->MoveChild(position + 1, this);
}

void xml_item::Indent() {
    if (IsRoot() || !m_parent) return;
    xml_item* parent = m_parent;
    const int position = parent->IndexOf(this, /*isProperty=*/false);
    if (position <= 0) return;
    xml_item* previous = parent->GetAt(position - 1, /*isProperty=*/false);
    previous->Add(parent->RemoveChild(this), /*isProperty=*/false);
}

void xml_item::Outdent() {
    if (IsRoot() || !m_parent || m_parent->IsRoot()) return;
    xml_item* parent = m_parent;
    xml_item* grandparent = parent->m_parent;
    if (!grandparent) return;
    const int parentPosition = grandparent->IndexOf(parent, /*isProperty=*/false);
    grandparent->Add(parent->RemoveChild(this), /*isProperty=*/false);
    grandparent->MoveChild(parentPosition + 1, this);
}

void xml_item::SetParent(xml_item* parent) {
    m_parent = parent;
    int* cell = parent ? parent->m_dirtyCell : nullptr;
    // A subtree always shares one cell, so the walk can stop where the cell is already the right one.
    if (m_dirtyCell != cell) SetDirtyCallback(cell);
    SetContentDirty(true);
}

void xml_item::AttachLoaded(xml_item* parent) {
    m_parent = parent;
    SetContentDirty(true);
}

void xml_item::AttachLoadedProperty(xml_item* owner) {
    m_owner = owner;
}

void xml_item::SetDirtyCallback(int* cell) {
    WalkPreOrder(*this, [cell](xml_item& item) { item.m_dirtyCell = cell; });
}

void xml_item::SetJournal(ChangeJournal* journal) {
    // Properties too: their texts are item data. Its own stack, since the tree walk follows children only.
    std::vector<xml_item*> stack{this};
    while (!stack.empty()) {
        xml_item* object = stack.back();
        stack.pop_back();
        object->m_journal = journal;
        for (const List* list : {object->m_children.get(), object->m_properties.get()}) {
            if (!list) continue;
            for (const Ptr& entry : *list)
                stack.push_back(entry.get());
        }
    }
}

void xml_item::SetDataFlag(std::uint32_t mask, bool on) {
    const std::uint32_t word = on ? (m_flags | mask) : (m_flags & ~mask);
    if (m_journal) m_journal->FlagsChanging(*this, word);
    m_flags = word;
}

std::optional<std::string_view> xml_item::FindAttribute(std::string_view name) const {
    return m_attributes.Find(name);
}

std::string xml_item::GetAttribute(std::string_view name) const {
    return std::string(FindAttribute(name).value_or(std::string_view()));
}

bool xml_item::LookupAttribute(std::string_view name, std::string& out) const {
    const std::optional<std::string_view> value = FindAttribute(name);
    if (!value) return false;
    out.assign(*value);
    return true;
}

void xml_item::SetAttribute(std::string_view name, std::string_view value) {
    if (m_journal) m_journal->AttributeChanging(*this, name, value);
    m_attributes.Set(name, value);
    NoteEdit();
    ValuesChanged();
}

void xml_item::AppendNewAttribute(std::string_view name, std::string_view value) {
    if (m_journal) m_journal->AttributeChanging(*this, name, value);
    m_attributes.Append(name, value);
    ValuesChanged();
}

void xml_item::RemoveAttribute(std::string_view name) {
    if (m_journal && FindAttribute(name)) m_journal->AttributesReplacing(*this);
    m_attributes.Remove(name);
    NoteEdit();
    ValuesChanged();
}

void xml_item::RemoveAllAttributes() {
    if (m_journal) m_journal->AttributesReplacing(*this);
    m_attributes.Destroy();
    NoteEdit();
    ValuesChanged();
}

const AttributeList& xml_item::Attributes() const {
    return m_attributes;
}

int xml_item::GetAttributeCount() const {
    return m_attributes.Exists() ? static_cast<int>(m_attributes.size()) : -1;
}

std::string xml_item::GetAttributeName(int index) const {
    if (index < 0) return {};
    return std::string(m_attributes.NameAt(static_cast<std::size_t>(index)));
}
