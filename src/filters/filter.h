#pragma once

#include "data/xmlitem.h"

#include <string>
#include <string_view>

class COutlineItem;
struct FilterContext;

// One node of the filter tree: the root, a filter, or a condition on an item's data. Every property is an attribute
// of the element "filter", so that nodes the program does not understand survive a load and save unchanged.
class CFilter final : public xml_item {
public:
    static constexpr const char* kElementName = "filter";
    static constexpr const char* kRootName = "Root Filter, do not edit";

    CFilter();
    ~CFilter() override;

    [[nodiscard]] Ptr CreateNew() const override;
    [[nodiscard]] const char* GetClassName() const override { return "CFilter"; }

    [[nodiscard]] std::string GetFilterName() const { return GetAttribute("name"); }
    void SetFilterName(std::string_view name) { SetAttribute("name", name); }
    // Listed unless the text is exactly "0", so a node without the attribute is offered in the filter bar.
    [[nodiscard]] bool IsListed() const;
    void SetListed(bool listed) { SetAttribute("isListed", listed ? "1" : "0"); }
    [[nodiscard]] std::string GetLogic() const { return GetAttribute("logic"); }
    [[nodiscard]] std::string GetAttr() const { return GetAttribute("attr"); }
    [[nodiscard]] std::string GetCondition() const { return GetAttribute("condition"); }
    [[nodiscard]] std::string GetConditionValue() const { return GetAttribute("value"); }

    // True when this node and its subtree accept the item; leaves the item's matched mark equal to the result.
    // Judging many items against one filter is cheaper through one CFilterPass.
    bool Evaluate(COutlineItem& item, const FilterContext& context) const;

    // The typed child at index; the tree holds only filter nodes, others read as absent.
    [[nodiscard]] CFilter* FilterAt(int index) const;
};

// The node as a filter node when it is one (the filter tree is built through CFilter::CreateNew), else null.
[[nodiscard]] const CFilter* AsFilter(const xml_item* node);
[[nodiscard]] CFilter* AsFilter(xml_item* node);
