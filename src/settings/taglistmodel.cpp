/*
 * Keeps grouped, checkable tag entries in two structures that must agree: a map from group name to
 * entries, and a flat row vector with a header per group plus a row per entry of each expanded
 * group. A row stores only the group name and an entry index, so changes to the entries have to be
 * mirrored in the rows. Clicks arrive as row numbers and become group or entry changes. The wizard
 * half fills such a list from the vocabulary and reads the ticked identifiers back.
 */
#include "settings/taglistmodel.h"

#include "settings/tags.h"

#include <algorithm>
#include <cctype>

namespace {

// The list box sorts without regard to letter case.
bool LessNoCase(std::string_view left, std::string_view right) {
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(), [](char a, char b) {
        // The casts are needed because tolower is undefined for negative values, which non-ASCII
        // bytes give where char is signed.
        return std::tolower(static_cast<unsigned char>(a)) < std::tolower(static_cast<unsigned char>(b));
    });
}

// The Expand/Collapse button's switch: the first press of a run collapses.
bool g_expandOnNextPress = false;

} // namespace

int CTagListModel::HeaderRow(std::string_view group) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].entry < 0 && m_rows[i].group == group) return static_cast<int>(i);
    }
    return -1;
}

// A group gets its map record and its header row together, so later code can rely on HeaderRow
// finding a row for a known group. Empty and duplicate names are refused before either is touched.
std::int32_t CTagListModel::AddGroup(const char* name) {
    if (!name) return taglist::kEPointer;
    const std::string_view text(name);
    if (text.empty() || m_groups.count(text)) return taglist::kEInvalidArg;
    m_groups.emplace(std::string(text), Group{});
    std::size_t row = m_rows.size();
    if (m_sorted) {
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            // Only headers are compared, so the new one lands before the next greater group and
            // after the previous group's entry rows. With headers "Home" and "Work", "office" goes
            // before "Work"; with none greater it goes to the end.
            if (m_rows[i].entry < 0 && LessNoCase(text, m_rows[i].group)) {
                row = i;
                break;
            }
        }
    }
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(row), Row{std::string(text), -1});
    return taglist::kOk;
}

int CTagListModel::AddEntry(std::string_view group, std::string_view text, int check, std::string_view id) {
    if (group.empty()) return -1;
    if (!m_groups.count(group)) {
        const std::string name(group);
        if (AddGroup(name.c_str()) != taglist::kOk) return -1;
    }
    Group& record = m_groups.find(group)->second;
    std::size_t position = record.entries.size();
    if (m_sorted) {
        // Stops at the first strictly greater text, so an equal entry goes after the existing
        // ones: adding "b" to "a", "B", "c" gives position 2.
        const auto greater = std::find_if(record.entries.begin(), record.entries.end(),
                                          [&](const Entry& entry) { return LessNoCase(text, entry.text); });
        position = static_cast<std::size_t>(greater - record.entries.begin());
    }
    record.entries.insert(record.entries.begin() + static_cast<std::ptrdiff_t>(position),
                          Entry{std::string(text), check, 0, std::string(id)});
    if (record.expanded) {
        // Rows of this group's later entries refer to positions that just moved by one.
        const int header = HeaderRow(group);
        // Has to run before the insert below, or the new row would be renumbered too. Inserting at
        // position 1 of three shown entries turns 0, 1, 2 into 0, 2, 3, and the new row then
        // supplies 1.
        for (std::size_t i = static_cast<std::size_t>(header) + 1; i < m_rows.size() && m_rows[i].entry >= 0; ++i) {
            if (m_rows[i].entry >= static_cast<int>(position)) ++m_rows[i].entry;
        }
        m_rows.insert(m_rows.begin() + header + 1 + static_cast<std::ptrdiff_t>(position),
                      Row{std::string(group), static_cast<int>(position)});
    }
    return static_cast<int>(position);
}

std::int32_t CTagListModel::ExpandGroup(std::string_view name, bool expand) {
    const auto found = m_groups.find(name);
    if (found == m_groups.end()) return taglist::kEInvalidArg;
    Group& group = found->second;
    if (group.expanded == expand) return taglist::kOk;
    const auto header = m_rows.begin() + HeaderRow(name);
    if (expand) {
        std::vector<Row> rows;
        for (std::size_t i = 0; i < group.entries.size(); ++i)
            rows.push_back(Row{std::string(name), static_cast<int>(i)});
        m_rows.insert(header + 1, rows.begin(), rows.end());
    } else {
        auto end = header + 1;
        while (end != m_rows.end() && end->entry >= 0 && end->group == name)
            ++end;
        m_rows.erase(header + 1, end);
    }
    group.expanded = expand;
    return taglist::kOk;
}

bool CTagListModel::IsExpanded(std::string_view name) const {
    const auto found = m_groups.find(name);
    return found != m_groups.end() && found->second.expanded;
}

const CTagListModel::Entry* CTagListModel::FindEntry(std::string_view group, int index) const {
    const auto found = m_groups.find(group);
    if (found == m_groups.end() || index < 0 || index >= static_cast<int>(found->second.entries.size())) return nullptr;
    return &found->second.entries[static_cast<std::size_t>(index)];
}

int CTagListModel::GetEntryCheck(std::string_view group, int index) const {
    const Entry* entry = FindEntry(group, index);
    return entry ? entry->check : -1;
}

std::int32_t CTagListModel::SetEntryCheck(std::string_view group, int index, int check) {
    const Entry* entry = FindEntry(group, index);
    if (!entry) return taglist::kEInvalidArg;
    // Casting const away is allowed here: this method is non-const, and FindEntry returns a const
    // pointer only because the getters share it.
    const_cast<Entry*>(entry)->check = check;
    return taglist::kOk;
}

std::optional<std::string> CTagListModel::GetEntryText(std::string_view group, int index) const {
    const Entry* entry = FindEntry(group, index);
    return entry ? std::optional<std::string>(entry->text) : std::nullopt;
}

std::string CTagListModel::GetEntryId(std::string_view group, int index) const {
    const Entry* entry = FindEntry(group, index);
    return entry ? entry->id : std::string();
}

int CTagListModel::GetEntryData(std::string_view group, int index) const {
    const Entry* entry = FindEntry(group, index);
    return entry ? entry->data : -1;
}

int CTagListModel::GetEntryCount(std::string_view group) const {
    const auto found = m_groups.find(group);
    return found == m_groups.end() ? -1 : static_cast<int>(found->second.entries.size());
}

std::string CTagListModel::GetGroupName(int index) const {
    if (index < 0 || index >= GetGroupCount()) return {};
    return std::next(m_groups.begin(), index)->first;
}

std::string CTagListModel::GetRowGroupName(int row) const {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return {};
    return m_rows[static_cast<std::size_t>(row)].group;
}

bool CTagListModel::ShowCheckBoxes(bool on) {
    const bool previous = m_checkBoxes;
    m_checkBoxes = on;
    return previous;
}

void CTagListModel::ClickBox(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    // A copy, because ExpandGroup takes a view of the name and may reallocate m_rows, which would
    // leave a reference dangling.
    const Row target = m_rows[static_cast<std::size_t>(row)];
    if (target.entry < 0) {
        ExpandGroup(target.group, !IsExpanded(target.group));
        return;
    }
    const int check = GetEntryCheck(target.group, target.entry);
    // Subtracting from 1 swaps 0 and 1. Other states stay as they are, including the -1
    // GetEntryCheck gives for an entry it cannot find.
    if (m_checkBoxes && (check == 0 || check == 1)) SetEntryCheck(target.group, target.entry, 1 - check);
}

void CTagListModel::DoubleClick(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    const Row target = m_rows[static_cast<std::size_t>(row)];
    if (target.entry < 0) ExpandGroup(target.group, !IsExpanded(target.group));
}

CTagWizard::CTagWizard(const CTagVocabulary& tags, const std::vector<std::string>& ids) : m_tags(tags) {
    Fill(ids, {});
}

// The collapsed names are collected before the list is replaced, since the new one starts empty. A
// group new to the vocabulary is not among them, which is why Fill expands it.
void CTagWizard::Rebuild(const std::vector<std::string>& ids) {
    std::vector<std::string> collapsed;
    for (int i = 0; i < m_list.GetGroupCount(); ++i) {
        const std::string group = m_list.GetGroupName(i);
        if (!m_list.IsExpanded(group)) collapsed.push_back(group);
    }
    m_list = CTagListModel();
    Fill(ids, collapsed);
}

// Entries are added while the groups are still collapsed, so AddEntry has no rows to keep in step;
// expanding afterwards builds a group's rows in one go.
void CTagWizard::Fill(const std::vector<std::string>& ids, const std::vector<std::string>& collapsed) {
    for (const auto& [group, entries] : m_tags.Groups()) {
        m_list.AddGroup(group.c_str());
        for (const auto& [id, name] : entries) {
            const bool ticked = std::find(ids.begin(), ids.end(), id) != ids.end();
            m_list.AddEntry(group, name, ticked ? 1 : 0, id);
        }
    }
    m_list.ShowCheckBoxes(true);
    for (int i = 0; i < m_list.GetGroupCount(); ++i) {
        const std::string group = m_list.GetGroupName(i);
        if (std::find(collapsed.begin(), collapsed.end(), group) == collapsed.end()) m_list.ExpandGroup(group, true);
    }
}

// Groups already in the wanted state are left untouched by ExpandGroup. The switch is a file-level
// variable shared between wizards, so after a collapse in one, the next press expands even in
// another.
void CTagWizard::ToggleAll() {
    for (int i = 0; i < m_list.GetGroupCount(); ++i)
        m_list.ExpandGroup(m_list.GetGroupName(i), g_expandOnNextPress);
    g_expandOnNextPress = !g_expandOnNextPress;
}

std::vector<std::string> CTagWizard::CheckedIds() const {
    std::vector<std::string> ids;
    for (int g = 0; g < m_list.GetGroupCount(); ++g) {
        const std::string group = m_list.GetGroupName(g);
        // Walks entries rather than rows, so ticks in collapsed groups count as well.
        for (int e = 0; e < m_list.GetEntryCount(group); ++e) {
            if (m_list.GetEntryCheck(group, e) != 1) continue;
            // The ticked entry's own tag, not the first tag of the vocabulary that happens to share its name.
            std::string id = m_list.GetEntryId(group, e);
            // An entry without an identifier is looked up by its text, and left out if that yields
            // nothing.
            if (id.empty()) id = m_tags.GetTagID(m_list.GetEntryText(group, e).value_or(""));
            if (!id.empty()) ids.push_back(std::move(id));
        }
    }
    return ids;
}
