#pragma once

#include <string>
#include <vector>

class xml_item;

// A value the user has typed but the tree does not hold yet (a note being written, an open cell editor): value
// name of item is to be written as value. As when it is stored, the item's attribute of that name and its first
// property of that name take the value; an item with neither gets a new property of that name.
struct PendingValue {
    const xml_item* item = nullptr;
    std::string name;
    std::string value;
    bool operator==(const PendingValue&) const = default;
};
using PendingValues = std::vector<PendingValue>;
