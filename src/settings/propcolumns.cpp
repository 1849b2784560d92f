/*
 * Keeps the column list of a settings entry: m_columns holds pointers, in display order, to column
 * objects that the entry owns as children. LoadColumns builds the list from the entry, turning
 * plain elements into column objects and filling gaps with defaults. RefreshColumnFlags then turns
 * widths into on/off switches for the rows of kRows, and OnOK turns the switches back into widths.
 * ReorderColumns takes a new order of titles and has StoreChildOrder repeat it among the children.
 * A column can be dropped from the list yet stay a child, from where EnsureColumn can bring it
 * back.
 */
#include "settings/propcolumns.h"

#include "settings/columnitem.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

namespace {

// A row's index here is also its index in m_viewChecks and m_printChecks, so the row order decides
// which switch belongs to which column.
constexpr std::array<ShowColumnsRow, 8> kRows = {{
    {"priority", 1027, "Priority", 1004, 13, 40},
    {"hhTargetTime", 1029, "Due Date", 1006, 29, 65},
    {"hhStartTime", 1031, "Start Date", 1008, 42, 65},
    {"hhFinishTime", 1033, "Finish Date", 1009, 55, 65},
    {"hhCreateTime", 1035, "Create Date", 1014, 67, 65},
    {"progress", 1040, "Progress", 1010, 80, 40},
    {"tags", 1042, "Tags", 1013, 92, 100},
    {"repeat", 1044, "Repeat", 1045, 104, 80, /*optional=*/true},
}};

// The exact type is compared, so a plain element that merely bears the column name gives null, as
// does a null item.
CColumnItem* AsColumn(xml_item* item) {
    return item && typeid(*item) == typeid(CColumnItem) ? static_cast<CColumnItem*>(item) : nullptr;
}

// Columns read from a file arrive as plain elements; their parts move into a column object unchanged.
std::unique_ptr<CColumnItem> AdoptColumn(xml_item& plain) {
    // The name, value and attributes are copied but the children are moved, so the source is left
    // without children and is fit only to be discarded.
    auto column = std::make_unique<CColumnItem>();
    column->SetName(plain.GetName());
    if (!plain.GetValue().empty()) column->SetValue(plain.GetValue());
    for (const xml_item::Attribute& attribute : plain.Attributes())
        column->AppendNewAttribute(attribute.name, attribute.value);
    for (bool isProperty : {false, true}) {
        // Taken from the back, which moves nothing, and added in their order.
        std::vector<xml_item::Ptr> parts;
        for (int i = plain.GetCount(isProperty) - 1; i >= 0; --i)
            parts.push_back(plain.RemoveAt(i, isProperty, /*destroy=*/false));
        for (auto it = parts.rbegin(); it != parts.rend(); ++it)
            column->Add(std::move(*it), isProperty);
    }
    column->SetFlags(plain.GetFlags());
    return column;
}

} // namespace

const std::array<ShowColumnsRow, 8>& ShowColumnsRows() {
    return kRows;
}

// All switches start on. RefreshColumnFlags has to replace them with the real state before OnOK
// runs, or OnOK would give hidden columns a width again.
CPropColumns::CPropColumns(xml_item& entry) : m_entry(entry) {
    m_viewChecks.fill(1);
    m_printChecks.fill(1);
}

CColumnItem* CPropColumns::GetColumn(int position) const {
    if (position < 0 || position >= GetColumnCount()) return nullptr;
    return m_columns[static_cast<std::size_t>(position)];
}

// Reads the attribute itself, so a column without a "type" attribute matches nothing. With
// duplicates the first listed one wins.
CColumnItem* CPropColumns::FindColumn(std::string_view type) const {
    for (CColumnItem* column : m_columns) {
        const std::optional<std::string_view> own = column->FindAttribute("type");
        if (own && *own == type) return column;
    }
    return nullptr;
}

// The list is cleared first because the removal below destroys the objects it points to. Elements
// are matched by name, so plain ones go as well as column objects; other children stay.
void CPropColumns::LoadDefaultColumns() {
    m_columns.clear();
    for (int i = m_entry.GetCount(/*isProperty=*/false) - 1; i >= 0; --i) {
        if (m_entry.GetAt(i, /*isProperty=*/false)->GetName() == CColumnItem::kElementName)
            m_entry.RemoveAt(i, /*isProperty=*/false, /*destroy=*/true);
    }
    for (std::string_view type : DefaultColumnTypes()) {
        xml_item* added = m_entry.Add(CColumnItem::CreateDefault(type), /*isProperty=*/false);
        m_columns.push_back(static_cast<CColumnItem*>(added));
    }
}

void CPropColumns::LoadColumns() {
    m_columns.clear();
    // Plain column elements are replaced by column objects in place. The children are taken out from the back
    // and added again in order, so that a list of any length costs one pass, not one shift per column.
    std::vector<xml_item::Ptr> children;
    for (int i = m_entry.GetCount(/*isProperty=*/false) - 1; i >= 0; --i)
        children.push_back(m_entry.RemoveAt(i, /*isProperty=*/false, /*destroy=*/false));
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        xml_item::Ptr child = std::move(*it);
        if (child->GetName() == CColumnItem::kElementName) {
            CColumnItem* column = AsColumn(child.get());
            if (!column) {
                std::unique_ptr<CColumnItem> adopted = AdoptColumn(*child);
                column = adopted.get();
                // Frees the plain element and hands ownership to child. The column object itself
                // does not move, so the pointer taken just before stays good for m_columns.
                child = std::move(adopted);
            }
            m_columns.push_back(column);
        }
        m_entry.Add(std::move(child), /*isProperty=*/false);
    }
    // A hand-edited list may lack columns the outline and the Show Columns page rely on.
    if (m_columns.empty()) {
        LoadDefaultColumns();
        return;
    }
    // EnsureColumn appends at the back, which is why pop_back removes exactly the column just
    // added before it goes to the front: priority, tags becomes priority, tags, item and then
    // item, priority, tags. The children are then put in the same order.
    if (!FindColumn("item")) {
        CColumnItem& title = EnsureColumn("item");
        m_columns.pop_back();
        m_columns.insert(m_columns.begin(), &title);
        StoreChildOrder();
    }
    for (std::string_view type : DefaultColumnTypes())
        EnsureColumn(type);
}

CColumnItem& CPropColumns::EnsureColumn(std::string_view type) {
    if (CColumnItem* found = FindColumn(type)) return *found;
    // A column left out by a reorder is still a child of the entry; it comes back rather than being doubled.
    for (const xml_item::Ptr& child : m_entry.Children()) {
        CColumnItem* column = AsColumn(child.get());
        // FindColumn compared the raw attribute while this compares GetType. Should the two
        // differ, the search in m_columns keeps a column that is already listed from being listed
        // twice.
        if (column && column->GetType() == type &&
            std::find(m_columns.begin(), m_columns.end(), column) == m_columns.end()) {
            m_columns.push_back(column);
            return *column;
        }
    }
    auto created = CColumnItem::CreateDefault(type);
    auto* column = static_cast<CColumnItem*>(m_entry.Add(std::move(created), /*isProperty=*/false));
    // Set before the column joins the list, so the count is its zero-based position: with three
    // columns listed, the new one gets 3.
    column->SetOrder(GetColumnCount());
    m_columns.push_back(column);
    return *column;
}

// Looks without creating, unlike EnsureColumn, and also finds a column that a reorder left out of
// the list.
CColumnItem* CPropColumns::FindOptionalColumn(std::string_view type) const {
    if (CColumnItem* listed = FindColumn(type)) return listed;
    for (const xml_item::Ptr& child : m_entry.Children()) {
        CColumnItem* column = AsColumn(child.get());
        if (column && column->GetType() == type) return column;
    }
    return nullptr;
}

void CPropColumns::ReorderColumns(const std::vector<std::string>& titles) {
    std::vector<std::string> order = titles;
    // Forces "item" to the front whatever the caller passed: Tags, item, Priority becomes item,
    // Tags, Priority.
    if (order.empty() || order.front() != "item") {
        const auto found = std::find(order.begin(), order.end(), "item");
        if (found != order.end()) order.erase(found);
        order.insert(order.begin(), "item");
    }
    // The titles are the header's texts, and the header always shows the first column as "item". Columns that
    // share a title are matched in their current order, so none is placed twice.
    std::unordered_map<std::string, std::vector<CColumnItem*>> byTitle;
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        byTitle[i == 0 ? std::string("item") : m_columns[i]->GetTitle()].push_back(m_columns[i]);
    std::unordered_map<std::string, std::size_t> used;
    std::vector<CColumnItem*> placed;
    for (const std::string& title : order) {
        const auto found = byTitle.find(title);
        if (found == byTitle.end()) continue;
        // Counts how many columns of this title are already placed. If two columns share a title,
        // its first occurrence takes the first of them and the second takes the other; a third
        // occurrence is skipped.
        std::size_t& next = used[title];
        if (next >= found->second.size()) continue;
        CColumnItem* column = found->second[next++];
        column->SetOrder(static_cast<int>(placed.size()));
        placed.push_back(column);
    }
    // Compared before the move empties placed. Columns whose titles were not given are missing
    // from placed, so dropping one counts as a change too.
    const bool changed = placed != m_columns;
    m_columns = std::move(placed);
    if (!changed) return;
    StoreChildOrder();
    m_entry.SetDirty(1);
}

// Relies on each listed column being a child of the entry and listed once: at() throws for a
// stranger, and a second mention would add an already emptied pointer. Since Add appends, the
// result is the other children first, then the listed columns, then the left-out ones.
void CPropColumns::StoreChildOrder() {
    std::unordered_map<const xml_item*, xml_item::Ptr> taken;
    std::vector<const xml_item*> leftOut;
    const std::unordered_set<const xml_item*> listed(m_columns.begin(), m_columns.end());
    for (int i = m_entry.GetCount(/*isProperty=*/false) - 1; i >= 0; --i) {
        xml_item* child = m_entry.GetAt(i, /*isProperty=*/false);
        if (!AsColumn(child)) continue;
        // The walk runs backwards, so inserting at the front restores the left-out columns'
        // original order.
        if (!listed.count(child)) leftOut.insert(leftOut.begin(), child);
        taken.emplace(child, m_entry.RemoveAt(i, /*isProperty=*/false, /*destroy=*/false));
    }
    for (CColumnItem* column : m_columns)
        m_entry.Add(std::move(taken.at(column)), /*isProperty=*/false);
    for (const xml_item* column : leftOut)
        m_entry.Add(std::move(taken.at(column)), /*isProperty=*/false);
}

// A width of zero is what marks a column as off, separately for view and print. Reading the state
// can change the entry, since EnsureColumn adds a required column that is missing.
void CPropColumns::RefreshColumnFlags() {
    for (int row = 0; row < kSwitchableCount; ++row) {
        const ShowColumnsRow& info = kRows[static_cast<std::size_t>(row)];
        // An optional column the document lacks is off.
        const CColumnItem* column = info.optional ? FindOptionalColumn(info.type) : &EnsureColumn(info.type);
        m_viewChecks[static_cast<std::size_t>(row)] = column && column->GetViewWidth() != 0 ? 1 : 0;
        m_printChecks[static_cast<std::size_t>(row)] = column && column->GetPrintWidth() != 0 ? 1 : 0;
    }
}

void CPropColumns::OnOK() {
    for (int row = 0; row < kSwitchableCount; ++row) {
        const ShowColumnsRow& info = kRows[static_cast<std::size_t>(row)];
        const bool wanted = m_viewChecks[static_cast<std::size_t>(row)] != 0 || m_printChecks[static_cast<std::size_t>(row)] != 0;
        // An optional column that is absent and unwanted is not created merely to be hidden.
        if (info.optional && !wanted && !FindOptionalColumn(info.type)) continue;
        CColumnItem& column = EnsureColumn(info.type);
        // A width that is already nonzero is left alone, so a column at 120 that stays on keeps
        // 120. Switching off overwrites the width with zero, so switching on again later gives the
        // row's width, not the earlier one. Print below works the same way.
        if (m_viewChecks[static_cast<std::size_t>(row)] == 0)
            column.SetViewWidth(0);
        else if (column.GetViewWidth() == 0)
            column.SetViewWidth(info.width);
        if (m_printChecks[static_cast<std::size_t>(row)] == 0)
            column.SetPrintWidth(0);
        else if (column.GetPrintWidth() == 0)
            column.SetPrintWidth(info.width);
    }
    // Marks the entry as changed even if no width differs from before.
    m_entry.SetDirty(1);
}
