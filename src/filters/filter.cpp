/*
 * Gives filter nodes their element name, checked access to their children as filters, and a test
 * of a single item.
 */
#include "filters/filter.h"

#include "filters/filterpass.h"

#include <typeinfo>

// Every node is an element "filter", also the ones made in memory (the root, the Filters dialog's new nodes).
CFilter::CFilter() {
    SetName(kElementName);
}
CFilter::~CFilter() = default;

xml_item::Ptr CFilter::CreateNew() const {
    return std::make_unique<CFilter>();
}

bool CFilter::IsListed() const {
    const std::optional<std::string_view> listed = FindAttribute("isListed");
    return !listed || *listed != "0";
}

bool CFilter::Evaluate(COutlineItem& item, const FilterContext& context) const {
    // The pass is built for this one call and reads the whole subtree again each time.
    return CFilterPass(*this, context).Evaluate(item);
}

CFilter* CFilter::FilterAt(int index) const {
    const List& children = Children();
    if (index < 0 || static_cast<std::size_t>(index) >= children.size()) return nullptr;
    return AsFilter(children[static_cast<std::size_t>(index)].get());
}

const CFilter* AsFilter(const xml_item* node) {
    // Compares the exact type, which misses no subclass because CFilter is final; null gives null.
    return node && typeid(*node) == typeid(CFilter) ? static_cast<const CFilter*>(node) : nullptr;
}

CFilter* AsFilter(xml_item* node) {
    return node && typeid(*node) == typeid(CFilter) ? static_cast<CFilter*>(node) : nullptr;
}
