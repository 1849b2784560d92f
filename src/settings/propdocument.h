#pragma once

#include "data/xmlitem.h"
#include "settings/propcolumns.h"

#include <array>
#include <string>
#include <string_view>

// Where a document's note editor sits beside its outline; the number is the stored "location".
enum class NoteLocation { kBottom = 0, kRight = 1, kTop = 2, kLeft = 3 };

// One document's settings entry, element "document", keyed by the document's file name, and the data of its
// "Properties" page. It owns the column list built from its column children.
class CPropDocument final : public xml_item {
public:
    static constexpr const char* kElementName = "document";
    static constexpr const char* kDefaultTitle = "Default:  Never Ever Use This File Name";

    CPropDocument();
    ~CPropDocument() override;

    // Fills a fresh entry: its title, the default note and list views, the eight default columns.
    void SetDocumentTitle(const std::string& name);
    // Fills the entry from a document element of the configuration file; parts it lacks get their defaults.
    void LoadEntry(const xml_item& element);
    [[nodiscard]] std::string GetDocumentTitle() const;

    [[nodiscard]] int GetNoteViewLocation() const;
    [[nodiscard]] int GetNoteViewHeight() const;
    [[nodiscard]] int GetNoteViewWidth() const;
    [[nodiscard]] int GetListViewHeight() const;
    [[nodiscard]] int GetListViewWidth() const;
    // Pane sizes; a new value marks the entry changed so that it is written at exit.
    void SetNoteViewHeight(int height);
    void SetNoteViewWidth(int width);
    void SetListViewHeight(int height);
    void SetListViewWidth(int width);

    // The column list, its Show Columns fields refreshed from the widths.
    [[nodiscard]] CPropColumns* GetColumns();
    // The column list as it is, for readers that do not show the page.
    [[nodiscard]] CPropColumns& Columns() { return m_columns; }
    [[nodiscard]] const CPropColumns& Columns() const { return m_columns; }

    // The changed flag: set by any change reported into the entry's element tree.
    [[nodiscard]] bool IsChanged() const { return m_changed != 0; }
    void ClearChanged() { m_changed = 0; }
    // Makes the changed flag the target of the entry's tree again; needed after the entry is attached to a parent,
    // which hands down the parent's cell.
    void WireChangedFlag() { SetDirtyCallback(&m_changed); }
    // Whether the entry came from the configuration file (such entries are written back even when unchanged).
    [[nodiscard]] bool IsStored() const { return m_stored; }

    // Properties page fields, one per radio button (1 on, 0 off).
    [[nodiscard]] int GetLocationCheck(NoteLocation location) const;
    void SetLocationCheck(NoteLocation location, int on);
    // Sets the radio fields from the stored location; a location outside 0..3 leaves all off.
    void LoadRadioFields();
    // The page's OK: the radio that is on becomes the stored location.
    void OnOK();

private:
    xml_item& View(std::string_view name);
    [[nodiscard]] int ViewNumber(std::string_view view, std::string_view attribute) const;
    void SetViewNumber(std::string_view view, std::string_view attribute, int value);
    // Adds the note view and list view elements and their attributes where they are missing.
    void CompleteViews();

    CPropColumns m_columns;
    std::array<int, 4> m_locationChecks{};
    int m_changed = 0;
    bool m_stored = false;
};

// The name a document's settings are kept under: the part of its path after the last "/", "\" or ":".
[[nodiscard]] std::string DocumentNameOf(std::string_view path);
