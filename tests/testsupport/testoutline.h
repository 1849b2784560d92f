#pragma once

#include "data/outlineitem.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace testsupport {

// An item element of the file format with a title, extra attributes and inner elements.
[[nodiscard]] std::string ItemXml(const std::string& title, const std::string& attributes = "",
                                  const std::string& inner = "");

// One loose item from its element's text, its flags read as a load reads them.
[[nodiscard]] std::unique_ptr<COutlineItem> ItemFromXml(const std::string& xml);

// A document root bound to its own dirty cell, filled from item elements, flags read as a load reads them.
struct TestOutline {
    int cell = 0;
    COutlineItem root;
    explicit TestOutline(const std::string& items);
    TestOutline(const TestOutline&) = delete;
    TestOutline& operator=(const TestOutline&) = delete;
    // The item at a path of child positions; the root for an empty path.
    COutlineItem* At(std::initializer_list<int> path);
};

} // namespace testsupport
