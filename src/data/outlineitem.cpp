#include "data/outlineitem.h"

#include "data/dates.h"
#include "data/palette.h"
#include "data/texthelpers.h"
#include "data/treewalk.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

namespace {
// Joins into trees without a recorder, whose roots are not looked for (a deep tree built item by item would cost
// the square of its depth): a root that knows its identifiers trusts that knowledge only while this stands still.
thread_local std::uint32_t t_unfollowedJoins = 0;

const char* YesNo(bool on) {
    return on ? "yes" : "no";
}
} // namespace

const xml_item::ChildNames& OutlineChildNames() {
    static const xml_item::ChildNames names{COutlineItem::kItemName, COutlineItem::kRootName};
    return names;
}

xml_item::Ptr COutlineItem::CreateNew() const {
    return std::make_unique<COutlineItem>();
}

void COutlineItem::LoadFile(const std::string& path) {
    m_loadingFresh = Children().empty();
    BeginIdCount();
    LoadXmlFile(path, &OutlineChildNames());
    FinishLoading();
}

void COutlineItem::LoadText(std::string_view text) {
    m_loadingFresh = Children().empty();
    BeginIdCount();
    LoadXml(text, &OutlineChildNames());
    FinishLoading();
}

void COutlineItem::StructureLoaded(xml_item& object, std::size_t depth) {
    if (!m_loadingFresh) return;
    // As FinishLoading's walks do it, item by item: no item has read its flags yet, so every item below the top
    // level is collapsed before its flags are read.
    auto& item = static_cast<COutlineItem&>(object);
    if (m_idState == IdState::kLoadedComplete) {
        if (const std::uint64_t id = item.StoredId(); id != 0)
            m_nextFreeId = std::max(m_nextFreeId, id + 1);
        else
            m_idState = IdState::kUnknown;
    }
    bool storedCollapsed = false;
    std::uint32_t flags = item.ReadStoredValues(&storedCollapsed);
    if (depth >= 2 && !storedCollapsed) {
        item.SetExpanded(false);
        flags = item.ReadStoredValues(nullptr);
    }
    item.SetFlag(flags, true);
}

void COutlineItem::FinishLoading() {
    if (std::exchange(m_loadingFresh, false)) return;
    // Only the top level keeps its stored expansion; flags are read after that.
    for (const Ptr& child : Children())
        child->NormalizeExpansion();
    for (const Ptr& child : Children())
        static_cast<COutlineItem&>(*child).ApplyAttributesToFlags();
}

xml_item::Ptr COutlineItem::MakeNewItem(std::string_view colourIndex, const char* title) const {
    Ptr made = CreateNew();
    auto& item = static_cast<COutlineItem&>(*made);
    item.InitNewItem(colourIndex);
    item.SetName(kItemName);
    item.SetTitle(title);
    return made;
}

// Made whole before they join the tree: a root that keeps identifiers complete gives them one as they join.
COutlineItem* COutlineItem::InsertSibling(std::string_view colourIndex) {
    if (!GetParent()) return nullptr;
    Ptr made = MakeNewItem(colourIndex, "New Sibling");
    auto* created = static_cast<COutlineItem*>(made.get());
    GetParent()->InsertChild(std::move(made), kInsertAfter, this);
    created->SetContentDirty(true);
    return created;
}

COutlineItem* COutlineItem::AddChild(std::string_view colourIndex) {
    auto* created = static_cast<COutlineItem*>(Add(MakeNewItem(colourIndex, "New Child"), /*isProperty=*/false));
    created->SetContentDirty(true);
    return created;
}

std::uint64_t COutlineItem::StoredId() const {
    const std::string_view text = FindAttribute("uniqueID").value_or("0");
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

void COutlineItem::BeginIdCount() {
    m_idState = m_loadingFresh ? IdState::kLoadedComplete : IdState::kUnknown;
    m_joinStamp = t_unfollowedJoins;
    m_nextFreeId = 1;
}

bool COutlineItem::NoUnfollowedJoinSince() const {
    return GetJournal() || m_joinStamp == t_unfollowedJoins;
}

std::uint64_t COutlineItem::LoadedIdsComplete() const {
    return m_idState == IdState::kLoadedComplete && NoUnfollowedJoinSince() ? m_nextFreeId : 0;
}

void COutlineItem::KeepIdsComplete(std::uint64_t nextFree) {
    m_idState = IdState::kKept;
    m_joinStamp = t_unfollowedJoins;
    m_nextFreeId = nextFree;
}

bool COutlineItem::KeepsIdsComplete() const {
    return m_idState == IdState::kKept && NoUnfollowedJoinSince();
}

COutlineItem& COutlineItem::RootItem() {
    COutlineItem* top = this;
    while (top->ParentItem())
        top = top->ParentItem();
    return *top;
}

void COutlineItem::SubtreeJoined(xml_item& object) {
    if (!GetJournal()) {
        ++t_unfollowedJoins;
        return;
    }
    COutlineItem& root = RootItem();
    if (root.m_idState == IdState::kLoadedComplete) root.m_idState = IdState::kUnknown; // it may lack some now
    if (root.m_idState != IdState::kKept) return;
    // In pre-order, as a save gave them; an identifier it brings along (a paste) is never given again.
    WalkPreOrder(static_cast<COutlineItem&>(object), [&root](COutlineItem& item) {
        if (const std::uint64_t id = item.StoredId(); id != 0)
            root.m_nextFreeId = std::max(root.m_nextFreeId, id + 1);
    });
    WalkPreOrder(static_cast<COutlineItem&>(object), [&root](COutlineItem& item) {
        if (item.StoredId() == 0) item.SetAttribute("uniqueID", std::to_string(root.m_nextFreeId++));
    });
}

void COutlineItem::SetChecked(bool on) {
    if (IsRoot()) return;
    xml_item::SetChecked(on);
    SetAttribute("checked", YesNo(on));
}

void COutlineItem::SetBold(bool on) {
    if (IsRoot()) return;
    xml_item::SetBold(on);
    SetAttribute("dispBold", YesNo(on));
}

void COutlineItem::SetExpanded(bool on) {
    xml_item::SetExpanded(on);
    if (!IsRoot()) SetAttribute("expanded", YesNo(on));
}

void COutlineItem::SetPositionDirty() {
    SetAttribute("dirtyPosition", "1");
}

void COutlineItem::SetContentDirty(bool on) {
    if (!IsRoot()) SetAttribute("dirtyContent", on ? "1" : "0");
}

std::string COutlineItem::PropertyText(std::string_view name) const {
    const xml_item* property = FindByName(name, /*isProperty=*/true);
    return property ? property->GetValue() : std::string();
}

void COutlineItem::SetPropertyText(std::string_view name, const std::string& text) {
    if (xml_item* property = FindByName(name, /*isProperty=*/true)) {
        property->SetValue(text);
        return;
    }
    // Items from other sources may lack a property the program relies on; it is made on first write.
    auto created = std::make_unique<xml_item>();
    created->SetName(std::string(name));
    created->SetValue(text);
    Add(std::move(created), /*isProperty=*/true);
}

void COutlineItem::ReadNumbers() const {
    ReadStoredValues(nullptr);
}

std::uint32_t COutlineItem::ReadStoredValues(bool* storedCollapsed) const {
    // One look at each attribute and each property: a load reads this for every item.
    m_numbers = ItemNumbers{};
    std::uint32_t flags = 0;
    std::optional<std::string_view> noteAttribute;
    for (const Attribute& attribute : Attributes()) {
        const std::string_view name = attribute.name;
        const std::string_view value = attribute.value;
        if (name == "deleted") {
            if (value == "1") flags |= kFlagDeleted;
        } else if (name == "checked") {
            if (value == "yes") flags |= kFlagChecked;
        } else if (name == "expanded") {
            if (value == "yes") flags |= kFlagExpanded;
            if (storedCollapsed) *storedCollapsed = value == "no";
        } else if (name == "dispBold") {
            if (value == "yes") flags |= kFlagBold;
        } else if (name == "priority") {
            m_numbers.priority = ParseSigned32(value);
        } else if (name == "progress") {
            m_numbers.progress = ParseSigned32(value);
        } else if (name == "note") {
            noteAttribute = value;
        }
    }
    struct DateSlot {
        std::string_view name;
        std::uint32_t ItemNumbers::*field;
    };
    static constexpr DateSlot kDates[] = {{"hhStartTime", &ItemNumbers::start},
                                          {"hhTargetTime", &ItemNumbers::due},
                                          {"hhFinishTime", &ItemNumbers::finish},
                                          {"hhCreateTime", &ItemNumbers::create}};
    // The first property of a name counts, as for every other reader.
    unsigned datesRead = 0;
    const xml_item* noteProperty = nullptr;
    for (const Ptr& property : Properties()) {
        const std::string& name = property->GetName();
        for (unsigned k = 0; k < std::size(kDates); ++k) {
            if (!(datesRead & (1u << k)) && name == kDates[k].name) {
                m_numbers.*kDates[k].field = ParseUnsigned32(property->GetValue());
                datesRead |= 1u << k;
            }
        }
        if (name == "note") {
            if (!noteProperty) noteProperty = property.get();
        } else if (name == "linkToDo") {
            flags |= kFlagLinkToDo;
        } else if (name == "linkDatebook") {
            flags |= kFlagLinkDatebook;
        }
    }
    m_numbersRead = true;
    // The note as ItemValue("note") gives it: an attribute of that name, else the property, else the own text.
    const std::string_view note = noteAttribute ? *noteAttribute : noteProperty ? noteProperty->GetValue() : GetValue();
    if (!note.empty()) flags |= kFlagHasNote;
    return flags;
}

std::string COutlineItem::GetTitle() const {
    return PropertyText("title");
}
void COutlineItem::SetTitle(const std::string& text) {
    SetPropertyText("title", text);
}

void COutlineItem::InitNewItem(std::string_view colourIndex) {
    const std::string colour(colourIndex == "0" ? kDefaultColourIndex : colourIndex);
    const std::pair<const char*, std::string> defaults[] = {
        {"dispBold", "no"},      {"dispColour", colour},   {"autoNumber", "1"},   {"checked", "no"},
        {"deleted", "0"},        {"dirtyPosition", "0"},   {"dirtyContent", "1"}, {"progress", "0"},
        {"expanded", "no"},      {"dispOverride", "-1:0"}, {"uniqueID", "0"},     {"expandedMemo", "no"},
        {"expandedLinks", "no"}, {"priority", "0"},
    };
    for (const auto& [name, value] : defaults)
        SetAttribute(name, value);
    const std::pair<const char*, std::string> properties[] = {
        {"title", ""},
        {"hhStartTime", "0"},
        {"hhTargetTime", "0"},
        {"hhFinishTime", "0"},
        {"hhCreateTime", std::to_string(HandheldNow())},
    };
    for (const auto& [name, value] : properties) {
        auto property = std::make_unique<xml_item>();
        property->SetName(name);
        property->SetValue(value);
        Add(std::move(property), /*isProperty=*/true);
    }
}

void COutlineItem::InitRoot(int* cell) {
    ResetUploadState();
    // Marked as the root first, so that naming it does not give it an item's change marker.
    SetFlag(kFlagRoot, true);
    SetName(kRootName);
    SetDirtyCallback(cell);
    SetContentDirty(false);
}

void COutlineItem::DemoteRoot(std::string_view colourIndex) {
    SetName(kItemName);
    RemoveAttribute("uploadFile");
    RemoveAttribute("uniqueTime");
    SetFlag(kFlagRoot, false);
    InitNewItem(colourIndex);
    SetTitle(kRootName);
}

void COutlineItem::ResetUploadState() {
    SetAttribute("uploadFile", "1");
    SetAttribute("uniqueTime", "0");
}

void COutlineItem::ApplyAttributesToFlags() {
    if (IsRoot()) return;
    WalkPreOrder(*this, [](COutlineItem& item) {
        if (item.IsRoot()) return;
        // The numbers are read in the same look, so that the first filter pass after a load costs no more.
        item.SetFlag(item.ReadStoredValues(nullptr), true);
    });
}

std::string COutlineItem::GetNote() const {
    return PropertyText("note");
}

void COutlineItem::SetNote(const std::string& text) {
    if (HasLink()) return;
    SetPropertyText("note", text);
    SetDataFlag(kFlagHasNote, !text.empty());
}

void COutlineItem::SetColour(const std::string& text, const CColourPalette& palette) {
    if (IsRoot()) return;
    const std::uint32_t colour = ParseUnsigned32(text);
    SetAttribute("dispColour", palette.ColourToIndex(colour));
}

std::uint32_t COutlineItem::GetColour(const CColourPalette& palette) const {
    std::string index = IsRoot() ? "0" : GetAttribute("dispColour");
    if (index == "0") index = kDefaultColourIndex;
    return palette.IndexToColour(index);
}

void COutlineItem::SetDeleted(bool on) {
    SetAttribute("deleted", on ? "1" : "0");
    SetDataFlag(kFlagDeleted, on);
}

bool COutlineItem::IsContentDirty() const {
    return GetAttribute("dirtyContent") != "0";
}

void COutlineItem::DeleteChecked() {
    WalkPreOrder(*this, [this](COutlineItem& item) {
        if (&item != this && item.IsChecked()) item.SetDeleted(true);
    });
}

void COutlineItem::PurgeDeleted() {
    // Each item drops all its deleted children in one pass before the walk goes into the ones left: many deleted
    // siblings cost no more than many kept ones.
    WalkPreOrder(*this, [](COutlineItem& item) {
        item.RemoveChildrenWhere(
            [](const xml_item& child) { return static_cast<const COutlineItem&>(child).IsDeleted(); });
    });
    SetDirty(1);
}

int COutlineItem::GetRowIndex(const COutlineItem* target, bool showDeleted, bool showChecked) const {
    if (target == this) return 0;
    // The rows below this item: items that their marks do not hide, under expanded items only.
    int count = 0;
    bool found = false;
    WalkPreOrder(*this, [&](const COutlineItem& item, std::size_t depth) {
        if (depth == 0) return WalkStep::kContinue;
        if ((item.IsDeleted() && !showDeleted) || (item.IsChecked() && !showChecked)) return WalkStep::kSkipChildren;
        ++count;
        if (&item == target) {
            found = true;
            return WalkStep::kStop;
        }
        return item.IsExpanded() ? WalkStep::kContinue : WalkStep::kSkipChildren;
    });
    return found ? count : -1;
}

void COutlineItem::GetTagIDs(std::vector<std::string>& list) const {
    for (const Ptr& property : Properties()) {
        if (property->GetName() == "linkEAB" && property->GetAttribute("eabType") == kTagLinkType)
            list.push_back(property->GetAttribute("eabID"));
    }
}

void COutlineItem::SetTagIDs(const std::vector<std::string>& list) {
    for (int i = GetCount(/*isProperty=*/true) - 1; i >= 0; --i) {
        const xml_item* property = GetAt(i, /*isProperty=*/true);
        if (property->GetName() == "linkEAB" && property->GetAttribute("eabType") == kTagLinkType)
            RemoveAt(i, /*isProperty=*/true, /*destroy=*/true);
    }
    for (const std::string& id : list) {
        auto link = std::make_unique<xml_item>();
        link->SetName("linkEAB");
        link->SetAttribute("eabType", kTagLinkType);
        link->SetAttribute("eabID", id);
        Add(std::move(link), /*isProperty=*/true);
    }
}
