#pragma once

#include "data/xmlitem.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class COutlineItem;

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
    bool Evaluate(COutlineItem& item) const;

    // The typed child at index; the tree holds only filter nodes, others read as absent.
    [[nodiscard]] CFilter* FilterAt(int index) const;

private:
    friend class CFilterPass;
    // Values derived from the node's value text that are too costly to work out for every item of a pass.
    struct Cache;
    // The node's texts read once, for the length of a pass.
    struct Prepared;
    [[nodiscard]] Prepared ReadTexts() const;
    void Prepare() const;
    void Unprepare() const;

    // The node's own test (its attr, condition and value), given whether it has children and their combined result.
    [[nodiscard]] bool TestItem(const COutlineItem& item, bool hasChildren, bool childResult) const;
    [[nodiscard]] std::optional<std::uint32_t> ReferenceDate(std::string_view value) const;
    [[nodiscard]] bool HasListedTag(const COutlineItem& item, std::string_view value) const;
    Cache& GetCache() const;

    mutable std::unique_ptr<Cache> m_cache;
    mutable std::unique_ptr<Prepared> m_prepared;
};

// While it lives, evaluating the filter reads each node's attributes once instead of once per item: a pass over
// an outline evaluates every item against an unchanging filter. The filter must not be edited meanwhile.
class CFilterPass {
public:
    explicit CFilterPass(const CFilter& filter);
    ~CFilterPass();
    CFilterPass(const CFilterPass&) = delete;
    CFilterPass& operator=(const CFilterPass&) = delete;

private:
    const CFilter& m_filter;
};

// The node as a filter node when it is one (the filter tree is built through CFilter::CreateNew), else null.
[[nodiscard]] const CFilter* AsFilter(const xml_item* node);
[[nodiscard]] CFilter* AsFilter(xml_item* node);
