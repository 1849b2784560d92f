#pragma once

#include "data/xmlitem.h"

#include <cstdint>
#include <utility>
#include <vector>

// Asks for cache lines [first, end) from object on, ahead of a walk reaching them, so that the misses overlap.
inline void PrefetchLines(const void* object, std::size_t first, std::size_t end) {
    // Addresses past the object are computed as integers: a prefetch never faults, but pointer arithmetic past
    // an object is not allowed.
    const auto at = reinterpret_cast<std::uintptr_t>(object);
    for (std::size_t line = first; line < end; ++line)
        __builtin_prefetch(reinterpret_cast<const void*>(at + line * 64));
}

// A loaded item's attributes, property list and first properties were allocated right behind it, in that order,
// so the lines after an object are worth asking for too: a hint that costs little when memory lies elsewhere.
inline constexpr std::size_t kObjectLines = 6; // the object and its attributes
inline constexpr std::size_t kPartsLines = 14; // then its property list and the first properties

inline void PrefetchChildren(const xml_item::List& children) {
    for (const xml_item::Ptr& child : children)
        PrefetchLines(child.get(), 0, kObjectLines);
}

// Walks over the children lists of a tree (properties are not visited), without recursion, so that trees of any
// depth can be visited. The visitor may change the visited item but not the lists being walked.

template <class Item, class Visitor> void ForEachPreOrder(Item& root, Visitor&& visit) {
    std::vector<Item*> stack{&root};
    while (!stack.empty()) {
        Item* item = stack.back();
        stack.pop_back();
        visit(*item);
        const xml_item::List& children = item->Children();
        PrefetchChildren(children);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(static_cast<Item*>(it->get()));
    }
}

// Children before their parent, siblings in order.
template <class Item, class Visitor> void ForEachPostOrder(Item& root, Visitor&& visit) {
    std::vector<std::pair<Item*, std::size_t>> stack{{&root, 0}};
    while (!stack.empty()) {
        auto& [item, next] = stack.back();
        const xml_item::List& children = item->Children();
        if (next == 0) PrefetchChildren(children);
        if (next < children.size()) {
            // The rest of the next sibling's memory is asked for one step ahead, spreading the requests out.
            if (next + 1 < children.size()) PrefetchLines(children[next + 1].get(), kObjectLines, kPartsLines);
            Item* child = static_cast<Item*>(children[next++].get());
            stack.emplace_back(child, 0);
            continue;
        }
        Item* done = item;
        stack.pop_back();
        visit(*done);
    }
}

// Pre-order with each item's depth below root (0 for root); the visitor returns whether to go into the item's
// children, so a subtree can be passed over whole.
template <class Item, class Visitor> void ForEachPreOrderWithDepth(Item& root, Visitor&& visit) {
    std::vector<std::pair<Item*, std::size_t>> stack{{&root, 0}};
    while (!stack.empty()) {
        const auto [item, depth] = stack.back();
        stack.pop_back();
        if (!visit(*item, depth)) continue;
        const xml_item::List& children = item->Children();
        PrefetchChildren(children);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.emplace_back(static_cast<Item*>(it->get()), depth + 1);
    }
}
