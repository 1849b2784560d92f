/*
 * Flattens a filter tree into a list sorted by name, with a second table that leads from a name
 * back to its position. The positions are indexes into m_entries, so both are emptied and filled
 * together.
 */
#include "filters/filterlist.h"

#include "data/treewalk.h"
#include "filters/filter.h"

#include <algorithm>

void CListedFilters::Clear() {
    m_entries.clear();
    m_positions.clear();
}

void CListedFilters::Rebuild(const CFilter& root) {
    Clear();
    std::unordered_map<std::string, CFilter*, TextHash, std::equal_to<>> byName;
    // Walked as plain nodes: a node that is not a filter node is passed over, never cast.
    xml_item& top = const_cast<CFilter&>(root);
    WalkPostOrder(top, [&byName](xml_item& node) {
        CFilter* filter = AsFilter(&node);
        // An unlisted node adds no name and does not displace a listed one of the same name.
        if (filter && filter->IsListed()) byName.insert_or_assign(filter->GetFilterName(), filter);
    });
    byName.erase(std::string(CFilter::kRootName));

    // The map has no useful order, so the entries are sorted before positions are given out; its
    // names are unique, so no ties arise.
    m_entries.assign(byName.begin(), byName.end());
    std::sort(m_entries.begin(), m_entries.end(),
              [](const auto& left, const auto& right) { return left.first < right.first; });
    m_positions.reserve(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_positions.emplace(m_entries[i].first, static_cast<int>(i));
}

CFilter* CListedFilters::Get(int position) const {
    if (position < 0 || position >= GetCount()) return nullptr;
    return m_entries[static_cast<std::size_t>(position)].second;
}

const std::string& CListedFilters::GetName(int position) const {
    // A static string keeps the returned reference valid for a position out of range.
    static const std::string kNone;
    if (position < 0 || position >= GetCount()) return kNone;
    return m_entries[static_cast<std::size_t>(position)].first;
}

int CListedFilters::Find(std::string_view name) const {
    const auto found = m_positions.find(name);
    return found == m_positions.end() ? -1 : found->second;
}
