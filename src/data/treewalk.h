#pragma once

#include "data/xmlitem.h"

#include <utility>
#include <vector>

// Asks for the children's objects ahead of the walk reaching them, so that their cache misses overlap.
inline void PrefetchChildren(const xml_item::List& children) {
    for (const xml_item::Ptr& child : children)
        __builtin_prefetch(child.get());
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
            // The next sibling's object is on its way since the parent was entered; its parts can follow.
            if (next + 1 < children.size()) children[next + 1]->PrefetchParts();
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
