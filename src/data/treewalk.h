#pragma once

#include "data/xmlitem.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

// A visitor's answer for each node of a walk.
enum class WalkStep {
    kContinue,     // go on, into the node's children
    kSkipChildren, // go on, past the node's children
    kStop,         // end the walk
};

// Asks for the cache line at address ahead of its use. A hint that never faults; it compiles to nothing where the
// compiler has no prefetch builtin.
inline void PrefetchForRead(const void* address) {
#if defined(__has_builtin)
#if __has_builtin(__builtin_prefetch)
    __builtin_prefetch(address);
#endif
#endif
    (void)address;
}

// The children of an item, for the walks below. A tree of another node type takes part by declaring its own
// TreeChildren beside the type: a list of owning pointers to nodes of that type.
inline const xml_item::List& TreeChildren(const xml_item& item) {
    return item.Children();
}

namespace treewalk {

// The visitors may leave out the depth, and may return nothing for "continue".
template <class Visitor, class Node> WalkStep Enter(Visitor& visit, Node& node, std::size_t depth) {
    if constexpr (std::is_invocable_v<Visitor&, Node&, std::size_t>) {
        if constexpr (std::is_void_v<std::invoke_result_t<Visitor&, Node&, std::size_t>>) {
            visit(node, depth);
            return WalkStep::kContinue;
        } else {
            return visit(node, depth);
        }
    } else if constexpr (std::is_void_v<std::invoke_result_t<Visitor&, Node&>>) {
        visit(node);
        return WalkStep::kContinue;
    } else {
        return visit(node);
    }
}

template <class Visitor, class Node> WalkStep Leave(Visitor& visit, Node& node) {
    if constexpr (std::is_void_v<std::invoke_result_t<Visitor&, Node&>>) {
        visit(node);
        return WalkStep::kContinue;
    } else {
        return visit(node);
    }
}

// A walk over a big tree waits on memory: the objects of a node's children are asked for when the node is
// entered, so that their misses overlap while the walk goes on. Only the objects themselves: what lies behind
// them is wherever the allocator put it.
template <class Node, class List> void PrefetchNodes(const List& children) {
    constexpr std::size_t kLines = std::min<std::size_t>((sizeof(Node) + 63) / 64, 4);
    for (const auto& child : children) {
        const char* object = reinterpret_cast<const char*>(child.get());
        for (std::size_t line = 0; line < kLines; ++line)
            PrefetchForRead(object + line * 64);
    }
}

struct NoVisit {
    template <class Node> void operator()(Node&) const {}
};

} // namespace treewalk

// Walks root and everything below it over TreeChildren, without recursion, so that trees of any depth can be
// walked. enter(node, depth) runs before a node's children (depth 0 for root) and answers whether to go into
// them, to pass over them, or to stop; leave(node) runs after a node's children were walked (not for a node whose
// children were passed over) and may stop too. Either visitor may leave out the depth and the answer. A visitor
// may change the node it is given, even its list of children before they are walked, but no list above it.
template <class Node, class Enter, class Leave> void WalkTree(Node& root, Enter&& enter, Leave&& leave) {
    if constexpr (std::is_same_v<std::decay_t<Leave>, treewalk::NoVisit>) {
        // Without a leave visitor no node is come back to: a plain stack of the nodes still to enter is a few
        // percent faster on a large outline than the frames below.
        std::vector<std::pair<Node*, std::size_t>> pending{{&root, 0}};
        while (!pending.empty()) {
            const auto [node, depth] = pending.back();
            pending.pop_back();
            const WalkStep step = treewalk::Enter(enter, *node, depth);
            if (step == WalkStep::kStop) return;
            if (step == WalkStep::kSkipChildren) continue;
            const auto& children = TreeChildren(*node);
            treewalk::PrefetchNodes<Node>(children);
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                pending.emplace_back(static_cast<Node*>(it->get()), depth + 1);
        }
    } else {
        if (treewalk::Enter(enter, root, 0) != WalkStep::kContinue) return;
        struct Frame {
            Node* node;
            std::size_t depth;
            std::size_t next; // the child to enter next
        };
        std::vector<Frame> stack{{&root, 0, 0}};
        treewalk::PrefetchNodes<Node>(TreeChildren(root));
        while (!stack.empty()) {
            Frame& top = stack.back();
            const auto& children = TreeChildren(*top.node);
            if (top.next < children.size()) {
                Node* child = static_cast<Node*>(children[top.next++].get());
                const std::size_t depth = top.depth + 1;
                const WalkStep step = treewalk::Enter(enter, *child, depth);
                if (step == WalkStep::kStop) return;
                if (step == WalkStep::kSkipChildren) continue;
                treewalk::PrefetchNodes<Node>(TreeChildren(*child));
                stack.push_back({child, depth, 0});
                continue;
            }
            Node* done = top.node;
            stack.pop_back();
            if (treewalk::Leave(leave, *done) == WalkStep::kStop) return;
        }
    }
}

// Parents before their children, siblings in order.
template <class Node, class Visitor> void WalkPreOrder(Node& root, Visitor&& visit) {
    WalkTree(root, visit, treewalk::NoVisit{});
}

// Children before their parent, siblings in order.
template <class Node, class Visitor> void WalkPostOrder(Node& root, Visitor&& visit) {
    WalkTree(root, treewalk::NoVisit{}, visit);
}
