#pragma once

#include "data/xmlitem.h"

#include <string>
#include <string_view>
#include <vector>

// One column of a document's outline, element "column". Everything is an attribute or a sub-element, so columns
// written by other versions keep what they carry.
class CColumnItem final : public xml_item {
public:
    static constexpr const char* kElementName = "column";

    // Cell kinds of the control attribute (an int because the number is the stored format).
    static constexpr int kControlText = 0;
    static constexpr int kControlDropDown = 1;
    static constexpr int kControlDate = 2;
    static constexpr int kControlDateReadOnly = 3;

    CColumnItem() = default;
    ~CColumnItem() override;

    [[nodiscard]] int GetImage() const;
    [[nodiscard]] int GetControl() const;
    [[nodiscard]] std::string GetType() const { return GetAttribute("type"); }
    [[nodiscard]] int GetViewWidth() const;
    // The setters report a change to the entry that owns the column (through its dirty cell) when the value differs.
    void SetViewWidth(int width);
    [[nodiscard]] int GetPrintWidth() const;
    void SetPrintWidth(int width);
    void SetOrder(int order);
    // The header text.
    [[nodiscard]] std::string GetTitle() const override { return GetAttribute("title"); }
    // The drop-down choices: the controldata text split at ",", empty pieces left out.
    void GetControlData(std::vector<std::string>& list) const;

    // A new column made from the default text of a column type ("item", "priority", ... "tags", and "repeat",
    // which a document has only once it is switched on); null for others.
    [[nodiscard]] static std::unique_ptr<CColumnItem> CreateDefault(std::string_view type);

private:
    void SetNumber(std::string_view name, int value);
};

// The eight column types of a new document, in their default order.
[[nodiscard]] const std::vector<std::string_view>& DefaultColumnTypes();
