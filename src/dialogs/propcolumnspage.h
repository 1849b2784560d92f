#pragma once

#include "dialogs/propertypage.h"
#include "settings/propcolumns.h"

#include <array>

class QCheckBox;

// "This Document::Show Columns": which columns the outline shows and which the printout prints. The title column
// is always shown and printed.
class CPropColumnsPage final : public CPropertyPage {
    Q_OBJECT

public:
    static constexpr int kRowCount = CPropColumns::kSwitchableCount;

    explicit CPropColumnsPage(CPropColumns& columns, QWidget* parent = nullptr);

    void LoadControls() override;
    void OnOK() override;
    // By the row of ShowColumnsRows.
    [[nodiscard]] QCheckBox* ViewBox(int row) const { return m_viewBoxes.at(static_cast<std::size_t>(row)); }
    [[nodiscard]] QCheckBox* PrintBox(int row) const { return m_printBoxes.at(static_cast<std::size_t>(row)); }
    [[nodiscard]] QCheckBox* NoteBox() const { return m_noteBox; }

private:
    CPropColumns& m_columns;
    std::array<QCheckBox*, kRowCount> m_viewBoxes{};
    std::array<QCheckBox*, kRowCount> m_printBoxes{};
    QCheckBox* m_noteBox = nullptr;
};
