#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CTagVocabulary;

// Result codes of the tag list's operations, as its callers test them.
namespace taglist {
inline constexpr std::int32_t kOk = 0;
inline constexpr std::int32_t kEPointer = static_cast<std::int32_t>(0x80004003u);
inline constexpr std::int32_t kEInvalidArg = static_cast<std::int32_t>(0x80070057u);
inline constexpr std::int32_t kEFail = static_cast<std::int32_t>(0x80004005u);
} // namespace taglist

// The rows behind the Tag Wizard's list: groups in byte order of their names, each a header row followed, while
// the group is expanded, by one row per entry. The list box draws these rows; this class decides them.
class CTagListModel {
public:
    // An entry's check state: 0 unchecked, 1 checked, anything else has no box and is never toggled.
    struct Entry {
        std::string text;
        int check = 0;
        int data = 0;
        std::string id; // the tag identifier the entry stands for, when it stands for one
    };
    struct Row {
        std::string group;
        int entry = -1; // -1 for the group's header row
    };

    explicit CTagListModel(bool sorted = true) : m_sorted(sorted) {}

    std::int32_t AddGroup(const char* name);
    // Adds an entry, creating its group when needed; the entry's position in its group, or -1.
    int AddEntry(std::string_view group, std::string_view text, int check, std::string_view id = {});
    std::int32_t ExpandGroup(std::string_view name, bool expand);
    [[nodiscard]] bool IsExpanded(std::string_view name) const;

    [[nodiscard]] int GetEntryCheck(std::string_view group, int index) const;
    std::int32_t SetEntryCheck(std::string_view group, int index, int check);
    [[nodiscard]] std::optional<std::string> GetEntryText(std::string_view group, int index) const;
    [[nodiscard]] std::string GetEntryId(std::string_view group, int index) const;
    [[nodiscard]] int GetEntryData(std::string_view group, int index) const;
    [[nodiscard]] int GetEntryCount(std::string_view group) const;
    [[nodiscard]] int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    // The group at a position of the byte order, "" past the end.
    [[nodiscard]] std::string GetGroupName(int index) const;
    // The group that owns a list row, "" for no row.
    [[nodiscard]] std::string GetRowGroupName(int row) const;

    // Returns the previous state.
    bool ShowCheckBoxes(bool on);
    [[nodiscard]] bool CheckBoxesShown() const { return m_checkBoxes; }

    [[nodiscard]] const std::vector<Row>& Rows() const { return m_rows; }
    // A click in a row's button box: a header toggles its group, an entry toggles its check (when boxes show and
    // its state is 0 or 1). The space key does the same for the selected row.
    void ClickBox(int row);
    // A double-click toggles a header's group wherever it lands in the row.
    void DoubleClick(int row);

private:
    struct Group {
        bool expanded = false;
        std::vector<Entry> entries;
    };

    [[nodiscard]] int HeaderRow(std::string_view group) const;
    [[nodiscard]] const Entry* FindEntry(std::string_view group, int index) const;

    bool m_sorted;
    bool m_checkBoxes = false;
    std::map<std::string, Group, std::less<>> m_groups;
    std::vector<Row> m_rows;
};

// The Tag Wizard without its window: the list filled from the vocabulary and an item's tags, fully expanded.
class CTagWizard {
public:
    CTagWizard(const CTagVocabulary& tags, const std::vector<std::string>& ids);

    [[nodiscard]] CTagListModel& List() { return m_list; }
    // Fills the list again from the vocabulary after it was edited, with these tags ticked; groups keep their
    // expansion and new ones open expanded.
    void Rebuild(const std::vector<std::string>& ids);
    // The "Expand/Collapse" button: every group follows one switch that lives for the whole run.
    void ToggleAll();
    // Closing with the close box: the ticked tags, group by group in list order.
    [[nodiscard]] std::vector<std::string> CheckedIds() const;

private:
    void Fill(const std::vector<std::string>& ids, const std::vector<std::string>& collapsed);

    const CTagVocabulary& m_tags;
    CTagListModel m_list;
};
