#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

class CColumnItem;
class xml_item;

// One switchable column of the "Show Columns" page: its type, its two boxes and the width it gets when shown again.
struct ShowColumnsRow {
    std::string_view type;
    int viewBoxId;
    std::string_view viewText;
    int printBoxId;
    int printBoxY;
    int width;
    // A column a new document does not have: it is made when its box is first switched on.
    bool optional = false;
};

// The eight rows of the page, in the page's order; the title column is always shown and has no box.
[[nodiscard]] const std::array<ShowColumnsRow, 8>& ShowColumnsRows();

// A document's column list and the data of its "Show Columns" page. The columns stay children of the document
// element, which owns them; this list only orders them.
class CPropColumns {
public:
    static constexpr int kSwitchableCount = 8;
    static constexpr int kNoteBoxId = 1043;

    explicit CPropColumns(xml_item& entry);
    CPropColumns(const CPropColumns&) = delete;
    CPropColumns& operator=(const CPropColumns&) = delete;

    [[nodiscard]] int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    [[nodiscard]] CColumnItem* GetColumn(int position) const;
    [[nodiscard]] CColumnItem* FindColumn(std::string_view type) const;
    [[nodiscard]] const std::vector<CColumnItem*>& Columns() const { return m_columns; }

    // Replaces the entry's columns by the eight defaults.
    void LoadDefaultColumns();
    // Takes the entry's column children in child order; a column type the list lacks is added with its defaults.
    void LoadColumns();
    // Puts the columns in the order of the given header titles, the title column first, and keeps that order in the
    // entry's children so that it survives a save and load.
    void ReorderColumns(const std::vector<std::string>& titles);

    // Page fields (1 on, 0 off), by the row of ShowColumnsRows.
    [[nodiscard]] int GetViewCheck(int row) const { return m_viewChecks.at(static_cast<std::size_t>(row)); }
    void SetViewCheck(int row, int on) { m_viewChecks.at(static_cast<std::size_t>(row)) = on; }
    [[nodiscard]] int GetPrintCheck(int row) const { return m_printChecks.at(static_cast<std::size_t>(row)); }
    void SetPrintCheck(int row, int on) { m_printChecks.at(static_cast<std::size_t>(row)) = on; }
    [[nodiscard]] int GetNoteCheck() const { return m_noteCheck; }
    void SetNoteCheck(int on) { m_noteCheck = on; }

    // Sets the view and print fields from the columns' widths.
    void RefreshColumnFlags();
    // The page's OK: a box that is on gives a hidden column its default width back, a box that is off hides it.
    void OnOK();

private:
    // The column of a type, re-adopted from the entry or made from its defaults when the list lacks it.
    CColumnItem& EnsureColumn(std::string_view type);
    // The column of a type when the list or the entry has one, without making it.
    [[nodiscard]] CColumnItem* FindOptionalColumn(std::string_view type) const;
    // Rewrites the entry's column children in list order (columns left out of the list follow them).
    void StoreChildOrder();

    xml_item& m_entry;
    std::vector<CColumnItem*> m_columns;
    std::array<int, kSwitchableCount> m_viewChecks;
    std::array<int, kSwitchableCount> m_printChecks;
    int m_noteCheck = 1;
};
