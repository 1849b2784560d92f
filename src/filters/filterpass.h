#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CFilter;
class COutlineItem;
class CTagVocabulary;

// What a filter reads besides the item: the date format its date values are written in, and the vocabulary that
// names the items' tags.
struct FilterContext {
    std::string dateFormat = "mmddyyyy";
    const CTagVocabulary* tags = nullptr; // none: no tag has a name, so no tags condition accepts
};

// A filter tree read once for judging many items: every node's texts are parsed when the pass is made, not once
// per item. The filter must not change while the pass lives. Judging keeps no state between calls, so passes may
// run inside one another.
class CFilterPass {
public:
    CFilterPass(const CFilter& filter, const FilterContext& context);
    ~CFilterPass();
    CFilterPass(const CFilterPass&) = delete;
    CFilterPass& operator=(const CFilterPass&) = delete;

    // True when the filter accepts the item; leaves the item's matched mark equal to the result.
    bool Evaluate(COutlineItem& item) const;

private:
    struct Node;
    static Node ReadNode(const CFilter& filter, std::string_view dateFormat);
    // The node's own test (its attr, condition and value), given whether it has children and their combined result.
    [[nodiscard]] bool TestItem(const Node& node, const COutlineItem& item, bool hasChildren, bool childResult) const;
    [[nodiscard]] bool HasListedTag(const Node& node, const COutlineItem& item) const;

    // Breadth first from the filter, so that each node's children stand together.
    std::vector<Node> m_nodes;
    const CTagVocabulary* m_tags;
};
