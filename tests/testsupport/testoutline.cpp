/*
 * Builds outlines from XML text put together in memory; each load is followed by
 * ApplyAttributesToFlags, so tests see flags that match the attributes. Titles and attributes go
 * in unescaped, so callers pass valid XML.
 */
#include "testsupport/testoutline.h"

namespace testsupport {

std::string ItemXml(const std::string& title, const std::string& attributes, const std::string& inner) {
    return "<item " + attributes + "><title>" + title + "</title>" + inner + "</item>";
}

std::unique_ptr<COutlineItem> ItemFromXml(const std::string& xml) {
    auto item = std::make_unique<COutlineItem>();
    item->LoadXml(xml, &OutlineChildNames());
    item->ApplyAttributesToFlags();
    return item;
}

TestOutline::TestOutline(const std::string& items) {
    root.InitRoot(&cell);
    root.LoadXml(std::string("<") + COutlineItem::kRootName + ">" + items + "</" + COutlineItem::kRootName + ">",
                 &OutlineChildNames());
    for (const auto& top : root.Children())
        static_cast<COutlineItem&>(*top).ApplyAttributesToFlags();
}

// At({1, 0}) is the first child of the second top item; every position on the path must exist.
COutlineItem* TestOutline::At(std::initializer_list<int> path) {
    COutlineItem* item = &root;
    for (int index : path)
        item = item->ChildAt(index);
    return item;
}

} // namespace testsupport
