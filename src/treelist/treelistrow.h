#pragma once

#include <map>
#include <string>
#include <vector>

class xml_item;

// What one row shows: the label of column 0, the texts of the other columns, which cells offer a drop-down list
// and its choices, the check state the row starts with and the object it shows (never owned).
struct CTreeListRow {
    // Cell kind that offers a drop-down list of choices; any other value is a plain cell.
    static constexpr int kDropDownCell = 1;

    // Derived controls may keep rows of their own kind, destroyed through this type.
    CTreeListRow() = default;
    CTreeListRow(const CTreeListRow&) = default;
    CTreeListRow& operator=(const CTreeListRow&) = default;
    CTreeListRow(CTreeListRow&&) = default;
    CTreeListRow& operator=(CTreeListRow&&) = default;
    virtual ~CTreeListRow() = default;

    std::map<int, int> cellKinds;
    std::map<int, std::vector<std::string>> cellChoices;
    std::string label;
    std::vector<std::string> texts;
    int checked = 0;
    int image = -1;
    xml_item* item = nullptr;

    [[nodiscard]] const std::string& GetText(int column) const {
        static const std::string empty;
        return column >= 0 && column < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(column)] : empty;
    }
    void SetText(int column, std::string text) {
        if (column < 0) return;
        if (column >= static_cast<int>(texts.size())) texts.resize(static_cast<std::size_t>(column) + 1);
        texts[static_cast<std::size_t>(column)] = std::move(text);
    }
    [[nodiscard]] bool IsDropDownCell(int column) const {
        const auto it = cellKinds.find(column);
        return it != cellKinds.end() && it->second == kDropDownCell;
    }
    // The cell's choices, or none when the cell has no list.
    [[nodiscard]] const std::vector<std::string>* FindChoices(int column) const {
        const auto it = cellChoices.find(column);
        return it == cellChoices.end() ? nullptr : &it->second;
    }
};
